#pragma once
// The log "log.txt" in the program folder: one line per entry, the text exactly
// as given followed by CR LF. The file is opened, appended to and closed for
// every entry, so no handle stays open between entries.
#include <cstdint>
#include <string>

namespace veltrim::base {

// The "Enable Logging" switch: logging is on while it is above 0. Starts off.
// The application owns it; the main window's check box sets it.
class LogSwitch {
 public:
  void SetLoggingEnabled(bool on) { LoggingEnabled = on ? 1 : 0; }
  bool On() const { return LoggingEnabled > 0; }

 private:
  std::int16_t LoggingEnabled = 0;
};

// The log's path: the program folder + "/log.txt".
std::string LogFilePath();

// Appends text as one entry. A log that cannot be opened or written loses the
// entry and nothing else happens: logging must never stop the program.
void WriteLog(const std::string& text);

// As WriteLog, only while the switch is on.
void WriteLogIfEnabled(const LogSwitch& logSwitch, const std::string& text);

// Removes the log so that it holds one run only; a missing file is fine.
void DeleteLog();

}  // namespace veltrim::base
