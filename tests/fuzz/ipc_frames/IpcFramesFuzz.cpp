// The frames on the window sockets, from both ends: the module side reading any
// bytes a client sends (with or without a memory file), and the link's IPC layer
// reading any bytes as the module's reply.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "OffsetMemory.h"
#include "SimModule.h"
#include "SocketTransport.h"
#include "platform/IpcWire.h"
#include "platform/module/IpcServer.h"
#include "system/UnixIpcSystem.h"

namespace {

using namespace veltrim;

constexpr std::size_t kMaxBytes = 4096;

struct Ends {
  Ends() {
    fuzz::UseScratchRuntimeFolder();
    atom = client.addGlobalAtom("FSASMLIB:IPC:1:1");
    mapping = client.createFileMapping("FSASMLIB:IPC:1:1", 0x8000);
    dev_t device = 0;
    ino_t inode = 0;
    replies = platform::ListenOnSocketFile(platform::WindowSocketPath("REPLIES"), &device, &inode);
    if (atom == 0 || mapping == 0 || replies < 0 || !server.createWindow("REQUESTS")) std::abort();
    server.setHandler(
        [this](const platform::IpcServer::Request& request) { return transport.answer(module, request); });
  }
  system::UnixIpcSystem client;
  platform::Atom atom = 0;
  platform::MappingHandle mapping = 0;
  int replies = -1;
  platform::IpcServer server;
  sim::SocketTransport transport{server};
  sim::OffsetMemory memory;
  sim::SimModule module{transport, memory, 0xC000};
};

// A memory file for the client to hand over: sealed as the link's, or not.
int clientMemory(bool sealed) {
  const int fd = memfd_create("fuzz", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd >= 0 && ftruncate(fd, 0x8000) == 0 && sealed) fcntl(fd, F_ADD_SEALS, platform::kMappingSeals);
  return fd;
}

void moduleReads(Ends& ends, FuzzedDataProvider& input) {
  const int memoryKind = input.ConsumeIntegralInRange(0, 2);  // none, unsealed, sealed
  const std::vector<std::uint8_t> bytes = input.ConsumeBytes<std::uint8_t>(kMaxBytes);
  const int socketFd = system::ConnectWindowSocket(platform::WindowSocketPath("REQUESTS"));
  if (socketFd < 0) std::abort();
  const int memoryFd = memoryKind == 0 ? -1 : clientMemory(memoryKind == 2);
  platform::SendWithDescriptor(socketFd, bytes.data(), bytes.size(), memoryFd, MSG_DONTWAIT);
  if (memoryFd >= 0) close(memoryFd);
  shutdown(socketFd, SHUT_WR);
  // A round serves one frame of the client: enough rounds for every frame of it and its end.
  constexpr std::size_t kRounds = kMaxBytes / sizeof(platform::RequestFrame) + 4;
  for (std::size_t round = 0; round < kRounds && (round < 2 || ends.server.clientCount() > 0); ++round) {
    ends.server.runOnce(0);
  }
  close(socketFd);
  ends.server.runOnce(0);
}

void clientReadsReply(Ends& ends, FuzzedDataProvider& input) {
  const std::vector<std::uint8_t> reply = input.ConsumeBytes<std::uint8_t>(kMaxBytes);
  const platform::WindowHandle window = ends.client.findWindow("REPLIES");
  const int peer = accept4(ends.replies, nullptr, nullptr, SOCK_CLOEXEC);
  if (window == 0 || peer < 0) std::abort();
  if (!reply.empty()) {
    [[maybe_unused]] const ssize_t sent = send(peer, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  }
  ends.client.sendMessageTimeout(window, 0xC000, ends.atom, 0, 1);
  close(peer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Ends ends;
  FuzzedDataProvider input(data, size);
  if (input.ConsumeBool()) {
    moduleReads(ends, input);
  } else {
    clientReadsReply(ends, input);
  }
  return 0;
}
