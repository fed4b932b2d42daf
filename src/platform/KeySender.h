#pragma once
// Key strokes to the window that has the keyboard focus, written in send-keys
// notation: "+" Shift, "^" Ctrl and "%" Alt hold their key over the next key or
// the next group in parentheses; a key name in braces ("{F1}", "{DOWN ARROW}",
// "{ENTER 3}" for three presses); "~" is Enter; any other character types itself.
#include <string>

namespace veltrim::platform {

class KeySender {
 public:
  virtual ~KeySender() = default;
  // Sends the strokes without waiting for the window to handle them. False, with
  // nothing sent, when the text is not valid notation, names a key the keyboard
  // lacks, or there is no display to send to.
  virtual bool sendKeys(const std::string& keystrokeText) = 0;
};

}  // namespace veltrim::platform
