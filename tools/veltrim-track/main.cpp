// veltrim-track: a stand-in for the flight tracking service, so that Veltrim's
// tracking reports can be watched without the real service. See README.md.
#include <fcntl.h>
#include <httplib.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "CommandSource.h"
#include "LogText.h"
#include "TrackOptions.h"
#include "platform/FileReplace.h"

namespace {

using namespace veltrim;

constexpr const char* kReportPath = "/public/flightdata";
// The reports are GETs without a body: this much is more than any request needs.
constexpr std::size_t kMaxBodyBytes = 64 * 1024;
constexpr int kPayloadTooLarge = 413;
constexpr int kMethodNotAllowed = 405;

// One line per request, with the local time to the millisecond.
class QueryLog {
 public:
  explicit QueryLog(std::FILE* file) : file_(file) {}
  void write(const httplib::Request& request, int status) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    const std::lock_guard<std::mutex> lock(mutex_);
    std::fprintf(file_, "%s.%03d %s %s %d\n", stamp, static_cast<int>(millis),
                 track::EscapedForLog(request.method).c_str(), track::EscapedForLog(request.target).c_str(), status);
    std::fflush(file_);
  }

 private:
  std::mutex mutex_;
  std::FILE* file_;
};

// Keeps what a request can make the stand-in hold bounded. The HTTP library keeps
// a chunked body, or a POST's body without a length, whatever its size, so every
// request but a GET or HEAD without a body is answered from its head alone; as
// each connection carries one request, what its client sent after that head is
// never read as a request of its own. A body declared longer than kMaxBodyBytes
// would be read past, not kept, should a request with a body ever be let through.
void limitRequests(httplib::Server& server) {
  server.set_payload_max_length(kMaxBodyBytes);
  server.set_keep_alive_max_count(1);
  server.set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
    const bool plainRead = request.method == "GET" || request.method == "HEAD";
    const bool withBody = request.has_header("Transfer-Encoding") ||
                          (request.has_header("Content-Length") && request.get_header_value("Content-Length") != "0");
    if (plainRead && !withBody) return httplib::Server::HandlerResponse::Unhandled;
    response.status = plainRead ? kPayloadTooLarge : kMethodNotAllowed;
    return httplib::Server::HandlerResponse::Handled;
  });
}

bool writeReadyFile(const std::string& path, int port) {
  return platform::ReplaceFileContent(path, std::to_string(getpid()) + " " + std::to_string(port) + "\n");
}

// Ends the server on SIGTERM or SIGINT, and when the parent process is gone. A stop
// asked for just before the server runs would be lost, so it is asked again until
// the server has ended.
void watchForEnd(httplib::Server& server, const std::atomic<bool>& ended, sigset_t stopSignals,
                 std::optional<long> parentPid) {
  const timespec step{0, 100'000'000};
  while (!ended) {
    if (sigtimedwait(&stopSignals, nullptr, &step) > 0) break;
    if (parentPid && getppid() != static_cast<pid_t>(*parentPid)) break;
  }
  while (!ended) {
    server.stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

int serve(const track::TrackOptions& options) {
  std::FILE* logFile = stdout;
  if (!options.logFile.empty()) {
    logFile = std::fopen(options.logFile.c_str(), "a");
    if (logFile == nullptr) {
      std::fprintf(stderr, "veltrim-track: cannot open the log %s\n", options.logFile.c_str());
      return 2;
    }
  }
  QueryLog log(logFile);
  track::CommandSource commands(options.commandsFile, options.reply.value_or(track::kEmptyCommandList));

  // The signals are taken by the watcher alone: block them before any thread starts.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  if (options.parentPid) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != static_cast<pid_t>(*options.parentPid)) return 0;
  }

  httplib::Server server;
  limitRequests(server);
  server.Get(kReportPath, [&](const httplib::Request&, httplib::Response& response) {
    response.status = options.status;
    response.set_content(commands.current(), "application/json");
  });
  server.set_logger([&log](const httplib::Request& request, const httplib::Response& response) {
    log.write(request, response.status);
  });

  const int port = options.port == 0 ? server.bind_to_any_port(options.address)
                                     : (server.bind_to_port(options.address, options.port) ? options.port : -1);
  if (port <= 0) {
    std::fprintf(stderr, "veltrim-track: cannot listen on %s:%d\n", options.address.c_str(), options.port);
    return 2;
  }
  if (!options.readyFile.empty() && !writeReadyFile(options.readyFile, port)) {
    std::fprintf(stderr, "veltrim-track: cannot write %s\n", options.readyFile.c_str());
    return 2;
  }
  std::fprintf(stderr, "veltrim-track: serving http://%s:%d%s\n", options.address.c_str(), port, kReportPath);

  std::atomic<bool> ended{false};
  std::thread watcher(watchForEnd, std::ref(server), std::cref(ended), stopSignals, options.parentPid);
  const bool served = server.listen_after_bind();
  ended = true;
  watcher.join();
  if (!options.readyFile.empty()) unlink(options.readyFile.c_str());
  if (logFile != stdout) std::fclose(logFile);
  return served ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  track::TrackOptions options;
  std::string error;
  if (!track::ParseTrackOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "veltrim-track: %s\n%s", error.c_str(), track::kTrackUsage);
    return 2;
  }
  if (options.help) {
    std::printf("%s", track::kTrackUsage);
    return 0;
  }
  return serve(options);
}
