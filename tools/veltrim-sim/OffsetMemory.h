#pragma once
// The module's 64 KiB of offset memory, with the journal of the writes clients make.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "SimFiles.h"

namespace veltrim::sim {

class OffsetMemory {
 public:
  static constexpr std::size_t kSize = 0x10000;
  static constexpr std::uint32_t kClientVersionOffset = 0x330A;

  OffsetMemory() = default;
  OffsetMemory(const OffsetMemory&) = delete;
  OffsetMemory& operator=(const OffsetMemory&) = delete;

  static bool fits(std::uint64_t offset, std::uint64_t size) { return offset + size <= kSize; }

  // Callers check fits() first.
  void store(std::uint32_t offset, const std::uint8_t* data, std::size_t size);
  void load(std::uint32_t offset, std::uint8_t* out, std::size_t size) const;

  // A write a client asked for: stored (but for the client-version field) and,
  // when a journal is open, appended to it as one line "0x033C 1 01" written at once.
  void clientWrite(std::uint32_t offset, const std::uint8_t* data, std::size_t size);

  // Opens (and empties) the journal file. False with error when it cannot be opened.
  bool openJournal(const std::string& path, std::string& error) { return journal_.open(path, error); }

 private:
  std::array<std::uint8_t, kSize> bytes_{};
  JournalFile journal_;
};

}  // namespace veltrim::sim
