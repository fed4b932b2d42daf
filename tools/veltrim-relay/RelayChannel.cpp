/*
 * Builds and reads the frames that cross between the relay's two halves, and writes and parses the
 * channel file. Each Encode function starts from frameWith, which sizes the vector to head plus
 * payload and fills in kind and length, then writes its own fields at fixed offsets after the
 * head. Each Decode function first checks the kind and the exact payload size and returns nullopt
 * on any mismatch, so no field is read past the payload. FrameReader sits between the socket and
 * the decoders: bytes are appended as they arrive, and next() cuts whole frames off the front.
 * Keys travel as 32 raw bytes in frames and as hexadecimal text in the file.
 */
#include "RelayChannel.h"

#include <charconv>
#include <cstring>

namespace veltrim::relay::channel {
namespace {

using simlink::LoadLong;
using simlink::StoreLong;

// ChannelFileText writes this as the first line, and ParseChannelFile refuses any text that does
// not begin with it, so both halves must be built with the same mark.
constexpr const char* kFileMark = "veltrim-relay channel 1";

// The vector is value-initialised, so payload bytes a caller does not overwrite stay zero; for
// example, a Settle frame is 16 bytes: kind 7 at 0, length 8 at 4, then the window.
std::vector<std::uint8_t> frameWith(Kind kind, std::size_t payloadBytes) {
  std::vector<std::uint8_t> frame(kHeadBytes + payloadBytes);
  StoreLong(frame.data(), static_cast<std::uint32_t>(kind));
  StoreLong(frame.data() + 4, static_cast<std::uint32_t>(payloadBytes));
  return frame;
}

// Accepts both letter cases, so KeyFromText also reads upper-case text although KeyText writes
// lower case; -1 marks any other character.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of "name value" lines; empty when the line is not there.
std::string_view valueOf(std::string_view text, std::string_view name) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline is still examined, and the loop then ends on the empty rest.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Drops a trailing carriage return, so a file with CRLF line ends gives the same values.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The name must be followed by exactly one space, so "portx 5" or a bare "port" does not
    // match; the first matching line wins, and "port " gives an empty value.
    if (line.size() > name.size() && line.substr(0, name.size()) == name && line[name.size()] == ' ') {
      return line.substr(name.size() + 1);
    }
  }
  return {};
}

}  // namespace

// Low word first, then high: 0x0000000100000002 stores 2 at at and 1 at at + 4.
void PutQuad(std::uint8_t* at, std::uint64_t value) {
  StoreLong(at, static_cast<std::uint32_t>(value));
  StoreLong(at + 4, static_cast<std::uint32_t>(value >> 32));
}

std::uint64_t GetQuad(const std::uint8_t* at) {
  return static_cast<std::uint64_t>(LoadLong(at)) | static_cast<std::uint64_t>(LoadLong(at + 4)) << 32;
}

std::vector<std::uint8_t> EncodeFrame(Kind kind, std::span<const std::uint8_t> payload) {
  std::vector<std::uint8_t> frame = frameWith(kind, payload.size());
  if (!payload.empty()) std::memcpy(frame.data() + kHeadBytes, payload.data(), payload.size());
  return frame;
}

// Payload of 40 bytes: magic at 0, version at 4, key at 8, the layout DecodeHello checks.
std::vector<std::uint8_t> EncodeHello(const Key& key) {
  std::vector<std::uint8_t> frame = frameWith(Kind::Hello, 8 + kKeyBytes);
  StoreLong(frame.data() + kHeadBytes, kMagic);
  StoreLong(frame.data() + kHeadBytes + 4, kVersion);
  std::memcpy(frame.data() + kHeadBytes + 8, key.data(), kKeyBytes);
  return frame;
}

// Window i goes at 8 * i, so the three windows take 24 bytes.
std::vector<std::uint8_t> EncodeWindows(const WindowSet& windows) {
  std::vector<std::uint8_t> frame = frameWith(Kind::Windows, 8 * windows.size());
  for (std::size_t i = 0; i < windows.size(); ++i) PutQuad(frame.data() + kHeadBytes + 8 * i, windows[i]);
  return frame;
}

std::vector<std::uint8_t> EncodeSetup(std::int32_t result) {
  std::vector<std::uint8_t> frame = frameWith(Kind::Setup, 4);
  StoreLong(frame.data() + kHeadBytes, static_cast<std::uint32_t>(result));
  return frame;
}

// The block's length is not stored; the reader takes it as the payload length minus the 8 bytes of
// the window.
std::vector<std::uint8_t> EncodeExchange(std::uint64_t window, std::span<const std::uint8_t> block) {
  std::vector<std::uint8_t> frame = frameWith(Kind::Exchange, 8 + block.size());
  PutQuad(frame.data() + kHeadBytes, window);
  if (!block.empty()) std::memcpy(frame.data() + kHeadBytes + 8, block.data(), block.size());
  return frame;
}

std::vector<std::uint8_t> EncodeSettle(std::uint64_t window) {
  std::vector<std::uint8_t> frame = frameWith(Kind::Settle, 8);
  PutQuad(frame.data() + kHeadBytes, window);
  return frame;
}

// Delivered is written as 1 or 0; the block follows the 12 bytes only when the caller passes one.
std::vector<std::uint8_t> EncodeResult(const SendResult& result, std::span<const std::uint8_t> block) {
  std::vector<std::uint8_t> frame = frameWith(Kind::Result, 12 + block.size());
  std::uint8_t* at = frame.data() + kHeadBytes;
  StoreLong(at, result.delivered ? 1 : 0);
  StoreLong(at + 4, result.reply);
  StoreLong(at + 8, result.errorCode);
  if (!block.empty()) std::memcpy(at + 12, block.data(), block.size());
  return frame;
}

std::vector<std::uint8_t> EncodeMapped(std::uint64_t token) {
  std::vector<std::uint8_t> frame = frameWith(Kind::Mapped, 8);
  PutQuad(frame.data() + kHeadBytes, token);
  return frame;
}

std::optional<std::uint64_t> DecodeMapped(const Frame& frame) {
  if (frame.kind != Kind::Mapped || frame.payload.size() != 8) return std::nullopt;
  return GetQuad(frame.payload.data());
}

std::optional<Key> DecodeHello(const Frame& frame) {
  if (frame.kind != Kind::Hello || frame.payload.size() != 8 + kKeyBytes) return std::nullopt;
  // Both magic and version must match, so a Windows half of another version is refused at its
  // Hello.
  if (LoadLong(frame.payload.data()) != kMagic || LoadLong(frame.payload.data() + 4) != kVersion) return std::nullopt;
  Key key;
  std::memcpy(key.data(), frame.payload.data() + 8, kKeyBytes);
  return key;
}

std::optional<WindowSet> DecodeWindows(const Frame& frame) {
  WindowSet windows{};
  if (frame.kind != Kind::Windows || frame.payload.size() != 8 * windows.size()) return std::nullopt;
  for (std::size_t i = 0; i < windows.size(); ++i) windows[i] = GetQuad(frame.payload.data() + 8 * i);
  return windows;
}

std::optional<std::int32_t> DecodeSetup(const Frame& frame) {
  if (frame.kind != Kind::Setup || frame.payload.size() != 4) return std::nullopt;
  return static_cast<std::int32_t>(LoadLong(frame.payload.data()));
}

std::optional<WindowRequest> DecodeWindowRequest(const Frame& frame) {
  const std::size_t size = frame.payload.size();
  // The size - 8 is evaluated only after size >= 8 has held, so it cannot wrap; an Exchange may
  // carry an empty block, a Settle exactly the window.
  const bool exchange = frame.kind == Kind::Exchange && size >= 8 && size - 8 <= kBlockLimit;
  const bool settle = frame.kind == Kind::Settle && size == 8;
  if (!exchange && !settle) return std::nullopt;
  WindowRequest request;
  request.window = GetQuad(frame.payload.data());
  // The block points into frame.payload and is valid only while that frame lives unchanged.
  if (exchange) request.block = std::span<const std::uint8_t>(frame.payload).subspan(8);
  return request;
}

// block is assigned only on success; on nullopt it keeps whatever it held.
std::optional<SendResult> DecodeResult(const Frame& frame, std::span<const std::uint8_t>& block) {
  if (frame.kind != Kind::Result || frame.payload.size() < 12 || frame.payload.size() - 12 > kBlockLimit) {
    return std::nullopt;
  }
  const std::uint8_t* at = frame.payload.data();
  block = std::span<const std::uint8_t>(frame.payload).subspan(12);
  // Any non-zero first field counts as delivered.
  return SendResult{LoadLong(at) != 0, LoadLong(at + 4), LoadLong(at + 8)};
}

bool FrameReader::next(Frame& frame) {
  if (broken_) return false;
  const std::size_t waiting = buffer_.size() - start_;
  // Fewer than the 8 head bytes: wait for more without consuming anything.
  if (waiting < kHeadBytes) return false;
  const std::uint8_t* head = buffer_.data() + start_;
  const std::uint32_t length = LoadLong(head + 4);
  // The length is checked before waiting for the payload, so an oversized head breaks the stream
  // at once; broken_ stays set and every later call returns false.
  if (length > kPayloadLimit) {
    broken_ = true;
    return false;
  }
  // The kind is taken as sent, even a value outside Kind; the decoders' kind checks refuse those.
  if (waiting < kHeadBytes + length) return false;
  frame.kind = static_cast<Kind>(LoadLong(head));
  frame.payload.assign(head + kHeadBytes, head + kHeadBytes + length);
  // Consumed frames are skipped by moving start_; the storage is released only when every waiting
  // byte has been taken.
  start_ += kHeadBytes + length;
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  return true;
}

bool SameKey(const Key& a, const Key& b) {
  // Every byte's difference is ORed in with no early exit, and volatile keeps the loop from being
  // cut short, so all 32 bytes are always visited.
  volatile std::uint8_t difference = 0;
  for (std::size_t i = 0; i < kKeyBytes; ++i) difference = difference | static_cast<std::uint8_t>(a[i] ^ b[i]);
  return difference == 0;
}

std::string KeyText(const Key& key) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const std::uint8_t byte : key) {
    // High nibble first: byte 0x3c gives "3c", so a key becomes 64 characters.
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

std::optional<Key> KeyFromText(std::string_view text) {
  // Exactly 64 characters are needed; one non-hex character refuses the whole key.
  if (text.size() != 2 * kKeyBytes) return std::nullopt;
  Key key;
  for (std::size_t i = 0; i < kKeyBytes; ++i) {
    const int high = hexValue(text[2 * i]);
    const int low = hexValue(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    key[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return key;
}

// Lines in this order: mark, port, windows-key, relay-key, each ended by a newline, which valueOf
// reads back.
std::string ChannelFileText(const ChannelFile& file) {
  return std::string(kFileMark) + "\nport " + std::to_string(file.port) + "\nwindows-key " + KeyText(file.windowsKey) +
         "\nrelay-key " + KeyText(file.relayKey) + "\n";
}

std::optional<ChannelFile> ParseChannelFile(std::string_view text) {
  if (text.substr(0, std::strlen(kFileMark)) != kFileMark) return std::nullopt;
  const std::string_view port = valueOf(text, "port");
  unsigned value = 0;
  const auto [end, failure] = std::from_chars(port.data(), port.data() + port.size(), value);
  // The port must be all decimal digits and within 1 to 65535: "8080x" fails the end check, "0"
  // and "70000" fail the range.
  if (port.empty() || failure != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535) {
    return std::nullopt;
  }
  const auto windowsKey = KeyFromText(valueOf(text, "windows-key"));
  const auto relayKey = KeyFromText(valueOf(text, "relay-key"));
  // Both keys must be present and well formed, or the file is refused.
  if (!windowsKey || !relayKey) return std::nullopt;
  return ChannelFile{static_cast<std::uint16_t>(value), *windowsKey, *relayKey};
}

}  // namespace veltrim::relay::channel
