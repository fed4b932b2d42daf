#include "app/FatalEnd.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/Log.h"

namespace veltrim::app {
namespace {

constexpr int kFatalExitCode = 1;

}  // namespace

void FatalEnd::Attach(base::StatusSink& status, std::function<void()> release) {
  status_ = &status;
  release_ = std::move(release);
}

void FatalEnd::Detach() {
  status_ = nullptr;
  release_ = nullptr;
}

void FatalEnd::End(const platform::FatalFailure& failure) {
  // A second failure, or an end asked for while the first one's box is up (its
  // events run), only ends sooner.
  if (ending_) EndNow();
  ending_ = true;
  // Only a test's end comes back, as an exception: a later failure is reported anew.
  const struct Reported {
    bool& ending;
    ~Reported() { ending = false; }
  } reported{ending_};
  Report(failure);
  EndNow();
}

void FatalEnd::Report(const platform::FatalFailure& failure) {
  if (failure.message) messageBoxes_.show(*failure.message);
  const std::string& text = failure.statusText;
  if (text.empty()) return;
  if (status_ != nullptr) status_->SetStatusText(1, text);
  // The window goes with the program: the log and the terminal keep the reason.
  base::WriteLog(text);
  std::fprintf(stderr, "%s: %s\n", VELTRIM_PRODUCT_NAME, text.c_str());
}

void FatalEnd::EndNow() {
  if (release_) release_();
  programEnd_.endNow(kFatalExitCode);
  std::abort();  // endNow never returns; this keeps the promise visible to the compiler
}

}  // namespace veltrim::app
