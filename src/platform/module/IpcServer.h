#pragma once
// The module side of the IPC layer, for programs that stand in for the simulator's
// module: it creates windows (listening sockets), answers each request with what a
// handler decides, and gives the handler the client's shared memory behind an atom:
// the memory file the client handed over on that connection under the atom's name.
// Memory that is not sealed against shrinking is refused, so no client can pull
// its pages away under the module.
//
// Single-threaded: run() polls the windows, their clients and any watched
// descriptor until requestStop(), which a signal handler may call. Each round
// serves at most one request of each client, so a client that keeps its socket
// full cannot keep the others waiting.
#include <sys/types.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <poll.h>

#include "platform/IpcSystem.h"

namespace veltrim::platform {

// Listens (non-blocking, close-on-exec) on a socket file of mode 0600. A stale
// socket file is replaced; one with a live listener is left alone (EADDRINUSE), and
// so is any other kind of file (EEXIST). The descriptor or -1 with errno; device and
// inode identify the file for RemoveSocketFile.
int ListenOnSocketFile(const std::string& path, dev_t* device, ino_t* inode);
// Removes the socket file unless another program has replaced it since.
void RemoveSocketFile(const std::string& path, dev_t device, ino_t inode);

class IpcServer {
 public:
  struct Request {
    std::uint32_t message;
    std::uint64_t wParam;
    std::int64_t lParam;
    std::size_t window;    // index of the window in the order of createWindow (kept by a class whose
                           // window was closed and created again)
    std::uint64_t client;  // the connection it came on, for memoryForAtom
  };
  enum class Disposition {
    Reply,   // answer with value
    Ignore,  // read the request and never answer (the sender times out)
    Drop,    // close that client's connection at once (the sender sees an error)
  };
  struct Answer {
    Disposition disposition = Disposition::Reply;
    std::uint32_t value = 0;
  };
  using Handler = std::function<Answer(const Request&)>;

  // A client's shared memory, mapped read-write; data is nullptr when unavailable.
  // identity names the memory file: the same on every connection that handed over
  // the same memory.
  struct ClientMemory {
    std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::uint64_t identity = 0;
  };

  IpcServer();
  ~IpcServer();
  IpcServer(const IpcServer&) = delete;
  IpcServer& operator=(const IpcServer&) = delete;

  // Listens on "<runtime>/window-<CLASS>.sock" (mode 0600). A stale socket file is
  // replaced; a live window of that class is left alone (false, errno EADDRINUSE).
  bool createWindow(std::string_view className);
  // Closes the window of that class (when there is one), its socket file and the
  // connections of its clients.
  void closeWindow(std::string_view className);
  bool hasWindow(std::string_view className) const;
  // Closes every window and client and removes the socket files.
  void closeWindows();

  void setHandler(Handler handler) { handler_ = std::move(handler); }

  // Further descriptors for the loop (a control socket): onReadable runs when fd is
  // readable or hung up. Callbacks may watch and unwatch descriptors.
  void watch(int fd, std::function<void()> onReadable);
  void unwatch(int fd);

  // Serves until requestStop(). False when polling fails.
  bool run();
  // One round of the loop, waiting up to timeoutMs (-1: no bound).
  bool runOnce(int timeoutMs);
  // Async-signal-safe.
  void requestStop();
  bool stopRequested() const { return stop_ != 0; }

  // Closes every client connection; while refusing, new clients are closed as soon
  // as they connect.
  void dropClients();
  void refuseClients(bool refuse) { refusing_ = refuse; }
  std::size_t clientCount() const { return clients_.size(); }

  // The memory that the client handed over on its connection under the name the
  // atom stands for; the atom table is read again only after it changes.
  ClientMemory memoryForAtom(std::uint64_t client, Atom atom);

  // Accepts one connection on listener (non-blocking, close-on-exec); -1 when none
  // is waiting. Out of descriptors, the waiting connection is shed (accepted and
  // closed at once) rather than left to make the listener readable forever.
  int acceptConnection(int listener);

 private:
  struct Window {
    std::string path;
    int fd;  // -1 once closed: the slot stays for the class's next window
    dev_t device;
    ino_t inode;
  };
  struct Memory {
    std::string name;
    std::uint8_t* data;
    std::size_t size;
    std::uint64_t identity;
  };
  struct Client {
    int fd;
    std::size_t window;
    std::uint64_t id;
    unsigned char pending[24];
    std::size_t got;
    int handedFd;  // a memory file that came with the frame being read, or -1
    std::vector<Memory> memories;
  };
  struct Watch {
    int fd;
    std::function<void()> onReadable;
  };
  struct AtomName {
    Atom atom;
    std::string name;
  };

  void acceptClient(std::size_t window);
  void closeWindowAt(std::size_t window);
  // Serves the client's next request, once it is there whole. False when the
  // client must go.
  bool serveClient(Client& client);
  void closeClient(std::size_t index);
  // Reads what is there of the frame into client.pending; false when the client
  // must go (an error or its end).
  bool receive(Client& client, bool& wouldBlock);
  // Maps the memory file handed over with a frame naming atom, and closes fd.
  void adoptMemory(Client& client, Atom atom, int fd);
  std::string atomName(Atom atom);

  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  volatile std::sig_atomic_t stop_ = 0;
  bool refusing_ = false;
  Handler handler_;
  std::vector<Window> windows_;
  std::vector<Client> clients_;
  std::vector<Watch> watches_;
  std::vector<pollfd> pollSet_;
  std::vector<std::size_t> polledWindows_;  // the window of each listener in pollSet_
  std::vector<AtomName> atomNames_;
  std::uint64_t nextClientId_ = 1;
  int reserveFd_ = -1;  // given up for a moment to shed a connection when out of descriptors
  int atomTableFd_ = -1;
  std::uint64_t atomGeneration_ = 0;
};

}  // namespace veltrim::platform
