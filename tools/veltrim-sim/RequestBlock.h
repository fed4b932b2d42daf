#pragma once
// The walk of a client's request block: read records are filled from the offset
// memory, write records are stored into it, in the order of the block.
#include <cstddef>
#include <cstdint>

#include "OffsetMemory.h"

namespace veltrim::sim {

// Serves the block at the start of a client's mapping of mappingSize bytes. The
// whole block is checked before anything is done, so a malformed block (an
// unknown id, a record or the end mark beyond 0x7F00 bytes or beyond the mapping,
// an offset range beyond the memory) changes nothing and gives false.
bool ServeRequestBlock(OffsetMemory& memory, std::uint8_t* block, std::size_t mappingSize);

}  // namespace veltrim::sim
