#pragma once
// The client of the simulator's inter-process module (FSUIPC, XPUIPC or the
// network client WideClient): connection and version checks, queued reads and
// writes in the shared request block, and the blocking exchange.
//
// Everything runs on the user-interface thread. A link failure after start-up is
// fatal: the link reports it to the handler its owner gave, which ends the program.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/IpcSystem.h"
#include "platform/MessageBoxService.h"
#include "simlink/LinkResult.h"
#include "simlink/protocol/IpcProtocol.h"

namespace veltrim::simlink {

// What the link does when it cannot go on (a failed exchange, a read that cannot
// be queued): statusText is the text for status panel 1 (empty when a message box
// has already said it). The handler ends the program and does not return.
using FatalFailureHandler = std::function<void(const std::string& statusText)>;

// Where the link reads the autopilot heading and the battery switch, and the
// heading units per degree, until "Offsets.ini" says otherwise.
inline constexpr std::int32_t kDefaultAPHeadingOffset = 0x07CC;
inline constexpr float kDefaultAPHeadingFactor = 182.0444f;
inline constexpr std::int32_t kDefaultMainBatteryOffset = 0x281C;

class ModuleLink {
 public:
  // ipc: the transport to the module; clock: the pauses between repeated sends;
  // messageBoxes: the connection failures it reports.
  ModuleLink(platform::IpcSystem& ipc, platform::Clock& clock, platform::MessageBoxService& messageBoxes,
             FatalFailureHandler onFatalFailure);
  ~ModuleLink() { IpcClose(); }
  ModuleLink(const ModuleLink&) = delete;
  ModuleLink& operator=(const ModuleLink&) = delete;

  // Bytes of the last single read or FSUIPC bulk read; element 1 holds the first
  // byte read, element 0 stays 0. Valid until the next read of either kind.
  std::vector<std::uint8_t> SharedReadBuffer = std::vector<std::uint8_t>(1, 0);
  // The result texts, indexed by IPC result code; built again by every
  // ConnectSimulator, and filled from the start so that a failure before the
  // first connection still has its text.
  LinkErrorTextTable LinkErrorTexts = MakeLinkErrorTexts("FSUIPC");
  // Simulator names, indexed by simulator number (built by every ConnectSimulator).
  std::array<std::string, 14> SimNames;

  std::int32_t FSUIPC_Version = 0;
  std::int32_t FSUIPC_FS_Version = 0;
  std::int32_t FSUIPC_Lib_Version = 0;

  const std::string& IPCVersion() const { return ipcVersion_; }
  const std::string& FSVersion() const { return fsVersion_; }
  std::int16_t XPlane() const { return xplane_; }
  const std::string& ModuleName() const { return moduleName_; }

  std::int32_t Offset_APHeading() const { return offsetApHeading_; }
  void Offset_APHeading(std::int32_t offset) { offsetApHeading_ = offset; }
  float Factor_APHeading() const { return factorApHeading_; }
  void Factor_APHeading(float factor) { factorApHeading_ = factor; }
  std::int32_t Offset_MainBattery() const { return offsetMainBattery_; }
  void Offset_MainBattery(std::int32_t offset) { offsetMainBattery_ = offset; }

  // True when the link is open and the module accepted; False after the
  // connection-failure message box.
  bool ConnectSimulator();
  void CloseSimulator();

  // Replaces SharedReadBuffer with the size bytes from offset (elements 1..size).
  // Every failure of a single read ends the program, so it gives back no result.
  void ReadOffsetBytes(std::int32_t offset, std::int32_t size);

  // One write record and one exchange each. A record that could not be queued
  // comes back as that failure, after the link's "Writing error" box; a failed
  // exchange ends the program, so a write that was queued always comes back Okay.
  LinkResult WriteOffsetByte(std::int32_t offset, std::int32_t size, std::uint8_t value);
  LinkResult WriteOffsetInteger(std::int32_t offset, std::int32_t size, std::int16_t value);
  LinkResult WriteOffsetLong(std::int32_t offset, std::int32_t size, std::int32_t value);
  LinkResult WriteOffsetDouble(std::int32_t offset, std::int32_t size, double value);

  // A write record only (a failure after its "Writing error" box); BatchProcess
  // sends everything queued, and a failed exchange ends the program there too.
  LinkResult QueueOffsetWrite(std::int32_t offset, std::int32_t size, std::int32_t value);
  LinkResult BatchProcess();
  // Whether anything waits for the next exchange, and dropping it unsent (a batch
  // whose caller could not finish it).
  bool HasQueuedRequests() const { return m_pNext != m_pView; }
  void DiscardQueuedRequests();

  // The primitives of the bulk state reads: they report through their result only,
  // with no box and no end. destination must stay valid until the exchange.
  LinkResult IpcQueueRead(std::int32_t offset, std::int32_t size, void* destination);
  LinkResult IpcQueueWrite(std::int32_t offset, std::int32_t size, const void* source);
  LinkResult IpcExchange();

  bool IsOpen() const { return m_pView != nullptr; }

  // The result of an IPC result code, with this link's texts.
  LinkResult Result(std::int32_t code) const { return LinkResult(code, LinkErrorTexts); }
  // The text of an IPC result code ("Unknown IPC result" for codes beyond the table).
  const std::string& ResultText(std::int32_t result) const;
  // Reports a failure the program cannot go on from, through the owner's handler.
  [[noreturn]] void ReportFatalFailure(const std::string& statusText);

 private:
  struct PendingRead {
    std::uint32_t dataOffset;  // where the record's bytes stand in the block
    std::uint32_t size;
    void* destination;
  };

  LinkResult IpcOpen(std::int32_t requiredSimulator);
  void IpcClose();
  void IpcReset();
  // Okay when the link is open and a record of size bytes after its header still
  // fits the block before the end mark; otherwise why not.
  LinkResult CanQueue(std::int32_t size, std::uint32_t headBytes) const;
  std::uint32_t QueuedBytes() const { return static_cast<std::uint32_t>(m_pNext - m_pView); }
  bool CopyReadResults(std::uint32_t blockBytes, const std::vector<PendingRead>& reads);
  // width: how many bytes the value has; a larger size is refused. A record that
  // cannot be queued is reported in the "Writing error" box.
  LinkResult QueueValue(std::int32_t offset, std::int32_t size, const std::array<std::uint8_t, 8>& bytes,
                        std::int32_t width);
  LinkResult WriteValue(std::int32_t offset, std::int32_t size, const std::array<std::uint8_t, 8>& bytes,
                        std::int32_t width, const char* processErrorSeparator);
  std::string SimulatorName(std::int32_t number) const;
  [[noreturn]] void FailExchange(const std::string& statusText);
  void ReportQueueFailure(const char* what, std::int32_t result);

  platform::WindowHandle m_hWnd = 0;
  std::uint32_t m_msg = 0;
  std::int32_t m_atom = 0;
  platform::MappingHandle m_hMap = 0;
  std::uint8_t* m_pView = nullptr;
  std::uint8_t* m_pNext = nullptr;
  bool foundThroughWideClient_ = false;
  std::vector<PendingRead> pendingReads_;
  platform::IpcSystem& ipc_;
  platform::Clock& clock_;
  platform::MessageBoxService& messageBoxes_;
  FatalFailureHandler onFatalFailure_;

  std::string moduleName_ = "FSUIPC";
  std::int16_t xplane_ = 0;
  std::string fsVersion_;
  std::string ipcVersion_;
  std::int32_t offsetApHeading_ = kDefaultAPHeadingOffset;
  float factorApHeading_ = kDefaultAPHeadingFactor;
  std::int32_t offsetMainBattery_ = kDefaultMainBatteryOffset;
};

}  // namespace veltrim::simlink
