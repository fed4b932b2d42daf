#pragma once
// What the main window shows, for programs that watch Veltrim from outside (the
// end-to-end tests, a desktop panel): when the start-up was asked for one
// (VELTRIM_STATE_DUMP names a file), that file is rewritten with the window's caption
// and both status panels whenever one of them changes. The file is replaced in one
// step (written beside it, then renamed), so a reader never sees half of it.
//
// Format, one line each, the text after "=" exactly as shown (trailing blanks kept):
//   caption=<window caption>
//   panel1=<status panel 1>
//   panel2=<status panel 2>
#include <string>

namespace veltrim::windows {

struct WindowState {
  std::string caption;
  std::string panel1;
  std::string panel2;
};

// Rewrites the dump file at path; does nothing when path is empty.
void DumpWindowState(const std::string& path, const WindowState& state);

// Reads a dump file back (empty fields when it is missing).
WindowState ReadWindowStateDump(const std::string& path);

}  // namespace veltrim::windows
