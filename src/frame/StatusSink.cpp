#include "frame/StatusSink.h"

#include <algorithm>

#include "frame/Log.h"

namespace veltrim::frame {
namespace {

// Before the main window has loaded (and in tests without one) there is no status
// bar; the text still goes to the log while logging is on.
class WindowlessSink final : public StatusSink {
 public:
  void SetStatusText(int, const std::string& text) override {
    if (IsBlankStatusText(text)) return;
    WriteLogIfEnabled(text);
  }
};

StatusSink* installedSink = nullptr;

}  // namespace

bool IsBlankStatusText(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

StatusSink& statusSink() {
  static WindowlessSink windowless;
  return installedSink != nullptr ? *installedSink : windowless;
}

void setStatusSink(StatusSink* sink) { installedSink = sink; }

}  // namespace veltrim::frame
