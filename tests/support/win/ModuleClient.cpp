/*
 * Runs shared-memory exchanges with the window found by class. open finds the window, registers
 * the message, adds a global atom named after the mapping, and creates a fresh kMappingSize
 * mapping backed by the paging file, mapped writable. queueRead and queueWrite append
 * little-endian records at queued_. exchange ends the block with a zero id, sends the message with
 * the atom as wParam and, on reply 1, walks the same block to copy out each read's bytes. putRaw
 * replaces the queue for one exchange. close releases everything, and open and the destructor call
 * it first.
 */
#include "support/win/ModuleClient.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace veltrim::test {
namespace {

// Header sizes count 4-byte fields. The end mark is one zero field.
constexpr std::uint32_t kReadHeader = 16;   // id, offset, size, destination
constexpr std::uint32_t kWriteHeader = 12;  // id, offset, size
constexpr std::uint32_t kEndMark = 4;
constexpr DWORD kRetryPauseMs = 100;

// Always little-endian, whatever the host order: 0x3304 is stored as 04 33 00 00.
void putField(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t field(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

}  // namespace

int ModuleClient::open(const std::string& windowClass) {
  // Reopening first releases the previous atom, view and mapping.
  close();
  HWND window = nullptr;
  if (!windowClass.empty()) {
    window = FindWindowExA(nullptr, nullptr, windowClass.c_str(), nullptr);
    windowClass_ = windowClass;
  } else {
    window = FindWindowExA(nullptr, nullptr, "UIPCMAIN", nullptr);
    windowClass_ = "UIPCMAIN";
    // windowClass_ names the last class tried, so after a failed default search it holds
    // "FS98MAIN".
    if (window == nullptr) {
      window = FindWindowExA(nullptr, nullptr, "FS98MAIN", nullptr);
      windowClass_ = "FS98MAIN";
    }
  }
  if (window == nullptr) return 2;
  window_ = window;
  message_ = RegisterWindowMessageA("FSASMLIB:IPC");
  if (message_ == 0) return 3;
  char name[24];  // the longest name, with eight digits, fills it exactly
  std::snprintf(name, sizeof name, "FSASMLIB:IPC:%X:1", static_cast<unsigned>(GetCurrentProcessId()));
  mappingName_ = name;
  atom_ = GlobalAddAtomA(name);
  if (atom_ == 0) return 4;
  // Clearing the error first means ERROR_ALREADY_EXISTS can only come from this call. That error
  // returns a handle to an existing mapping, which is refused as result 5. A failed open leaves
  // partial state for close to release.
  SetLastError(0);
  mapping_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kMappingSize, name);
  if (mapping_ == nullptr || GetLastError() == ERROR_ALREADY_EXISTS) return 5;
  // A size of 0 maps the whole mapping.
  view_ = static_cast<std::uint8_t*>(MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, 0));
  if (view_ == nullptr) return 6;
  return 0;
}

void ModuleClient::close() {
  if (atom_ != 0) GlobalDeleteAtom(atom_);
  if (view_ != nullptr) UnmapViewOfFile(view_);
  if (mapping_ != nullptr) CloseHandle(mapping_);
  atom_ = 0;
  view_ = nullptr;
  mapping_ = nullptr;
  window_ = nullptr;
  queued_ = 0;
  raw_ = false;
  readSizes_.clear();
}

bool ModuleClient::queueRead(std::uint32_t offset, std::uint32_t size) {
  // The sum is taken in 64 bits, so a huge size cannot wrap, and room for the end mark is always
  // kept. On an empty queue the largest read is 0x7F00 − 16 − 4 = 0x7EEC bytes. After putRaw,
  // nothing is queued until exchange.
  if (view_ == nullptr || raw_ || static_cast<std::uint64_t>(queued_) + size + kReadHeader + kEndMark > kBlockLimit) {
    return false;
  }
  std::uint8_t* at = view_ + queued_;
  putField(at, 1);
  putField(at + 4, offset);
  putField(at + 8, size);
  // The destination field carries the read's index in the queue.
  putField(at + 12, static_cast<std::uint32_t>(readSizes_.size()));  // the destination stays on this side
  std::memset(at + kReadHeader, 0, size);
  queued_ += kReadHeader + size;
  readSizes_.push_back(size);
  return true;
}

bool ModuleClient::queueWrite(std::uint32_t offset, const std::vector<std::uint8_t>& data) {
  const auto size = static_cast<std::uint32_t>(data.size());
  if (view_ == nullptr || raw_ || static_cast<std::uint64_t>(queued_) + size + kWriteHeader + kEndMark > kBlockLimit) {
    return false;
  }
  std::uint8_t* at = view_ + queued_;
  putField(at, 2);
  putField(at + 4, offset);
  putField(at + 8, size);
  // An empty write copies nothing, so data() is never read.
  if (size != 0) std::memcpy(at + kWriteHeader, data.data(), size);
  queued_ += kWriteHeader + size;
  return true;
}

void ModuleClient::putRaw(const std::vector<std::uint8_t>& bytes) {
  if (view_ == nullptr) return;
  // The whole mapping is zeroed first, so no earlier record follows the raw bytes. Bytes past
  // kMappingSize are dropped.
  std::memset(view_, 0, kMappingSize);
  std::memcpy(view_, bytes.data(), bytes.size() < kMappingSize ? bytes.size() : kMappingSize);
  queued_ = 0;
  readSizes_.clear();
  raw_ = true;
}

ModuleClient::Exchange ModuleClient::exchange(int tries, std::uint32_t timeoutMs,
                                              std::optional<std::uint16_t> atomOverride) {
  Exchange outcome;
  // reads_ is emptied before anything else, so every failed exchange leaves it empty.
  reads_.clear();
  if (view_ == nullptr) {
    outcome.result = 9;
    return outcome;
  }
  if (!raw_) putField(view_ + queued_, 0);
  // The queue is reset before sending, so the next queue starts fresh whatever the outcome.
  // readSizes only limits how many reads are copied out.
  const std::vector<std::uint32_t> readSizes = std::move(readSizes_);
  readSizes_.clear();
  queued_ = 0;
  raw_ = false;
  const WPARAM wParam = atomOverride ? *atomOverride : atom_;
  bool sent = false;
  for (int attempt = 0; attempt < tries && !sent; ++attempt) {
    if (attempt > 0) Sleep(kRetryPauseMs);
    DWORD_PTR reply = 0;
    SetLastError(0);
    ++outcome.sends;
    sent = SendMessageTimeoutA(static_cast<HWND>(window_), message_, wParam, 0, SMTO_BLOCK, timeoutMs, &reply) != 0;
    if (sent) {
      outcome.reply = reply;
    } else {
      outcome.lastError = GetLastError();
    }
  }
  if (!sent) {
    // A time-out is a send that got no answer; any other error is a failed send.
    const bool timedOut = outcome.lastError == 0 || outcome.lastError == ERROR_TIMEOUT;
    outcome.result = timedOut ? 11 : 12;
    return outcome;
  }
  if (outcome.reply != 1) {
    outcome.result = 13;
    return outcome;
  }
  // The walk of the returned block, inside the block's limit whatever it says.
  std::size_t reads = 0;
  // Record ids come from the low 16 bits, and id 0 ends the walk with result 0. Example: one
  // 4-byte read at 0 spans 16 + 4 bytes, so the end mark is found at 20. An unknown id, a header
  // or size past the limit, or no end mark before the limit gives result 13.
  for (std::uint32_t position = 0; position + 4 <= kBlockLimit;) {
    const std::uint32_t id = field(view_ + position) & 0xFFFF;
    if (id == 0) return outcome;
    const std::uint32_t header = id == 1 ? kReadHeader : id == 2 ? kWriteHeader : 0;
    if (header == 0 || position + header > kBlockLimit) break;
    const std::uint32_t size = field(view_ + position + 8);
    if (static_cast<std::uint64_t>(position) + header + size > kBlockLimit) break;
    // Write records are skipped. No more reads are copied than were queued.
    if (id == 1 && reads < readSizes.size()) {
      reads_.emplace_back(view_ + position + header, view_ + position + header + size);
      ++reads;
    }
    position += header + size;
  }
  outcome.result = 13;
  reads_.clear();
  return outcome;
}

}  // namespace veltrim::test
