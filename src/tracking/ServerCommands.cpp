#include "tracking/ServerCommands.h"

#include <algorithm>

#include "base/Log.h"
#include "base/NumericRules.h"
#include "base/TextHelpers.h"
#include "controls/ControlFunctions.h"
#include "simlink/ControlsWriter.h"
#include "simlink/ModuleLink.h"

namespace veltrim::tracking {
namespace {

constexpr std::size_t kCodeCharacters = 4;
constexpr std::int16_t kFirstAnalogCommand = 1000;
constexpr std::int16_t kSlewCommand = 1207;
constexpr std::size_t kLargestPosition = 32767;  // positions in the reply are 16-bit
constexpr const char* kWhitespace = " \t\r\n";

constexpr const char* kParserName = "ParseServerCommands ";

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  if (from == to) return;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// The 1-based position of the first c, 0 when there is none.
std::size_t positionOf(std::string_view text, char c) {
  const std::size_t at = text.find(c);
  if (at == std::string_view::npos) return 0;
  if (at + 1 > kLargestPosition) num::raise(num::ErrorCode::Overflow);
  return at + 1;
}

std::string_view trimmedStart(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kWhitespace);
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view trimmed(std::string_view text) {
  text = trimmedStart(text);
  return text.substr(0, text.find_last_not_of(kWhitespace) + 1);
}

// The list between the first "[" and the first "]" after it, "]" included, with
// every "," made "/", the quotes gone and "." the regional separator.
std::string listBody(std::string_view text, std::string_view decimalSeparator) {
  std::string body(text);
  replaceAll(body, ",", "/");
  body.erase(std::remove(body.begin(), body.end(), '"'), body.end());
  if (decimalSeparator != ".") replaceAll(body, ".", decimalSeparator);
  const std::size_t open = body.find('[');
  const std::size_t start = open == std::string::npos ? 0 : open + 1;
  const std::size_t close = body.find(']', start);
  if (close == std::string::npos) num::raise(num::ErrorCode::InvalidProcedureCall);
  return body.substr(start, close + 1 - start);
}

// One pair: the code is the first four characters of its field, the value what
// stands before the object's "}". Blanks before either (an encoder's "code": "1200")
// are skipped, so the code is never cut short by one.
ServerCommand readPair(std::string& body, std::string_view decimalSeparator) {
  const std::string field = base::GetNextOrEmpty(body, ":");
  const std::string_view codeText = trimmedStart(field).substr(0, kCodeCharacters);
  const std::size_t objectEnd = body.find('}');
  if (objectEnd == std::string::npos) num::raise(num::ErrorCode::InvalidProcedureCall);
  const std::string_view valueText = trimmed(std::string_view(body).substr(0, objectEnd));
  ServerCommand command;
  command.code = num::toInteger(num::parseNumber(codeText, decimalSeparator));
  command.value = num::toSingle(num::parseNumber(valueText, decimalSeparator));
  return command;
}

ServerCommandList readPairs(std::string body, std::string_view decimalSeparator) {
  ServerCommandList list;
  for (std::string lead = base::GetNextOrEmpty(body, ":"); !lead.empty(); lead = base::GetNextOrEmpty(body, ":")) {
    const ServerCommand command = readPair(body, decimalSeparator);
    list.commands.push_back(command);
    if (command.code == kSlewCommand && command.value == 1.0f) list.slew = true;
  }
  return list;
}

void reportFailure(base::StatusSink& status, const std::string& description) {
  status.SetStatusText(2, kParserName + description);
}

// A value that cannot be encoded, or a write the link cannot queue (a reply too
// long for its request block), stops the reply: what it had queued is dropped, so
// that no part of it goes out later with some other exchange, and the link's
// message box comes once, not once for every write left.
void applyAsBatch(const ServerCommandList& list, ServerCommandTargets& targets) {
  base::WriteLog("Parse events FSX or later");
  for (const ServerCommand& command : list.commands) {
    simlink::LinkResult queued = targets.link.Result(simlink::IPC_OK);
    try {
      queued = targets.controlsWriter.BatchWrite(command.code, command.value);
    } catch (const num::RuntimeError&) {
      targets.link.DiscardQueuedRequests();
      throw;
    }
    if (!queued.ok()) {
      // One refused write stops the reply, so that a reply too long for the link's
      // block raises one Writing error box, not one for every command left. What
      // was queued before it still goes out.
      reportFailure(targets.status, queued.text());
      break;
    }
  }
  if (!targets.link.HasQueuedRequests()) return;
  // A batch that fails ends the program inside the link: one that comes back was sent.
  targets.link.MustSucceed(targets.link.BatchProcess());
}

void applyOneByOne(const ServerCommandList& list, ServerCommandTargets& targets) {
  base::WriteLog("Parse events FS9");
  if (list.slew) targets.controlsWriter.acSlew(1.0f);
  for (const ServerCommand& command : list.commands) {
    if (command.code >= kFirstAnalogCommand) {
      targets.functions.SetAnalogValues(static_cast<std::int16_t>(command.code - kFirstAnalogCommand), command.value);
    } else {
      targets.functions.SetToggleValues(command.code, command.value);
    }
  }
  if (list.slew) targets.controlsWriter.acSlew(0.0f);
}

void reportFailure(base::StatusSink& status, const num::RuntimeError& error) {
  reportFailure(status, error.description());
}

}  // namespace

std::optional<ServerCommandList> ReadServerCommands(std::string_view text, std::string_view decimalSeparator,
                                                    base::StatusSink& status, const base::LogSwitch* logSwitch) {
  try {
    const std::size_t open = positionOf(text, '[');
    const std::size_t close = positionOf(text, ']');
    if ((open == 0 && close == 0) || close == open + 1) return std::nullopt;
    status.SetStatusText(2, "Downloading...");
    if (logSwitch != nullptr) base::WriteLogIfEnabled(*logSwitch, std::string(text));
    return readPairs(listBody(text, decimalSeparator), decimalSeparator);
  } catch (const num::RuntimeError& error) {
    reportFailure(status, error);
    return std::nullopt;
  }
}

void ParseServerCommands(std::string_view text, ServerCommandTargets& targets) {
  const std::optional<ServerCommandList> list =
      ReadServerCommands(text, targets.decimalSeparator, targets.status, targets.logSwitch);
  if (!list) return;
  try {
    if (targets.simVersion > kLastDispatchSimVersion) {
      applyAsBatch(*list, targets);
    } else {
      applyOneByOne(*list, targets);
    }
  } catch (const num::RuntimeError& error) {
    reportFailure(targets.status, error);
  }
}

}  // namespace veltrim::tracking
