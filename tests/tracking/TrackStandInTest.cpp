// The tracking service stand-in against clients that send what Veltrim never
// would: bodies it must not keep, bytes its log must not pass to a terminal.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

#include "support/TrackStandIn.h"

namespace veltrim {
namespace {

constexpr int kReplyBoundMs = 3000;

// One connection to the stand-in, spoken to byte by byte.
class RawClient {
 public:
  explicit RawClient(int port) : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawClient() { close(fd_); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool connected() const { return connected_; }
  // False once the stand-in no longer takes what is sent.
  bool send(const std::string& bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // What comes back until the stand-in closes the connection or the bound runs out.
  std::string reply() {
    std::string received;
    char buffer[4096];
    for (;;) {
      pollfd waiting{fd_, POLLIN, 0};
      if (poll(&waiting, 1, kReplyBoundMs) <= 0) return received;
      const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
      if (got <= 0) return received;
      received.append(buffer, static_cast<std::size_t>(got));
    }
  }

 private:
  int fd_;
  bool connected_ = false;
};

long residentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string field; status >> field;) {
    long kilobytes = 0;
    if (field == "VmRSS:" && status >> kilobytes) return kilobytes;
  }
  return -1;
}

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
    for (int i = 0; i < 32 && client.send(megabyte); ++i) {
    }
    EXPECT_LT(residentKilobytes(track.pid()) - before, 8 * 1024);
  }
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

TEST(TrackStandInTest, TheLogWritesControlAndNonAsciiBytesEscaped) {
  test::TrackStandIn track;
  RawClient client(track.port());
  ASSERT_TRUE(client.connected());
  client.send(head("GET /public/flightdata?plane=\x1b]0;owned\x07\x1b[2J\xc3\xa9\\ HTTP/1.1", ""));
  EXPECT_EQ(client.reply().substr(0, 12), "HTTP/1.1 200");
  ASSERT_TRUE(track.waitForQueries(1, std::chrono::milliseconds(kReplyBoundMs)));
  EXPECT_EQ(track.queries()[0].target, "/public/flightdata?plane=\\x1b]0;owned\\x07\\x1b[2J\\xc3\\xa9\\x5c");
}

}  // namespace
}  // namespace veltrim
