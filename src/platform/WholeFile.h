// Whole files replaced in one step: written under a working name beside the final one,
// then renamed over it, so that a reader (or a crash) never meets half a file.
#pragma once
#include <string>
#include <string_view>

#include "core/FileNames.h"  // kWorkingSuffix: what a working name adds to the final name

namespace tarvik {

// Writes `data` as the file `path`: created anew under the working name (a stale working
// file or a link there is removed, never written through), synced to the disk, then
// renamed over `path`. Raises IoError; the final file is then as it was.
void WriteWholeFile(const std::string& path, std::string_view data);

// Writes `data` as a new file that nobody keeps (a tool's input in a PrivateDirectory): not
// synced, never through a link. Raises IoError.
void WriteScratchFile(const std::string& path, std::string_view data);

// Reads a whole file; raises IoError.
std::string ReadWholeFile(const std::string& path);

// Syncs a finished working file to the disk and renames it over its final name (a link
// there is replaced, never written through); raises IoError, removing the working file.
void CommitWorkingFile(const std::string& working, const std::string& path);

// Renames a file that was written synced (WriteWholeFile, CommitWorkingFile) over its final
// name, as CommitWorkingFile does but without syncing it again; raises IoError, removing it.
void CommitSyncedFile(const std::string& synced, const std::string& path);

// Removes a file when it is there (a missing file is no failure); raises IoError otherwise.
void RemoveFileIfPresent(const std::string& path);

// The prefix of private working directories: no font tool reads a name starting with a dot.
inline constexpr char kPrivatePrefix[] = ".tarvik-work-";

// A fresh directory inside `parent`, made with a name of its own (kPrivatePrefix and random
// letters) and mode 0700, in which a tool can write its files under any name it likes:
// nothing can have been planted there. Removed, with the files in it, when it goes.
class PrivateDirectory {
 public:
  explicit PrivateDirectory(const std::string& parent);  // raises IoError
  ~PrivateDirectory();
  PrivateDirectory(const PrivateDirectory&) = delete;
  PrivateDirectory& operator=(const PrivateDirectory&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // Leaves the directory in place when this goes (for a later run to use or remove).
  void Keep() { kept_ = true; }

 private:
  std::string path_;
  bool kept_ = false;
};

// Removes the private directories that killed runs left in `directory`. Only for a
// directory whose lock the caller holds: no other run is using one then.
void RemoveStalePrivateDirectories(const std::string& directory);

}  // namespace tarvik
