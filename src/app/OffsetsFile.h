#pragma once
// The optional offsets file "Offsets.ini": simulator offsets that differ between
// aircraft add-ons (the autopilot heading and its factor, the battery switch, the
// autopilot panel buttons). A missing file, section or key keeps the default.
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace veltrim::simlink {
class ModuleLink;
class AutopilotWriter;
}  // namespace veltrim::simlink

namespace veltrim::app {

inline constexpr const char* kOffsetsFileName = "Offsets.ini";

// The keys of section "Mcpbuttons", in the order they are read.
inline constexpr std::array<const char*, 21> kMcpButtonKeys = {
    "LVLCHG", "LNAV",    "VNAV",     "CMDL",    "CMDR",    "CWSL",    "CWSR",    "CO",     "AT",     "TOGA",  "AP",
    "INTV",   "HOLDIAS", "HOLDMACH", "HOLDALT", "HOLDHDG", "HOLDNAV", "HOLDLOC", "HOLDGS", "HOLDVS", "HOLDN1"};

// What the file sets; an empty field keeps its default.
struct OffsetsFileValues {
  std::optional<std::int32_t> APHeadingOffset;
  std::optional<float> APHeadingFactor;
  std::optional<std::int32_t> MainBatteryOffset;
  std::array<std::optional<std::int32_t>, kMcpButtonKeys.size()> McpButtons{};  // kMcpButtonKeys order
  std::optional<std::int32_t> CduExec;
};

// A value of the file that cannot be converted (what() names the file, the key
// and the value), or a name that holds no regular file.
class OffsetsFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Offsets are hexadecimal without prefix ("07CC"); "Factor" is written with "."
// and read right under any regional decimal separator.
OffsetsFileValues ReadOffsetsFile(const std::string& file, const std::string& decimalSeparator);

// Puts the autopilot-heading offset and factor and the battery offset into the link.
void ApplyOffsetsToLink(const OffsetsFileValues& values, simlink::ModuleLink& link);

// Gives the autopilot writer the panel-button offsets of "Mcpbuttons" and "CDU".
void ApplyOffsetsToAutopilot(const OffsetsFileValues& values, simlink::AutopilotWriter& autopilot);

}  // namespace veltrim::app
