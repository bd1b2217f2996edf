#include "platform/BatchInterpreter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <vector>

#include "platform/TextFile.h"

namespace tarvik {
namespace {

std::vector<std::string> ReadLines(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool IsDriveLine(const std::string& line) {
  return line.size() == 2 && line[1] == ':' && std::isalpha(static_cast<unsigned char>(line[0]));
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Resolve(const std::string& current, const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  return JoinPath(current, name);
}

bool CopyInto(int out, const std::string& source, std::string& error) {
  const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    error = source + ": " + std::strerror(errno);
    return false;
  }
  char buffer[64 * 1024];
  bool ok = true;
  for (;;) {
    const ssize_t n = read(in, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = source + ": " + std::strerror(errno);
      ok = false;
      break;
    }
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        error = std::string("writing the joined file: ") + std::strerror(errno);
        close(in);
        return false;
      }
      done += w;
    }
  }
  close(in);
  return ok;
}

// Joins the sources in binary into `target` through a temporary file beside it.
bool Join(const std::vector<std::string>& sources, const std::string& target, std::string& error) {
  std::string temp = target + ".joining-XXXXXX";
  const int out = mkstemp(temp.data());
  if (out < 0) {
    error = target + ": " + std::strerror(errno);
    return false;
  }
  bool ok = true;
  for (const std::string& s : sources)
    if (ok) ok = CopyInto(out, s, error);
  if (ok && fsync(out) != 0) {
    error = target + ": " + std::strerror(errno);
    ok = false;
  }
  if (close(out) != 0 && ok) {
    error = target + ": " + std::strerror(errno);
    ok = false;
  }
  if (ok && chmod(temp.c_str(), 0644) != 0) {
    error = target + ": " + std::strerror(errno);
    ok = false;
  }
  if (ok && rename(temp.c_str(), target.c_str()) != 0) {
    error = target + ": " + std::strerror(errno);
    ok = false;
  }
  if (!ok) unlink(temp.c_str());
  return ok;
}

}  // namespace

int RunBatchScript(const std::string& scriptPath, std::ostream& errors) {
  bool readable = false;
  const std::vector<std::string> lines = ReadLines(scriptPath, readable);
  if (!readable) {
    errors << scriptPath << ": cannot read the script: " << std::strerror(errno) << '\n';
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
      std::string error;
      if (!Join({first, second}, target, error)) {
        fail("join failed, both files kept: " + error);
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
