#include "support/processes/VirtualDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>

namespace veltrim::test {
namespace {

constexpr auto kServerStartBound = std::chrono::seconds(20);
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

// What the server wrote to stderr, its last lines (the fatal error is there).
std::string serverErrors(std::FILE* errors) {
  constexpr long kShownBytes = 600;
  std::string text;
  if (std::fseek(errors, 0, SEEK_END) != 0) return text;
  const long size = std::ftell(errors);
  std::fseek(errors, std::max(0L, size - kShownBytes), SEEK_SET);
  char buffer[kShownBytes];
  text.assign(buffer, std::fread(buffer, 1, sizeof buffer, errors));
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text.empty() ? "nothing on its standard error" : text;
}

// Starts one Xvfb that picks a free display number itself and reports it on a
// pipe (-displayfd): the server binds the first number whose sockets no other
// server holds, which no two servers can win at once, and it takes no lock file
// that a killed server could leave behind. The display's name; on a failure empty
// text, and why it failed in reason.
std::string startServer(pid_t& server, std::FILE* errors, std::string& reason) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  server = fork();
  if (server < 0) throw std::runtime_error("fork failed");
  if (server == 0) {
    fcntl(ends[1], F_SETFD, 0);  // the server's end stays open across exec
    dup2(fileno(errors), STDERR_FILENO);
    const std::string fd = std::to_string(ends[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ends[1]);
  const std::optional<std::string> number =
      ReadDisplayNumber(ends[0], std::chrono::steady_clock::now() + kServerStartBound);
  close(ends[0]);
  if (!number) {
    reason = "Xvfb reported no display within " + std::to_string(kServerStartBound.count()) + " s: ";
  } else if (number->empty()) {
    reason = "Xvfb ended before it reported a display: ";
  } else {
    return ":" + *number;
  }
  reason += serverErrors(errors);
  return {};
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

std::optional<std::string> ReadDisplayNumber(int fd, std::chrono::steady_clock::time_point deadline) {
  std::string report;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd wait{fd, POLLIN, 0};
    const int ready = poll(&wait, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    char buffer[32];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::string();  // the writer ended first
    report.append(buffer, static_cast<std::size_t>(got));
    const std::size_t end = report.find('\n');
    if (end == std::string::npos) continue;
    report.resize(end);
    return report.find_first_not_of("0123456789") == std::string::npos ? report : std::string();
  }
}

// Test programs running side by side start their servers at the same moment;
// each server picks its own free display. A start that fails all the same (a
// loaded machine) is tried again, and the message says why each one failed.
VirtualDisplay::VirtualDisplay() {
  // Xlib writes to the server's socket without MSG_NOSIGNAL: a server that goes
  // away under our feet must end in an error, not kill the test program with
  // SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  constexpr int kServerAttempts = 5;
  constexpr int kConnectAttempts = 100;  // 5 s: a loaded machine can be slow to let the server in
  std::string reasons;
  for (int attempt = 0; attempt < kServerAttempts && display_ == nullptr; ++attempt) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> errors(std::tmpfile(), &std::fclose);
    if (!errors) throw std::runtime_error("no temporary file for the server's errors");
    std::string reason;
    name_ = startServer(server_, errors.get(), reason);
    if (!name_.empty() && !serverAnswers(name_, kServerAnswerBound)) {
      reason = "the server of " + name_ + " did not answer within " + std::to_string(kServerAnswerBound.count()) +
               " s: " + serverErrors(errors.get());
      name_.clear();
    }
    for (int look = 0; look < kConnectAttempts && !name_.empty() && display_ == nullptr; ++look) {
      display_ = XOpenDisplay(name_.c_str());
      if (display_ == nullptr) std::this_thread::sleep_for(kPollInterval);
    }
    if (display_ != nullptr) break;
    if (reason.empty()) reason = "Xlib could not open " + name_ + ": " + serverErrors(errors.get());
    reasons += "\n" + reason;
    stopServer(server_);
  }
  if (display_ == nullptr) throw std::runtime_error("no virtual display could be started:" + reasons);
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
