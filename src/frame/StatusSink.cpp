#include "frame/StatusSink.h"

namespace veltrim::frame {
namespace {

// Before the main window has loaded there is no status bar, and logging is off
// (its switch lives on the window), so a status text has nowhere to go.
class WindowlessSink final : public StatusSink {
 public:
  void SetStatusText(int, const std::string&) override {}
};

StatusSink* installedSink = nullptr;

}  // namespace

StatusSink& statusSink() {
  static WindowlessSink windowless;
  return installedSink != nullptr ? *installedSink : windowless;
}

void setStatusSink(StatusSink* sink) { installedSink = sink; }

}  // namespace veltrim::frame
