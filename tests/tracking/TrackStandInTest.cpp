// The tracking service stand-in against clients that send what Veltrim never
// would: bodies and heads it must not keep, connections that take their time,
// bytes its log must not pass to a terminal.
#include <arpa/inet.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/processes/TrackStandIn.h"

namespace veltrim {
namespace {

// Bounds each wait in reply(), the send timeout and the wait for logged queries. 3000 ms becomes a
// timeval of 3 seconds and 0 microseconds.
constexpr int kReplyBoundMs = 3000;

// One connection to the stand-in, spoken to byte by byte.
class RawClient {
 public:
  // The socket is close-on-exec so it cannot leak into any child process the test starts. A failed
  // connect is only recorded, so each test can assert it with its own message.
  explicit RawClient(int port) : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // A stand-in that neither reads nor closes must not hold the test forever.
    const timeval sendBound{kReplyBoundMs / 1000, 0};
    // After 3 seconds of a full send buffer, send returns short or fails, which send() below
    // reports as false.
    setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &sendBound, sizeof sendBound);
  }
  ~RawClient() { close(fd_); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool connected() const { return connected_; }
  // False once the stand-in no longer takes what is sent.
  bool send(const std::string& bytes) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the test process. A short write counts as refused.
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // What comes back until the stand-in closes the connection or the bound runs out.
  std::string reply() {
    std::string received;
    char buffer[4096];
    // Each round waits up to kReplyBoundMs for more. It ends on a timeout, poll error, end of
    // stream or recv error, so a reply that keeps trickling can take longer than one bound.
    for (;;) {
      pollfd waiting{fd_, POLLIN, 0};
      if (poll(&waiting, 1, kReplyBoundMs) <= 0) return received;
      const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
      if (got <= 0) return received;
      received.append(buffer, static_cast<std::size_t>(got));
    }
  }
  // True once the stand-in has closed its end (whatever it sent before is left unread).
  bool closedByStandIn() {
    pollfd waiting{fd_, POLLIN, 0};
    char byte = 0;
    // A zero-timeout poll, then a one-byte peek that leaves the data in place. Readable with a
    // peek of 0 or an error means closed; a socket with unread data pending counts as still open.
    return poll(&waiting, 1, 0) > 0 && recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
  }

 private:
  int fd_;
  bool connected_ = false;
};

// Reads /proc/<pid>/status word by word and returns the number after "VmRSS:" in kilobytes, or -1
// when the file or field is missing.
long residentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string field; status >> field;) {
    long kilobytes = 0;
    if (field == "VmRSS:" && status >> kilobytes) return kilobytes;
  }
  return -1;
}

// Counts the entries under /proc/<pid>/fd and subtracts the two dot entries. If the folder cannot
// be opened the count is 0.
std::size_t openDescriptors(pid_t pid) {
  DIR* folder = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
  if (folder == nullptr) return 0;
  std::size_t count = 0;
  while (readdir(folder) != nullptr) ++count;
  closedir(folder);
  return count - 2;  // "." and ".."
}

// Raises this process's soft limit of descriptors to count if the hard limit lets it.
bool roomForDescriptors(rlim_t count) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
  if (limit.rlim_cur >= count) return true;
  // If the hard limit is below count, the soft limit is left untouched and the caller gets false.
  if (limit.rlim_max < count) return false;
  limit.rlim_cur = count;
  return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// The caller's headers must each end in CRLF. The final CRLF is the blank line that closes the
// head.
std::string head(const std::string& requestLine, const std::string& headers) {
  return requestLine + "\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
}

TEST(TrackStandInTest, RequestsWithABodyAreAnsweredFromTheirHeadAndTheBodyIsNotKept) {
  test::TrackStandIn track;
  const long before = residentKilobytes(track.pid());
  {
    RawClient client(track.port());
    ASSERT_TRUE(client.connected());
    client.send(head("POST /public/flightdata HTTP/1.1", "Content-Length: 4000000000\r\n"));
    const std::string megabyte(1 << 20, 'x');
    // Sending is the loop condition, so the loop stops at 32 MiB or at the first refused megabyte.
    for (int i = 0; i < 32 && client.send(megabyte); ++i) {
    }
    EXPECT_LT(residentKilobytes(track.pid()) - before, 8 * 1024);
  }
  // Any POST is answered 405 whatever its body framing, and a GET with a body is answered 413. The
  // twelve characters compared are "HTTP/1.1 " plus the three-digit status.
  const struct {
    const char* what;
    std::string request;
    const char* status;
  } cases[] = {
      {"a POST of 4 GB", head("POST /public/flightdata HTTP/1.1", "Content-Length: 4000000000\r\n") + "[]", "405"},
      {"a chunked POST", head("POST /public/flightdata HTTP/1.1", "Transfer-Encoding: chunked\r\n") + "10\r\n", "405"},
      {"a POST without length", head("POST /public/flightdata HTTP/1.1", "") + "[]", "405"},
      {"a GET with a body", head("GET /public/flightdata?plane=x HTTP/1.1", "Content-Length: 4000000000\r\n"), "413"},
  };
  for (const auto& c : cases) {
    RawClient client(track.port());
    ASSERT_TRUE(client.connected()) << c.what;
    client.send(c.request);
    EXPECT_EQ(client.reply().substr(0, 12), std::string("HTTP/1.1 ") + c.status) << c.what;
  }
  EXPECT_LT(residentKilobytes(track.pid()) - before, 8 * 1024);
}

// 65 KiB is one KiB over the limit. In the third case, 8,000 lines of "X-<i>: y\r\n" are 7 × 8,000
// + 30,890 digit bytes = 86,890 bytes, none of them long on its own.
TEST(TrackStandInTest, AHeadOver64KibIsRefused) {
  test::TrackStandIn track;
  const std::string overLimit(65 * 1024, 'x');
  const struct {
    const char* what;
    std::string request;
    const char* status;
  } cases[] = {
      {"a request line without its end", "GET /public/flightdata?plane=" + overLimit, "414"},
      {"a header line without its end", "GET /public/flightdata?plane=x HTTP/1.1\r\nX-Long: " + overLimit, "431"},
      {"many short header lines",
       head("GET /public/flightdata?plane=x HTTP/1.1",
            [] {
              std::string lines;
              for (int i = 0; i < 8000; ++i) lines += "X-" + std::to_string(i) + ": y\r\n";
              return lines;
            }()),
       "431"},
  };
  for (const auto& c : cases) {
    RawClient client(track.port());
    ASSERT_TRUE(client.connected()) << c.what;
    client.send(c.request);
    EXPECT_EQ(client.reply().substr(0, 12), std::string("HTTP/1.1 ") + c.status) << c.what;
  }
  // After the refusals, a well-formed GET on a new connection must still get 200.
  RawClient normal(track.port());
  normal.send(head("GET /public/flightdata?plane=x HTTP/1.1", ""));
  EXPECT_EQ(normal.reply().substr(0, 12), "HTTP/1.1 200");
}

TEST(TrackStandInTest, EndlessRequestLinesAtOnceAreCutOffAndNotKept) {
  test::TrackStandIn track;
  const long before = residentKilobytes(track.pid());
  std::vector<std::unique_ptr<RawClient>> clients;
  for (int i = 0; i < 4; ++i) {
    clients.push_back(std::make_unique<RawClient>(track.port()));
    ASSERT_TRUE(clients.back()->connected());
    clients.back()->send("GET /public/flightdata?plane=");
  }
  // A megabyte to each in turn, 64 each at most, until the stand-in takes no more.
  const std::string megabyte(1 << 20, 'x');
  std::vector<bool> taking(clients.size(), true);
  for (int round = 0; round < 64; ++round) {
    for (std::size_t i = 0; i < clients.size(); ++i) {
      // Once a client's send fails it is skipped in later rounds, so a refusal is final.
      if (taking[i]) taking[i] = clients[i]->send(megabyte);
    }
  }
  for (std::size_t i = 0; i < clients.size(); ++i) EXPECT_FALSE(taking[i]) << "client " << i << " is still read";
  EXPECT_LT(residentKilobytes(track.pid()) - before, 4 * 1024);
}

TEST(TrackStandInTest, AThousandSlowConnectionsDoNotKeepOthersWaiting) {
  constexpr int kSlow = 1000;
  // The 1,000 client sockets are this test process's own descriptors, so its soft limit needs
  // 1,064 before any connection is made.
  ASSERT_TRUE(roomForDescriptors(kSlow + 64)) << "the hard limit of descriptors is below " << kSlow + 64;
  test::TrackStandIn track;
  std::vector<std::unique_ptr<RawClient>> slow;
  for (int i = 0; i < kSlow; ++i) {
    slow.push_back(std::make_unique<RawClient>(track.port()));
    ASSERT_TRUE(slow.back()->connected()) << "connection " << i;
    // i % 10 == 0 gives 100 connections that sent one byte and 900 that sent nothing.
    if (i % 10 == 0) slow.back()->send("G");  // some have begun their request line
  }
  for (int i = 0; i < 2; ++i) {
    RawClient client(track.port());
    client.send(head("GET /public/flightdata?plane=x HTTP/1.1", ""));
    EXPECT_EQ(client.reply().substr(0, 12), "HTTP/1.1 200") << "request " << i;
  }
  // They are held, not dropped, while the others are answered.
  EXPECT_GE(openDescriptors(track.pid()), static_cast<std::size_t>(kSlow));
  int closed = 0;
  for (auto& client : slow) closed += client->closedByStandIn() ? 1 : 0;
  EXPECT_EQ(closed, 0);
}

TEST(TrackStandInTest, AConnectionWhoseHeadTakesOver5SecondsIsClosed) {
  test::TrackStandIn track;
  RawClient silent(track.port());
  RawClient trickling(track.port());
  ASSERT_TRUE(silent.connected() && trickling.connected());
  const auto start = std::chrono::steady_clock::now();
  const auto bound = start + std::chrono::seconds(10);
  // Polls every 250 ms until both connections are closed or 10 seconds pass. Closing earlier than
  // 4 seconds fails the test, as does not closing at all.
  while (!(silent.closedByStandIn() && trickling.closedByStandIn()) && std::chrono::steady_clock::now() < bound) {
    trickling.send("G");  // a byte now and then: never idle, never done
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  EXPECT_TRUE(silent.closedByStandIn());
  EXPECT_TRUE(trickling.closedByStandIn());
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

TEST(TrackStandInTest, TheLogWritesControlAndNonAsciiBytesEscaped) {
  test::TrackStandIn track;
  RawClient client(track.port());
  ASSERT_TRUE(client.connected());
  // The request target holds control bytes, two non-ASCII bytes and a backslash. The log must show
  // each of them as \xNN, the backslash as \x5c, and leave other characters as they are.
  client.send(head("GET /public/flightdata?plane=\x1b]0;owned\x07\x1b[2J\xc3\xa9\\ HTTP/1.1", ""));
  EXPECT_EQ(client.reply().substr(0, 12), "HTTP/1.1 200");
  ASSERT_TRUE(track.waitForQueries(1, std::chrono::milliseconds(kReplyBoundMs)));
  EXPECT_EQ(track.queries()[0].target, "/public/flightdata?plane=\\x1b]0;owned\\x07\\x1b[2J\\xc3\\xa9\\x5c");
}

}  // namespace
}  // namespace veltrim
