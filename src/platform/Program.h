// Runs an outside program (bdftopcf, mkfontdir, fonttosfnt, fc-cache ...) and waits for it.
// The program is found on PATH and started with an argument vector, never through a shell.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvik {

// An outside program failed: it could not be started, was killed, or exited with a
// status other than 0. Names the program and what it said.
class ToolError : public std::runtime_error {
 public:
  ToolError(std::string tool, std::string message);
  const std::string& Tool() const { return tool_; }
  const std::string& Message() const { return message_; }

 private:
  std::string tool_;
  std::string message_;
};

struct ProgramResult {
  int status = 0;       // the exit status, when the program exited
  int signal = 0;       // the signal that ended it, or 0 when it exited
  std::string output;   // everything written on standard output
  std::string errors;   // everything written on standard error
};

// Runs argv[0] with the arguments that follow, standard input from /dev/null, in
// `workDir` when it is not empty, and waits for it. Raises ToolError when the program
// cannot be started; any status comes back as it is.
ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& workDir = {});

// Runs the program as above and raises ToolError unless it exited with status 0. The
// message is what the program wrote on standard error, or its status when it wrote nothing.
ProgramResult RunTool(const std::vector<std::string>& argv, const std::string& workDir = {});

}  // namespace tarvik
