#pragma once
// Every message box of the program goes through this service, so that tests can
// see and answer them.
#include <string>

namespace veltrim::platform {

enum class MessageIcon { None, Critical, Exclamation, Information, Question };
enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct MessageBoxRequest {
  std::string text;
  std::string title;  // empty: the program's title
  MessageIcon icon = MessageIcon::None;
  MessageButtons buttons = MessageButtons::Ok;
};

class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  virtual MessageAnswer show(const MessageBoxRequest& request) = 0;
};

}  // namespace veltrim::platform
