#pragma once
// The key sender of the desktop: fakes the key events through the X server's
// XTest extension, so they reach whichever window has the keyboard focus.
#include <string>

#include "platform/KeySender.h"

namespace veltrim::system {

class XTestKeySender final : public platform::KeySender {
 public:
  // displayName empty: the display that $DISPLAY names.
  explicit XTestKeySender(std::string displayName = {});
  bool sendKeys(const std::string& keystrokeText) override;

 private:
  std::string displayName_;
};

}  // namespace veltrim::system
