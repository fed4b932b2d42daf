/*
 * Each call recomputes the path from ProgramFolder, so a folder set through SetProgramFolder takes
 * effect for the next entry.
 */
#include "base/Log.h"

#include <unistd.h>

#include <cstdio>

#include "base/ProgramFolder.h"

namespace veltrim::base {

std::string LogFilePath() { return ProgramFolder() + "/log.txt"; }

void WriteLog(const std::string& text) {
  // Binary append mode writes the CR LF unchanged and always adds at the end.
  std::FILE* log = std::fopen(LogFilePath().c_str(), "ab");
  if (log == nullptr) return;
  const std::string entry = text + "\r\n";
  std::fwrite(entry.data(), 1, entry.size(), log);
  std::fclose(log);
}

void WriteLogIfEnabled(const LogSwitch& logSwitch, const std::string& text) {
  if (logSwitch.On()) WriteLog(text);
}

void DeleteLog() { unlink(LogFilePath().c_str()); }  // a file only, never a folder of that name

}  // namespace veltrim::base
