#pragma once
// The relay itself: the module for the program on the Unix side, a client of the
// real module on the Windows side.
//
// - Windows: the relay offers on the Unix side exactly the windows of the module
//   ("UIPCMAIN", "FS98MAIN") and of the simulator ("X-System") that exist on the
//   Windows side, under the same class names, and looks again about every 500 ms
//   (at once after a send found its window gone). So the program's own look for
//   the module's window gives what a look on the Windows side would give.
// - Exchanges: one exchange of the program is one message to the module. The
//   program's block (the memory behind the atom it sends) is checked as it is
//   copied into the relay's mapping, the registered message goes to the Windows
//   window of the class the program sent to, and the read records' data comes back
//   the same checked way. A bad block is not sent on and is answered 0 (the
//   program's "IPC request contains bad data"); the module's reply is passed on;
//   a send that times out is not answered (the program's send times out in turn),
//   and one that fails with an error drops the program's connection (its send
//   fails with an error too). The relay never repeats a send: the program does.
// - After a send timed out, the module may still be working on that block: the
//   next exchange first waits until the window has handled it (a message without
//   meaning sent behind it), so no block is changed under the module, and a late
//   answer is never taken for the next one. While the module stays frozen, the
//   program's sends time out without another message to the module.
//
// One thread: run() polls the Unix side with a short time-out and handles the
// Windows side's message queue between rounds.
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "ModuleClient.h"
#include "RelayBlock.h"
#include "platform/module/IpcServer.h"

namespace veltrim::relay {

class ModuleRelay {
 public:
  // ipcMessage: the number of "FSASMLIB:IPC" on the Unix side. Lines about the
  // module (found, gone) go to report.
  ModuleRelay(WindowsSystem& windows, ModuleClient& client, platform::IpcServer& server, std::uint32_t ipcMessage,
              std::FILE* report);

  // Looks at the Windows side's windows and offers, or withdraws, their mirrors.
  void mirrorWindows();
  // Serves until the server is asked to stop. False when polling fails.
  bool run();

  platform::IpcServer::Answer onRequest(const platform::IpcServer::Request& request);

 private:
  struct Mirror {
    const char* className;
    platform::WindowHandle handle = 0;     // the Windows window, 0 while there is none
    std::size_t serverWindow = kNoWindow;  // its index on the server once offered
    bool refusalShown = false;             // the socket could not be offered (said once)
  };
  static constexpr std::size_t kNoWindow = static_cast<std::size_t>(-1);
  enum class Sent { Answered, TimedOut, Failed };

  Mirror* mirrorOfServerWindow(std::size_t serverWindow);
  // Waits for a window that let a send time out to be done with it; false while
  // it is still busy.
  bool moduleSettled();
  Sent sendToModule(platform::WindowHandle window, platform::SendOutcome& outcome);
  void reportModule();
  std::string moduleVersionText(platform::WindowHandle window);

  WindowsSystem& windows_;
  ModuleClient& client_;
  platform::IpcServer& server_;
  std::uint32_t ipcMessage_;
  std::FILE* report_;
  std::array<Mirror, 3> mirrors_;
  std::size_t windowsOffered_ = 0;        // server indexes are given in this order
  platform::WindowHandle unsettled_ = 0;  // a window whose last send timed out
  platform::WindowHandle reportedModule_ = 0;
  bool moduleReported_ = false;  // a line about the module was written
  bool lookAgain_ = false;       // a send found its window gone
  BlockLayout layout_;
};

}  // namespace veltrim::relay
