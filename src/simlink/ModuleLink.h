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
#include "simlink/IpcProtocol.h"

namespace veltrim::simlink {

// What the link does when it cannot go on (a failed exchange, a read that cannot
// be queued): statusText is the text for status panel 1 (empty when a message box
// has already said it). The handler ends the program and does not return.
using FatalFailureHandler = std::function<void(const std::string& statusText)>;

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
  std::array<std::string, 16> LinkErrorTexts = MakeLinkErrorTexts("FSUIPC");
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
  void ReadOffsetBytes(std::int32_t offset, std::int32_t size);

  // One write record and one exchange each. False (with result set) when the
  // record could not be queued; a failed exchange ends the program.
  bool WriteOffsetByte(std::int32_t offset, std::int32_t size, std::uint8_t value, std::int32_t& result);
  bool WriteOffsetInteger(std::int32_t offset, std::int32_t size, std::int16_t value, std::int32_t& result);
  bool WriteOffsetLong(std::int32_t offset, std::int32_t size, std::int32_t value, std::int32_t& result);
  bool WriteOffsetDouble(std::int32_t offset, std::int32_t size, double value, std::int32_t& result);

  // A write record only; BatchProcess sends everything queued.
  bool QueueOffsetWrite(std::int32_t offset, std::int32_t size, std::int32_t value, std::int32_t& result);
  bool BatchProcess(std::int32_t& dwresult);
  // Whether anything waits for the next exchange, and dropping it unsent (a batch
  // whose caller could not finish it).
  bool HasQueuedRequests() const { return m_pNext != m_pView; }
  void DiscardQueuedRequests();

  // The primitives of the bulk state reads: they report through result and ok only.
  // destination must stay valid until the exchange.
  void IpcQueueRead(std::int32_t offset, std::int32_t size, void* destination, std::int32_t& result, bool& ok);
  void IpcQueueWrite(std::int32_t offset, std::int32_t size, const void* source, std::int32_t& result, bool& ok);
  void IpcExchange(std::int32_t& result, bool& ok);

  bool IsOpen() const { return m_pView != nullptr; }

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

  bool IpcOpen(std::int32_t requiredSimulator, std::int32_t& result);
  void IpcClose();
  void IpcReset();
  // True when the link is open and a record of size bytes after its header still
  // fits the block before the end mark; otherwise result says why not.
  bool CanQueue(std::int32_t size, std::uint32_t headerBytes, std::int32_t& result) const;
  std::uint32_t QueuedBytes() const { return static_cast<std::uint32_t>(m_pNext - m_pView); }
  bool CopyReadResults(std::uint32_t blockBytes, const std::vector<PendingRead>& reads);
  // width: how many bytes the value has; a larger size is refused.
  bool WriteValue(std::int32_t offset, std::int32_t size, const std::array<std::uint8_t, 8>& bytes, std::int32_t width,
                  std::int32_t& result, const char* processErrorSeparator);
  std::string SimulatorName(std::int32_t number) const;
  [[noreturn]] void FailExchange(const std::string& statusText);
  bool ReportQueueFailure(const char* what, std::int32_t result);

  platform::WindowHandle m_hWnd = 0;
  std::uint32_t m_msg = 0;
  std::int32_t m_atom = 0;
  platform::MappingHandle m_hMap = 0;
  std::uint8_t* m_pView = nullptr;
  std::uint8_t* m_pNext = nullptr;
  bool foundThroughWideClient_ = false;
  std::vector<PendingRead> pendingReads_;
  int endCleanupId_ = 0;
  platform::IpcSystem& ipc_;
  platform::Clock& clock_;
  platform::MessageBoxService& messageBoxes_;
  FatalFailureHandler onFatalFailure_;

  std::string moduleName_ = "FSUIPC";
  std::int16_t xplane_ = 0;
  std::string fsVersion_;
  std::string ipcVersion_;
  std::int32_t offsetApHeading_ = 0x07CC;
  float factorApHeading_ = 182.0444f;
  std::int32_t offsetMainBattery_ = 0x281C;  // the battery switch; "Offsets.ini" may move it
};

}  // namespace veltrim::simlink
