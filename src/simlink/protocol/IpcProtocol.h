#pragma once
// What every party to the module's protocol shares, apart from the request block
// itself (simlink/protocol/RequestBlock.h): the windows the module is found by,
// the registered message and the name of the shared memory, the handshake
// offsets, the result codes and their texts, and the text of the module's version.
// Standard C++ only: the program's link, the module stand-in, the relay and the
// programs built for Windows all use it.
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

// The top-level windows, by class. A client looks for the module's own window
// first; without one, the module answers through Flight Simulator's main window,
// which the network client also shows on a PC without the simulator. X-Plane's
// window is the simulator's, never the module's.
inline constexpr const char* kModuleWindowClass = "UIPCMAIN";
inline constexpr const char* kFlightSimulatorWindowClass = "FS98MAIN";
inline constexpr const char* kXPlaneWindowClass = "X-System";

// The registered window message of an exchange, and the start of the mapping's name.
inline constexpr const char* kIpcMessageName = "FSASMLIB:IPC";
// The shared memory a client creates, of which the request block takes the start.
inline constexpr std::size_t kMappingSize = 0x8000;
// How long one send of an exchange waits for the module's reply.
inline constexpr std::uint32_t kSendTimeoutMs = 2000;

// The handshake: the module's version word, the simulator word (kSimulatorWordMark
// in its high half, the simulator number in its low half) and the client's version.
inline constexpr std::uint32_t kModuleVersionOffset = 0x3304;
inline constexpr std::uint32_t kSimulatorWordOffset = 0x3308;
inline constexpr std::uint32_t kClientVersionOffset = 0x330A;
inline constexpr std::uint32_t kSimulatorWordMark = 0xFADE0000u;

// The name of a client's mapping and its atom: "FSASMLIB:IPC:" + processId in
// upper-case hexadecimal without leading zeros + ":1". The longest, with eight
// digits, fills the protocol's 24-character field with its NUL.
std::string MappingName(std::uint32_t processId);

// The result texts of a module called moduleName, indexed by IPC result code.
std::array<std::string, 16> MakeLinkErrorTexts(const std::string& moduleName);

// Integer division by 2^bits, truncating toward zero.
std::int32_t Shift(std::int32_t value, std::int32_t bits);

// The module version word as the program shows it: the top four hexadecimal
// digits with a point after the first, and a letter for a non-zero low half
// (0x49740002 gives "4.974b").
std::string ModuleVersionText(std::int32_t version);

}  // namespace veltrim::simlink
