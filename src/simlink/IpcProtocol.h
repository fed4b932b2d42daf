#pragma once
// What both ends of the module's protocol share and nothing else: the result
// codes and their texts, the size of the request block and of its memory, and the
// text of the module's version. It needs no other part of the program, so the
// relay to the module under Wine is built on it too.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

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

// The result texts of a module called moduleName, indexed by IPC result code.
std::array<std::string, 16> MakeLinkErrorTexts(const std::string& moduleName);

// Integer division by 2^bits, truncating toward zero.
std::int32_t Shift(std::int32_t value, std::int32_t bits);

// The module version word as the program shows it: the top four hexadecimal
// digits with a point after the first, and a letter for a non-zero low half
// (0x49740002 gives "4.974b").
std::string ModuleVersionText(std::int32_t version);

}  // namespace veltrim::simlink
