#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/XTestKeySender.h"
#include "program/VirtualDisplay.h"

namespace veltrim {
namespace {

using platform::XTestKeySender;

struct SeenEvent {
  bool press;
  KeySym keysym;  // the key's own (unshifted) keysym; the button number for pointer events
  unsigned int state;
  bool button;
  bool operator==(const SeenEvent&) const = default;
};

// A window of the test's own on the virtual display, holding the keyboard focus
// and recording what reaches it.
class FocusedWindow {
 public:
  explicit FocusedWindow(const std::string& displayName) : display_(XOpenDisplay(displayName.c_str())) {
    if (display_ == nullptr) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 200, 200, 0, 0, 0);
    XSelectInput(display_, window_,
                 KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
    XMapWindow(display_, window_);
    XEvent event;
    while (waitForEvent(std::chrono::seconds(10), event) && event.type != MapNotify) {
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

  // The key and button events that arrive, until count of them came or the bound ran out.
  std::vector<SeenEvent> collect(std::size_t count) {
    std::vector<SeenEvent> seen;
    XEvent event;
    while (seen.size() < count && waitForEvent(std::chrono::seconds(10), event)) {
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
    while (waitForEvent(std::chrono::milliseconds(300), event)) {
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

  bool waitForEvent(std::chrono::milliseconds bound, XEvent& event) {
    const auto until = std::chrono::steady_clock::now() + bound;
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

class XTestKeySenderTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!test::VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed";
    display_.emplace();
    window_.emplace(display_->name());
    ASSERT_TRUE(window_->ready());
  }

  std::optional<test::VirtualDisplay> display_;
  std::optional<FocusedWindow> window_;
};

TEST_F(XTestKeySenderTest, ModifiersWrapTheKeyAndAreLetGo) {
  XTestKeySender sender(display_->name());
  ASSERT_TRUE(sender.sendKeys("+%{DOWN ARROW}"));
  const std::vector<SeenEvent> seen = window_->collect(6);
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[0].keysym, static_cast<KeySym>(XK_Shift_L));
  EXPECT_EQ(seen[1].keysym, static_cast<KeySym>(XK_Alt_L));
  EXPECT_EQ(seen[2].keysym, static_cast<KeySym>(XK_Down));
  EXPECT_TRUE(seen[2].press);
  EXPECT_NE(seen[2].state & ShiftMask, 0u);
  EXPECT_NE(seen[2].state & Mod1Mask, 0u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(seen[i].press) << i;
  for (std::size_t i = 3; i < 6; ++i) EXPECT_FALSE(seen[i].press) << i;
  EXPECT_EQ(seen[3].keysym, static_cast<KeySym>(XK_Down));
  EXPECT_TRUE(window_->allKeysUp());
}

TEST_F(XTestKeySenderTest, KeysOfKeyCodesAndTypedCharacters) {
  XTestKeySender sender(display_->name());
  // A braced letter is its key without Shift; a plain capital types with Shift.
  ASSERT_TRUE(sender.sendKeys("{A}^{F1}{GREY + }B"));
  const std::vector<SeenEvent> seen = window_->collect(12);
  const std::vector<SeenEvent> expected = {
      {true, XK_a, 0, false},
      {false, XK_a, 0, false},
      {true, XK_Control_L, 0, false},
      {true, XK_F1, ControlMask, false},
      {false, XK_F1, ControlMask, false},
      {false, XK_Control_L, ControlMask, false},
      {true, XK_KP_Add, 0, false},
      {false, XK_KP_Add, 0, false},
      {true, XK_Shift_L, 0, false},
      {true, XK_b, ShiftMask, false},
      {false, XK_b, ShiftMask, false},
      {false, XK_Shift_L, ShiftMask, false},
  };
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(window_->allKeysUp());
}

TEST_F(XTestKeySenderTest, MouseButtonNamesClick) {
  XTestKeySender sender(display_->name());
  ASSERT_TRUE(sender.sendKeys("{LEFT MOUSE}"));
  const std::vector<SeenEvent> seen = window_->collect(2);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].button && seen[0].press && seen[0].keysym == 1);
  EXPECT_TRUE(seen[1].button && !seen[1].press && seen[1].keysym == 1);
}

TEST_F(XTestKeySenderTest, InvalidTextSendsNothing) {
  XTestKeySender sender(display_->name());
  // The first key is valid: nothing of it may go out before the error is found.
  EXPECT_FALSE(sender.sendKeys("a{NO SUCH KEY}"));
  EXPECT_TRUE(window_->quiet());
}

TEST(XTestKeySenderWithoutDisplayTest, ReportsFailure) {
  const char* previous = std::getenv("DISPLAY");
  const std::string kept = previous != nullptr ? previous : "";
  unsetenv("DISPLAY");
  XTestKeySender sender;
  EXPECT_FALSE(sender.sendKeys("{A}"));
  if (previous != nullptr) setenv("DISPLAY", kept.c_str(), 1);
}

}  // namespace
}  // namespace veltrim
