/*
 * Runs a command line given as one vector, program first, and collects its output and how it
 * ended. RunProgram spawns it with two pipes in place of standard output and standard error, reads
 * them to their end and then reaps it. RunTool turns an unsuccessful end into a ToolError whose
 * text comes from that captured output. Both block until the program is done, with no time limit.
 */
#include "platform/Program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace tarvik {
namespace {

// A pipe whose ends close themselves.
struct Pipe {
  int fd[2] = {-1, -1};
  Pipe() {
    // Both ends at -1 mark a failed pipe for ok() and give the destructor nothing to close.
    if (pipe2(fd, O_CLOEXEC) != 0) fd[0] = fd[1] = -1;
  }
  ~Pipe() {
    for (int f : fd)
      if (f >= 0) close(f);
  }
  bool ok() const { return fd[0] >= 0; }
  void CloseWriteEnd() {
    close(fd[1]);
    fd[1] = -1;
  }
};

// Reads both pipes until the program has closed them, so that neither can fill and stall it.
void Drain(int outFd, int errFd, std::string& output, std::string& errors) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&output, &errors};
  // Counts the pipes still being read; one drops out at end of file or on a read error other than
  // EINTR.
  int open = 2;
  char buffer[65536];
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (int i = 0; i < 2; ++i) {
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

// The base class is built first, so `tool` and `message` are joined before they are moved into the
// members.
ToolError::ToolError(std::string tool, std::string message)
    : std::runtime_error(tool + ": " + message), tool_(std::move(tool)), message_(std::move(message)) {}

ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& workDir) {
  // argv[0] is read next, so an empty vector has to stop here.
  if (argv.empty()) throw ToolError("(none)", "no program named");
  const std::string& tool = argv[0];
  Pipe out, err;
  if (!out.ok() || !err.ok()) throw ToolError(tool, std::string("cannot make a pipe: ") + std::strerror(errno));

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The copies at 1 and 2 lose close-on-exec while the originals keep it, so exec leaves the
  // program just those copies.
  posix_spawn_file_actions_adddup2(&actions, out.fd[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err.fd[1], STDERR_FILENO);
  if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
  // The program starts with default signal handling, whatever the caller has set.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, none;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  // Without these flags the spawn would ignore the signal sets stored above.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, tool.c_str(), &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (started != 0) throw ToolError(tool, std::string("cannot be started: ") + std::strerror(started));

  // The caller's write ends have to go first, or Drain would wait for an end of file that cannot
  // come.
  out.CloseWriteEnd();
  err.CloseWriteEnd();
  ProgramResult result;
  Drain(out.fd[0], err.fd[0], result.output, result.errors);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw ToolError(tool, std::string("lost: ") + std::strerror(errno));
  }
  // An exit fills `status`, a death by signal fills `signal`; the other field stays 0.
  if (WIFEXITED(status))
    result.status = WEXITSTATUS(status);
  else
    result.signal = WTERMSIG(status);
  return result;
}

ProgramResult RunTool(const std::vector<std::string>& argv, const std::string& workDir) {
  ProgramResult result = RunProgram(argv, workDir);
  if (result.status == 0 && result.signal == 0) return result;
  std::string message = Trimmed(result.errors);
  if (message.empty()) message = Trimmed(result.output);
  const std::string ending = result.signal != 0 ? "ended by signal " + std::to_string(result.signal)
                                                : "exited with status " + std::to_string(result.status);
  // Standard error "bad font" with status 1 gives "bad font (exited with status 1)"; a silent
  // program leaves just the ending. argv[0] exists, since RunProgram has already refused an empty
  // vector.
  throw ToolError(argv[0], message.empty() ? ending : message + " (" + ending + ")");
}

}  // namespace tarvik
