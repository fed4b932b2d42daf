/*
 * Runs the module's shared-memory protocol. ConnectSimulator closes any earlier link, opens a new
 * one through IpcOpen's window, message, atom and mapping steps, and checks versions in a
 * handshake. Reads and writes are queued as records in the mapped view, with m_pNext marking the
 * queue's end and pendingReads_ recording where each read's bytes lie. IpcExchange closes the
 * block with an end mark, sends it, and has CopyReadResults copy the bytes back. The single reads
 * and writes each wrap one queue step and one exchange, and a failed exchange ends the program
 * through the owner's handler.
 */
#include "simlink/ModuleLink.h"

#include <unistd.h>

#include <cstring>
#include <memory>

#include "base/StatusSink.h"
#include "simlink/protocol/RequestBlock.h"

namespace veltrim::simlink {

namespace {

// A message the module does not take is sent up to 11 times in all, with 10 pauses of
// kRepeatPauseMs between them.
constexpr int kSendRepeats = 10;  // after the first send
constexpr std::uint32_t kRepeatPauseMs = 100;
constexpr int kHandshakePasses = 25;
constexpr std::int32_t kOldestModuleVersion = 0x19980005;

constexpr std::int32_t kXPlaneMarkerOffset = 0x6FFF;

// The first `size` bytes of value's little-endian form.
template <typename Unsigned>
std::array<std::uint8_t, 8> littleEndian(Unsigned value) {
  // The array is zero-filled, so bytes past sizeof(Unsigned) stay 0; a uint16_t 0x1234 gives 0x34,
  // 0x12, then zeros.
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

const std::string& ModuleLink::ResultText(std::int32_t result) const { return ResultTextIn(LinkErrorTexts, result); }

// A simulator number beyond the named ones still connects (a newer simulator
// speaks the same offsets); it is shown by its number.
std::string ModuleLink::SimulatorName(std::int32_t number) const {
  // With 14 names, a number of 14 or -1 falls through to "Sim 14" or "Sim -1".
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

  const std::int32_t result = IpcOpen(0).code;
  if (result != IPC_OK) {
    messageBoxes_.show({moduleName_ + " Connection failed: " + ResultText(result), "Initialization error",
                        platform::MessageIcon::Critical, platform::MessageButtons::Ok});
    return false;
  }

  ipcVersion_ = ModuleVersionText(FSUIPC_Version);

  // A failed read here ends the program instead of returning; after a good one, element 1 of
  // SharedReadBuffer holds the marker byte.
  ReadOffsetBytes(kXPlaneMarkerOffset, 1);
  if (SharedReadBuffer[1] != 0) {
    xplane_ = 1;
    moduleName_ = "XPUIPC";
    fsVersion_ = "X-Plane";
  } else {
    xplane_ = 0;
    moduleName_ = "FSUIPC";
    // IpcOpen has already cut FSUIPC_FS_Version to its low 16 bits, so this is the bare simulator
    // number.
    fsVersion_ = SimulatorName(FSUIPC_FS_Version);
  }
  return true;
}

void ModuleLink::CloseSimulator() { IpcClose(); }

void ModuleLink::DiscardQueuedRequests() {
  // Rewinding the write position drops every queued record, and clearing pendingReads_ keeps the
  // next exchange from expecting replies to them.
  m_pNext = m_pView;
  pendingReads_.clear();
}

void ModuleLink::IpcReset() {
  // Forgets the handles without releasing them; ConnectSimulator calls it only after IpcClose has
  // released them.
  m_hWnd = 0;
  m_msg = 0;
  m_atom = 0;
  m_hMap = 0;
  m_pView = nullptr;
  m_pNext = nullptr;
  pendingReads_.clear();
}

LinkResult ModuleLink::IpcOpen(std::int32_t requiredSimulator) {
  // Both words are zeroed first because the handshake loop runs while either is still 0, and a
  // failed open then leaves them 0.
  FSUIPC_Version = 0;
  FSUIPC_FS_Version = 0;
  if (m_pView != nullptr) return Result(IPC_OPEN);

  auto& ipc = ipc_;
  foundThroughWideClient_ = false;
  m_hWnd = ipc.findWindow(kModuleWindowClass);
  if (m_hWnd == 0) {
    // No window of the module's own: it answers through the simulator's, as the
    // network client does.
    m_hWnd = ipc.findWindow(kFlightSimulatorWindowClass);
    // This flag is set even when this second search fails too; later it only chooses IPC_RUNNING
    // over IPC_VERSION.
    foundThroughWideClient_ = true;
  }
  if (m_hWnd == 0) {
    return Result(IPC_NOFS);
  }
  m_msg = ipc.registerWindowMessage(kIpcMessageName);
  if (m_msg == 0) {
    return Result(IPC_REGMSG);
  }

  // The mapping and the atom share a name built from the process id, so each process gets its own,
  // and each exchange sends the atom.
  const std::string name = MappingName(static_cast<std::uint32_t>(getpid()));
  const platform::Atom atom = ipc.addGlobalAtom(name);
  if (atom == 0) {
    IpcClose();
    return Result(IPC_ATOM);
  }
  m_atom = static_cast<std::int16_t>(atom);  // the 16-bit atom widened with its sign
  m_hMap = ipc.createFileMapping(name, kMappingSize);
  if (m_hMap == 0) {
    IpcClose();
    return Result(IPC_MAP);
  }
  m_pView = ipc.mapView(m_hMap);
  if (m_pView == nullptr) {
    IpcClose();
    return Result(IPC_VIEW);
  }
  m_pNext = m_pView;

  // Each pass queues reads of both version words straight into the public fields, then a 2-byte
  // write of the client version, then one exchange. The first failing step closes the link and is
  // returned. There are up to 25 passes, with a pause after each one, including the pass that
  // finds both words.
  for (int pass = 0; pass < kHandshakePasses && (FSUIPC_Version == 0 || FSUIPC_FS_Version == 0); ++pass) {
    LinkResult step = IpcQueueRead(static_cast<std::int32_t>(kModuleVersionOffset), 4, &FSUIPC_Version);
    if (step.ok()) step = IpcQueueRead(static_cast<std::int32_t>(kSimulatorWordOffset), 4, &FSUIPC_FS_Version);
    if (step.ok()) {
      // Only the first two bytes of this array, the low half of FSUIPC_Lib_Version, are queued
      // below.
      const auto clientVersion = littleEndian(static_cast<std::uint32_t>(FSUIPC_Lib_Version));
      step = IpcQueueWrite(static_cast<std::int32_t>(kClientVersionOffset), 2, clientVersion.data());
    }
    if (step.ok()) step = IpcExchange();
    if (!step.ok()) {
      IpcClose();
      return step;
    }
    clock_.sleepMs(kRepeatPauseMs);
  }

  const auto simulatorWord = static_cast<std::uint32_t>(FSUIPC_FS_Version);
  // The link is refused for a module older than kOldestModuleVersion, or a simulator word whose
  // high half is not the mark. If the link was reached through the fallback window, this is
  // reported as IPC_RUNNING.
  if (FSUIPC_Version < kOldestModuleVersion || (simulatorWord & 0xFFFF0000u) != kSimulatorWordMark) {
    IpcClose();
    return Result(foundThroughWideClient_ ? IPC_RUNNING : IPC_VERSION);
  }
  // Only the low half is kept: the mark above and 0x000E below leave 14.
  FSUIPC_FS_Version = static_cast<std::int32_t>(simulatorWord & 0xFFFFu);
  if (requiredSimulator != 0 && requiredSimulator != FSUIPC_FS_Version) {
    IpcClose();
    return Result(IPC_WRONGFS);
  }
  return Result(IPC_OK);
}

void ModuleLink::IpcClose() {
  auto& ipc = ipc_;
  m_hWnd = 0;
  m_msg = 0;
  m_pNext = nullptr;
  pendingReads_.clear();
  // Each release is guarded and its field zeroed, so a second call or a half-opened link releases
  // nothing twice. The view is unmapped before its mapping is closed.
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
}

LinkResult ModuleLink::CanQueue(std::int32_t size, std::uint32_t headBytes) const {
  if (m_pView == nullptr) return Result(IPC_NOTOPEN);
  // size is checked for sign before the unsigned cast, so -1 gives IPC_SIZE instead of a huge
  // record.
  if (size < 0 || !RecordFits(QueuedBytes(), headBytes, static_cast<std::uint32_t>(size))) return Result(IPC_SIZE);
  return Result(IPC_OK);
}

LinkResult ModuleLink::IpcQueueRead(std::int32_t offset, std::int32_t size, void* destination) {
  if (const LinkResult room = CanQueue(size, kReadHeadBytes); !room.ok()) return room;
  const auto bytes = static_cast<std::uint32_t>(size);
  // The destination field carries the read's place in the queue (from 1); the
  // addresses themselves stay on this side.
  const auto tag = destination == nullptr ? 0u : static_cast<std::uint32_t>(pendingReads_.size() + 1);
  WriteRecordHead(m_pNext, {kReadRecord, static_cast<std::uint32_t>(offset), bytes, tag});
  std::memset(m_pNext + kReadHeadBytes, 0, bytes);
  // This is recorded before m_pNext moves, so QueuedBytes() is still this record's start and
  // dataOffset is where its bytes begin.
  pendingReads_.push_back({QueuedBytes() + kReadHeadBytes, bytes, destination});
  m_pNext += kReadHeadBytes + bytes;
  return Result(IPC_OK);
}

LinkResult ModuleLink::IpcQueueWrite(std::int32_t offset, std::int32_t size, const void* source) {
  if (const LinkResult room = CanQueue(size, kWriteHeadBytes); !room.ok()) return room;
  const auto bytes = static_cast<std::uint32_t>(size);
  WriteRecordHead(m_pNext, {kWriteRecord, static_cast<std::uint32_t>(offset), bytes});
  // With size 0 nothing is copied, so source may be null then.
  if (bytes != 0) std::memcpy(m_pNext + kWriteHeadBytes, source, bytes);
  m_pNext += kWriteHeadBytes + bytes;
  return Result(IPC_OK);
}

LinkResult ModuleLink::IpcExchange() {
  if (m_pView == nullptr) return Result(IPC_NOTOPEN);
  // Stale reads are dropped so that a later block is never matched against them.
  if (m_pNext == m_pView) {
    pendingReads_.clear();
    return Result(IPC_NODATA);
  }
  // blockBytes is measured before the end mark is stored, so it excludes the mark; CopyReadResults
  // adds kEndMarkBytes back.
  const std::uint32_t blockBytes = QueuedBytes();
  StoreLong(m_pNext, kEndRecord);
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
  // A non-zero error code means the send itself failed; zero means every try timed out.
  if (!outcome.delivered) return Result(outcome.errorCode != 0 ? IPC_SENDMSG : IPC_TIMEOUT);
  // Only a reply of 1 counts as handled, and then the returned read records must match the queued
  // ones in order.
  if (outcome.reply != 1 || !CopyReadResults(blockBytes, reads)) return Result(IPC_DATA);
  return Result(IPC_OK);
}

// Walks the returned block and hands each read its bytes. The module may only fill
// in data: a record whose id, size or place differs from what was queued makes the
// exchange fail instead of copying past a destination.
bool ModuleLink::CopyReadResults(std::uint32_t blockBytes, const std::vector<PendingRead>& reads) {
  std::size_t nextRead = 0;
  const auto copyRead = [&](std::size_t position, const RecordHead& head) {
    if (head.id() != kReadRecord) return true;  // a write is stepped over; the end mark ends the walk
    if (nextRead >= reads.size()) return false;
    const PendingRead& read = reads[nextRead++];
    if (read.dataOffset != position + kReadHeadBytes || read.size != head.size) return false;
    // A record returned with tag 0, an empty read, or a null destination copies nothing but still
    // counts as matched.
    if (head.destination != 0 && head.size != 0 && read.destination != nullptr) {
      std::memcpy(read.destination, m_pView + read.dataOffset, head.size);
    }
    return true;
  };
  const std::span<const std::uint8_t> block(m_pView, blockBytes + kEndMarkBytes);
  // The exchange fails if the walk fails or if fewer reads came back than were queued.
  return WalkRequestBlock(block, copyRead).has_value() && nextRead == reads.size();
}

void ModuleLink::ReportFatalFailure(const std::string& statusText) {
  if (onFatalFailure_) onFatalFailure_(statusText);
  // Reached when no handler was given or the handler returns.
  std::abort();  // the handler ends the program; going on would work on a broken link
}

void ModuleLink::FailExchange(const std::string& statusText) { ReportFatalFailure(statusText); }

void ModuleLink::ReportQueueFailure(const char* what, std::int32_t result) {
  // Any text other than exactly "Reading" gets the writing title.
  const bool reading = std::strcmp(what, "Reading") == 0;
  messageBoxes_.show({std::string(what) + ": " + ResultText(result),
                      moduleName_ + (reading ? " Reading error" : " Writing error"), platform::MessageIcon::Critical,
                      platform::MessageButtons::Ok});
}

void ModuleLink::ReadOffsetBytes(std::int32_t offset, std::int32_t size) {
  // The buffer is one byte longer than asked, with element 0 left at 0: size 4 gives 5 elements,
  // with the bytes in elements 1 to 4. A negative size leaves one element, and IpcQueueRead
  // refuses it with IPC_SIZE.
  SharedReadBuffer.assign(size < 0 ? 1 : static_cast<std::size_t>(size) + 1, 0);
  const LinkResult queued = IpcQueueRead(offset, size, SharedReadBuffer.data() + 1);
  if (!queued.ok()) {
    ReportQueueFailure("Reading", queued.code);
    // The status text is empty because the box above has already said why.
    ReportFatalFailure("");
  }
  const LinkResult exchanged = IpcExchange();
  if (!exchanged.ok()) FailExchange(moduleName_ + " Process error " + exchanged.text());
}

LinkResult ModuleLink::QueueValue(std::int32_t offset, std::int32_t size, const std::array<std::uint8_t, 8>& bytes,
                                  std::int32_t width) {
  // More bytes than the value holds are refused, never padded with zeros.
  const LinkResult queued = size > width ? Result(IPC_SIZE) : IpcQueueWrite(offset, size, bytes.data());
  if (!queued.ok()) ReportQueueFailure("Writing", queued.code);
  return queued;
}

LinkResult ModuleLink::WriteValue(std::int32_t offset, std::int32_t size, const std::array<std::uint8_t, 8>& bytes,
                                  std::int32_t width, const char* processErrorSeparator) {
  if (const LinkResult queued = QueueValue(offset, size, bytes, width); !queued.ok()) return queued;
  const LinkResult exchanged = IpcExchange();
  // processErrorSeparator differs only for the double write, which puts a space before the result
  // text.
  if (!exchanged.ok()) FailExchange(moduleName_ + " Process error" + processErrorSeparator + exchanged.text());
  return exchanged;
}

LinkResult ModuleLink::WriteOffsetByte(std::int32_t offset, std::int32_t size, std::uint8_t value) {
  return WriteValue(offset, size, littleEndian(value), 1, "");
}

LinkResult ModuleLink::WriteOffsetInteger(std::int32_t offset, std::int32_t size, std::int16_t value) {
  return WriteValue(offset, size, littleEndian(static_cast<std::uint16_t>(value)), 2, "");
}

LinkResult ModuleLink::WriteOffsetLong(std::int32_t offset, std::int32_t size, std::int32_t value) {
  // With size 2, only the first two little-endian bytes go out: 70000 (0x11170) arrives as 0x1170,
  // which is 4464.
  return WriteValue(offset, size, littleEndian(static_cast<std::uint32_t>(value)), 4, "");
}

LinkResult ModuleLink::WriteOffsetDouble(std::int32_t offset, std::int32_t size, double value) {
  std::uint64_t bits = 0;
  // The double's eight bytes are copied rather than converted, so the module receives its exact
  // bit pattern.
  std::memcpy(&bits, &value, sizeof bits);
  return WriteValue(offset, size, littleEndian(bits), 8, " ");
}

LinkResult ModuleLink::QueueOffsetWrite(std::int32_t offset, std::int32_t size, std::int32_t value) {
  return QueueValue(offset, size, littleEndian(static_cast<std::uint32_t>(value)), 4);
}

LinkResult ModuleLink::BatchProcess() {
  const LinkResult exchanged = IpcExchange();
  if (!exchanged.ok()) FailExchange(moduleName_ + " Process error" + exchanged.text());
  return exchanged;
}

}  // namespace veltrim::simlink
