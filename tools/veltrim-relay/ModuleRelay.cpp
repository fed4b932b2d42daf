#include "ModuleRelay.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "simlink/protocol/IpcProtocol.h"
#include "simlink/protocol/RequestBlock.h"

namespace veltrim::relay {
namespace {

using Answer = platform::IpcServer::Answer;
using Disposition = platform::IpcServer::Disposition;

constexpr auto kLookInterval = std::chrono::milliseconds(500);
constexpr int kPumpIntervalMs = 50;  // the longest the Windows side's queue waits

}  // namespace

ModuleRelay::ModuleRelay(WindowsSystem& windows, ModuleClient& client, platform::IpcServer& server,
                         std::uint32_t ipcMessage, std::FILE* report)
    : windows_(windows),
      client_(client),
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

void ModuleRelay::mirrorWindows() {
  for (Mirror& mirror : mirrors_) {
    mirror.handle = windows_.findWindow(mirror.className);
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
  reportModule();
}

void ModuleRelay::reportModule() {
  // The module's own window first, as every client looks for it; the simulator's
  // window (the last mirror) is no module.
  const Mirror* module = nullptr;
  for (std::size_t m = 0; m + 1 < mirrors_.size() && module == nullptr; ++m) {
    if (mirrors_[m].handle != 0) module = &mirrors_[m];
  }
  const platform::WindowHandle handle = module != nullptr ? module->handle : 0;
  if (moduleReported_ && handle == reportedModule_) return;
  if (handle != 0) {
    const std::string version = moduleVersionText(handle);
    std::fprintf(report_, "veltrim-relay: module found: window %s, version %s\n", module->className, version.c_str());
  } else if (moduleReported_) {
    std::fprintf(report_, "veltrim-relay: the module went away (no window %s or %s); waiting for it\n",
                 simlink::kModuleWindowClass, simlink::kFlightSimulatorWindowClass);
  } else {
    std::fprintf(report_, "veltrim-relay: no module window (%s or %s) yet; waiting for it\n",
                 simlink::kModuleWindowClass, simlink::kFlightSimulatorWindowClass);
  }
  std::fflush(report_);
  reportedModule_ = handle;
  moduleReported_ = true;
}

// The relay's own exchange: one read of the module's version word.
std::string ModuleRelay::moduleVersionText(platform::WindowHandle window) {
  std::uint8_t request[simlink::kReadHeadBytes + 4 + simlink::kEndMarkBytes] = {};
  simlink::WriteRecordHead(request, {simlink::kReadRecord, simlink::kModuleVersionOffset, 4, 1});
  simlink::StoreLong(request + simlink::kReadHeadBytes + 4, simlink::kEndRecord);
  if (!moduleSettled()) return "not read (the module does not answer)";
  if (!CopyRequestBlock(request, client_.block(), layout_)) return "not read";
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
  if (!CopyReadResults(client_.block(), layout_, request)) return "not read (the module's answer was malformed)";
  return simlink::ModuleVersionText(static_cast<std::int32_t>(simlink::LoadLong(request + simlink::kReadHeadBytes)));
}

bool ModuleRelay::moduleSettled() {
  if (unsettled_ == 0) return true;
  const platform::SendOutcome outcome = client_.settle(unsettled_);
  if (!outcome.delivered && outcome.errorCode == 0) return false;  // still busy with the block
  if (!outcome.delivered) lookAgain_ = true;                       // gone, and the block with it
  unsettled_ = 0;
  return true;
}

ModuleRelay::Sent ModuleRelay::sendToModule(platform::WindowHandle window, platform::SendOutcome& outcome) {
  outcome = client_.send(window);
  if (outcome.delivered) return Sent::Answered;
  if (outcome.errorCode == 0) {
    unsettled_ = window;
    return Sent::TimedOut;
  }
  lookAgain_ = true;  // most likely the window went between the look and the send
  return Sent::Failed;
}

Answer ModuleRelay::onRequest(const platform::IpcServer::Request& request) {
  // Only the link's message is carried over: any other would reach a window of
  // the simulator with a meaning the program cannot know there.
  if (request.message != ipcMessage_) return {Disposition::Reply, 0};
  const Mirror* mirror = mirrorOfServerWindow(request.window);
  if (mirror == nullptr || mirror->handle == 0) return {Disposition::Drop, 0};
  const auto memory = server_.memoryForAtom(request.client, static_cast<platform::Atom>(request.wParam & 0xFFFF));
  if (memory.data == nullptr) return {Disposition::Reply, 0};
  const std::span<std::uint8_t> programBlock(memory.data, memory.size);

  if (!moduleSettled()) return {Disposition::Ignore, 0};
  if (!CopyRequestBlock(programBlock, client_.block(), layout_)) return {Disposition::Reply, 0};
  platform::SendOutcome outcome;
  switch (sendToModule(mirror->handle, outcome)) {
    case Sent::TimedOut:
      return {Disposition::Ignore, 0};
    case Sent::Failed:
      return {Disposition::Drop, 0};
    case Sent::Answered:
      break;
  }
  if (outcome.reply != 1) return {Disposition::Reply, outcome.reply};
  return {Disposition::Reply, CopyReadResults(client_.block(), layout_, programBlock) ? 1u : 0u};
}

bool ModuleRelay::run() {
  using Clock = std::chrono::steady_clock;
  auto nextLook = Clock::now();
  auto nextPump = Clock::now();
  while (!server_.stopRequested()) {
    if (lookAgain_ || Clock::now() >= nextLook) {
      lookAgain_ = false;
      mirrorWindows();
      nextLook = Clock::now() + kLookInterval;
    }
    const auto untilNext =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::min(nextLook, nextPump) - Clock::now());
    if (!server_.runOnce(static_cast<int>(std::clamp<long long>(untilNext.count(), 0, kPumpIntervalMs)))) return false;
    // The Windows side's queue is looked at between rounds, not after every
    // exchange: each look is a trip to the Wine server, and the next exchange of
    // a busy program would wait for it.
    if (Clock::now() >= nextPump) {
      windows_.pumpMessages();
      nextPump = Clock::now() + std::chrono::milliseconds(kPumpIntervalMs);
    }
  }
  return true;
}

}  // namespace veltrim::relay
