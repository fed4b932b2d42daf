/*
 * Reads the optional simulator offsets from an ini offsets file and hands them to the simulator
 * link and the autopilot writer. ReadOffsetsFile fills an OffsetsFileValues in which every entry
 * is optional: a key that reads as empty stays unset, and a malformed value throws
 * OffsetsFileError through reject. ApplyOffsetsToLink and ApplyOffsetsToAutopilot call a setter
 * only for entries that are set, so whatever the caller put on the link or writer beforehand stays
 * where the file is silent.
 */
#include "frame/OffsetsFile.h"

#include <algorithm>
#include <cctype>

#include "frame/NumericRules.h"
#include "frame/clsIniRw.h"
#include "simlink/clsAutoP.h"
#include "simlink/clsFSUIPC.h"

namespace veltrim::frame {
namespace {

// Eight hex digits are the most a 32-bit field takes.
constexpr std::size_t kMaxHexDigits = 8;

using PanelButtonSetter = void (simlink::clsAutoP::*)(std::int32_t);

// The writer's setter of each "Mcpbuttons" key, in the order of kMcpButtonKeys.
constexpr std::array<PanelButtonSetter, kMcpButtonKeys.size()> kMcpButtonSetters = {
    &simlink::clsAutoP::Offset_LVLCH,    &simlink::clsAutoP::Offset_LNAV,     &simlink::clsAutoP::Offset_VNAV,
    &simlink::clsAutoP::Offset_CMDL,     &simlink::clsAutoP::Offset_CMDR,     &simlink::clsAutoP::Offset_CWSL,
    &simlink::clsAutoP::Offset_CWSR,     &simlink::clsAutoP::Offset_CO,       &simlink::clsAutoP::Offset_AT,
    &simlink::clsAutoP::Offset_TOGA,     &simlink::clsAutoP::Offset_AP,       &simlink::clsAutoP::Offset_INTV,
    &simlink::clsAutoP::Offset_HOLDIAS,  &simlink::clsAutoP::Offset_HOLDMACH, &simlink::clsAutoP::Offset_HOLDALT,
    &simlink::clsAutoP::Offset_HOLDHDG,  &simlink::clsAutoP::Offset_HOLDNAV1, &simlink::clsAutoP::Offset_HOLDLOC,
    &simlink::clsAutoP::Offset_HOLDGS,   &simlink::clsAutoP::Offset_HOLDVS,   &simlink::clsAutoP::Offset_HOLDN1};

// Throws OffsetsFileError whose text names file, section, key and the offending value, ending in
// "is not" and what was expected.
[[noreturn]] void reject(const std::string& file, std::string_view section, std::string_view key,
                         const std::string& text, const char* what) {
  throw OffsetsFileError(file + ": [" + std::string(section) + "] " + std::string(key) + "=" + text + " is not " +
                         what);
}

// "2E80" is 0x2E80. Eight digits at most; the top bit gives a negative value, as
// the 32-bit field holds it.
std::optional<std::int32_t> readHex(const std::string& file, std::string_view section, std::string_view key) {
  const std::string text = IniAccess().ReadIniText(section, key, file);
  // Empty text leaves the value unset, so the caller's default stays.
  if (text.empty()) return std::nullopt;
  const bool allHex = std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
  // A sign, a space or a "0x" prefix fails the digit test.
  if (!allHex || text.size() > kMaxHexDigits) reject(file, section, key, text, "a hexadecimal number");
  // Parsed as unsigned and then reinterpreted: "FFFFFFFF" becomes -1 and "80000000" the lowest
  // 32-bit value.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::stoul(text, nullptr, 16)));
}

// The file writes "."; the value is read with the regional separator in its place.
std::string withRegionalSeparator(const std::string& text, const std::string& decimalSeparator) {
  // No separator configured: the text stays, so its "." is not swallowed.
  if (decimalSeparator.empty() || decimalSeparator == ".") return text;
  std::string regional;
  // Each "." is replaced by the whole separator text: "1.5" with "," becomes "1,5".
  for (char c : text) regional += c == '.' ? decimalSeparator : std::string(1, c);
  return regional;
}

std::optional<float> readFactor(const std::string& file, const std::string& decimalSeparator) {
  IniValue value;
  IniAccess().ReadIniValue("APHeading", "Factor", file, value);
  // Neither a number nor any text means the key gave nothing, so the factor stays unset.
  if (!value.isNumber() && value.asText().empty()) return std::nullopt;
  try {
    if (value.isNumber()) return num::toSingle(value.asNumber());
    return num::toSingle(num::parseNumber(withRegionalSeparator(value.asText(), decimalSeparator)));
  } catch (const num::RuntimeError&) {
    // Any parse failure becomes an OffsetsFileError through reject, which never returns.
    reject(file, "APHeading", "Factor", value.toText(), "a number");
  }
}

}  // namespace

OffsetsFileValues ReadOffsetsFile(const std::string& file, const std::string& decimalSeparator) {
  OffsetsFileValues values;
  values.APHeadingOffset = readHex(file, "APHeading", "Offset");
  values.APHeadingFactor = readFactor(file, decimalSeparator);
  values.MainBatteryOffset = readHex(file, "Battery", "Offset");
  // McpButtons shares its indices with kMcpButtonKeys, and the apply step pairs it with
  // kMcpButtonSetters by the same index.
  for (std::size_t i = 0; i < kMcpButtonKeys.size(); ++i) {
    values.McpButtons[i] = readHex(file, "Mcpbuttons", kMcpButtonKeys[i]);
  }
  values.CduExec = readHex(file, "CDU", "EXEC");
  return values;
}

void ApplyOffsetsToLink(const OffsetsFileValues& values, simlink::clsFSUIPC& link) {
  if (values.APHeadingOffset) link.Offset_APHeading(*values.APHeadingOffset);
  if (values.APHeadingFactor) link.Factor_APHeading(*values.APHeadingFactor);
  if (values.MainBatteryOffset) link.Offset_MainBattery(*values.MainBatteryOffset);
}

void ApplyOffsetsToAutopilot(const OffsetsFileValues& values, simlink::clsAutoP& autopilot) {
  for (std::size_t i = 0; i < kMcpButtonSetters.size(); ++i) {
    // Calls the setter at the same index through a member-function pointer.
    if (values.McpButtons[i]) (autopilot.*kMcpButtonSetters[i])(*values.McpButtons[i]);
  }
  if (values.CduExec) autopilot.Offset_EXEC(*values.CduExec);
}

}  // namespace veltrim::frame
