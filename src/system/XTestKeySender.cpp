#include "system/XTestKeySender.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/SendKeysText.h"

namespace veltrim::system {
namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// One event as the server is to see it.
struct FakeEvent {
  bool button;        // a pointer button, else a key
  unsigned int code;  // key code or button number
  bool press;
};

class EventPlan {
 public:
  explicit EventPlan(Display* display) : display_(display), shift_(XKeysymToKeycode(display, XK_Shift_L)) {}

  // False when a key of actions is not on this keyboard.
  bool build(const std::vector<platform::KeyAction>& actions) {
    for (const platform::KeyAction& action : actions) {
      if (!add(action)) return false;
    }
    return true;
  }

  void send() const {
    for (const FakeEvent& e : events_) {
      if (e.button) {
        XTestFakeButtonEvent(display_, e.code, e.press ? True : False, CurrentTime);
      } else {
        XTestFakeKeyEvent(display_, e.code, e.press ? True : False, CurrentTime);
      }
    }
    XFlush(display_);
  }

 private:
  Display* display_;
  KeyCode shift_;
  int shiftHeld_ = 0;
  std::vector<FakeEvent> events_;

  bool add(const platform::KeyAction& action) {
    using Kind = platform::KeyAction::Kind;
    if (action.kind == Kind::Click) {
      tap(true, action.code);
      return true;
    }
    const KeyCode code = XKeysymToKeycode(display_, action.code);
    if (code == 0) return false;
    switch (action.kind) {
      case Kind::Hold:
        if (code == shift_) ++shiftHeld_;
        events_.push_back({false, code, true});
        break;
      case Kind::Release:
        if (code == shift_) --shiftHeld_;
        events_.push_back({false, code, false});
        break;
      case Kind::Type:
        typeWithLevel(code, action.code);
        break;
      default:
        tap(false, code);
        break;
    }
    return true;
  }

  void tap(bool button, unsigned int code) {
    events_.push_back({button, code, true});
    events_.push_back({button, code, false});
  }

  // A character on the key's shifted level needs Shift, unless it is held already.
  void typeWithLevel(KeyCode code, std::uint32_t keysym) {
    const bool shifted =
        XkbKeycodeToKeysym(display_, code, 0, 0) != keysym && XkbKeycodeToKeysym(display_, code, 0, 1) == keysym;
    const bool addShift = shifted && shiftHeld_ == 0 && shift_ != 0;
    if (addShift) events_.push_back({false, shift_, true});
    tap(false, code);
    if (addShift) events_.push_back({false, shift_, false});
  }
};

}  // namespace

XTestKeySender::XTestKeySender(std::string displayName) : displayName_(std::move(displayName)) {}

bool XTestKeySender::sendKeys(const std::string& keystrokeText) {
  const std::optional<std::vector<platform::KeyAction>> actions = platform::ParseSendKeys(keystrokeText);
  if (!actions) return false;
  DisplayPtr display(XOpenDisplay(displayName_.empty() ? nullptr : displayName_.c_str()));
  if (!display) return false;
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  if (!XTestQueryExtension(display.get(), &eventBase, &errorBase, &major, &minor)) return false;
  EventPlan plan(display.get());
  if (!plan.build(*actions)) return false;
  plan.send();
  return true;
}

}  // namespace veltrim::system
