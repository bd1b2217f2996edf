// The batch script that joins every header file with its body: its lines, saving it,
// and starting our own interpreter on it.
#pragma once
#include <string>
#include <vector>

namespace tarvik {

// The interpreter's program name; it is installed beside the programs that start it.
inline constexpr const char* kInterpreterName = "tarvik-batch";

// The script's file name in the output directory.
inline constexpr const char* kScriptName = "a.bat";

// The script's first lines, which make the output directory current. A drive-letter
// directory ("D:", "D:\fonts") gets a drive line and a cd line; any other path only
// the cd line, since it has no drive. A path holding a control character (a line break
// would end the line) gets none: the interpreter acts in the script's own directory anyway.
std::vector<std::string> BatchScriptHead(const std::string& savePath);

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
