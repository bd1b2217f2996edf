/*
 * Replaces a file by finishing a new one under a working name and renaming it over the final name,
 * which on POSIX swaps it in one step. WriteWholeFile does all of this itself; for a file finished
 * elsewhere, CommitWorkingFile syncs it and leaves the rename to CommitSyncedFile. Private
 * directories offer scratch space that their destructor clears unless Keep was called, and those
 * left behind are found again by their name prefix.
 */
#include "platform/WholeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/TextFile.h"

namespace tarvik {
namespace {

[[noreturn]] void Fail(const std::string& path, int err) { throw IoError(path, std::strerror(err)); }

}  // namespace

namespace {

// Writes `data` as the new file `working` (never through a link), synced to the disk when
// `sync`; renames it over `path` when that is not empty.
void WriteNewFile(const std::string& working, const std::string& path, std::string_view data, bool sync) {
  const int fd = ::open(working.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  // Nothing is unlinked here: when the exclusive create fails, whatever bears the name was not
  // made by this call.
  if (fd < 0) Fail(working, errno);
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // The close and unlink that follow may change errno, so it is saved first.
      const int err = errno;
      ::close(fd);
      ::unlink(working.c_str());
      Fail(working, err);
    }
    done += static_cast<size_t>(n);
  }
  // The sync comes before the rename; otherwise a crash could leave the final name on data that
  // never reached the disk. The close runs whether or not the sync worked, and a sync error takes
  // precedence.
  const int synced = !sync || ::fsync(fd) == 0 ? 0 : errno;
  const int closed = ::close(fd) == 0 ? 0 : errno;
  if (synced != 0 || closed != 0) {
    ::unlink(working.c_str());
    Fail(working, synced != 0 ? synced : closed);
  }
  if (!path.empty() && std::rename(working.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(working.c_str());
    Fail(path, err);
  }
}

}  // namespace

void WriteWholeFile(const std::string& path, std::string_view data) {
  const std::string working = path + kWorkingSuffix;
  // The exclusive create would fail on a working file left by an earlier run.
  RemoveFileIfPresent(working);
  WriteNewFile(working, path, data, true);
}

void WriteScratchFile(const std::string& path, std::string_view data) { WriteNewFile(path, {}, data, false); }

// Regular files only, whatever their size: the fonts and manifests this reads are ours.
std::string ReadWholeFile(const std::string& path) { return ReadTextFile(path, SIZE_MAX); }

void CommitWorkingFile(const std::string& working, const std::string& path) {
  // A read-only descriptor is enough for fsync, and O_NOFOLLOW refuses a link standing at the
  // working name.
  const int fd = ::open(working.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    const int err = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(working.c_str());
    Fail(working, err);
  }
  ::close(fd);
  CommitSyncedFile(working, path);
}

void CommitSyncedFile(const std::string& synced, const std::string& path) {
  if (std::rename(synced.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(synced.c_str());
    Fail(path, err);
  }
}

void RemoveFileIfPresent(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) Fail(path, errno);
}

PrivateDirectory::PrivateDirectory(const std::string& parent) {
  std::string name =
      (parent.empty() || parent.back() != '/' ? parent + "/" : parent) + kPrivatePrefix + "XXXXXX";
  // mkdtemp replaces the six X's in the string itself, so `name` holds the real path afterwards.
  if (!::mkdtemp(name.data())) Fail(parent, errno);
  path_ = name;
}

namespace {

// Removes a directory with the plain files in it, and the private directories in it (a tool's
// inside a killed install's stage) with theirs.
void RemoveFlatDirectory(const std::string& path) {
  // A link in place of the directory is not followed, and rmdir does not remove it either.
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    if (DIR* dir = ::fdopendir(fd)) {
      // Names are gathered before anything is removed, because deleting entries during readdir can
      // make the listing unreliable.
      std::vector<std::string> names;
      while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
          names.emplace_back(entry->d_name);
      // unlinkat without flags refuses a directory, with EISDIR or EPERM depending on the system.
      // Only one bearing the private prefix is then entered; any other stays, and the final rmdir
      // fails without a report.
      for (const std::string& n : names)
        if (::unlinkat(::dirfd(dir), n.c_str(), 0) != 0 && (errno == EISDIR || errno == EPERM) &&
            n.compare(0, sizeof kPrivatePrefix - 1, kPrivatePrefix) == 0)
          RemoveFlatDirectory(path + "/" + n);
      ::closedir(dir);
    } else {
      ::close(fd);
    }
  }
  ::rmdir(path.c_str());
}

}  // namespace

PrivateDirectory::~PrivateDirectory() {
  if (!kept_) RemoveFlatDirectory(path_);
}

void RemoveStalePrivateDirectories(const std::string& directory) {
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir))
    if (std::strncmp(entry->d_name, kPrivatePrefix, sizeof kPrivatePrefix - 1) == 0)
      stale.emplace_back(entry->d_name);
  ::closedir(dir);
  for (const std::string& name : stale) RemoveFlatDirectory(JoinPath(directory, name));
}

}  // namespace tarvik
