/*
 * Writes and reads the window-state dump. Writing goes to a sibling .new file, which is then
 * renamed over the target. Reading parses name=value lines back into the three fields.
 */
#include "windows/StateDump.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace veltrim::windows {

void DumpWindowState(const std::string& path, const WindowState& state) {
  if (path.empty()) return;
  const std::string partial = path + ".new";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) return;
    out << "caption=" << state.caption << '\n'
        << "panel1=" << state.panel1 << '\n'
        << "panel2=" << state.panel2 << '\n';
    if (!out.flush()) return;
  }
  std::rename(partial.c_str(), path.c_str());
}

WindowState ReadWindowStateDump(const std::string& path) {
  WindowState state;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    const auto equals = line.find('=');
    // Splits at the first '=', so a caption holding '=' keeps it; lines without one and unknown
    // names are skipped, and a missing file reads as no lines.
    if (equals == std::string::npos) continue;
    const std::string name = line.substr(0, equals);
    std::string value = line.substr(equals + 1);
    if (name == "caption") state.caption = std::move(value);
    if (name == "panel1") state.panel1 = std::move(value);
    if (name == "panel2") state.panel2 = std::move(value);
  }
  return state;
}

}  // namespace veltrim::windows
