#pragma once
// The program's one status and log sink: the main window's status bar. Every part
// reports through SetStatusText; until the main window has loaded (and in tests
// that have no window) the sink only applies the logging rule.
#include <string>

namespace veltrim::frame {

class StatusSink {
 public:
  virtual ~StatusSink() = default;
  // Panel id (1 or 2) shows text unchanged when text is not blank, and the text is
  // logged while logging is on; a blank or empty text changes nothing.
  virtual void SetStatusText(int id, const std::string& text) = 0;
};

StatusSink& statusSink();
void setStatusSink(StatusSink* sink);  // nullptr restores the window-less sink

// True for a text that holds nothing but blanks (or nothing): such a text changes
// no panel and is not logged.
bool IsBlankStatusText(const std::string& text);

inline void SetStatusText(int id, const std::string& text) { statusSink().SetStatusText(id, text); }

}  // namespace veltrim::frame
