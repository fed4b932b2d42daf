#pragma once
// What veltrim-sim-win reaches of the system around it. The tests and scripts
// give it paths in Unix form ("/tmp/x/journal.txt"): under Wine these become
// Windows paths through Wine's own mapping of the Unix file system, so they work
// whatever drives the prefix has. The Unix process that started it (its parent,
// "--parent PID") is watched under /proc, which Wine shows the same way.
#include <string>
#include <vector>

namespace veltrim::sim {

// path (UTF-8) as a Windows path: one in Unix form through Wine's
// wine_get_dos_file_name where Wine is there; any other as it stands.
std::wstring WindowsPath(const std::string& path);

// True while the Unix process pid exists (false where no /proc can be seen).
bool UnixProcessRunning(long pid);

// The program's command line as UTF-8 words (argv of main is in the ANSI code
// page, which cannot hold every path).
std::vector<std::string> CommandLineWords();

// The environment variable name (UTF-8); empty when it is not set.
std::string EnvironmentVariable(const char* name);

// "error N (the system's text)" for a Win32 error code.
std::string SystemErrorText(unsigned long code);

}  // namespace veltrim::sim
