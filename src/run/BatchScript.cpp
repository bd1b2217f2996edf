#include "run/BatchScript.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

#include "platform/TextFile.h"

extern char** environ;

namespace tarvik {
namespace {
bool IsDrivePath(const std::string& p) {
  return p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}
}  // namespace

std::vector<std::string> BatchScriptHead(const std::string& savePath) {
  if (IsDrivePath(savePath)) {
    if (savePath.size() == 2) return {savePath, "cd \\"};
    return {savePath.substr(0, 2), "cd " + savePath};
  }
  return {"cd " + savePath};
}

void SaveBatchScript(const std::string& path, const std::vector<std::string>& lines) {
  TextFileWriter file(path);
  for (const std::string& line : lines) {
    file.Write(line);
    file.Write("\r\n");
  }
  file.Close();
}

int StartBatchScript(const std::string& interpreter, const std::string& script, bool wait) {
  char* argv[] = {const_cast<char*>(interpreter.c_str()), const_cast<char*>(script.c_str()), nullptr};
  if (wait) {
    pid_t pid = 0;
    if (posix_spawn(&pid, interpreter.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
      if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Detached: a short-lived child starts the interpreter and exits at once, so the
  // interpreter is adopted by init and never waited for by the program.
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    setsid();
    pid_t pid = 0;
    _exit(posix_spawn(&pid, interpreter.c_str(), nullptr, nullptr, argv, environ) == 0 ? 0 : 127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

std::string InterpreterBesideProgram() {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "tarvik-batch";
  std::string path(self, static_cast<size_t>(n));
  return path.substr(0, path.find_last_of('/') + 1) + "tarvik-batch";
}

}  // namespace tarvik
