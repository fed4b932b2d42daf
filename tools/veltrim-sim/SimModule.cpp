/*
 * SimModule answers link messages and control command lines over one shared OffsetMemory.
 * onRequest checks the fault state in a fixed order (timeout, pending refusals, foreign message,
 * baddata) before it serves the client's block through ServeRequestBlock. execute splits off a
 * verb and sends edits through ParseEdit, reads through offsetAndSize and the memory, and faults
 * through setFault, which also tells the transport to drop or refuse clients.
 */
#include "SimModule.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "RequestBlock.h"
#include "Scenario.h"

namespace veltrim::sim {
namespace {

// Unlike the scenario parser, '\r' counts as a blank here, and text is emptied when only blanks
// remain.
std::string_view nextWord(std::string_view& text) {
  const auto start = text.find_first_not_of(" \t\r");
  if (start == std::string_view::npos) {
    text = {};
    return {};
  }
  text.remove_prefix(start);
  const auto end = text.find_first_of(" \t\r");
  const std::string_view word = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view() : text.substr(end);
  return word;
}

std::string error(std::string_view text) { return "error " + std::string(text); }

// "OFFSET SIZE" with a size of 1 to limit bytes inside the memory.
bool offsetAndSize(std::string_view& arguments, std::size_t limit, std::uint32_t& offset, std::size_t& size) {
  const auto parsedOffset = ParseNumber(nextWord(arguments));
  const auto parsedSize = ParseNumber(nextWord(arguments));
  if (!parsedOffset || !parsedSize || *parsedSize == 0 || *parsedSize > limit ||
      !OffsetMemory::fits(*parsedOffset, *parsedSize)) {
    return false;
  }
  offset = static_cast<std::uint32_t>(*parsedOffset);
  size = static_cast<std::size_t>(*parsedSize);
  return true;
}

}  // namespace

ModuleAnswer SimModule::onRequest(std::uint32_t message, const BlockLookup& lookup) {
  // Under timeout every message, even a foreign one, is ignored.
  if (fault_ == Fault::Timeout) return {Disposition::Ignore, 0};
  // Each message uses up one refusal, foreign ones included: after "fault refuse 2" the first two
  // messages are dropped and the third is served.
  if (sendsToRefuse_ > 0) {
    --sendsToRefuse_;
    return {Disposition::Drop, 0};
  }
  // Any other message is not ours: answered 0, as a window does by default.
  if (message != ipcMessage_) return {Disposition::Reply, 0};
  // Answered, but not with 1, and the block left as it came.
  if (fault_ == Fault::BadData) return {Disposition::Reply, kBadDataReply};
  const ClientBlock block = lookup();
  // Without a block to read the answer is 0.
  if (block.data == nullptr) return {Disposition::Reply, 0};
  return {Disposition::Reply, ServeRequestBlock(memory_, block.data, block.size) ? 1u : 0u};
}

// All fault state is reset first, including the transport's refusal, so each command replaces the
// last fault, and an unknown kind or a bad count leaves no fault active.
std::string SimModule::setFault(std::string_view arguments) {
  const std::string_view kind = nextWord(arguments);
  fault_ = Fault::None;
  sendsToRefuse_ = 0;
  transport_.refuseClients(false);
  if (kind == "none") return "ok";
  if (kind == "timeout") {
    fault_ = Fault::Timeout;
    return "ok";
  }
  if (kind == "drop") {
    fault_ = Fault::Drop;
    // Clients already connected are dropped, and new ones are refused until the next fault command
    // resets it.
    transport_.dropClients();
    transport_.refuseClients(true);
    return "ok";
  }
  if (kind == "baddata") {
    fault_ = Fault::BadData;
    return "ok";
  }
  if (kind == "refuse") {
    const auto count = ParseNumber(nextWord(arguments));
    if (!count) return error("fault refuse needs a count");
    sendsToRefuse_ = *count;
    return "ok";
  }
  return error("unknown fault (none, timeout, drop, refuse N, baddata): " + std::string(kind));
}

std::string SimModule::execute(std::string_view command) {
  std::string_view arguments = command;
  const std::string_view verb = nextWord(arguments);
  std::string problem;
  if (verb == "ping") return "ok";
  // "set" passes the rest as a scenario line; the other two put their kind word after the offset,
  // so "setbytes 0x10 01 FF" becomes "0x10 bytes 01 FF".
  if (verb == "set" || verb == "setbytes" || verb == "setstring") {
    std::string line;
    if (verb == "set") {
      line = std::string(arguments);
    } else {
      const std::string_view offset = nextWord(arguments);
      line = std::string(offset) + (verb == "setbytes" ? " bytes " : " string ") + std::string(arguments);
    }
    const std::optional<MemoryEdit> edit = ParseEdit(line, problem);
    // Nothing with no problem means the rest was blank or a comment, e.g. "set # x".
    if (!edit) return error(problem.empty() ? "nothing to set" : problem);
    memory_.store(edit->offset, edit->bytes.data(), edit->bytes.size());
    return "ok";
  }
  if (verb == "get" || verb == "getreal" || verb == "getbytes") {
    std::uint32_t offset = 0;
    std::size_t size = 0;
    // getbytes may read the whole memory; get and getreal read at most 8 bytes.
    if (!offsetAndSize(arguments, verb == "getbytes" ? OffsetMemory::kSize : 8, offset, size)) {
      return error("expected OFFSET SIZE inside the memory");
    }
    std::vector<std::uint8_t> bytes(size);
    memory_.load(offset, bytes.data(), size);
    if (verb == "getbytes") return "ok " + HexText(bytes.data(), size);
    if (verb == "get") {
      if (size != 1 && size != 2 && size != 4 && size != 8) return error("size must be 1, 2, 4 or 8");
      std::uint64_t value = 0;
      // Bytes are put together low first and read as unsigned, e.g. FF FF at size 2 gives 65535,
      // and a stored -1 comes back as that.
      for (std::size_t i = 0; i < size; ++i) value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
      return "ok " + std::to_string(value);
    }
    char text[64];
    // 17 and 9 significant digits give back the exact double and float bits when the text is
    // parsed again.
    if (size == 8) {
      double value = 0;
      std::memcpy(&value, bytes.data(), 8);
      std::snprintf(text, sizeof text, "ok %.17g", value);
    } else if (size == 4) {
      float value = 0;
      std::memcpy(&value, bytes.data(), 4);
      std::snprintf(text, sizeof text, "ok %.9g", static_cast<double>(value));
    } else {
      return error("size must be 4 or 8");
    }
    return text;
  }
  if (verb == "load") {
    // The path is the rest of the line, trimmed but free to contain blanks, with a trailing '\r'
    // dropped.
    const auto start = arguments.find_first_not_of(" \t");
    const auto end = arguments.find_last_not_of(" \t\r");
    if (start == std::string_view::npos) return error("load needs a file");
    const std::string path(arguments.substr(start, end - start + 1));
    return LoadScenario(path, memory_, problem) ? "ok" : error(problem);
  }
  if (verb == "fault") return setFault(arguments);
  if (verb == "quit") {
    // The transport is asked to stop, and the command still answers "ok".
    transport_.requestStop();
    return "ok";
  }
  return error("unknown command: " + std::string(verb));
}

}  // namespace veltrim::sim
