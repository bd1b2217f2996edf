/*
 * Writes the joined script text to disk and launches the interpreter on it, detached or waited
 * for, with both launches sharing one argument builder.
 */
#include "run/BatchScript.h"

#include "platform/Process.h"
#include "platform/TextFile.h"

namespace tarvik {

void SaveBatchScript(const std::string& path, const std::vector<std::string>& lines) {
  TextFileWriter file(path);
  file.Write(BatchScriptText(lines));
  file.Close();
}

namespace {
// Any negative lock leaves the script as the sole argument; lock 5 gives "--lock-fd=5" ahead of
// it.
std::vector<std::string> InterpreterArguments(const std::string& script, int lock) {
  if (lock < 0) return {script};
  return {"--lock-fd=" + std::to_string(lock), script};
}
}  // namespace

// The lock is passed twice, as text among the arguments and as the descriptor itself.
void StartBatchScript(const std::string& interpreter, const std::string& script, int lock) {
  StartDetached(interpreter, InterpreterArguments(script, lock), lock);
}

int RunBatchScriptToEnd(const std::string& interpreter, const std::string& script, int lock) {
  return RunAndWait(interpreter, InterpreterArguments(script, lock), lock);
}

std::string InterpreterBesideProgram() { return BesideProgram(kInterpreterName); }

}  // namespace tarvik
