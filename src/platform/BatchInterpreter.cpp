#include "platform/BatchInterpreter.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "platform/BatchLines.h"
#include "platform/TextFile.h"

namespace tarvik {
namespace {

std::string Reason(int err) { return std::strerror(err); }

// A script this program writes is small: a few hundred lines, each a command and names of
// one directory (the longest a cd line with a path). Anything larger was not written by a run.
constexpr size_t kMaxScriptBytes = 1 << 20;
constexpr size_t kMaxLineBytes = 8192;

// A line as it is quoted in a message: long ones cut short.
std::string Shown(const std::string& line) {
  constexpr size_t kShown = 160;
  return line.size() <= kShown ? line : line.substr(0, kShown) + "...";
}

// The script's lines without their line ends, read through the directory `dir` that holds it;
// `stamp` gets its status. Raises IoError when it cannot be read or is no script of a run.
std::vector<std::string> ReadScript(int dir, const std::string& name, const std::string& path,
                                    struct stat& stamp) {
  const int fd = openat(dir, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw IoError(path, "cannot read the script: " + Reason(errno));
  struct stat& st = stamp;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    throw IoError(path, std::string("cannot read the script: ") +
                            (S_ISDIR(st.st_mode) ? "it is a directory" : "it is not a regular file"));
  }
  auto tooLarge = [&] {
    return IoError(path, "not a script of this program: larger than " +
                             std::to_string(kMaxScriptBytes >> 20) + " MiB; nothing was done");
  };
  if (static_cast<uintmax_t>(st.st_size) > kMaxScriptBytes) {
    close(fd);
    throw tooLarge();
  }
  std::string text;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      close(fd);
      throw IoError(path, "cannot read the script: " + Reason(err));
    }
    text.append(buffer, static_cast<size_t>(n));
    if (text.size() > kMaxScriptBytes) {  // it grew while being read
      close(fd);
      throw tooLarge();
    }
  }
  close(fd);
  std::vector<std::string> lines = SplitBatchScript(text);
  for (size_t n = 0; n < lines.size(); ++n)
    if (lines[n].size() > kMaxLineBytes)
      throw IoError(path, "not a script of this program: line " + std::to_string(n + 1) + " is longer than " +
                              std::to_string(kMaxLineBytes) + " bytes; nothing was done");
  return lines;
}

std::string Resolve(const std::string& current, const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  return JoinPath(current, name);
}

// The directory the script's lines act in, locked for the rest of the script.
class WorkDirectory {
 public:
  ~WorkDirectory() {
    if (fd_ >= 0) close(fd_);
  }
  // Opens `path`, the directory that holds the script; raises IoError.
  void Open(const std::string& path) {
    fd_ = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) throw IoError(path, Reason(errno));
  }
  // True when `path` is this same directory.
  bool IsSelf(const std::string& path) const {
    struct stat mine {
    }, there{};
    return fstat(fd_, &mine) == 0 && stat(path.c_str(), &there) == 0 && S_ISDIR(there.st_mode) &&
           mine.st_dev == there.st_dev && mine.st_ino == there.st_ino;
  }
  // Locks the directory, or carries on the lock of `inherited` when that descriptor is open
  // on the same directory. False when another run holds it; raises IoError.
  bool Lock(const std::string& path, int inherited) {
    struct stat mine {
    }, theirs{};
    const bool same = inherited >= 0 && fstat(fd_, &mine) == 0 && fstat(inherited, &theirs) == 0 &&
                      mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
    // flock on a descriptor that already holds the lock returns at once.
    const int lockFd = same ? inherited : fd_;
    while (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      if (errno == EWOULDBLOCK) return false;
      throw IoError(path, "cannot lock: " + Reason(errno));
    }
    RemoveStaleTemporaries();
    return true;
  }
  int Fd() const { return fd_; }

 private:
  // Temporaries of an earlier join that was killed: with the lock held no join is under
  // way here, so they belong to no one.
  void RemoveStaleTemporaries() {
    const int copy = dup(fd_);
    if (copy < 0) return;
    DIR* dir = fdopendir(copy);
    if (!dir) {
      close(copy);
      return;
    }
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(dir))
      if (std::strncmp(entry->d_name, kJoinTempPrefix, std::strlen(kJoinTempPrefix)) == 0)
        stale.emplace_back(entry->d_name);
    closedir(dir);
    for (const std::string& name : stale) unlinkat(fd_, name.c_str(), 0);
  }

  int fd_ = -1;
};

// An open file descriptor, closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  // Closes now, so that a failure to close is seen.
  int Close() {
    const int fd = fd_;
    fd_ = -1;
    return close(fd);
  }

 private:
  int fd_;
};

class Joiner {
 public:
  // `written`: when the script was written. Its run wrote every half before it, so a half
  // changed later belongs to another run (a stale script must never join a newer run's halves).
  Joiner(int dir, const timespec& written, const volatile std::sig_atomic_t* stop)
      : dir_(dir), written_(written), stop_(stop) {}

  // Joins the sources in binary into `target` through a temporary file beside it and a
  // rename; raises IoError, leaving `target` as it was.
  void Join(const std::vector<std::string>& sources, const std::string& target) {
    std::string temp;
    Descriptor out(CreateTemporary(temp));
    try {
      for (const std::string& s : sources) CopyInto(out.Get(), s);
      if (fsync(out.Get()) != 0) throw IoError(target, Reason(errno));
      if (out.Close() != 0) throw IoError(target, Reason(errno));
      if (renameat(dir_, temp.c_str(), dir_, target.c_str()) != 0) throw IoError(target, Reason(errno));
    } catch (const IoError&) {
      unlinkat(dir_, temp.c_str(), 0);
      throw;
    }
  }

 private:
  bool Stopped() const { return stop_ && *stop_; }

  int CreateTemporary(std::string& name) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
      name = kJoinTempPrefix;
      for (int i = 0; i < 8; ++i) name += kLetters[pick(random_)];
      const int fd = openat(dir_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
      if (fd >= 0) return fd;
      if (errno != EEXIST) throw IoError("the temporary join file", Reason(errno));
    }
    throw IoError("the temporary join file", Reason(EEXIST));
  }

  void CopyInto(int out, const std::string& source) {
    const Descriptor in(openat(dir_, source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (in.Get() < 0)
      throw IoError(source, errno == ELOOP ? "a symbolic link, not a file this run wrote" : Reason(errno));
    struct stat st {};
    if (fstat(in.Get(), &st) != 0 || !S_ISREG(st.st_mode)) throw IoError(source, "not a regular file");
    if (st.st_mtim.tv_sec > written_.tv_sec ||
        (st.st_mtim.tv_sec == written_.tv_sec && st.st_mtim.tv_nsec > written_.tv_nsec))
      throw IoError(source, "changed after the script was written: it belongs to another run");
    char buffer[64 * 1024];
    for (;;) {
      if (Stopped()) throw IoError(source, "stopped by a signal");
      const ssize_t n = read(in.Get(), buffer, sizeof buffer);
      if (n == 0) return;
      if (n < 0) {
        if (errno == EINTR) continue;
        throw IoError(source, Reason(errno));
      }
      for (ssize_t done = 0; done < n;) {
        const ssize_t w = write(out, buffer + done, static_cast<size_t>(n - done));
        if (w < 0) {
          if (errno == EINTR) continue;
          throw IoError("the joined file", Reason(errno));
        }
        done += w;
      }
    }
  }

  int dir_;
  timespec written_;
  const volatile std::sig_atomic_t* stop_;
  std::minstd_rand random_{std::random_device{}()};
};

// Whether `name` in the directory `dir` is missing, or a regular file (not following a link).
bool IsMissing(int dir, const std::string& name) {
  struct stat st {};
  return fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}
bool IsRegularFile(int dir, const std::string& name) {
  struct stat st {};
  return fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

int RunBatchScript(const std::string& scriptPath, std::ostream& errors, const BatchOptions& options) {
  // Every line acts in the directory that holds the script, and only there.
  const size_t slash = scriptPath.find_last_of('/');
  const std::string current = slash == std::string::npos ? "." : scriptPath.substr(0, slash == 0 ? 1 : slash);
  const std::string scriptName = slash == std::string::npos ? scriptPath : scriptPath.substr(slash + 1);
  WorkDirectory work;
  std::vector<std::string> lines;
  struct stat script {};
  try {
    if (scriptName.empty()) throw IoError(scriptPath, "cannot read the script: it is a directory");
    work.Open(current);
    lines = ReadScript(work.Fd(), scriptName, scriptPath, script);
  } catch (const IoError& e) {
    errors << e.what() << '\n';
    return 1;
  }
  bool inHead = true;          // cd and drive lines are taken only here
  std::set<std::string> keep;  // sources of failed joins: never deleted
  int failures = 0;
  for (size_t n = 0; n < lines.size(); ++n) {
    if (options.Stop && *options.Stop) {
      errors << scriptPath << ": stopped by a signal; the remaining lines are not run\n";
      return failures + 1;
    }
    const std::string& line = lines[n];
    auto fail = [&](const std::string& why) {
      errors << scriptPath << ":" << n + 1 << ": " << why << '\n';
      ++failures;
    };
    auto refuse = [&](const std::string& why) { fail("refused (" + why + "), nothing done for it"); };
    using Command = BatchLine::Command;
    const BatchLine read = ParseBatchLine(line);
    if (read.Kind == Command::Blank) continue;
    if (read.Kind == Command::ControlCharacter) {
      refuse("a control character in the line");
      continue;
    }
    if (read.Kind == Command::Drive || read.Kind == Command::Cd) {
      if (!inHead) {
        refuse("a change of directory after the first copy or del: " + Shown(line));
        continue;
      }
      if (read.Kind == Command::Drive) continue;  // there are no drives to change to here
      std::string dir = read.Directory;
      if (dir == "\\") dir = "/";  // the drive's root
      dir = Resolve(current, dir);
      // The script's own directory is the only one its lines may act in.
      if (!work.IsSelf(dir)) {
        fail("refused (a change to " + Shown(dir) +
             ", not the directory that holds the script); the rest of the script is not run");
        break;
      }
      continue;
    }
    if (read.Kind == Command::Unknown) {
      refuse("not a command of these scripts: " + Shown(line));
      continue;
    }
    if (inHead) {
      inHead = false;
      try {
        if (!work.Lock(current, options.InheritedLock)) {
          fail("another run is writing into " + current + "; nothing was done");
          return failures;
        }
      } catch (const IoError& e) {
        fail(e.what());
        return failures;
      }
    }
    if (read.Kind == Command::Copy) {
      if (read.Files.empty()) {
        refuse("copy takes bare file names of the directory, as in A+B C: " + Shown(line));
        continue;
      }
      const std::string& first = read.Files[0];
      const std::string& second = read.Files[1];
      const std::string& target = read.Files[2];
      // A script run again after it was stopped: a font it joined then has no halves left.
      if (IsMissing(work.Fd(), first) && IsMissing(work.Fd(), second) && IsRegularFile(work.Fd(), target))
        continue;
      try {
        Joiner(work.Fd(), script.st_mtim, options.Stop).Join({first, second}, target);
      } catch (const IoError& e) {
        // Each failed line is reported and the script goes on with the next.
        fail(std::string("join failed, both files kept: ") + e.what());
        keep.insert(first);
        keep.insert(second);
      }
    } else {
      if (read.Files.empty()) {
        refuse("del takes a bare file name of the directory: " + Shown(line));
        continue;
      }
      const std::string& file = read.Files[0];
      // After a failed join the script stays too, so that it can be run again.
      if (file == scriptName && !keep.empty()) {
        errors << scriptPath << ":" << n + 1 << ": not deleting " << file << ": a join failed\n";
        continue;
      }
      if (keep.count(file)) {
        fail("not deleting " + file + ": its join failed");
        continue;
      }
      // A file already gone (deleted by an earlier run of the script) is what del is for.
      if (unlinkat(work.Fd(), file.c_str(), 0) != 0 && errno != ENOENT)
        fail(JoinPath(current, file) + ": " + Reason(errno));
    }
  }
  return failures;
}

}  // namespace tarvik
