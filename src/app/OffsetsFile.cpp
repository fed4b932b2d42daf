/*
 * Reads the optional offsets file into a set of optional values, then hands them to the link and
 * the autopilot writer. ReadOffsetsFile first checks that the name does not hold something other
 * than a regular file. It then reads each key through a settings store. readHex and readFactor
 * return nothing for an empty key, and they throw OffsetsFileError through reject for a value they
 * cannot convert. The two Apply functions run after the read and set only the fields that came
 * back filled, so a key absent from the file leaves the link's or writer's own value untouched.
 */
#include "app/OffsetsFile.h"

#include <algorithm>
#include <cctype>

#include "app/SettingsStore.h"
#include "base/NumericRules.h"
#include "platform/FileChecks.h"
#include "simlink/AutopilotWriter.h"
#include "simlink/ModuleLink.h"

namespace veltrim::app {
namespace {

// Eight hexadecimal digits are 32 bits, the width of the field, so a ninth digit is rejected
// rather than cut off.
constexpr std::size_t kMaxHexDigits = 8;

using PanelButtonSetter = void (simlink::AutopilotWriter::*)(std::int32_t);

// The writer's setter of each "Mcpbuttons" key, in the order of kMcpButtonKeys.
constexpr std::array<PanelButtonSetter, kMcpButtonKeys.size()> kMcpButtonSetters = {
    &simlink::AutopilotWriter::Offset_LVLCH,    &simlink::AutopilotWriter::Offset_LNAV,
    &simlink::AutopilotWriter::Offset_VNAV,     &simlink::AutopilotWriter::Offset_CMDL,
    &simlink::AutopilotWriter::Offset_CMDR,     &simlink::AutopilotWriter::Offset_CWSL,
    &simlink::AutopilotWriter::Offset_CWSR,     &simlink::AutopilotWriter::Offset_CO,
    &simlink::AutopilotWriter::Offset_AT,       &simlink::AutopilotWriter::Offset_TOGA,
    &simlink::AutopilotWriter::Offset_AP,       &simlink::AutopilotWriter::Offset_INTV,
    &simlink::AutopilotWriter::Offset_HOLDIAS,  &simlink::AutopilotWriter::Offset_HOLDMACH,
    &simlink::AutopilotWriter::Offset_HOLDALT,  &simlink::AutopilotWriter::Offset_HOLDHDG,
    &simlink::AutopilotWriter::Offset_HOLDNAV1, &simlink::AutopilotWriter::Offset_HOLDLOC,
    &simlink::AutopilotWriter::Offset_HOLDGS,   &simlink::AutopilotWriter::Offset_HOLDVS,
    &simlink::AutopilotWriter::Offset_HOLDN1};

// Throws with the file, section, key and raw text in what(), e.g. "Offsets.ini: [Battery]
// Offset=XYZ is not a hexadecimal number".
[[noreturn]] void reject(const std::string& file, std::string_view section, std::string_view key,
                         const std::string& text, const char* what) {
  throw OffsetsFileError(file + ": [" + std::string(section) + "] " + std::string(key) + "=" + text + " is not " +
                         what);
}

// "2E80" is 0x2E80. Eight digits at most; the top bit gives a negative value, as
// the 32-bit field holds it.
std::optional<std::int32_t> readHex(const SettingsStore& store, const std::string& file, std::string_view section,
                                    std::string_view key) {
  const std::string text = store.ReadIniText(section, key, file);
  if (text.empty()) return std::nullopt;
  // Every character must be a hex digit, so a sign, a space or a "0x" prefix makes the whole value
  // an error, not a partial number.
  const bool allHex =
      std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
  if (!allHex || text.size() > kMaxHexDigits) reject(file, section, key, text, "a hexadecimal number");
  // stoul cannot fail here because the text is nonempty, all hex and at most eight digits. Going
  // through uint32 keeps the bit pattern, so "80000000" reads as -2147483648 and "FFFFFFFF" as -1.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::stoul(text, nullptr, 16)));
}

// The file writes "."; the value is read with the regional separator in its place.
std::string withRegionalSeparator(const std::string& text, const std::string& decimalSeparator) {
  if (decimalSeparator == ".") return text;
  std::string regional;
  // Each "." becomes the whole separator string, e.g. "1.5" under "," becomes "1,5".
  for (char c : text) regional += c == '.' ? decimalSeparator : std::string(1, c);
  return regional;
}

std::optional<float> readFactor(const SettingsStore& store, const std::string& file) {
  try {
    IniValue value;
    store.ReadIniValue("APHeading", "Factor", file, value);  // 1e400 overflows already here
    // An empty text means the key is missing or blank, so the default factor is kept.
    if (!value.isNumber() && value.asText().empty()) return std::nullopt;
    // The store already accepts a "." number under any regional setting, so only the narrowing to
    // float remains here.
    if (value.isNumber()) return num::toSingle(value.asNumber());
    const std::string& separator = store.DecimalSeparator();
    return num::toSingle(num::parseNumber(withRegionalSeparator(value.asText(), separator), separator));
  } catch (const num::RuntimeError&) {
    reject(file, "APHeading", "Factor", store.ReadIniText("APHeading", "Factor", file), "a number");
  }
}

}  // namespace

// The keys are read in a fixed order and the first bad value throws, so the keys after it are not
// read at all.
OffsetsFileValues ReadOffsetsFile(const std::string& file, const std::string& decimalSeparator) {
  // A missing file keeps every default; something else under its name is an error.
  if (platform::KindOfFile(file) == platform::FileKind::NotRegular) {
    throw OffsetsFileError(file + " is not a regular file");
  }
  // No separator configured reads as ".", so the file's "." is not swallowed.
  const SettingsStore store(decimalSeparator.empty() ? std::string(".") : decimalSeparator);
  OffsetsFileValues values;
  values.APHeadingOffset = readHex(store, file, "APHeading", "Offset");
  values.APHeadingFactor = readFactor(store, file);
  values.MainBatteryOffset = readHex(store, file, "Battery", "Offset");
  // McpButtons[i] belongs to kMcpButtonKeys[i], and the same index picks the setter when the
  // values are applied.
  for (std::size_t i = 0; i < kMcpButtonKeys.size(); ++i) {
    values.McpButtons[i] = readHex(store, file, "Mcpbuttons", kMcpButtonKeys[i]);
  }
  values.CduExec = readHex(store, file, "CDU", "EXEC");
  return values;
}

void ApplyOffsetsToLink(const OffsetsFileValues& values, simlink::ModuleLink& link) {
  // A field the file left empty is skipped, so the link keeps whatever value it already holds.
  if (values.APHeadingOffset) link.Offset_APHeading(*values.APHeadingOffset);
  if (values.APHeadingFactor) link.Factor_APHeading(*values.APHeadingFactor);
  if (values.MainBatteryOffset) link.Offset_MainBattery(*values.MainBatteryOffset);
}

void ApplyOffsetsToAutopilot(const OffsetsFileValues& values, simlink::AutopilotWriter& autopilot) {
  for (std::size_t i = 0; i < kMcpButtonSetters.size(); ++i) {
    // Calls the member-function pointer at index i on the writer, so button i's offset goes to the
    // setter listed at the same position.
    if (values.McpButtons[i]) (autopilot.*kMcpButtonSetters[i])(*values.McpButtons[i]);
  }
  if (values.CduExec) autopilot.Offset_EXEC(*values.CduExec);
}

}  // namespace veltrim::app
