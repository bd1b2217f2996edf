/*
 * Output text collects in a buffer and reaches a POSIX descriptor through Flush and WriteAll.
 * Operations that depend on the file's real contents or position flush first, so pending text
 * lands at the offset it was meant for. A descriptor of -1 marks a closed writer, which refuses
 * output but accepts another Close. Around the writer stand a flock-based directory lock, path
 * helpers that treat drive-letter paths apart from POSIX ones, and a reader with a size limit.
 */
#include "platform/TextFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "core/ParallelWork.h"

namespace tarvik {
namespace {
constexpr size_t kBufferSize = 64 * 1024;
}  // namespace

// The base is built before the members, so the message is composed from both strings before they
// are moved away.
IoError::IoError(std::string path, std::string reason)
    : EngineError(path + ": " + reason), path_(std::move(path)), reason_(std::move(reason)) {}

TextFileWriter::TextFileWriter(std::string path) : path_(std::move(path)) {
  // Whatever cannot be removed (a directory) makes the exclusive create fail.
  const int removeError = ::unlink(path_.c_str()) == 0 ? 0 : errno;
  // Read as well as written: a tail moved (ShiftTail) is read back.
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    const int err = errno;
    // EEXIST alone would hide why the old entry is still there, so the unlink error is reported
    // instead. ENOENT from unlink only means the name was free, and then the open's own error
    // stands.
    Fail(err == EEXIST && removeError != 0 && removeError != ENOENT ? removeError : err);
  }
  buffer_.reserve(kBufferSize);
}

// After Close the descriptor is -1 and nothing is left to do. A caller that must learn of a failed
// last write calls Close itself, since an exception must not leave a destructor.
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
  // With 65,000 bytes pending, 600 more would exceed 65,536, so the 65,000 go out first and the
  // buffer then holds 600. A sum of exactly 65,536 still fits.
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
    // Part of the text may already be in the file. Dropping the buffer keeps a later Flush, such
    // as the destructor's, from writing that part twice.
    buffer_.clear();
    throw;
  }
  buffer_.clear();
}

void TextFileWriter::WriteAll(std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    // One write may take fewer bytes than asked, so the loop goes on from `done`; an interrupted
    // call is simply repeated.
    const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    done += static_cast<size_t>(n);
  }
}

void TextFileWriter::Seek(uint64_t offset) {
  if (fd_ < 0) throw IoError(path_, "the file is not open");
  // Pending text belongs at the old offset and has to leave before the descriptor moves.
  Flush();
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) Fail(errno);
}

void TextFileWriter::WriteAt(uint64_t offset, std::string_view text) {
  if (fd_ < 0) throw IoError(path_, "the file is not open");
  // Pending text goes first, so that where the two overlap, the later WriteAt wins. pwrite leaves
  // the descriptor's offset alone, which is why the next Write continues undisturbed.
  Flush();
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n =
        ::pwrite(fd_, text.data() + done, text.size() - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    done += static_cast<size_t>(n);
  }
}

void TextFileWriter::ShiftTail(uint64_t from, int64_t by) {
  if (fd_ < 0) throw IoError(path_, "the file is not open");
  Flush();
  const off_t end = ::lseek(fd_, 0, SEEK_END);
  if (end < 0) Fail(errno);
  // Measured after the flush, so the size includes text that was still in the buffer.
  const auto size = static_cast<uint64_t>(end);
  if (by != 0 && from < size) {
    constexpr uint64_t kChunk = 1 << 20;
    std::string chunk;
    // Toward the end the last bytes move first, toward the start the first: no byte is
    // overwritten before it has moved.
    const auto move = [&](uint64_t at, uint64_t n) {
      chunk.resize(static_cast<size_t>(n));
      size_t got = 0;
      while (got < n) {
        const ssize_t r = ::pread(fd_, chunk.data() + got, n - got, static_cast<off_t>(at + got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) Fail(errno);
        if (r == 0) Fail(EIO);  // the file is shorter than it was a moment ago
        got += static_cast<size_t>(r);
      }
      WriteAt(static_cast<uint64_t>(static_cast<int64_t>(at) + by), chunk);
    };
    if (by > 0) {
      // For a tail of 2.5 MiB starting at 0, the chunks begin at 1.5 MiB, 0.5 MiB and 0, the last
      // one only half a MiB long.
      for (uint64_t at = size; at > from;) {
        const uint64_t n = std::min(kChunk, at - from);
        at -= n;
        move(at, n);
      }
    } else {
      for (uint64_t at = from; at < size; at += std::min(kChunk, size - at))
        move(at, std::min(kChunk, size - at));
      // The moved tail leaves its old last bytes behind: 100 bytes shifted by -10 end at 90, and
      // the cut drops the rest.
      if (::ftruncate(fd_, static_cast<off_t>(static_cast<int64_t>(size) + by)) != 0) Fail(errno);
    }
  }
  // The moves used pread and pwrite, so the descriptor still stands at the old end and must be set
  // to the new one.
  if (::lseek(fd_, 0, SEEK_END) < 0) Fail(errno);
}

void TextFileWriter::StartWriteback() {
  if (fd_ < 0) throw IoError(path_, "the file is not open");
  Flush();
  // Only a hint: a system that cannot is no failure, the sync does it all later.
  (void)::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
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
  // The writer gives up the descriptor before the task exists, so its destructor cannot close it
  // too. The task copies the descriptor and path and does not touch the writer, which may be gone
  // when it runs.
  const int fd = std::exchange(fd_, -1);
  const auto syncAndClose = [fd, path = path_] {
    int err = 0;
    while (::fsync(fd) != 0)
      if (errno != EINTR) {
        err = errno;
        break;
      }
    // The descriptor is closed even after a failed sync, and the first error is the one reported.
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) throw IoError(path, std::strerror(err));
  };
  try {
    queue.Post(syncAndClose);
  } catch (...) {
    ::close(fd);  // not handed over (no memory for the task): nothing else would close it
    throw;
  }
}

void TextFileWriter::Close() {
  if (fd_ < 0) return;
  Flush();
  const int fd = fd_;
  // Cleared before the close, so that a failing close is not repeated on a number that may by then
  // belong to another file.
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
    // Another holder is no error: the object exists with Held() false, its descriptor open until
    // Release.
    if (errno == EWOULDBLOCK) return;
    const int err = errno;
    // A constructor that throws gets no destructor call, so the descriptor is closed here, after
    // errno is saved.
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
  // "C:" and "a.ttf" give "C:\a.ttf", while "out/" and "a.ttf" give "out/a.ttf".
  if (last == '/' || (drive && last == '\\')) return directory + fileName;
  return directory + (drive ? '\\' : '/') + fileName;
}

std::string BareFileName(const std::string& path) {
  const size_t cut = path.find_last_of(IsDrivePath(path) ? "/\\:" : "/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string ReadTextFile(const std::string& path, size_t limit) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; the type check below then
  // rejects it.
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
    // The file can grow after fstat, so the limit is checked again after each block.
    if (text.size() > limit) {
      ::close(fd);
      throw IoError(path, "larger than " + std::to_string(limit) + " bytes");
    }
  }
  ::close(fd);
  return text;
}

bool HoldsControlCharacter(std::string_view text) {
  // Where char is signed, bytes from 0x80 up are negative and would count as control characters
  // without the cast.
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
