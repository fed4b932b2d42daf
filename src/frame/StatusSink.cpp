#include "frame/StatusSink.h"

#include "frame/Log.h"

namespace veltrim::frame {
namespace {

// Before the main window has loaded there is no status bar; a status text only
// goes to the log, and only while logging is on (its switch lives on the window,
// so at start-up it is off).
class WindowlessSink final : public StatusSink {
 public:
  void SetStatusText(int, const std::string& text) override {
    if (text.find_first_not_of(' ') != std::string::npos) WriteLogIfEnabled(text);
  }
};

StatusSink* installedSink = nullptr;

}  // namespace

StatusSink& statusSink() {
  static WindowlessSink windowless;
  return installedSink != nullptr ? *installedSink : windowless;
}

void setStatusSink(StatusSink* sink) { installedSink = sink; }

}  // namespace veltrim::frame
