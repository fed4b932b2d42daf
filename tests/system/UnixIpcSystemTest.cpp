// The IPC layer on its own: message numbers, atoms, mappings, windows and the
// time-out of a send.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/IpcWire.h"
#include "platform/RuntimeFolder.h"
#include "platform/module/IpcServer.h"
#include "support/fixtures/ScopedRuntimeFolder.h"
#include "system/UnixIpcSystem.h"

namespace veltrim {
namespace {

using system::UnixIpcSystem;

// Runs body in a child process and gives back its exit code (bounded wait).
template <typename Body>
int inChild(Body body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Forks a window server and returns once it serves; the destructor kills it.
class ChildServer {
 public:
  template <typename Setup>
  explicit ChildServer(const char* windowClass, Setup setup) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ == 0) {
      close(ends[0]);
      platform::IpcServer server;
      if (!server.createWindow(windowClass)) _exit(1);
      setup(server);
      // Only now: the socket file is there from its bind on, before the window listens.
      const char serving = 1;
      if (write(ends[1], &serving, 1) != 1) _exit(1);
      close(ends[1]);
      for (;;) server.runOnce(-1);
    }
    close(ends[1]);
    // Without the word (the child failed, or took too long) the test's own look fails.
    pollfd told{ends[0], POLLIN, 0};
    poll(&told, 1, 10000);
    close(ends[0]);
  }
  ~ChildServer() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  ChildServer(const ChildServer&) = delete;
  ChildServer& operator=(const ChildServer&) = delete;

 private:
  pid_t pid_ = -1;
};

TEST(UnixIpcSystem, MessageNumbersAreSharedByTheUsersProcessesAndIgnoreCase) {
  test::ScopedRuntimeFolder folder;
  UnixIpcSystem ipc;
  const std::uint32_t number = ipc.registerWindowMessage("FSASMLIB:IPC");
  EXPECT_GE(number, 0xC000u);
  EXPECT_LE(number, 0xFFFFu);
  EXPECT_EQ(ipc.registerWindowMessage("fsasmlib:ipc"), number);
  const std::uint32_t other = ipc.registerWindowMessage("Another message");
  EXPECT_NE(other, 0u);
  EXPECT_NE(other, number);
  EXPECT_EQ(ipc.registerWindowMessage(""), 0u);

  const int childNumber = inChild([] {
    UnixIpcSystem own;
    return static_cast<int>(own.registerWindowMessage("FsAsmLib:Ipc") - 0xC000);
  });
  EXPECT_EQ(static_cast<std::uint32_t>(childNumber) + 0xC000, number);
}

TEST(UnixIpcSystem, AtomsNameTheirStringUntilTheLastDelete) {
  test::ScopedRuntimeFolder folder;
  UnixIpcSystem ipc;
  UnixIpcSystem otherProcessView;
  const platform::Atom atom = ipc.addGlobalAtom("FSASMLIB:IPC:1A2B:1");
  ASSERT_GE(atom, 0xC000);
  EXPECT_EQ(otherProcessView.globalAtomName(atom), "FSASMLIB:IPC:1A2B:1");
  EXPECT_EQ(ipc.addGlobalAtom("fsasmlib:ipc:1a2b:1"), atom);  // a second use of the same atom
  const platform::Atom second = ipc.addGlobalAtom("FSASMLIB:IPC:1A2C:1");
  EXPECT_NE(second, atom);

  ipc.deleteGlobalAtom(atom);
  EXPECT_EQ(otherProcessView.globalAtomName(atom), "FSASMLIB:IPC:1A2B:1");
  ipc.deleteGlobalAtom(atom);
  EXPECT_EQ(otherProcessView.globalAtomName(atom), "");
  EXPECT_EQ(otherProcessView.globalAtomName(second), "FSASMLIB:IPC:1A2C:1");
  EXPECT_EQ(ipc.globalAtomName(0), "");
}

// Every name in /dev/shm that holds text.
std::vector<std::string> sharedMemoryNamesWith(const std::string& text) {
  std::vector<std::string> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find(text) != std::string::npos) found.push_back(name);
  }
  return found;
}

TEST(UnixIpcSystem, MappingsAreExclusiveSealedAndWritable) {
  test::ScopedRuntimeFolder folder;
  UnixIpcSystem ipc;
  const char* name = "FSASMLIB:IPC:1A2B:1";
  const platform::MappingHandle mapping = ipc.createFileMapping(name, 0x8000);
  ASSERT_NE(mapping, 0u);
  EXPECT_EQ(ipc.createFileMapping(name, 0x8000), 0u);
  EXPECT_EQ(ipc.createFileMapping("", 0x8000), 0u);
  EXPECT_EQ(ipc.createFileMapping("FSASMLIB:IPC:1A2C:1", 0), 0u);

  std::uint8_t* view = ipc.mapView(mapping);
  ASSERT_NE(view, nullptr);
  view[0x7FFF] = 0x5A;
  EXPECT_EQ(view[0x7FFF], 0x5A);
  {
    test::ScopedRuntimeFolder another;  // another desktop: the name is free there
    const platform::MappingHandle elsewhere = ipc.createFileMapping(name, 0x8000);
    EXPECT_NE(elsewhere, 0u);
    ipc.closeMapping(elsewhere);
  }
  ipc.unmapView(view);
  ipc.closeMapping(mapping);
  EXPECT_EQ(ipc.mapView(mapping), nullptr);
  const platform::MappingHandle again = ipc.createFileMapping(name, 0x8000);
  EXPECT_NE(again, 0u);
  ipc.closeMapping(again);
}

// Nothing of a mapping is a file: no other account can create it first (which made
// every connect fail), and a process killed while it holds one leaves nothing.
TEST(UnixIpcSystem, AMappingHasNoNameInTheSystemAndGoesWithAKilledProcess) {
  test::ScopedRuntimeFolder folder;
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const pid_t child = fork();
  if (child == 0) {
    char name[32];
    std::snprintf(name, sizeof name, "FSASMLIB:IPC:%X:1", static_cast<unsigned>(getpid()));
    UnixIpcSystem ipc;
    const bool made = ipc.createFileMapping(name, 0x8000) != 0 && ipc.addGlobalAtom(name) != 0;
    const char seen = made ? (sharedMemoryNamesWith(name).empty() ? 'n' : 'f') : 'x';
    if (write(ends[1], &seen, 1) != 1) _exit(1);
    pause();  // killed holding the mapping
    _exit(0);
  }
  close(ends[1]);
  char seen = 0;
  EXPECT_EQ(read(ends[0], &seen, 1), 1);
  close(ends[0]);
  EXPECT_EQ(seen, 'n') << "f: the mapping shows in /dev/shm; x: it could not be made";
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  char pid[16];
  std::snprintf(pid, sizeof pid, ":%X:", static_cast<unsigned>(child));
  EXPECT_TRUE(sharedMemoryNamesWith(pid).empty());
}

// A module of this user that tries to shrink the memory it is handed: the memory
// cannot be shrunk, so the program's view stays whole (a shrunk one kills it with
// SIGBUS at its next look).
TEST(UnixIpcSystem, TheModuleIsHandedTheMemoryOnceAndCannotShrinkIt) {
  test::ScopedRuntimeFolder folder;
  const std::string path = platform::WindowSocketPath("HOSTILE");
  dev_t device = 0;
  ino_t inode = 0;
  const int listener = platform::ListenOnSocketFile(path, &device, &inode);
  ASSERT_GE(listener, 0);
  const pid_t child = fork();
  if (child == 0) {
    // Each answer says what came with the request: 1 a memory file that could not
    // be shrunk, 2 one that could, 3 none.
    pollfd waiting{listener, POLLIN, 0};
    if (poll(&waiting, 1, 10000) != 1) _exit(1);
    const int client = accept(listener, nullptr, nullptr);
    for (;;) {
      platform::RequestFrame frame{};
      iovec data{&frame, sizeof frame};
      alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
      msghdr message{};
      message.msg_iov = &data;
      message.msg_iovlen = 1;
      message.msg_control = control;
      message.msg_controllen = sizeof control;
      if (recvmsg(client, &message, MSG_WAITALL) != sizeof frame) _exit(0);
      std::uint32_t value = 3;
      if (const cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr && header->cmsg_type == SCM_RIGHTS) {
        int fd = -1;
        std::memcpy(&fd, CMSG_DATA(header), sizeof fd);
        value = ftruncate(fd, 0) == 0 ? 2 : 1;
        close(fd);
      }
      const platform::ReplyFrame reply{frame.sequence, value};
      if (send(client, &reply, sizeof reply, MSG_NOSIGNAL) != sizeof reply) _exit(0);
    }
  }
  close(listener);

  UnixIpcSystem ipc;
  const platform::WindowHandle window = ipc.findWindow("HOSTILE");
  ASSERT_NE(window, 0u);
  const char* name = "FSASMLIB:IPC:1A2B:1";
  const platform::MappingHandle mapping = ipc.createFileMapping(name, 0x8000);
  const platform::Atom atom = ipc.addGlobalAtom(name);
  std::uint8_t* view = ipc.mapView(mapping);
  ASSERT_NE(view, nullptr);
  const platform::Atom other = ipc.addGlobalAtom("Another name");

  EXPECT_EQ(ipc.sendMessageTimeout(window, 0xC000, other, 0, 5000).reply, 3u);  // names no mapping
  EXPECT_EQ(ipc.sendMessageTimeout(window, 0xC000, atom, 0, 5000).reply, 1u);
  EXPECT_EQ(ipc.sendMessageTimeout(window, 0xC000, atom, 0, 5000).reply, 3u);  // the connection has it
  view[0x7FFF] = 0x5A;                                                         // still there
  EXPECT_EQ(view[0x7FFF], 0x5A);

  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  platform::RemoveSocketFile(path, device, inode);
}

TEST(UnixIpcSystem, ASocketWithoutListenerIsNoWindow) {
  test::ScopedRuntimeFolder folder;
  UnixIpcSystem ipc;
  EXPECT_EQ(ipc.findWindow("UIPCMAIN"), 0u);
  EXPECT_EQ(ipc.findWindow("../UIPCMAIN"), 0u);
  EXPECT_EQ(ipc.findWindow(""), 0u);

  // A module that ended without removing its socket file.
  const std::string path = platform::WindowSocketPath("UIPCMAIN");
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  close(fd);
  EXPECT_EQ(ipc.findWindow("UIPCMAIN"), 0u);

  // A new module replaces the stale file.
  platform::IpcServer server;
  ASSERT_TRUE(server.createWindow("UIPCMAIN"));
  EXPECT_NE(ipc.findWindow("UIPCMAIN"), 0u);
  platform::IpcServer second;
  EXPECT_FALSE(second.createWindow("UIPCMAIN"));  // a live window is left alone
}

TEST(UnixIpcSystem, AWindowOfAnotherUserIsNotFound) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to listen as another user";
  test::ScopedRuntimeFolder folder;
  const std::string path = platform::WindowSocketPath("UIPCMAIN");
  const pid_t child = fork();
  if (child == 0) {
    // Bound here, listening as "nobody": the credentials a client sees are the
    // listener's.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) _exit(1);
    if (setgid(65534) != 0 || setuid(65534) != 0 || listen(fd, 4) != 0) _exit(1);
    pause();
    _exit(0);
  }
  UnixIpcSystem ipc;
  bool listening = false;
  for (int i = 0; i < 1000 && !listening; ++i) {
    const int probe = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    listening = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    if (!listening) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(listening);
  EXPECT_EQ(ipc.findWindow("UIPCMAIN"), 0u);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

TEST(UnixIpcSystem, ALateReplyIsNeverTakenForTheNextSend) {
  test::ScopedRuntimeFolder folder;
  // The server answers each request with its wParam; the first answer comes late.
  ChildServer server("SLOW", [](platform::IpcServer& ipcServer) {
    ipcServer.setHandler([first = true](const platform::IpcServer::Request& request) mutable {
      if (first) std::this_thread::sleep_for(std::chrono::milliseconds(200));
      first = false;
      return platform::IpcServer::Answer{platform::IpcServer::Disposition::Reply,
                                         static_cast<std::uint32_t>(request.wParam)};
    });
  });
  UnixIpcSystem ipc;
  const platform::WindowHandle window = ipc.findWindow("SLOW");
  ASSERT_NE(window, 0u);

  const auto late = ipc.sendMessageTimeout(window, 0xC000, 1, 0, 20);
  EXPECT_FALSE(late.delivered);
  EXPECT_EQ(late.errorCode, 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the late answer is on its way now
  const auto next = ipc.sendMessageTimeout(window, 0xC000, 2, 0, 2000);
  ASSERT_TRUE(next.delivered);
  EXPECT_EQ(next.reply, 2u);
}

// A client whose socket never runs dry (each of its requests brings the next one
// before it is answered) cannot keep another client of the window waiting.
TEST(UnixIpcSystem, AClientThatKeepsItsSocketFullKeepsNoOtherWaiting) {
  test::ScopedRuntimeFolder folder;
  platform::IpcServer server;
  ASSERT_TRUE(server.createWindow("BUSY"));
  const int flooding = system::ConnectWindowSocket(platform::WindowSocketPath("BUSY"));
  const int waiting = system::ConnectWindowSocket(platform::WindowSocketPath("BUSY"));
  ASSERT_GE(flooding, 0);
  ASSERT_GE(waiting, 0);
  const auto request = [](int fd, std::uint64_t wParam) {
    const platform::RequestFrame frame{0xC000, 1, wParam, 0};
    return send(fd, &frame, sizeof frame, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof frame);
  };
  constexpr std::size_t kFlood = 1000;
  std::size_t flooded = 0;
  std::optional<std::size_t> floodedBeforeTheOther;
  server.setHandler([&](const platform::IpcServer::Request& served) {
    if (served.wParam == 2) {
      floodedBeforeTheOther = flooded;
    } else if (++flooded < kFlood) {
      char answers[256];
      [[maybe_unused]] const ssize_t read = recv(flooding, answers, sizeof answers, MSG_DONTWAIT);
      EXPECT_TRUE(request(flooding, 1));
    }
    return platform::IpcServer::Answer{};
  });
  ASSERT_TRUE(server.runOnce(1000));  // takes both connections
  ASSERT_EQ(server.clientCount(), 2u);
  ASSERT_TRUE(request(flooding, 1));
  ASSERT_TRUE(request(waiting, 2));
  while (!floodedBeforeTheOther && flooded < kFlood) ASSERT_TRUE(server.runOnce(1000));
  ASSERT_TRUE(floodedBeforeTheOther.has_value()) << "the other client was never served";
  EXPECT_LE(*floodedBeforeTheOther, 1u);
  close(flooding);
  close(waiting);
}

TEST(UnixIpcSystem, ASendToAGoneWindowReportsAnErrorCode) {
  test::ScopedRuntimeFolder folder;
  UnixIpcSystem ipc;
  platform::WindowHandle window = 0;
  {
    platform::IpcServer server;
    ASSERT_TRUE(server.createWindow("GONE"));
    window = ipc.findWindow("GONE");
    ASSERT_NE(window, 0u);
  }
  const auto outcome = ipc.sendMessageTimeout(window, 0xC000, 0, 0, 1000);
  EXPECT_FALSE(outcome.delivered);
  EXPECT_NE(outcome.errorCode, 0u);
  EXPECT_NE(ipc.sendMessageTimeout(window + 7, 0xC000, 0, 0, 1000).errorCode, 0u);  // no such window
}

}  // namespace
}  // namespace veltrim
