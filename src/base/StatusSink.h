#pragma once
// The program's status and log sink: the main window's status bar implements it,
// and every part that reports is handed it.
#include <string>

namespace veltrim::base {

class StatusSink {
 public:
  virtual ~StatusSink() = default;
  // Panel id (1 or 2) shows text unchanged when text is not blank, and the text is
  // logged while logging is on; a blank or empty text changes nothing.
  virtual void SetStatusText(int id, const std::string& text) = 0;
};

// True for a text that holds nothing but blanks (or nothing): such a text changes
// no panel and is not logged.
bool IsBlankStatusText(const std::string& text);

}  // namespace veltrim::base
