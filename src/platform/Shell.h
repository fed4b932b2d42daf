#pragma once
// Opening a document or web address with the program the desktop associates
// with it.
#include <string>

namespace veltrim::platform {

// The numbers the shell answers with. Above kShellNoAssociation means the target
// was handed to its program; kShellNoAssociation means no program is known for
// it; anything lower is another failure.
inline constexpr int kShellOutOfResources = 0;
inline constexpr int kShellFileNotFound = 2;
inline constexpr int kShellAccessDenied = 5;
inline constexpr int kShellOpenFailed = 29;
inline constexpr int kShellNoAssociation = 31;
inline constexpr int kShellLaunched = 42;

class Shell {
 public:
  virtual ~Shell() = default;
  virtual int openDocument(const std::string& target) = 0;
};

}  // namespace veltrim::platform
