#pragma once
// The relay's native half: the module for the program on the Unix side, and on
// the other side the Windows half in the simulator's prefix, which holds the
// relay's own link to the real module (ModuleSide).
//
// - Windows: the relay offers on the Unix side exactly the windows of the module
//   ("UIPCMAIN", "FS98MAIN") and of the simulator ("X-System") that the Windows
//   half's looks find, under the same class names. So the program's own look for
//   the module's window gives what a look on the Windows side would give. A
//   Windows half that goes away takes them all with it.
// - Each program link keeps the window its look found: the first exchange of a
//   link's memory pins it to the window of its class then, and every later one,
//   on any connection, goes to that window. When it goes, the link's sends fail
//   as they fail on Windows, whatever window takes its class's place; a new link
//   (new memory) finds the new one.
// - Exchanges: one exchange of the program is one message to the module. The
//   program's block (the memory behind the atom it sends) is checked as it is
//   copied out, crosses to the Windows half whole, and the read records' data of
//   the block that comes back is checked and copied in. A bad block is not sent on
//   and is answered 0 (the program's "IPC request contains bad data"); the
//   module's reply is passed on; a send that times out is not answered (the
//   program's send times out in turn), and one that fails with an error drops the
//   program's connection (its send fails with an error too). The relay never
//   repeats a send: the program does.
// - After a send timed out, the module may still be working on that block: the
//   next exchange first waits until the window has handled it (a message without
//   meaning sent behind it), so no block is changed under the module, and a late
//   answer is never taken for the next one. While the module stays frozen, the
//   program's sends time out without another message to the module.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ModuleSide.h"
#include "RelayBlock.h"
#include "RelayChannel.h"
#include "platform/module/IpcServer.h"

namespace veltrim::relay {

class ModuleRelay {
 public:
  // ipcMessage: the number of "FSASMLIB:IPC" on the Unix side. Lines about the
  // Windows half and the module go to report.
  ModuleRelay(ModuleSide& module, platform::IpcServer& server, std::uint32_t ipcMessage, std::FILE* report);

  // The Windows half joined, with these windows there.
  void halfJoined(const channel::WindowSet& windows);
  // What the Windows half's look found since: offers, or withdraws, the mirrors.
  void windowsFound(const channel::WindowSet& windows);
  // The Windows half went away: every mirror is withdrawn.
  void halfGone();
  // The Windows half could not make its own link to the module (result 3 to 6)
  // and ends.
  void halfCannotLink(std::int32_t result);
  // Before any: the line that the relay waits for the Windows half.
  void reportWaiting();

  platform::IpcServer::Answer onRequest(const platform::IpcServer::Request& request);

 private:
  struct Mirror {
    const char* className;
    platform::WindowHandle handle = 0;     // the Windows window, 0 while there is none
    std::size_t serverWindow = kNoWindow;  // its index on the server once offered
    bool refusalShown = false;             // the socket could not be offered (said once)
  };
  struct Pin {
    std::size_t serverWindow;
    std::uint64_t memory;  // the link's memory file
    platform::WindowHandle window;
  };
  static constexpr std::size_t kNoWindow = static_cast<std::size_t>(-1);
  static constexpr std::size_t kPinsKept = 64;
  enum class Sent { Answered, TimedOut, Failed };

  Mirror* mirrorOfServerWindow(std::size_t serverWindow);
  void offerMirrors(const channel::WindowSet& windows);
  platform::WindowHandle pinnedWindow(const Mirror& mirror, std::uint64_t memory);
  // Waits for a window that let a send time out to be done with it; false while
  // it is still busy.
  bool moduleSettled();
  Sent sendToModule(platform::WindowHandle window, platform::SendOutcome& outcome);
  // The module's line, when what the looks found of it changed; prefix leads it.
  void reportModule(const char* prefix);
  std::string moduleVersionText(platform::WindowHandle window);

  ModuleSide& module_;
  platform::IpcServer& server_;
  std::uint32_t ipcMessage_;
  std::FILE* report_;
  std::array<Mirror, 3> mirrors_;
  std::vector<Pin> pins_;
  std::size_t windowsOffered_ = 0;        // server indexes are given in this order
  platform::WindowHandle unsettled_ = 0;  // a window whose last send timed out
  platform::WindowHandle reportedModule_ = 0;
  bool moduleReported_ = false;  // a line about the module was written since the half joined
  BlockLayout layout_;
  std::array<std::uint8_t, channel::kBlockLimit> staging_{};  // the block on its way
};

}  // namespace veltrim::relay
