#include "platform/Process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

extern char** environ;

namespace tarvik {
namespace {

// argv for posix_spawn: the program, then the arguments, then a null.
std::vector<char*> ArgumentVector(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// The wait status of `pid`, waiting through interruptions.
int WaitFor(const std::string& program, pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) throw ProcessError(program, std::strerror(errno));
  return status;
}

}  // namespace

int RunAndWait(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv = ArgumentVector(program, args);
  pid_t pid = 0;
  if (const int err = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ); err != 0)
    throw ProcessError(program, std::strerror(err));
  const int status = WaitFor(program, pid);
  if (!WIFEXITED(status)) throw ProcessError(program, "ended without an exit status");
  return WEXITSTATUS(status);
}

void StartDetached(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv = ArgumentVector(program, args);
  const pid_t child = fork();
  if (child < 0) throw ProcessError(program, std::strerror(errno));
  if (child == 0) {
    setsid();
    pid_t pid = 0;
    _exit(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0 ? 0 : 127);
  }
  const int status = WaitFor(program, child);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw ProcessError(program, "cannot be started");
}

std::string BesideProgram(const std::string& fileName) {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return fileName;
  const std::string path(self, static_cast<size_t>(n));
  return path.substr(0, path.find_last_of('/') + 1) + fileName;
}

}  // namespace tarvik
