#include "platform/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/TextFile.h"

namespace tarvik {
namespace {

[[noreturn]] void Fail(const std::string& path, int err) { throw IoError(path, std::strerror(err)); }

}  // namespace

void WriteWholeFile(const std::string& path, std::string_view data) {
  const std::string working = path + kWorkingSuffix;
  RemoveFileIfPresent(working);
  const int fd = ::open(working.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) Fail(working, errno);
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      ::unlink(working.c_str());
      Fail(working, err);
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(working.c_str());
    Fail(working, err);
  }
  CommitWorkingFile(working, path);
}

// Regular files only, whatever their size: the fonts and manifests this reads are ours.
std::string ReadWholeFile(const std::string& path) { return ReadTextFile(path, SIZE_MAX); }

void CommitWorkingFile(const std::string& working, const std::string& path) {
  if (std::rename(working.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(working.c_str());
    Fail(path, err);
  }
}

void RemoveFileIfPresent(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) Fail(path, errno);
}

}  // namespace tarvik
