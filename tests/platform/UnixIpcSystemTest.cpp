// The IPC layer on its own: message numbers, atoms, mappings, windows and the
// time-out of a send.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/module/IpcServer.h"
#include "platform/IpcWire.h"
#include "platform/RuntimeFolder.h"
#include "platform/UnixIpcSystem.h"
#include "support/ScopedRuntimeFolder.h"

namespace veltrim {
namespace {

using platform::UnixIpcSystem;

// Runs body in a child process and gives back its exit code (bounded wait).
template <typename Body>
int inChild(Body body) {
  // The child ends through _exit with the body's result, so it never returns into the test runner
  // or runs the parent's exit handlers.
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal gives -1; only the low eight bits of a normal exit code reach the
  // parent.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Forks a window server; the destructor kills it.
class ChildServer {
 public:
  template <typename Setup>
  explicit ChildServer(const char* windowClass, Setup setup) {
    // The child builds the window, lets setup install a handler and then serves forever, so only
    // the destructor's SIGKILL ends it.
    pid_ = fork();
    if (pid_ == 0) {
      platform::IpcServer server;
      if (!server.createWindow(windowClass)) _exit(1);
      setup(server);
      for (;;) server.runOnce(-1);
    }
    const std::string path = platform::WindowSocketPath(windowClass);
    // The parent waits up to about five seconds (1000 rounds of 5 ms) for the socket file to
    // appear. It goes on even without it, and the test's findWindow check then fails.
    for (int i = 0; i < 1000 && access(path.c_str(), F_OK) != 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  ~ChildServer() {
    kill(pid_, SIGKILL);
    // Reaping the killed child keeps it from lingering as a zombie between tests.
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
  // Registered numbers lie in 0xC000 to 0xFFFF, the same name in any case gives the same number,
  // and the empty name gives 0.
  EXPECT_GE(number, 0xC000u);
  EXPECT_LE(number, 0xFFFFu);
  EXPECT_EQ(ipc.registerWindowMessage("fsasmlib:ipc"), number);
  const std::uint32_t other = ipc.registerWindowMessage("Another message");
  EXPECT_NE(other, 0u);
  EXPECT_NE(other, number);
  EXPECT_EQ(ipc.registerWindowMessage(""), 0u);

  // An exit code carries only eight bits, so the child reports its number as an offset from 0xC000
  // and the parent adds it back.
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
  // Adding the same string again, in any case, returns the same atom and counts a second use. The
  // first delete below therefore leaves the name, and only the second removes it.
  EXPECT_EQ(ipc.addGlobalAtom("fsasmlib:ipc:1a2b:1"), atom);  // a second use of the same atom
  const platform::Atom second = ipc.addGlobalAtom("FSASMLIB:IPC:1A2C:1");
  EXPECT_NE(second, atom);

  ipc.deleteGlobalAtom(atom);
  EXPECT_EQ(otherProcessView.globalAtomName(atom), "FSASMLIB:IPC:1A2B:1");
  ipc.deleteGlobalAtom(atom);
  EXPECT_EQ(otherProcessView.globalAtomName(atom), "");
  EXPECT_EQ(otherProcessView.globalAtomName(second), "FSASMLIB:IPC:1A2C:1");
  // Atom 0 never names a string.
  EXPECT_EQ(ipc.globalAtomName(0), "");
}

TEST(UnixIpcSystem, MappingsAreExclusivePrivateAndGoWithTheirClose) {
  test::ScopedRuntimeFolder folder;
  UnixIpcSystem ipc;
  UnixIpcSystem otherProcess;
  const char* name = "FSASMLIB:IPC:1A2B:1";
  const platform::MappingHandle mapping = ipc.createFileMapping(name, 0x8000);
  ASSERT_NE(mapping, 0u);
  // A name already in use cannot be created again, not even through another instance.
  EXPECT_EQ(ipc.createFileMapping(name, 0x8000), 0u);
  EXPECT_EQ(otherProcess.createFileMapping(name, 0x8000), 0u);

  const std::string shmName = platform::SharedMemoryName(name);
  const int fd = shm_open(shmName.c_str(), O_RDWR, 0);
  ASSERT_GE(fd, 0);
  struct stat info {};
  ASSERT_EQ(fstat(fd, &info), 0);
  // The shared memory object is readable and writable by its owner only and has the full requested
  // size.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 0x8000);
  std::uint8_t* view = ipc.mapView(mapping);
  ASSERT_NE(view, nullptr);
  // The last byte written through the view is seen through the descriptor at the same offset, so
  // the view covers all 0x8000 bytes and shares the object's storage.
  view[0x7FFF] = 0x5A;
  std::uint8_t seen = 0;
  EXPECT_EQ(pread(fd, &seen, 1, 0x7FFF), 1);
  EXPECT_EQ(seen, 0x5A);
  close(fd);

  ipc.unmapView(view);
  ipc.closeMapping(mapping);
  // Closing the mapping removes the object, and the name can then be created afresh.
  EXPECT_LT(shm_open(shmName.c_str(), O_RDWR, 0), 0);
  const platform::MappingHandle again = ipc.createFileMapping(name, 0x8000);
  EXPECT_NE(again, 0u);
  ipc.closeMapping(again);
}

TEST(UnixIpcSystem, AMappingLeftByAnEndedProcessDoesNotBlockItsName) {
  test::ScopedRuntimeFolder folder;
  const char* name = "FSASMLIB:IPC:1A2B:1";
  EXPECT_EQ(inChild([name] {
              UnixIpcSystem crashed;
              // The child leaves without closing, so the object outlives it. The return after
              // _exit is never reached and only gives the lambda its int type.
              _exit(crashed.createFileMapping(name, 0x8000) != 0 ? 0 : 1);  // ends without closing
              return 1;
            }),
            0);
  const int left = shm_open(platform::SharedMemoryName(name).c_str(), O_RDONLY, 0);
  ASSERT_GE(left, 0);
  close(left);

  UnixIpcSystem ipc;
  // Creating the name succeeds even though the ended process's object is still there.
  const platform::MappingHandle mapping = ipc.createFileMapping(name, 0x8000);
  EXPECT_NE(mapping, 0u);
  ipc.closeMapping(mapping);
}

TEST(UnixIpcSystem, EachRuntimeFolderHasItsOwnMappingNames) {
  std::string first;
  {
    test::ScopedRuntimeFolder folder;
    first = platform::SharedMemoryName("FSASMLIB:IPC:1:1");
  }
  test::ScopedRuntimeFolder folder;
  const std::string second = platform::SharedMemoryName("FSASMLIB:IPC:1:1");
  // Each runtime folder gives the same mapping name a different shared memory name. No slash may
  // follow the leading character, even when the mapping name holds one.
  EXPECT_NE(first, second);
  EXPECT_EQ(second.find('/', 1), std::string::npos);
  EXPECT_EQ(platform::SharedMemoryName("a/b").find('/', 1), std::string::npos);
}

TEST(UnixIpcSystem, ASocketWithoutListenerIsNoWindow) {
  test::ScopedRuntimeFolder folder;
  UnixIpcSystem ipc;
  // No socket, a class with a path part and an empty class all give no window.
  EXPECT_EQ(ipc.findWindow("UIPCMAIN"), 0u);
  EXPECT_EQ(ipc.findWindow("../UIPCMAIN"), 0u);
  EXPECT_EQ(ipc.findWindow(""), 0u);

  // A module that ended without removing its socket file.
  const std::string path = platform::WindowSocketPath("UIPCMAIN");
  // Binding without listening leaves a socket file that nobody answers, like the file of a module
  // that ended.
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
  // A second server may not take over a class whose window still listens.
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
    // The group is dropped before the user, since setgid would fail once root is given up. The
    // socket file is bound while still root, and the listen happens as uid 65534.
    if (setgid(65534) != 0 || setuid(65534) != 0 || listen(fd, 4) != 0) _exit(1);
    pause();
    _exit(0);
  }
  UnixIpcSystem ipc;
  bool listening = false;
  // The probe retries up to 1000 times at 5 ms until the child's listen accepts connections.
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
  // findWindow turns down a listener running as another user even though the socket answers.
  EXPECT_EQ(ipc.findWindow("UIPCMAIN"), 0u);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

TEST(UnixIpcSystem, ALateReplyIsNeverTakenForTheNextSend) {
  test::ScopedRuntimeFolder folder;
  // The server answers each request with its wParam; the first answer comes late.
  ChildServer server("SLOW", [](platform::IpcServer& ipcServer) {
    // Only the first request is held back, by 200 ms, which is far past the sender's 20 ms
    // time-out.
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
  // A time-out shows as not delivered with error code 0, which sets it apart from a failed send.
  EXPECT_EQ(late.errorCode, 0u);
  // After 300 ms the delayed reply of 1 has been written. A reply of 2 below shows that the stale
  // answer was dropped, not read as the answer to the second send.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the late answer is on its way now
  const auto next = ipc.sendMessageTimeout(window, 0xC000, 2, 0, 2000);
  ASSERT_TRUE(next.delivered);
  EXPECT_EQ(next.reply, 2u);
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
  // The server was destroyed at the end of its scope, so sending to its handle must fail with a
  // nonzero error code rather than time out.
  const auto outcome = ipc.sendMessageTimeout(window, 0xC000, 0, 0, 1000);
  EXPECT_FALSE(outcome.delivered);
  EXPECT_NE(outcome.errorCode, 0u);
  EXPECT_NE(ipc.sendMessageTimeout(window + 7, 0xC000, 0, 0, 1000).errorCode, 0u);  // no such window
}

}  // namespace
}  // namespace veltrim
