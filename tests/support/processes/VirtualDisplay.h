#pragma once
// A private X server (Xvfb) for tests that look at real windows: it finds
// top-level windows by title, types keys into them through XTest and saves
// pictures of them with ImageMagick's `import`.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

namespace veltrim::test {

class VirtualDisplay {
 public:
  // True when Xvfb and import are installed.
  static bool Available();

  VirtualDisplay();  // throws std::runtime_error when the server does not start
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  const std::string& name() const { return name_; }  // ":N", for DISPLAY

  // The first mapped top-level window whose title starts with title; 0 when none
  // shows up within the bound.
  unsigned long waitForWindow(const std::string& title, std::chrono::milliseconds bound = std::chrono::seconds(20));
  // Gives window the keyboard and presses key (an X key name such as "h"), with the
  // modifier key (such as "Alt_L" or "Control_L") held when one is named.
  void pressKey(unsigned long window, const std::string& key, const char* modifier = nullptr);
  // Saves a picture of window as a PNG file; true when the file was written.
  bool saveScreenshot(unsigned long window, const std::string& path);

 private:
  pid_t server_ = -1;
  std::string name_;
  void* display_ = nullptr;  // the test's own connection (Display*)
};

// The display number an X server reports on fd (-displayfd): the digits before the
// line end, read through the line end, since the server writes the two apart and
// ends at once when the reading side has gone before the second. Empty text when
// the writer ended first or wrote something else; nullopt when nothing came by the
// deadline.
std::optional<std::string> ReadDisplayNumber(int fd, std::chrono::steady_clock::time_point deadline);

}  // namespace veltrim::test
