#include "platform/TextFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "core/ParallelWork.h"

namespace tarvik {
namespace {
constexpr size_t kBufferSize = 64 * 1024;
}  // namespace

IoError::IoError(std::string path, std::string reason)
    : EngineError(path + ": " + reason), path_(std::move(path)), reason_(std::move(reason)) {}

TextFileWriter::TextFileWriter(std::string path) : path_(std::move(path)) {
  // Whatever cannot be removed (a directory) makes the exclusive create fail.
  const int removeError = ::unlink(path_.c_str()) == 0 ? 0 : errno;
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    const int err = errno;
    Fail(err == EEXIST && removeError != 0 && removeError != ENOENT ? removeError : err);
  }
  buffer_.reserve(kBufferSize);
}

TextFileWriter::~TextFileWriter() {
  if (fd_ < 0) return;
  try {
    Flush();
  } catch (const IoError&) {
  }
  ::close(fd_);
}

void TextFileWriter::Write(std::string_view text) {
  if (fd_ < 0) throw IoError(path_, "the file is not open");
  if (buffer_.size() + text.size() > kBufferSize) Flush();
  // A text larger than the buffer goes to the file as it is, not through a copy.
  if (text.size() > kBufferSize) return WriteAll(text);
  buffer_.append(text);
}

void TextFileWriter::Flush() {
  const std::string_view pending(buffer_);
  try {
    WriteAll(pending);
  } catch (const IoError&) {
    buffer_.clear();
    throw;
  }
  buffer_.clear();
}

void TextFileWriter::WriteAll(std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    done += static_cast<size_t>(n);
  }
}

void TextFileWriter::Sync() {
  if (fd_ < 0) throw IoError(path_, "the file is not open");
  Flush();
  while (::fsync(fd_) != 0)
    if (errno != EINTR) Fail(errno);
}

void TextFileWriter::CloseSyncedOn(SerialQueue& queue) {
  if (fd_ < 0) throw IoError(path_, "the file is not open");
  Flush();
  const int fd = std::exchange(fd_, -1);
  queue.Post([fd, path = path_] {
    int err = 0;
    while (::fsync(fd) != 0)
      if (errno != EINTR) {
        err = errno;
        break;
      }
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) throw IoError(path, std::strerror(err));
  });
}

void TextFileWriter::Close() {
  if (fd_ < 0) return;
  Flush();
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Fail(errno);
}

void TextFileWriter::Fail(int err) { throw IoError(path_, std::strerror(err)); }

bool IsDrivePath(const std::string& p) {
  return p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

DirectoryLock::DirectoryLock(const std::string& directory) {
  fd_ = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) throw IoError(directory, std::strerror(errno));
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return;
    const int err = errno;
    Release();
    throw IoError(directory, std::strerror(err));
  }
  held_ = true;
}

DirectoryLock::~DirectoryLock() { Release(); }

void DirectoryLock::Release() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor of the lock frees it
  fd_ = -1;
  held_ = false;
}

std::string JoinPath(const std::string& directory, const std::string& fileName) {
  if (directory.empty()) return fileName;
  const bool drive = IsDrivePath(directory);
  const char last = directory.back();
  if (last == '/' || (drive && last == '\\')) return directory + fileName;
  return directory + (drive ? '\\' : '/') + fileName;
}

std::string BareFileName(const std::string& path) {
  const size_t cut = path.find_last_of(IsDrivePath(path) ? "/\\:" : "/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string ReadTextFile(const std::string& path, size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw IoError(path, std::strerror(errno));
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw IoError(path, "not a regular file");
  }
  if (static_cast<size_t>(st.st_size) > limit) {
    ::close(fd);
    throw IoError(path, "larger than " + std::to_string(limit) + " bytes");
  }
  std::string text;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      throw IoError(path, std::strerror(err));
    }
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
    if (text.size() > limit) {
      ::close(fd);
      throw IoError(path, "larger than " + std::to_string(limit) + " bytes");
    }
  }
  ::close(fd);
  return text;
}

bool HoldsControlCharacter(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

size_t MaxFileNameLength(const std::string& directory) {
  errno = 0;
  const long max = ::pathconf(directory.c_str(), _PC_NAME_MAX);
  return max > 0 ? static_cast<size_t>(max) : 255;
}

}  // namespace tarvik
