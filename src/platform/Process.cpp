/*
 * Starts other programs and works out how many worker threads the process can afford. RunAndWait
 * and StartDetached start theirs through Spawn; RunProgram sets up its own pipes, standard input
 * and signals, reads both streams to their end and only then waits. RunTool judges that result and
 * turns a failure or an unknown warning into ProcessError. DefaultThreads bounds AvailableCores by
 * UsableMemory, where 0 stands for "no limit known", so a limit already used up is carried as 1.
 */
#include "platform/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <string>

// POSIX leaves this declaration to the program. Passing it on gives the child this process's
// environment.
extern char** environ;

namespace tarvik {
namespace {

// argv for posix_spawn: the program, then the arguments, then a null.
std::vector<char*> ArgumentVector(const std::string& program, const std::vector<std::string>& args) {
  // Holds pointers into program and args, not copies: both must outlive the vector and stay
  // unchanged until the spawn.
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

// A pipe whose ends close themselves.
struct Pipe {
  int Fd[2] = {-1, -1};
  Pipe() {
    // Close-on-exec keeps these descriptors out of started programs, which get only the dup2
    // copies. A stray copy of a write end would keep Drain from seeing the end of the stream.
    if (pipe2(Fd, O_CLOEXEC) != 0) Fd[0] = Fd[1] = -1;
  }
  ~Pipe() {
    for (int f : Fd)
      if (f >= 0) close(f);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  bool ok() const { return Fd[0] >= 0; }
  void CloseWriteEnd() {
    close(Fd[1]);
    // Keeps the destructor from closing the number again, which may belong to another file by
    // then.
    Fd[1] = -1;
  }
};

// Reads both pipes until the program has closed them, so that neither can fill and stall it.
void Drain(int outFd, int errFd, std::string& output, std::string& errors) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&output, &errors};
  int open = 2;
  char buffer[65536];
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (size_t i = 0; i < 2; ++i) {
      // Any event counts, not just POLLIN: poll also reports a hang-up, and the read then returns
      // 0, which ends that stream. An interrupted read leaves the stream open for the next round.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        fds[i].fd = -1;  // poll skips negative descriptors
        --open;
      }
    }
  }
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

int RunAndWait(const std::string& program, const std::vector<std::string>& args, int keep) {
  std::vector<char*> argv = ArgumentVector(program, args);
  pid_t pid = 0;
  // The spawn functions return the error number, so the message is made from err and not from
  // errno.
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
    // A session of its own takes the program off the controlling terminal, so an interrupt typed
    // there does not reach it.
    setsid();
    pid_t pid = 0;
    // The exit status is all that tells the parent whether the spawn worked. _exit leaves out the
    // exit handlers and buffered output copied from the parent.
    _exit(Spawn(pid, program, argv, keep) == 0 ? 0 : 127);
  }
  const int status = WaitFor(program, child);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw ProcessError(program, "cannot be started");
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workDir) {
  Pipe out, err;
  if (!out.ok() || !err.ok())
    throw ProcessError(program, std::string("cannot make a pipe: ") + std::strerror(errno));

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out.Fd[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err.Fd[1], STDERR_FILENO);
  if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
  // The tool starts with the default handling of the signals a front end may have caught.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, none;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int s : {SIGPIPE, SIGINT, SIGTERM}) sigaddset(&defaults, s);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  // Without these flags the two sets would have no effect. They are needed because ignored and
  // blocked signals stay so across exec; only caught ones are reset.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> argv = ArgumentVector(program, args);
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (started != 0) throw ProcessError(program, std::string("cannot be started: ") + std::strerror(started));

  // The pipes end only when the last write end is closed, so with these still open Drain would
  // wait forever.
  out.CloseWriteEnd();
  err.CloseWriteEnd();
  ProgramResult result;
  // Reading comes before waiting: a program blocked on a full pipe would never exit.
  Drain(out.Fd[0], err.Fd[0], result.Output, result.Errors);
  const int status = WaitFor(program, pid);
  if (WIFEXITED(status))
    result.Status = WEXITSTATUS(status);
  else
    result.Signal = WTERMSIG(status);
  return result;
}

namespace {

// The lines of `errors` that `known` does not accept, trimmed; empty when there are none.
std::string UnknownWarnings(const std::string& errors, const KnownWarning& known) {
  std::string unknown;
  for (size_t at = 0; at < errors.size();) {
    size_t end = errors.find('\n', at);
    if (end == std::string::npos) end = errors.size();
    const std::string line = Trimmed(errors.substr(at, end - at));
    // An empty `known` accepts nothing. With "a\n\nb" and a `known` that accepts "a", the result
    // is "b".
    if (!line.empty() && !(known && known(line))) unknown += (unknown.empty() ? "" : "\n") + line;
    at = end + 1;
  }
  return unknown;
}

}  // namespace

ProgramResult RunTool(const std::string& program, const std::vector<std::string>& args,
                      const std::string& workDir, const KnownWarning& known) {
  ProgramResult result = RunProgram(program, args, workDir);
  if (result.Status == 0 && result.Signal == 0) {
    const std::string warnings = UnknownWarnings(result.Errors, known);
    // The accepted lines are still in Errors for the caller to report.
    if (warnings.empty()) return result;
    throw ProcessError(program, warnings + " (exited with status 0, but a warning is taken as a failure)");
  }
  std::string message = Trimmed(result.Errors);
  if (message.empty()) message = Trimmed(result.Output);
  // The signal is tested first because Status stays 0 for a killed program.
  const std::string ending = result.Signal != 0 ? "ended by signal " + std::to_string(result.Signal)
                                                : "exited with status " + std::to_string(result.Status);
  throw ProcessError(program, message.empty() ? ending : message + " (" + ending + ")");
}

std::string BesideProgram(const std::string& fileName) {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return fileName;
  const std::string path(self, static_cast<size_t>(n));
  // Keeps the path through its last slash: "/opt/bin/app" and "tool" give "/opt/bin/tool".
  return path.substr(0, path.find_last_of('/') + 1) + fileName;
}

int AvailableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // The affinity mask reflects cores this process is barred from; the count of online cores below
  // does not and serves only when the mask cannot be read.
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 1 ? static_cast<int>(online) : 1;
}

namespace {

// A number of bytes read from the first line of a file ("max" or unreadable: 0).
uint64_t BytesIn(const std::string& path) {
  std::ifstream file(path);
  uint64_t value = 0;
  return file >> value ? value : 0;
}

// A field of /proc/self/status or /proc/meminfo, in kB there, as bytes (0 when missing).
uint64_t ProcField(const std::string& path, const std::string& field) {
  // The colon makes the whole field name match. In "VmSize:  2048 kB" strtoull skips the blanks
  // and stops at the unit; the shift by 10 gives 2097152.
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line))
    if (line.rfind(field + ":", 0) == 0)
      return std::strtoull(line.c_str() + field.size() + 1, nullptr, 10) << 10;
  return 0;
}

// Takes 0 as unknown, not as smallest: Least(0, 5) is 5, and only two unknowns give 0.
uint64_t Least(uint64_t a, uint64_t b) { return a == 0 ? b : b == 0 ? a : std::min(a, b); }

}  // namespace

uint64_t UsableMemory() {
  uint64_t usable = 0;
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    const uint64_t mapped = ProcField("/proc/self/status", "VmSize");
    // The limit covers all mapped address space, so what is mapped comes off. The result is 1 when
    // nothing is left, since 0 would lift the limit.
    usable = limit.rlim_cur > mapped ? limit.rlim_cur - mapped : 1;
  }
  // A control group's limit (version 2), less what the group uses already.
  if (const uint64_t max = BytesIn("/sys/fs/cgroup/memory.max"); max != 0) {
    const uint64_t current = BytesIn("/sys/fs/cgroup/memory.current");
    usable = Least(usable, max > current ? max - current : 1);
  }
  return Least(usable, ProcField("/proc/meminfo", "MemAvailable"));
}

int ThreadsThatFit(int wanted) {
  const uint64_t usable = UsableMemory();
  if (usable == 0) return std::max(1, wanted);
  // The comparison keeps the unsigned subtraction from wrapping. With 600 MiB usable, (600 - 128)
  // / 80 gives 5 threads, so 8 wanted become 5; with 200 MiB it gives 0, which the clamp raises to
  // 1.
  const uint64_t fit = usable > kBaseMemory ? (usable - kBaseMemory) / kThreadMemory : 0;
  return static_cast<int>(std::clamp<uint64_t>(fit, 1, static_cast<uint64_t>(std::max(1, wanted))));
}

// Memory is read anew at each call, so the number can differ between calls.
int DefaultThreads() { return ThreadsThatFit(AvailableCores()); }

}  // namespace tarvik
