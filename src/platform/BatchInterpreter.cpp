#include "platform/BatchInterpreter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <vector>

#include "platform/TextFile.h"

namespace tarvik {
namespace {

// The script's lines without their line ends; raises IoError when it cannot be read.
std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw IoError(path, std::string("cannot read the script: ") + std::strerror(errno));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool IsDriveLine(const std::string& line) { return line.size() == 2 && IsDrivePath(line); }

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Resolve(const std::string& current, const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  return JoinPath(current, name);
}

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

// Appends the whole of `source` to `out`; raises IoError naming the file at fault.
void CopyInto(int out, const std::string& source, const std::string& target) {
  const Descriptor in(open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.Get() < 0) throw IoError(source, std::strerror(errno));
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = read(in.Get(), buffer, sizeof buffer);
    if (n == 0) return;
    if (n < 0) {
      if (errno == EINTR) continue;
      throw IoError(source, std::strerror(errno));
    }
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        throw IoError(target, std::string("writing the joined file: ") + std::strerror(errno));
      }
      done += w;
    }
  }
}

// Writes the sources, in binary, into a temporary file beside `target` and makes it whole.
void WriteJoined(const std::vector<std::string>& sources, const std::string& target, std::string& temp) {
  Descriptor out(mkstemp(temp.data()));
  if (out.Get() < 0) {
    temp.clear();  // nothing was made
    throw IoError(target, std::strerror(errno));
  }
  for (const std::string& s : sources) CopyInto(out.Get(), s, target);
  if (fsync(out.Get()) != 0) throw IoError(target, std::strerror(errno));
  if (out.Close() != 0) throw IoError(target, std::strerror(errno));
  if (chmod(temp.c_str(), 0644) != 0) throw IoError(target, std::strerror(errno));
}

// Joins the sources into `target` through a temporary file and a rename, so that a failure
// leaves `target` as it was; raises IoError.
void Join(const std::vector<std::string>& sources, const std::string& target) {
  std::string temp = target + ".joining-XXXXXX";
  try {
    WriteJoined(sources, target, temp);
    if (rename(temp.c_str(), target.c_str()) != 0) throw IoError(target, std::strerror(errno));
  } catch (const IoError&) {
    if (!temp.empty()) unlink(temp.c_str());
    throw;
  }
}

}  // namespace

int RunBatchScript(const std::string& scriptPath, std::ostream& errors) {
  std::vector<std::string> lines;
  try {
    lines = ReadLines(scriptPath);
  } catch (const IoError& e) {
    errors << e.what() << '\n';
    return 1;
  }
  // Relative names start where the script is.
  const size_t slash = scriptPath.find_last_of('/');
  std::string current = slash == std::string::npos ? "." : scriptPath.substr(0, slash == 0 ? 1 : slash);
  std::set<std::string> keep;  // sources of failed joins: never deleted
  int failures = 0;
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    auto fail = [&](const std::string& why) {
      errors << scriptPath << ":" << n + 1 << ": " << why << '\n';
      ++failures;
    };
    if (line.empty() || IsDriveLine(line)) continue;  // there are no drives to change to here
    if (line.rfind("cd ", 0) == 0) {
      std::string dir = line.substr(3);
      if (dir == "\\") dir = "/";
      dir = Resolve(current, dir);
      if (!IsDirectory(dir)) {
        fail("cannot change to the directory " + dir + "; the rest of the script is not run");
        break;
      }
      current = dir;
    } else if (line.rfind("copy ", 0) == 0) {
      const std::string args = line.substr(5);
      const size_t space = args.rfind(' ');
      const size_t plus = args.find('+');
      if (space == std::string::npos || plus == std::string::npos || plus > space) {
        fail("cannot read the copy line: " + line);
        continue;
      }
      const std::string first = Resolve(current, args.substr(0, plus));
      const std::string second = Resolve(current, args.substr(plus + 1, space - plus - 1));
      const std::string target = Resolve(current, args.substr(space + 1));
      try {
        Join({first, second}, target);
      } catch (const IoError& e) {
        // The interpreter reports each failed line and goes on with the next.
        fail(std::string("join failed, both files kept: ") + e.what());
        keep.insert(first);
        keep.insert(second);
      }
    } else if (line.rfind("del ", 0) == 0) {
      const std::string file = Resolve(current, line.substr(4));
      if (keep.count(file)) {
        fail("not deleting " + file + ": its join failed");
        continue;
      }
      if (unlink(file.c_str()) != 0) fail(file + ": " + std::strerror(errno));
    } else {
      fail("unknown command: " + line);
    }
  }
  return failures;
}

}  // namespace tarvik
