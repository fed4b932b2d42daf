/*
 * Carries the program's exchanges to the module. onRequest finds the mirror of the addressed
 * window, turns the atom into the program's memory and pins the link to a Windows window. It then
 * checks and copies the block into staging_, sends it through ModuleSide and copies the answer's
 * read data back. The Windows half's events offer or withdraw mirror windows and write report
 * lines. unsettled_ is set by sendToModule on a timeout and cleared by moduleSettled, so no
 * exchange starts while the module may still hold a block.
 */
#include "ModuleRelay.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "ModuleClient.h"
#include "simlink/protocol/IpcProtocol.h"
#include "simlink/protocol/RequestBlock.h"

namespace veltrim::relay {
namespace {

using Answer = platform::IpcServer::Answer;
using Disposition = platform::IpcServer::Disposition;

constexpr const char* kHalfName = "veltrim-relay-win.exe";

}  // namespace

ModuleRelay::ModuleRelay(ModuleSide& module, platform::IpcServer& server, std::uint32_t ipcMessage, std::FILE* report)
    : module_(module),
      server_(server),
      ipcMessage_(ipcMessage),
      report_(report),
      mirrors_{Mirror{simlink::kModuleWindowClass}, Mirror{simlink::kFlightSimulatorWindowClass},
               Mirror{simlink::kXPlaneWindowClass}} {}

ModuleRelay::Mirror* ModuleRelay::mirrorOfServerWindow(std::size_t serverWindow) {
  for (Mirror& mirror : mirrors_) {
    if (mirror.serverWindow == serverWindow) return &mirror;
  }
  return nullptr;
}

void ModuleRelay::reportWaiting() {
  std::fprintf(report_, "veltrim-relay: waiting for %s in the simulator's prefix\n", kHalfName);
  std::fflush(report_);
}

void ModuleRelay::halfJoined(const channel::WindowSet& windows) {
  // With this reset, the first reportModule after a join always writes a line, even for the handle
  // reported before.
  moduleReported_ = false;
  unsettled_ = 0;
  offerMirrors(windows);
  reportModule("veltrim-relay: veltrim-relay-win.exe joined; ");
}

void ModuleRelay::windowsFound(const channel::WindowSet& windows) {
  offerMirrors(windows);
  reportModule("veltrim-relay: ");
}

void ModuleRelay::halfGone() {
  offerMirrors({});
  unsettled_ = 0;
  std::fprintf(report_, "veltrim-relay: %s went away; waiting for %s in the simulator's prefix\n", kHalfName,
               kHalfName);
  std::fflush(report_);
}

void ModuleRelay::halfCannotLink(std::int32_t result) {
  const auto texts = simlink::MakeLinkErrorTexts("FSUIPC");
  const bool known = result > 0 && static_cast<std::size_t>(result) < texts.size();
  std::fprintf(report_, "veltrim-relay: %s cannot link to the module: %s; waiting for %s in the simulator's prefix\n",
               kHalfName, known ? texts[static_cast<std::size_t>(result)].c_str() : "an unknown failure", kHalfName);
  std::fflush(report_);
}

void ModuleRelay::offerMirrors(const channel::WindowSet& windows) {
  for (std::size_t m = 0; m < mirrors_.size(); ++m) {
    Mirror& mirror = mirrors_[m];
    mirror.handle = windows[m];
    const bool offered = mirror.serverWindow != kNoWindow && server_.hasWindow(mirror.className);
    if (mirror.handle != 0 && !offered) {
      if (server_.createWindow(mirror.className)) {
        // The server keeps a class's index when its window comes again.
        if (mirror.serverWindow == kNoWindow) mirror.serverWindow = windowsOffered_++;
        mirror.refusalShown = false;
      } else if (!mirror.refusalShown) {
        std::fprintf(stderr, "veltrim-relay: cannot offer the window %s: %s\n", mirror.className, std::strerror(errno));
        mirror.refusalShown = true;
      }
    } else if (mirror.handle == 0 && offered) {
      server_.closeWindow(mirror.className);
    }
  }
}

void ModuleRelay::reportModule(const char* prefix) {
  // The module's own window first, as every client looks for it; the simulator's
  // window (the last mirror) is no module.
  const Mirror* found = nullptr;
  // m + 1 < size stops before the last mirror, so only the module's classes are searched, in
  // order.
  for (std::size_t m = 0; m + 1 < mirrors_.size() && found == nullptr; ++m) {
    if (mirrors_[m].handle != 0) found = &mirrors_[m];
  }
  const platform::WindowHandle handle = found != nullptr ? found->handle : 0;
  // Writes nothing when a line was already written since the join and the found handle is
  // unchanged.
  if (moduleReported_ && handle == reportedModule_) return;
  if (handle != 0) {
    const std::string version = moduleVersionText(handle);
    std::fprintf(report_, "%smodule found: window %s, version %s\n", prefix, found->className, version.c_str());
  } else if (moduleReported_) {
    std::fprintf(report_, "%sthe module went away (no window %s or %s); waiting for it\n", prefix,
                 simlink::kModuleWindowClass, simlink::kFlightSimulatorWindowClass);
  } else {
    std::fprintf(report_, "%sno module window (%s or %s) yet; waiting for it\n", prefix, simlink::kModuleWindowClass,
                 simlink::kFlightSimulatorWindowClass);
  }
  std::fflush(report_);
  reportedModule_ = handle;
  moduleReported_ = true;
}

// The relay's own exchange: one read of the module's version word.
std::string ModuleRelay::moduleVersionText(platform::WindowHandle window) {
  // One read record of 4 bytes at the version offset, with the end mark right after its data.
  std::uint8_t request[simlink::kReadHeadBytes + 4 + simlink::kEndMarkBytes] = {};
  simlink::WriteRecordHead(request, {simlink::kReadRecord, simlink::kModuleVersionOffset, 4, 1});
  simlink::StoreLong(request + simlink::kReadHeadBytes + 4, simlink::kEndRecord);
  // Uses the same settle rule and staging_ as the program's exchanges, so a late answer to a
  // timed-out block is not taken for this one.
  if (!moduleSettled()) return "not read (the module does not answer)";
  if (!CopyRequestBlock(request, staging_, layout_)) return "not read";
  platform::SendOutcome outcome;
  switch (sendToModule(window, outcome)) {
    case Sent::TimedOut:
      return "not read (no answer within 2 s)";
    case Sent::Failed:
      return "not read (the send failed with error " + std::to_string(outcome.errorCode) + ")";
    case Sent::Answered:
      break;
  }
  if (outcome.reply != 1) return "not read (the module answered " + std::to_string(outcome.reply) + ")";
  if (!CopyReadResults(std::span(staging_).first(layout_.blockBytes()), layout_, request)) {
    return "not read (the module's answer was malformed)";
  }
  return simlink::ModuleVersionText(static_cast<std::int32_t>(simlink::LoadLong(request + simlink::kReadHeadBytes)));
}

bool ModuleRelay::moduleSettled() {
  if (unsettled_ == 0) return true;
  const platform::SendOutcome outcome = module_.settle(unsettled_);
  // Not delivered with no error means the settle timed out: unsettled_ stays set, and the caller
  // does not send.
  if (!outcome.delivered && outcome.errorCode == 0) return false;  // still busy with the block
  unsettled_ = 0;                                                  // done with it, or gone and the block with it
  return true;
}

ModuleRelay::Sent ModuleRelay::sendToModule(platform::WindowHandle window, platform::SendOutcome& outcome) {
  outcome = module_.exchange(window, std::span(staging_).first(layout_.blockBytes()));
  if (outcome.delivered) return Sent::Answered;
  if (outcome.errorCode == 0) {
    // Remembering the window makes the next exchange settle it first.
    unsettled_ = window;
    return Sent::TimedOut;
  }
  return Sent::Failed;  // most likely the window went between the look and the send
}

platform::WindowHandle ModuleRelay::pinnedWindow(const Mirror& mirror, std::uint64_t memory) {
  for (const Pin& pin : pins_) {
    // The key is the server index together with the memory's identity, so the same memory reached
    // through another mirror gets a pin of its own.
    if (pin.serverWindow == mirror.serverWindow && pin.memory == memory) return pin.window;
  }
  // Links that ended long ago give way; a live one is seldom idle for 64 others.
  if (pins_.size() == kPinsKept) pins_.erase(pins_.begin());
  pins_.push_back({mirror.serverWindow, memory, mirror.handle});
  return mirror.handle;
}

Answer ModuleRelay::onRequest(const platform::IpcServer::Request& request) {
  // Only the link's message is carried over: any other would reach a window of
  // the simulator with a meaning the program cannot know there.
  if (request.message != ipcMessage_) return {Disposition::Reply, 0};
  const Mirror* mirror = mirrorOfServerWindow(request.window);
  if (mirror == nullptr || mirror->handle == 0) return {Disposition::Drop, 0};
  // Only the low 16 bits are taken, undoing the sign widening that clients apply to the atom.
  const auto memory = server_.memoryForAtom(request.client, static_cast<platform::Atom>(request.wParam & 0xFFFF));
  if (memory.data == nullptr) return {Disposition::Reply, 0};
  const std::span<std::uint8_t> programBlock(memory.data, memory.size);
  const platform::WindowHandle window = pinnedWindow(*mirror, memory.identity);

  // Ignore leaves the program's send unanswered, so it times out without another message to the
  // module.
  if (!moduleSettled()) return {Disposition::Ignore, 0};
  // A block that fails the walk is answered 0 and never sent.
  if (!CopyRequestBlock(programBlock, staging_, layout_)) return {Disposition::Reply, 0};
  platform::SendOutcome outcome;
  switch (sendToModule(window, outcome)) {
    case Sent::TimedOut:
      return {Disposition::Ignore, 0};
    case Sent::Failed:
      return {Disposition::Drop, 0};
    case Sent::Answered:
      break;
  }
  // A reply other than 1 is passed on as it is, and nothing is copied back.
  if (outcome.reply != 1) return {Disposition::Reply, outcome.reply};
  const bool copied = CopyReadResults(std::span(staging_).first(layout_.blockBytes()), layout_, programBlock);
  // CopyReadResults checks every head before it copies, so a malformed answer leaves the program's
  // memory untouched and is answered 0.
  return {Disposition::Reply, copied ? 1u : 0u};
}

}  // namespace veltrim::relay
