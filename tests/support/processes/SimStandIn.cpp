#include "support/processes/SimStandIn.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "ControlClient.h"
#include "TestPaths.h"

namespace veltrim::test {
namespace {

constexpr int kCommandTimeoutMs = 5000;
constexpr auto kQuitBound = std::chrono::seconds(5);

// Eight upper-case digits: 255 gives "0x000000FF".
std::string hex32(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// At least four digits: 16 gives "0x0010"; wider offsets keep all their digits.
std::string offsetText(std::uint32_t offset) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", offset);
  return text;
}

// Gives -1 for a character that is not a hex digit.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

SimStandIn::SimStandIn(SimStandInOptions options) {
  if (options.secondModule) {
    ownFolder_.emplace();
  } else {
    runtime_.emplace();
  }
  controlPath_ = runtimeFolder() + "/veltrim-sim.control";
  journalPath_ = runtimeFolder() + "/journal.txt";
  readyPath_ = runtimeFolder() + "/ready";
  logPath_ = runtimeFolder() + "/veltrim-sim.log";
  try {
    // A stand-in given as another program is that program, relay or not.
    if (options.throughRelay && options.command.empty()) {
      if (!WineSession::Available(options.wineArch)) {
        throw std::runtime_error("the relay needs Wine programs in the build and Xvfb (and wine32 for a 32-bit one)");
      }
      // Kept in wine_ so that the relay started after the ready file runs in the same session.
      wine_ = std::make_unique<WineSession>(options.wineArch);
      options.command = WineSession::Command(wine_->program("veltrim-sim-win"), {});
    }
    start(options);
    process_.waitForReadyFile(readyPath_);
    if (wine_) relay_ = std::make_unique<RelayProcess>(*wine_);
  } catch (...) {
    stop();  // the destructor of a half-made object does not run
    throw;
  }
}

SimStandIn::~SimStandIn() {
  relay_.reset();
  stop();
}

int SimStandIn::stop() {
  // The Windows build names its control port in a file where veltrim-sim has its
  // socket. Under Wine a SIGTERM ends it at once, leaving its files behind: it is
  // asked to quit, and only killed if it does not.
  struct stat control {};
  if (process_.running() && stat(controlPath_.c_str(), &control) == 0 && S_ISREG(control.st_mode)) {
    std::string error;
    // If the command cannot be sent, or the program is still running after kQuitBound,
    // process_.stop() below ends it.
    if (sim::SendControlCommand(controlPath_, "quit", kCommandTimeoutMs, error)) {
      const auto deadline = std::chrono::steady_clock::now() + kQuitBound;
      while (process_.running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
  }
  return process_.stop();
}

bool RelayWanted() {
  const char* module = std::getenv("VELTRIM_TEST_MODULE");
  return module != nullptr && std::string_view(module) == "relay";
}

void SimStandIn::start(const SimStandInOptions& options) {
  std::vector<std::string> arguments = options.command;
  if (arguments.empty()) arguments.push_back(kSimStandInPath);
  arguments.insert(arguments.end(), {"--mode", options.mode, "--control", controlPath_, "--journal", journalPath_,
                                     "--ready-file", readyPath_, "--parent", std::to_string(getpid())});
  if (options.sim) arguments.insert(arguments.end(), {"--sim", std::to_string(*options.sim)});
  if (options.simWord) arguments.insert(arguments.end(), {"--sim-word", hex32(*options.simWord)});
  if (options.moduleVersion) arguments.insert(arguments.end(), {"--module-version", hex32(*options.moduleVersion)});
  if (!options.scenario.empty()) {
    // A bare name is looked up in kScenarioDir ("climb" becomes kScenarioDir + "/climb"); anything
    // with a slash is passed as it is.
    const bool bareName = options.scenario.find('/') == std::string::npos;
    arguments.insert(arguments.end(),
                     {"--scenario", bareName ? std::string(kScenarioDir) + "/" + options.scenario : options.scenario});
  }
  // Extra arguments come last.
  arguments.insert(arguments.end(), options.extraArguments.begin(), options.extraArguments.end());
  process_.start(std::move(arguments), logPath_, false);
}

// The reply must start with "ok"; the value is what follows its first three characters, so "ok 42"
// gives "42" and a bare "ok" gives empty text.
std::string SimStandIn::command(std::string_view line) {
  std::string error;
  const auto answer = sim::SendControlCommand(controlPath_, line, kCommandTimeoutMs, error);
  if (!answer) throw std::runtime_error("veltrim-sim control: " + error);
  if (answer->rfind("ok", 0) != 0) {
    throw std::runtime_error("veltrim-sim refused \"" + std::string(line) + "\": " + *answer);
  }
  return answer->size() > 3 ? answer->substr(3) : std::string();
}

void SimStandIn::set(std::uint32_t offset, int size, std::int64_t value) {
  // set(0x2B8, 4, 7) sends "set 0x02B8 4 7".
  command("set " + offsetText(offset) + " " + std::to_string(size) + " " + std::to_string(value));
}

void SimStandIn::setReal(std::uint32_t offset, int size, double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", value);
  std::string real = text;
  // "%.17g" prints 3.0 as "3", so ".0" is added to mark it a real; "nan" and "inf" hold an 'n' and
  // are left as they are.
  if (real.find_first_of(".eEn") == std::string::npos) real += ".0";  // keep it a real
  command("set " + offsetText(offset) + " " + std::to_string(size) + " " + real);
}

void SimStandIn::setBytes(std::uint32_t offset, const std::vector<std::uint8_t>& bytes) {
  std::string line = "setbytes " + offsetText(offset);
  char text[4];
  for (const std::uint8_t byte : bytes) {
    // Each byte becomes a space and two upper-case digits: {0x01, 0xAB} at 0x10 sends "setbytes
    // 0x0010 01 AB".
    std::snprintf(text, sizeof text, " %02X", byte);
    line += text;
  }
  command(line);
}

void SimStandIn::setString(std::uint32_t offset, std::string_view text) {
  command("setstring " + offsetText(offset) + " " + std::string(text));
}

std::uint64_t SimStandIn::get(std::uint32_t offset, int size) {
  // std::stoull throws when the value after "ok" is not a number.
  return std::stoull(command("get " + offsetText(offset) + " " + std::to_string(size)));
}

double SimStandIn::getReal(std::uint32_t offset, int size) {
  return std::stod(command("getreal " + offsetText(offset) + " " + std::to_string(size)));
}

std::vector<std::uint8_t> SimStandIn::getBytes(std::uint32_t offset, std::size_t count) {
  std::istringstream words(command("getbytes " + offsetText(offset) + " " + std::to_string(count)));
  std::vector<std::uint8_t> bytes;
  // Each space-separated word of the reply is read as one hex byte.
  for (std::string word; words >> word;) bytes.push_back(static_cast<std::uint8_t>(std::stoul(word, nullptr, 16)));
  return bytes;
}

void SimStandIn::fault(std::string_view kind) { command("fault " + std::string(kind)); }

std::vector<JournalEntry> SimStandIn::journal() const {
  std::ifstream file(journalPath_);
  std::vector<JournalEntry> entries;
  for (std::string line; std::getline(file, line);) {
    std::istringstream fields(line);
    std::string offset;
    std::string hex;
    JournalEntry entry;
    // Each line is "offset size hexbytes"; a line without all three fields is skipped.
    if (!(fields >> offset >> entry.size >> hex)) continue;
    // Base 16 accepts the "0x" prefix: "0x0010 2 01AB" gives offset 16, size 2 and bytes {0x01,
    // 0xAB}.
    entry.offset = static_cast<std::uint32_t>(std::stoul(offset, nullptr, 16));
    // Digits are taken in pairs, so an odd last digit is left out.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
      entry.bytes.push_back(static_cast<std::uint8_t>(hexDigit(hex[i]) * 16 + hexDigit(hex[i + 1])));
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

void SimStandIn::clearJournal() {
  // The stand-in appends (O_APPEND), so emptying the file under it is safe.
  if (truncate(journalPath_.c_str(), 0) != 0) throw std::runtime_error("cannot empty the journal");
}

}  // namespace veltrim::test
