#pragma once
// The client of the simulator's inter-process module (FSUIPC, XPUIPC or the
// network client WideClient): connection and version checks, queued reads and
// writes in the shared request block, and the blocking exchange.
//
// Everything runs on the user-interface thread. A link failure after start-up is
// fatal: the failing call reports it and the program ends.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/IpcSystem.h"

namespace veltrim::simlink {

// IPC result codes.
enum IpcResult : std::int32_t {
  IPC_OK = 0,
  IPC_OPEN = 1,
  IPC_NOFS = 2,
  IPC_REGMSG = 3,
  IPC_ATOM = 4,
  IPC_MAP = 5,
  IPC_VIEW = 6,
  IPC_VERSION = 7,
  IPC_WRONGFS = 8,
  IPC_NOTOPEN = 9,
  IPC_NODATA = 10,
  IPC_TIMEOUT = 11,
  IPC_SENDMSG = 12,
  IPC_DATA = 13,
  IPC_RUNNING = 14,
  IPC_SIZE = 15,
};

inline constexpr std::uint32_t kRequestBlockLimit = 0x7F00;  // bytes, end mark included
inline constexpr std::size_t kMappingSize = 0x8000;

// Bytes of the last single read or FSUIPC bulk read; element 1 holds the first
// byte read, element 0 stays 0. Valid until the next read of either kind.
extern std::vector<std::uint8_t> SharedReadBuffer;

// The result texts, indexed by IPC result code (built by every ConnectSimulator).
extern std::array<std::string, 16> LinkErrorTexts;
// Simulator names, indexed by simulator number (built by every ConnectSimulator).
extern std::array<std::string, 14> SimNames;

// Integer division by 2^bits, truncating toward zero (the left flag is never set).
std::int32_t Shift(std::int32_t value, std::int32_t bits, bool left = false);

class clsFSUIPC {
 public:
  clsFSUIPC() = default;
  ~clsFSUIPC() { IpcClose(); }
  clsFSUIPC(const clsFSUIPC&) = delete;
  clsFSUIPC& operator=(const clsFSUIPC&) = delete;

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

  // The primitives of the bulk state reads: they report through result and ok only.
  // destination must stay valid until the exchange.
  void IpcQueueRead(std::int32_t offset, std::int32_t size, void* destination, std::int32_t& result, bool& ok);
  void IpcQueueWrite(std::int32_t offset, std::int32_t size, const void* source, std::int32_t& result, bool& ok);
  void IpcExchange(std::int32_t& result, bool& ok);

  bool IsOpen() const { return m_pView != nullptr; }

  // The bulk state reads: every request of one state read in one exchange
  // (defined with the state reads, in state/BulkStateReads.cpp).
  void PeekAll();
  void PeekAllXPlane();

 private:
  struct PendingRead {
    std::uint32_t dataOffset;  // where the record's bytes stand in the block
    std::uint32_t size;
    void* destination;
  };

  bool IpcOpen(std::int32_t requiredSimulator, std::int32_t& result);
  void IpcClose();
  void IpcReset();
  std::uint32_t QueuedBytes() const { return static_cast<std::uint32_t>(m_pNext - m_pView); }
  bool CopyReadResults(std::uint32_t blockBytes, const std::vector<PendingRead>& reads);
  // width: how many bytes the value has; a larger size is refused.
  bool WriteValue(std::int32_t offset, std::int32_t size, const std::array<std::uint8_t, 8>& bytes,
                  std::int32_t width, std::int32_t& result, const char* processErrorSeparator);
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

  std::string moduleName_ = "FSUIPC";
  std::int16_t xplane_ = 0;
  std::string fsVersion_;
  std::string ipcVersion_;
  std::int32_t offsetApHeading_ = 0x07CC;
  float factorApHeading_ = 182.0444f;
  std::int32_t offsetMainBattery_ = 0x281C;  // the battery switch; "Offsets.ini" may move it
};

// The program's one link, created on first use; released at Exit.
clsFSUIPC& SimLink();
void ReleaseSimLink();

}  // namespace veltrim::simlink
