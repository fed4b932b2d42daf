#pragma once
// The channel between the relay's two halves: veltrim-relay, native, and
// veltrim-relay-win.exe, a Win32 program in the simulator's Wine prefix. A TCP
// connection on 127.0.0.1 carries frames of a little-endian head (kind, payload
// length; 32 bits each) and the payload. Standard C++ only: both halves build it.
//
// The native half listens on the loopback and writes the port and two fresh keys
// into the channel file (mode 0600) in the runtime folder. The Windows half reads
// the file through Wine's drive of the Unix root, connects and presents its key
// (Hello); the native half answers with its own key (Welcome), so that neither
// half talks to a program that has not read the file. Then:
//   Windows half -> Setup      its own link to the module: 0, or the result code 3 to 6
//   Windows half -> Windows    the module's and the simulator's windows, when they change
//   native half  -> Exchange   a window and a checked block: copied whole into the
//                              Windows half's mapping, one message to the window
//   native half  -> Settle     a message without meaning to a window (after a time-out)
//   Windows half -> Result     delivered, reply, error code, and after an Exchange
//                              that was answered the block's bytes as the module left them
// Where the Windows half can map the exchange area (ExchangeArea.h), it says so
// first (Mapped), and from then on requests and answers cross there, with Ring
// frames to wake a half that sleeps.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "simlink/protocol/IpcProtocol.h"
#include "simlink/protocol/RequestBlock.h"

namespace veltrim::relay::channel {

inline constexpr std::uint32_t kMagic = 0x594C5256;  // "VRLY"
inline constexpr std::uint32_t kVersion = 1;
inline constexpr std::size_t kKeyBytes = 32;
inline constexpr std::size_t kHeadBytes = 8;
inline constexpr std::size_t kBlockLimit = simlink::kRequestBlockLimit;
inline constexpr std::size_t kPayloadLimit = 16 + kBlockLimit;  // the largest frame's payload
inline constexpr const char* kChannelFileName = "veltrim-relay.channel";

using Key = std::array<std::uint8_t, kKeyBytes>;

enum class Kind : std::uint32_t {
  Hello = 1,     // magic, version, the Windows half's key
  Welcome = 2,   // the native half's key
  Busy = 3,      // another Windows half is joined: this one is refused
  Setup = 4,     // result code of the Windows half's own link
  Windows = 5,   // three window handles (64 bits each): UIPCMAIN, FS98MAIN, X-System
  Exchange = 6,  // window (64 bits), then the block
  Settle = 7,    // window (64 bits)
  Result = 8,    // delivered, reply, error code (32 bits each), then the block when answered
  Ring = 9,      // an exchange waits in the exchange area (ExchangeArea.h) for a half that sleeps
  Mapped = 10,   // the Windows half maps the exchange area: the token it read there (64 bits)
};

// The windows a look found, in the order of kWindowClasses; 0 where none.
inline constexpr std::array<const char*, 3> kWindowClasses = {
    simlink::kModuleWindowClass, simlink::kFlightSimulatorWindowClass, simlink::kXPlaneWindowClass};
using WindowSet = std::array<std::uint64_t, 3>;

struct Frame {
  Kind kind{};
  std::vector<std::uint8_t> payload;
};

struct SendResult {
  bool delivered = false;
  std::uint32_t reply = 0;
  std::uint32_t errorCode = 0;  // 0 with delivered false: timed out
};

// 64-bit little-endian fields, beside the block's 32-bit ones (simlink::StoreLong).
void PutQuad(std::uint8_t* at, std::uint64_t value);
std::uint64_t GetQuad(const std::uint8_t* at);

// A whole frame: its head and payload.
std::vector<std::uint8_t> EncodeFrame(Kind kind, std::span<const std::uint8_t> payload);
std::vector<std::uint8_t> EncodeHello(const Key& key);
std::vector<std::uint8_t> EncodeWindows(const WindowSet& windows);
std::vector<std::uint8_t> EncodeSetup(std::int32_t result);
std::vector<std::uint8_t> EncodeExchange(std::uint64_t window, std::span<const std::uint8_t> block);
std::vector<std::uint8_t> EncodeSettle(std::uint64_t window);
std::vector<std::uint8_t> EncodeResult(const SendResult& result, std::span<const std::uint8_t> block);
std::vector<std::uint8_t> EncodeMapped(std::uint64_t token);

// What the payload of each kind holds; nullopt for a malformed one.
std::optional<Key> DecodeHello(const Frame& frame);
std::optional<WindowSet> DecodeWindows(const Frame& frame);
std::optional<std::int32_t> DecodeSetup(const Frame& frame);
std::optional<std::uint64_t> DecodeMapped(const Frame& frame);
struct WindowRequest {
  std::uint64_t window = 0;
  std::span<const std::uint8_t> block;  // into the frame's payload; empty for Settle
};
std::optional<WindowRequest> DecodeWindowRequest(const Frame& frame);
// result, and block pointing at the bytes that came back (empty when none).
std::optional<SendResult> DecodeResult(const Frame& frame, std::span<const std::uint8_t>& block);

// Gathers the bytes of a stream and hands out its whole frames.
class FrameReader {
 public:
  void append(const std::uint8_t* bytes, std::size_t count) { buffer_.insert(buffer_.end(), bytes, bytes + count); }
  // The next whole frame, if there is one; false also once the stream is broken
  // (a payload beyond the largest frame's), after which broken() is true.
  bool next(Frame& frame);
  bool broken() const { return broken_; }

 private:
  std::vector<std::uint8_t> buffer_;
  std::size_t start_ = 0;
  bool broken_ = false;
};

// Equal keys, compared in a time that does not depend on where they differ.
bool SameKey(const Key& a, const Key& b);

std::string KeyText(const Key& key);  // lower-case hexadecimal
std::optional<Key> KeyFromText(std::string_view text);

// The channel file's text and its reading.
struct ChannelFile {
  std::uint16_t port = 0;
  Key windowsKey{};  // what the Windows half presents
  Key relayKey{};    // what the native half answers with
};
std::string ChannelFileText(const ChannelFile& file);
std::optional<ChannelFile> ParseChannelFile(std::string_view text);

}  // namespace veltrim::relay::channel
