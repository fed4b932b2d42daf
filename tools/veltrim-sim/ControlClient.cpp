#include "ControlClient.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ControlFile.h"
#include "SimFiles.h"

namespace veltrim::sim {
namespace {

// A valid control line is at most 14 + 5 + 1 + 128 + 1 = 149 bytes, so this cap only rejects files
// that are far too large.
constexpr std::size_t kMaxControlFile = 4096;

long long nowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The monotonic clock is used so that a change of wall time cannot stretch or cut the timeout.
  // For example, 5 s and 250000000 ns give 5250 ms.
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

int connectToSocket(const std::string& path, std::string& error) {
  sockaddr_un address{};
  // sun_path also needs room for the terminating NUL copied below, so a path of exactly sizeof
  // sun_path characters is refused.
  if (path.size() >= sizeof address.sun_path) {
    error = "control socket path too long: " + path;
    return -1;
  }
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    error = "cannot reach " + path + ": " + std::strerror(errno);
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

// The loopback port that the control file at path names; secret gets its secret.
int connectToPort(const std::string& path, std::string& secret, std::string& error) {
  const std::optional<std::string> text = ReadRegularFile(path, kMaxControlFile, error);
  if (!text) return -1;
  const std::optional<ControlEndpoint> endpoint = ParseControlFile(*text);
  if (!endpoint) {
    error = path + ": not a control file";
    return -1;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(endpoint->port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    error = "cannot reach the port " + std::to_string(endpoint->port) + " of " + path + ": " + std::strerror(errno);
    if (fd >= 0) close(fd);
    return -1;
  }
  secret = endpoint->secret;
  return fd;
}

}  // namespace

std::optional<std::string> SendControlCommand(const std::string& path, std::string_view command, int timeoutMs,
                                              std::string& error) {
  // The exchange is line-based, so an embedded line break would be read as a second command.
  if (command.find('\n') != std::string_view::npos) {
    error = "a command is one line";
    return std::nullopt;
  }
  struct stat info {};
  // A failing stat counts as not a regular file, so a missing path is reported by connectToSocket.
  const bool controlFile = stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
  std::string line;
  const Descriptor socketFd(controlFile ? connectToPort(path, line, error) : connectToSocket(path, error));
  if (socketFd.get() < 0) return std::nullopt;
  // For a control file the bytes sent are SECRET, a line break, COMMAND and a line break. For a
  // socket, line is still empty here and only COMMAND with its line break goes out.
  if (!line.empty()) line += '\n';  // the secret first
  line += command;
  line += '\n';
  for (std::size_t sent = 0; sent < line.size();) {
    // MSG_NOSIGNAL makes a closed peer give an error instead of SIGPIPE, and a partial send
    // continues from where it stopped.
    const ssize_t put = send(socketFd.get(), line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      error = std::string("cannot send the command: ") + std::strerror(errno);
      return std::nullopt;
    }
    sent += static_cast<std::size_t>(put);
  }
  // One deadline covers all reads. With timeoutMs 1000 and 400 ms already spent, the next poll
  // waits at most 600 ms.
  const long long deadline = nowMs() + timeoutMs;
  std::string answer;
  for (;;) {
    const long long left = deadline - nowMs();
    pollfd ready{socketFd.get(), POLLIN, 0};
    // Once the deadline has passed, poll gets 0 and only checks. A result of 0 then ends with no
    // answer.
    const int polled = poll(&ready, 1, left > 0 ? static_cast<int>(left) : 0);
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) {
      error = "no answer from " + path;
      return std::nullopt;
    }
    char buffer[4096];
    const ssize_t got = recv(socketFd.get(), buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      error = "the stand-in closed the control connection without an answer";
      return std::nullopt;
    }
    answer.append(buffer, static_cast<std::size_t>(got));
    // Only the first line is returned; any bytes after its break are discarded.
    if (const auto end = answer.find('\n'); end != std::string::npos) return answer.substr(0, end);
  }
}

}  // namespace veltrim::sim
