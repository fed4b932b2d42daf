#pragma once
// The stand-in's control socket: line commands from tests, scripts and people,
// served in the module's one loop.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "ControlLines.h"
#include "platform/module/IpcServer.h"

namespace veltrim::sim {

class ControlChannel {
 public:
  using Executor = std::function<std::string(std::string_view command)>;

  ControlChannel(platform::IpcServer& loop, Executor executor) : loop_(loop), executor_(std::move(executor)) {}
  ~ControlChannel();
  ControlChannel(const ControlChannel&) = delete;
  ControlChannel& operator=(const ControlChannel&) = delete;

  // Listens on path (mode 0600). False with errno.
  bool open(const std::string& path);
  // Closes every connection and removes the socket file.
  void close();

 private:
  struct Connection {
    int fd;
    ControlLines lines;
  };

  void accept();
  void serve(int fd);
  void drop(int fd);

  platform::IpcServer& loop_;
  Executor executor_;
  std::string path_;
  int listener_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::vector<Connection> connections_;
};

}  // namespace veltrim::sim
