#include "simlink/ModuleLink.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "base/StatusSink.h"
#include "platform/Services.h"

namespace veltrim::simlink {

namespace {

constexpr std::uint32_t kReadRecordId = 1;
constexpr std::uint32_t kWriteRecordId = 2;
constexpr std::uint32_t kEndRecordId = 0;
constexpr std::uint32_t kReadHeaderBytes = 16;   // id, offset, size, destination
constexpr std::uint32_t kWriteHeaderBytes = 12;  // id, offset, size
constexpr std::uint32_t kEndMarkBytes = 4;

constexpr std::uint32_t kSendTimeoutMs = 2000;
constexpr int kSendRepeats = 10;  // after the first send
constexpr std::uint32_t kRepeatPauseMs = 100;
constexpr int kHandshakePasses = 25;
constexpr std::int32_t kOldestModuleVersion = 0x19980005;
constexpr std::uint32_t kSimulatorWordMark = 0xFADE0000u;

constexpr std::int32_t kModuleVersionOffset = 0x3304;
constexpr std::int32_t kSimulatorWordOffset = 0x3308;
constexpr std::int32_t kClientVersionOffset = 0x330A;
constexpr std::int32_t kXPlaneMarkerOffset = 0x6FFF;

const char* const kModuleWindowClass = "UIPCMAIN";
const char* const kSimulatorWindowClass = "FS98MAIN";
const char* const kMessageName = "FSASMLIB:IPC";

void putLong(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t getLong(const std::uint8_t* at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | at[i];
  return value;
}

// The first `size` bytes of value's little-endian form.
template <typename Unsigned>
std::array<std::uint8_t, 8> littleEndian(Unsigned value) {
  std::array<std::uint8_t, 8> bytes{};
  for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
    bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
  return bytes;
}

}  // namespace

namespace {

const std::array<std::string, 14> kSimNames = {"Any",      "FS98",        "FS2K",        "CFS2",       "CFS1",
                                               "FLY",      "FS2K2",       "FS2K4",       "FSX",        "ESP",
                                               "Prepar3D", "NextVersion", "Prepar3D-v4", "Prepar3D-v5"};

}  // namespace

ModuleLink::ModuleLink(platform::IpcSystem& ipc, platform::Clock& clock, platform::MessageBoxService& messageBoxes,
                       FatalFailureHandler onFatalFailure)
    : ipc_(ipc), clock_(clock), messageBoxes_(messageBoxes), onFatalFailure_(std::move(onFatalFailure)) {}

const std::string& ModuleLink::ResultText(std::int32_t result) const {
  static const std::string unknown = "Unknown IPC result";
  if (result < 0 || result >= static_cast<std::int32_t>(LinkErrorTexts.size())) return unknown;
  return LinkErrorTexts[static_cast<std::size_t>(result)];
}

namespace {

// "FSASMLIB:IPC:" + the process id in upper-case hexadecimal + ":1".
std::string mappingName() {
  char pid[16];
  std::snprintf(pid, sizeof pid, "%X", static_cast<unsigned>(getpid()));
  return std::string(kMessageName) + ":" + pid + ":1";
}

}  // namespace

// A simulator number beyond the named ones still connects (a newer simulator
// speaks the same offsets); it is shown by its number.
std::string ModuleLink::SimulatorName(std::int32_t number) const {
  if (number >= 0 && number < static_cast<std::int32_t>(SimNames.size())) {
    return SimNames[static_cast<std::size_t>(number)];
  }
  return "Sim " + std::to_string(number);
}

bool ModuleLink::ConnectSimulator() {
  moduleName_ = "FSUIPC";
  LinkErrorTexts = MakeLinkErrorTexts(moduleName_);
  SimNames = kSimNames;
  // An earlier link is closed rather than forgotten: its mapping still holds this
  // process's mapping name, so a new one could not be created under it.
  IpcClose();
  IpcReset();

  std::int32_t result = IPC_OK;
  if (!IpcOpen(0, result)) {
    messageBoxes_.show({moduleName_ + " Connection failed: " + ResultText(result), "Initialization error",
                        platform::MessageIcon::Critical, platform::MessageButtons::Ok});
    return false;
  }

  ipcVersion_ = ModuleVersionText(FSUIPC_Version);

  ReadOffsetBytes(kXPlaneMarkerOffset, 1);
  if (SharedReadBuffer[1] != 0) {
    xplane_ = 1;
    moduleName_ = "XPUIPC";
    fsVersion_ = "X-Plane";
  } else {
    xplane_ = 0;
    moduleName_ = "FSUIPC";
    fsVersion_ = SimulatorName(FSUIPC_FS_Version);
  }
  return true;
}

void ModuleLink::CloseSimulator() { IpcClose(); }

void ModuleLink::DiscardQueuedRequests() {
  m_pNext = m_pView;
  pendingReads_.clear();
}

void ModuleLink::IpcReset() {
  m_hWnd = 0;
  m_msg = 0;
  m_atom = 0;
  m_hMap = 0;
  m_pView = nullptr;
  m_pNext = nullptr;
  pendingReads_.clear();
}

bool ModuleLink::IpcOpen(std::int32_t requiredSimulator, std::int32_t& result) {
  FSUIPC_Version = 0;
  FSUIPC_FS_Version = 0;
  if (m_pView != nullptr) {
    result = IPC_OPEN;
    return false;
  }

  auto& ipc = ipc_;
  foundThroughWideClient_ = false;
  m_hWnd = ipc.findWindow(kModuleWindowClass);
  if (m_hWnd == 0) {
    m_hWnd = ipc.findWindow(kSimulatorWindowClass);
    foundThroughWideClient_ = true;
  }
  if (m_hWnd == 0) {
    result = IPC_NOFS;
    return false;
  }
  m_msg = ipc.registerWindowMessage(kMessageName);
  if (m_msg == 0) {
    result = IPC_REGMSG;
    return false;
  }

  const std::string name = mappingName();
  const platform::Atom atom = ipc.addGlobalAtom(name);
  if (atom == 0) {
    result = IPC_ATOM;
    IpcClose();
    return false;
  }
  m_atom = static_cast<std::int16_t>(atom);  // the 16-bit atom widened with its sign
  m_hMap = ipc.createFileMapping(name, kMappingSize);
  if (m_hMap == 0) {
    result = IPC_MAP;
    IpcClose();
    return false;
  }
  m_pView = ipc.mapView(m_hMap);
  if (m_pView == nullptr) {
    result = IPC_VIEW;
    IpcClose();
    return false;
  }
  m_pNext = m_pView;
  // A fatal end elsewhere must not leave the shared memory behind.
  endCleanupId_ = platform::registerEndCleanup([this] { IpcClose(); });

  for (int pass = 0; pass < kHandshakePasses && (FSUIPC_Version == 0 || FSUIPC_FS_Version == 0); ++pass) {
    bool ok = false;
    IpcQueueRead(kModuleVersionOffset, 4, &FSUIPC_Version, result, ok);
    if (ok) IpcQueueRead(kSimulatorWordOffset, 4, &FSUIPC_FS_Version, result, ok);
    if (ok) {
      const auto clientVersion = littleEndian(static_cast<std::uint32_t>(FSUIPC_Lib_Version));
      IpcQueueWrite(kClientVersionOffset, 2, clientVersion.data(), result, ok);
    }
    if (ok) IpcExchange(result, ok);
    if (!ok) {
      IpcClose();
      return false;
    }
    clock_.sleepMs(kRepeatPauseMs);
  }

  const auto simulatorWord = static_cast<std::uint32_t>(FSUIPC_FS_Version);
  if (FSUIPC_Version < kOldestModuleVersion || (simulatorWord & 0xFFFF0000u) != kSimulatorWordMark) {
    result = foundThroughWideClient_ ? IPC_RUNNING : IPC_VERSION;
    IpcClose();
    return false;
  }
  FSUIPC_FS_Version = static_cast<std::int32_t>(simulatorWord & 0xFFFFu);
  if (requiredSimulator != 0 && requiredSimulator != FSUIPC_FS_Version) {
    result = IPC_WRONGFS;
    IpcClose();
    return false;
  }
  result = IPC_OK;
  return true;
}

void ModuleLink::IpcClose() {
  auto& ipc = ipc_;
  m_hWnd = 0;
  m_msg = 0;
  m_pNext = nullptr;
  pendingReads_.clear();
  if (m_atom != 0) {
    ipc.deleteGlobalAtom(static_cast<platform::Atom>(m_atom));
    m_atom = 0;
  }
  if (m_pView != nullptr) {
    ipc.unmapView(m_pView);
    m_pView = nullptr;
  }
  if (m_hMap != 0) {
    ipc.closeMapping(m_hMap);
    m_hMap = 0;
  }
  if (endCleanupId_ != 0) {
    platform::unregisterEndCleanup(endCleanupId_);
    endCleanupId_ = 0;
  }
}

bool ModuleLink::CanQueue(std::int32_t size, std::uint32_t headerBytes, std::int32_t& result) const {
  if (m_pView == nullptr) {
    result = IPC_NOTOPEN;
    return false;
  }
  if (size < 0 || QueuedBytes() + static_cast<std::uint32_t>(size) + headerBytes + kEndMarkBytes > kRequestBlockLimit) {
    result = IPC_SIZE;
    return false;
  }
  return true;
}

void ModuleLink::IpcQueueRead(std::int32_t offset, std::int32_t size, void* destination, std::int32_t& result,
                              bool& ok) {
  ok = false;
  if (!CanQueue(size, kReadHeaderBytes, result)) return;
  const auto bytes = static_cast<std::uint32_t>(size);
  // The destination field carries the read's place in the queue (from 1); the
  // addresses themselves stay on this side.
  const auto tag = destination == nullptr ? 0u : static_cast<std::uint32_t>(pendingReads_.size() + 1);
  putLong(m_pNext, kReadRecordId);
  putLong(m_pNext + 4, static_cast<std::uint32_t>(offset));
  putLong(m_pNext + 8, bytes);
  putLong(m_pNext + 12, tag);
  std::memset(m_pNext + kReadHeaderBytes, 0, bytes);
  pendingReads_.push_back({QueuedBytes() + kReadHeaderBytes, bytes, destination});
  m_pNext += kReadHeaderBytes + bytes;
  result = IPC_OK;
  ok = true;
}

void ModuleLink::IpcQueueWrite(std::int32_t offset, std::int32_t size, const void* source, std::int32_t& result,
                               bool& ok) {
  ok = false;
  if (!CanQueue(size, kWriteHeaderBytes, result)) return;
  const auto bytes = static_cast<std::uint32_t>(size);
  putLong(m_pNext, kWriteRecordId);
  putLong(m_pNext + 4, static_cast<std::uint32_t>(offset));
  putLong(m_pNext + 8, bytes);
  if (bytes != 0) std::memcpy(m_pNext + kWriteHeaderBytes, source, bytes);
  m_pNext += kWriteHeaderBytes + bytes;
  result = IPC_OK;
  ok = true;
}

void ModuleLink::IpcExchange(std::int32_t& result, bool& ok) {
  ok = false;
  if (m_pView == nullptr) {
    result = IPC_NOTOPEN;
    return;
  }
  if (m_pNext == m_pView) {
    result = IPC_NODATA;
    pendingReads_.clear();
    return;
  }
  const std::uint32_t blockBytes = QueuedBytes();
  putLong(m_pNext, kEndRecordId);
  m_pNext = m_pView;  // the queue is empty from here on, whatever follows
  std::vector<PendingRead> reads;
  reads.swap(pendingReads_);

  auto& ipc = ipc_;
  platform::SendOutcome outcome;
  for (int send = 0; send <= kSendRepeats; ++send) {
    if (send > 0) clock_.sleepMs(kRepeatPauseMs);
    outcome = ipc.sendMessageTimeout(m_hWnd, m_msg, static_cast<std::uint32_t>(m_atom), 0, kSendTimeoutMs);
    if (outcome.delivered) break;
  }
  if (!outcome.delivered) {
    result = outcome.errorCode != 0 ? IPC_SENDMSG : IPC_TIMEOUT;
    return;
  }
  if (outcome.reply != 1) {
    result = IPC_DATA;
    return;
  }
  if (!CopyReadResults(blockBytes, reads)) {
    result = IPC_DATA;
    return;
  }
  result = IPC_OK;
  ok = true;
}

// Walks the returned block and hands each read its bytes. The module may only fill
// in data: a record whose id, size or place differs from what was queued makes the
// exchange fail instead of copying past a destination.
bool ModuleLink::CopyReadResults(std::uint32_t blockBytes, const std::vector<PendingRead>& reads) {
  std::uint32_t at = 0;
  std::size_t nextRead = 0;
  while (at <= blockBytes) {
    const std::uint32_t id = getLong(m_pView + at) & 0xFFFFu;
    if (id == kEndRecordId) return nextRead == reads.size();
    if (at + kReadHeaderBytes > blockBytes + kEndMarkBytes) return false;
    const std::uint32_t size = getLong(m_pView + at + 8);
    if (id == kReadRecordId) {
      if (nextRead >= reads.size()) return false;
      const PendingRead& read = reads[nextRead++];
      if (read.dataOffset != at + kReadHeaderBytes || read.size != size) return false;
      const std::uint32_t tag = getLong(m_pView + at + 12);
      if (tag != 0 && size != 0 && read.destination != nullptr) {
        std::memcpy(read.destination, m_pView + read.dataOffset, size);
      }
      at += kReadHeaderBytes + size;
    } else if (id == kWriteRecordId) {
      if (size > blockBytes - at - kWriteHeaderBytes) return false;
      at += kWriteHeaderBytes + size;
    } else {
      return false;
    }
  }
  return false;
}

void ModuleLink::ReportFatalFailure(const std::string& statusText) {
  if (onFatalFailure_) onFatalFailure_(statusText);
  std::abort();  // the handler ends the program; going on would work on a broken link
}

void ModuleLink::FailExchange(const std::string& statusText) { ReportFatalFailure(statusText); }

bool ModuleLink::ReportQueueFailure(const char* what, std::int32_t result) {
  const bool reading = std::strcmp(what, "Reading") == 0;
  messageBoxes_.show({std::string(what) + ": " + ResultText(result),
                      moduleName_ + (reading ? " Reading error" : " Writing error"), platform::MessageIcon::Critical,
                      platform::MessageButtons::Ok});
  return false;
}

void ModuleLink::ReadOffsetBytes(std::int32_t offset, std::int32_t size) {
  SharedReadBuffer.assign(size < 0 ? 1 : static_cast<std::size_t>(size) + 1, 0);
  std::int32_t result = IPC_OK;
  bool ok = false;
  IpcQueueRead(offset, size, SharedReadBuffer.data() + 1, result, ok);
  if (!ok) {
    ReportQueueFailure("Reading", result);
    ReportFatalFailure("");
  }
  IpcExchange(result, ok);
  if (!ok) FailExchange(moduleName_ + " Process error " + ResultText(result));
}

bool ModuleLink::WriteValue(std::int32_t offset, std::int32_t size, const std::array<std::uint8_t, 8>& bytes,
                            std::int32_t width, std::int32_t& result, const char* processErrorSeparator) {
  bool ok = false;
  if (size > width) {
    result = IPC_SIZE;  // more bytes than the value holds: refused, never padded with zeros
  } else {
    IpcQueueWrite(offset, size, bytes.data(), result, ok);
  }
  if (!ok) return ReportQueueFailure("Writing", result);
  IpcExchange(result, ok);
  if (!ok) FailExchange(moduleName_ + " Process error" + processErrorSeparator + ResultText(result));
  return true;
}

bool ModuleLink::WriteOffsetByte(std::int32_t offset, std::int32_t size, std::uint8_t value, std::int32_t& result) {
  return WriteValue(offset, size, littleEndian(value), 1, result, "");
}

bool ModuleLink::WriteOffsetInteger(std::int32_t offset, std::int32_t size, std::int16_t value, std::int32_t& result) {
  return WriteValue(offset, size, littleEndian(static_cast<std::uint16_t>(value)), 2, result, "");
}

bool ModuleLink::WriteOffsetLong(std::int32_t offset, std::int32_t size, std::int32_t value, std::int32_t& result) {
  return WriteValue(offset, size, littleEndian(static_cast<std::uint32_t>(value)), 4, result, "");
}

bool ModuleLink::WriteOffsetDouble(std::int32_t offset, std::int32_t size, double value, std::int32_t& result) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return WriteValue(offset, size, littleEndian(bits), 8, result, " ");
}

bool ModuleLink::QueueOffsetWrite(std::int32_t offset, std::int32_t size, std::int32_t value, std::int32_t& result) {
  bool ok = false;
  const auto bytes = littleEndian(static_cast<std::uint32_t>(value));
  if (size > 4) {
    result = IPC_SIZE;
  } else {
    IpcQueueWrite(offset, size, bytes.data(), result, ok);
  }
  if (!ok) return ReportQueueFailure("Writing", result);
  return true;
}

bool ModuleLink::BatchProcess(std::int32_t& dwresult) {
  bool ok = false;
  IpcExchange(dwresult, ok);
  if (!ok) FailExchange(moduleName_ + " Process error" + ResultText(dwresult));
  return true;
}

}  // namespace veltrim::simlink
