#pragma once
// A private folder for one test, removed with everything in it at the end.
#include <string>

namespace veltrim::test {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string file(const std::string& name) const;
  // The whole content of a file ("" when it cannot be read).
  static std::string read(const std::string& path);
  static void write(const std::string& path, const std::string& content);

 private:
  std::string path_;
};

}  // namespace veltrim::test
