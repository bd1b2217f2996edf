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

// Spawns `program`; `keep`, when not -1, is passed on open (a dup2 onto itself clears
// close-on-exec in the new program).
int Spawn(pid_t& pid, const std::string& program, std::vector<char*>& argv, int keep) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (keep >= 0) posix_spawn_file_actions_adddup2(&actions, keep, keep);
  const int err = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return err;
}

}  // namespace

int RunAndWait(const std::string& program, const std::vector<std::string>& args, int keep) {
  std::vector<char*> argv = ArgumentVector(program, args);
  pid_t pid = 0;
  if (const int err = Spawn(pid, program, argv, keep); err != 0)
    throw ProcessError(program, std::strerror(err));
  const int status = WaitFor(program, pid);
  if (!WIFEXITED(status)) throw ProcessError(program, "ended without an exit status");
  return WEXITSTATUS(status);
}

void StartDetached(const std::string& program, const std::vector<std::string>& args, int keep) {
  std::vector<char*> argv = ArgumentVector(program, args);
  const pid_t child = fork();
  if (child < 0) throw ProcessError(program, std::strerror(errno));
  if (child == 0) {
    setsid();
    pid_t pid = 0;
    _exit(Spawn(pid, program, argv, keep) == 0 ? 0 : 127);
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
