// The batch script that joins every header file with its body: its lines, saving it,
// and starting our own interpreter on it.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

namespace tarvik {

// The script's first lines, which make the output directory current. A drive-letter
// directory ("D:", "D:\fonts") gets a drive line and a cd line; any other path only
// the cd line, since it has no drive.
std::vector<std::string> BatchScriptHead(const std::string& savePath);

// Saves the lines, each ended by CR LF; raises IoError.
void SaveBatchScript(const std::string& path, const std::vector<std::string>& lines);

// Starts `interpreter` on the script as a separate process. With `wait` false the
// program does not wait for it (nor leaves a zombie behind); with `wait` true it
// returns the interpreter's exit status. Returns -1 when it could not be started.
int StartBatchScript(const std::string& interpreter, const std::string& script, bool wait);

// The interpreter that stands beside the running program.
std::string InterpreterBesideProgram();

}  // namespace tarvik
