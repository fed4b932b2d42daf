#pragma once
// The main of every tool: the command line read into the tool's options (a bad
// one ends the tool with its error and the usage, exit status 2), the usage for
// "--help" (0), then the tool's run, whose exception ends the tool with "NAME:
// what" and the tool's failure status. Standard headers only.
#include <functional>
#include <string>

namespace veltrim::tools {

struct ToolProgram {
  const char* name;   // the first word of its complaints: "veltrim-sim: ..."
  const char* usage;  // printed for "--help" and after a bad command line
  int failureStatus;  // the exit status when its run throws
};

// The error and the usage on standard error; the exit status 2.
int RefuseCommandLine(const ToolProgram& program, const std::string& error);
// The usage on standard output; the exit status 0.
int ShowUsage(const ToolProgram& program);
// run's exit status, or failureStatus when it throws.
int RunGuarded(const ToolProgram& program, const std::function<int()>& run);

// Options has a "help" field; parse gives false with error for a bad command line.
template <typename Options, typename Run>
int ToolMain(const ToolProgram& program, int argc, char** argv, bool (*parse)(int, char**, Options&, std::string&),
             Run run) {
  Options options;
  std::string error;
  if (!parse(argc, argv, options, error)) return RefuseCommandLine(program, error);
  if (options.help) return ShowUsage(program);
  return RunGuarded(program, [&] { return run(options); });
}

}  // namespace veltrim::tools
