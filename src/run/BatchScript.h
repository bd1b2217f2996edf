// The batch script that joins every header file with its body: saving it, and starting
// our own interpreter on it. Its lines are made in platform/BatchLines.h.
#pragma once
#include <string>
#include <vector>

#include "core/FileNames.h"
#include "platform/BatchLines.h"

namespace tarvik {

// The interpreter's program name; it is installed beside the programs that start it.
inline constexpr const char* kInterpreterName = "tarvik-batch";

// Saves the lines, each ended by CR LF; raises IoError.
void SaveBatchScript(const std::string& path, const std::vector<std::string>& lines);

// Starts `interpreter` on the script as a separate process that the program never waits
// for. `lock`, when not -1, is the descriptor of the output directory's lock
// (DirectoryLock), which the interpreter carries on to the end of its join. Raises
// ProcessError when it cannot be started.
void StartBatchScript(const std::string& interpreter, const std::string& script, int lock = -1);

// Runs `interpreter` on the script and waits for it; returns its exit status (0: every
// line done). Raises ProcessError when it cannot be started.
int RunBatchScriptToEnd(const std::string& interpreter, const std::string& script, int lock = -1);

// The interpreter that stands beside the running program.
std::string InterpreterBesideProgram();

}  // namespace tarvik
