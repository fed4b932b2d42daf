#pragma once
// A window of a test's own on a virtual display: it takes the keyboard focus and
// records the key and pointer button events that reach it.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/processes/VirtualDisplay.h"

// Xlib last: its macros (None among them) clash with names of the headers above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <poll.h>

namespace veltrim::test {

struct SeenEvent {
  bool press;
  KeySym keysym;  // the key's own (unshifted) keysym; the button number for pointer events
  unsigned int state;
  bool button;
  bool operator==(const SeenEvent&) const = default;
};

class FocusedWindow {
 public:
  explicit FocusedWindow(const std::string& displayName) : display_(XOpenDisplay(displayName.c_str())) {
    if (display_ == nullptr) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 200, 200, 0, 0, 0);
    XSelectInput(display_, window_,
                 KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
    XMapWindow(display_, window_);
    XEvent event;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (waitForEvent(until, event) && event.type != MapNotify) {
    }
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    XWarpPointer(display_, None, window_, 0, 0, 0, 0, 100, 100);
    XSync(display_, False);
  }
  ~FocusedWindow() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  FocusedWindow(const FocusedWindow&) = delete;
  FocusedWindow& operator=(const FocusedWindow&) = delete;

  bool ready() const { return display_ != nullptr; }

  // The key and button events that arrive, until count of them came or the bound
  // ran out (one bound for all: other events must not stretch it).
  std::vector<SeenEvent> collect(std::size_t count) {
    std::vector<SeenEvent> seen;
    XEvent event;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (seen.size() < count && waitForEvent(until, event)) {
      if (event.type == KeyPress || event.type == KeyRelease) {
        const KeySym sym = XkbKeycodeToKeysym(display_, static_cast<KeyCode>(event.xkey.keycode), 0, 0);
        seen.push_back({event.type == KeyPress, sym, event.xkey.state, false});
      } else if (event.type == ButtonPress || event.type == ButtonRelease) {
        seen.push_back({event.type == ButtonPress, event.xbutton.button, event.xbutton.state, true});
      }
    }
    return seen;
  }

  // True when no key events come within a short while.
  bool quiet() {
    XEvent event;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (waitForEvent(until, event)) {
      if (event.type == KeyPress || event.type == KeyRelease) return false;
    }
    return true;
  }

  // True when no key is down on the keyboard.
  bool allKeysUp() {
    char keys[32];
    XQueryKeymap(display_, keys);
    for (char k : keys) {
      if (k != 0) return false;
    }
    return true;
  }

 private:
  Display* display_;
  Window window_ = 0;

  bool waitForEvent(std::chrono::steady_clock::time_point until, XEvent& event) {
    while (XPending(display_) == 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd wait{ConnectionNumber(display_), POLLIN, 0};
      poll(&wait, 1, static_cast<int>(left.count()));
    }
    XNextEvent(display_, &event);
    return true;
  }
};

// Tests on a virtual display of their own with a focused window on it; skipped
// where Xvfb is not installed.
class FocusedWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed";
    display_.emplace();
    window_.emplace(display_->name());
    ASSERT_TRUE(window_->ready());
  }

  std::optional<VirtualDisplay> display_;
  std::optional<FocusedWindow> window_;
};

}  // namespace veltrim::test
