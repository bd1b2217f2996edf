#include "run/Leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/BatchInterpreter.h"
#include "platform/TextFile.h"
#include "platform/WholeFile.h"
#include "run/BatchScript.h"

namespace tarvik {
namespace {

// Removes the working files and private directories of `directory`, counting them in `left`.
void RemoveStaleFiles(const std::string& directory, Leftovers& left) {
  DIR* dir = opendir(directory.c_str());
  if (!dir) return;
  std::vector<std::string> files;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    struct stat st {};
    if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode) && name.starts_with(kPrivatePrefix)) {
      ++left.Directories;
    } else if ((S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) && IsWorkingFileName(name)) {
      files.push_back(name);
      left.Bytes += S_ISREG(st.st_mode) ? static_cast<uintmax_t>(st.st_size) : 0;
    }
  }
  closedir(dir);
  for (const std::string& name : files)
    if (unlink(JoinPath(directory, name).c_str()) == 0) ++left.Files;
  if (left.Directories != 0) RemoveStalePrivateDirectories(directory);
}

}  // namespace

Leftovers TidyLeftovers(const std::string& directory, int lockFd, const volatile std::sig_atomic_t* stop) {
  Leftovers left;
  const std::string script = JoinPath(directory, kScriptName);
  struct stat st {};
  if (lstat(script.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    left.Script = true;
    std::ostringstream said;
    BatchOptions options;
    options.InheritedLock = lockFd;
    options.Stop = stop;
    left.ScriptFailures = RunBatchScript(script, said, options);
    left.ScriptMessages = said.str();
    if (left.ScriptFailures != 0) return left;  // its halves stay for it
  }
  RemoveStaleFiles(directory, left);
  return left;
}

}  // namespace tarvik
