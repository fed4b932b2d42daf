#include "support/VirtualDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace veltrim::test {
namespace {

constexpr int kServerStartMs = 20000;
constexpr auto kServerAnswerBound = std::chrono::seconds(20);
constexpr auto kServerStopBound = std::chrono::seconds(5);
constexpr auto kPollInterval = std::chrono::milliseconds(50);

Display* asDisplay(void* display) { return static_cast<Display*>(display); }

std::string windowTitle(Display* display, Window window) {
  char* name = nullptr;
  std::string title;
  if (XFetchName(display, window, &name) != 0 && name != nullptr) {
    title = name;
    XFree(name);
  }
  return title;
}

bool isMapped(Display* display, Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// The display number of a server start: one no other test program running now
// uses, since process ids are unique among running processes (servers left to
// choose a free number themselves raced each other for the same one).
std::string displayNumber(int attempt) {
  constexpr long kProcessIdLimit = 4194304;  // the kernel's highest pid_max
  return std::to_string(static_cast<long>(getpid()) + attempt * kProcessIdLimit);
}

// Starts one Xvfb on the display number given; the display's name, or empty
// text when the server did not report ready within the bound.
std::string startServer(pid_t& server, const std::string& displayNumberText) {
  int ends[2];
  if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
  const std::string display = ":" + displayNumberText;
  server = fork();
  if (server < 0) throw std::runtime_error("fork failed");
  if (server == 0) {
    close(ends[0]);
    const std::string fd = std::to_string(ends[1]);
    freopen("/dev/null", "w", stderr);
    execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ends[1]);
  pollfd wait{ends[0], POLLIN, 0};
  char number[32] = {};
  if (poll(&wait, 1, kServerStartMs) == 1) {
    const ssize_t got = read(ends[0], number, sizeof number - 1);
    if (got > 0) number[got] = '\0';
  }
  close(ends[0]);
  const std::string digits(number, std::strspn(number, "0123456789"));
  return digits.empty() ? std::string() : ":" + digits;
}

// SIGTERM, and SIGKILL when the server has not ended within the bound: an X
// server can be slow to act on SIGTERM, and a wait without a bound hung the test.
void stopServer(pid_t& server) {
  if (server <= 0) return;
  kill(server, SIGTERM);
  const auto until = std::chrono::steady_clock::now() + kServerStopBound;
  while (waitpid(server, nullptr, WNOHANG) != server) {
    if (std::chrono::steady_clock::now() > until) {
      kill(server, SIGKILL);
      waitpid(server, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  server = -1;
}

// True once the server of display (":N") answers a connection setup within the
// bound. The server listens before it has finished starting, and XOpenDisplay
// waits for that answer without any limit: it is only called after this.
bool serverAnswers(const std::string& display, std::chrono::milliseconds bound) {
  const std::string path = "/tmp/.X11-unix/X" + display.substr(1);
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // Byte order 'l', protocol 11.0, no authorisation.
  const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  bool answered = false;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      send(fd, setup, sizeof setup, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof setup)) {
    pollfd reply{fd, POLLIN, 0};
    unsigned char status = 0;
    answered = poll(&reply, 1, static_cast<int>(bound.count())) == 1 && recv(fd, &status, 1, 0) == 1;
  }
  close(fd);
  return answered;
}

}  // namespace

// Test programs running side by side start their servers at the same moment; a
// server that loses the race for a display is replaced by a fresh one.
VirtualDisplay::VirtualDisplay() {
  // Xlib writes to the server's socket without MSG_NOSIGNAL: a server that goes
  // away under our feet (one that lost the race) must end in an error, not kill
  // the test program with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  constexpr int kServerAttempts = 5;
  constexpr int kConnectAttempts = 100;  // 5 s: a loaded machine can be slow to let the server in
  for (int attempt = 0; attempt < kServerAttempts && display_ == nullptr; ++attempt) {
    name_ = startServer(server_, displayNumber(attempt));
    if (!name_.empty() && !serverAnswers(name_, kServerAnswerBound)) name_.clear();
    for (int look = 0; look < kConnectAttempts && !name_.empty() && display_ == nullptr; ++look) {
      display_ = XOpenDisplay(name_.c_str());
      if (display_ == nullptr) std::this_thread::sleep_for(kPollInterval);
    }
    if (display_ == nullptr) stopServer(server_);
  }
  if (display_ == nullptr) throw std::runtime_error("no virtual display could be started");
}

bool VirtualDisplay::Available() {
  return std::system("command -v Xvfb >/dev/null 2>&1 && command -v import >/dev/null 2>&1") == 0;
}

VirtualDisplay::~VirtualDisplay() {
  if (display_ != nullptr) XCloseDisplay(asDisplay(display_));
  stopServer(server_);
}

unsigned long VirtualDisplay::waitForWindow(const std::string& title, std::chrono::milliseconds bound) {
  Display* display = asDisplay(display_);
  const auto until = std::chrono::steady_clock::now() + bound;
  while (std::chrono::steady_clock::now() < until) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
      for (unsigned int i = 0; i < count && found == 0; ++i) {
        if (isMapped(display, children[i]) && windowTitle(display, children[i]).starts_with(title)) found = children[i];
      }
      if (children != nullptr) XFree(children);
    }
    if (found != 0) return found;
    std::this_thread::sleep_for(kPollInterval);
  }
  return 0;
}

void VirtualDisplay::pressKey(unsigned long window, const std::string& key, const char* modifier) {
  Display* display = asDisplay(display_);
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XSync(display, False);
  const KeyCode held = modifier != nullptr ? XKeysymToKeycode(display, XStringToKeysym(modifier)) : 0;
  const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(key.c_str()));
  if (held != 0) XTestFakeKeyEvent(display, held, True, CurrentTime);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  if (held != 0) XTestFakeKeyEvent(display, held, False, CurrentTime);
  XSync(display, False);
}

bool VirtualDisplay::saveScreenshot(unsigned long window, const std::string& path) {
  namespace fs = std::filesystem;
  fs::create_directories(fs::path(path).parent_path());
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", window);
  // Written beside the picture and renamed, so runs side by side never mix files.
  const std::string partial = path + "." + std::to_string(getpid()) + ".png";
  const std::string command = "import -display " + name_ + " -window " + id + " '" + partial + "' >/dev/null 2>&1";
  std::error_code error;
  if (std::system(command.c_str()) != 0 || fs::file_size(partial, error) == 0) {
    fs::remove(partial, error);
    return false;
  }
  fs::rename(partial, path, error);
  return !error;
}

}  // namespace veltrim::test
