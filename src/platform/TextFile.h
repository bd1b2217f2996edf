// Buffered output files whose every open, write and close is checked.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/EngineError.h"

namespace tarvik {

class SerialQueue;

// An I/O failure: names the file and the system's reason.
class IoError : public EngineError {
 public:
  IoError(std::string path, std::string reason);
  const std::string& Path() const { return path_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string path_;
  std::string reason_;
};

class TextFileWriter {
 public:
  // Creates the file anew: whatever stood at the name (a file, or a link planted there)
  // is removed first and the new file is created exclusively, so a write never goes
  // through a symbolic link. Raises IoError when it cannot.
  explicit TextFileWriter(std::string path);
  ~TextFileWriter();  // flushes what is buffered (a failure here is not reported)
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;

  void Write(std::string_view text);
  void WriteLine(std::string_view text) {
    Write(text);
    Write("\n");
  }
  // The next Write goes `offset` bytes into the file; what lies before it stays as it is (a
  // hole where nothing was written yet).
  void Seek(uint64_t offset);
  // Writes `text` at `offset`; the next Write goes where it would have gone.
  void WriteAt(uint64_t offset, std::string_view text);
  // Moves what the file holds from `from` to its end by `by` bytes (toward the end when `by`
  // is positive, toward the start when negative, the file then cut to its new end); the
  // next Write goes to the new end. Raises IoError.
  void ShiftTail(uint64_t from, int64_t by);
  // Asks the system to begin writing what the file holds to the disk, without waiting for
  // it: a later Sync then has less to wait for.
  void StartWriteback();
  // What is written reaches the disk before Sync returns (fsync).
  void Sync();
  // What is written goes to the file, and the file to `queue`, which syncs and closes it
  // there: the caller goes on while the disk catches up. The queue's Drain raises IoError
  // for a file that could not be synced or closed. Raises IoError when the write fails.
  void CloseSyncedOn(SerialQueue& queue);
  void Close();
  const std::string& Path() const { return path_; }

 private:
  void Flush();
  void WriteAll(std::string_view text);
  [[noreturn]] void Fail(int err);

  std::string path_;
  int fd_ = -1;
  std::string buffer_;
};

// The whole of a regular file, as bytes. Raises IoError when it cannot be read, is not a
// regular file (a FIFO would never end) or is larger than `limit` bytes.
std::string ReadTextFile(const std::string& path, size_t limit = 16 * 1024 * 1024);

// An exclusive lock on a directory, held by flock on the directory itself, so no extra
// file is needed. One run into a directory holds it from its first file to the end of
// its join; the interpreter it starts inherits the descriptor and with it the lock.
class DirectoryLock {
 public:
  // Tries once, without waiting; Held() tells whether the lock was had. Raises IoError
  // when the directory cannot be opened.
  explicit DirectoryLock(const std::string& directory);
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  bool Held() const { return held_; }
  int Descriptor() const { return fd_; }  // open on the directory, close-on-exec
  void Release();

 private:
  int fd_ = -1;
  bool held_ = false;
};

// Joins a directory and a file name without doubling the separator. A drive-letter
// directory is joined with a backslash, any other with '/'. On a POSIX path only '/'
// separates: a trailing backslash is part of the directory's name.
std::string JoinPath(const std::string& directory, const std::string& fileName);

// True for a path that begins with a drive letter and a colon ("C:", "D:\fonts").
bool IsDrivePath(const std::string& path);

// The bare file name: what follows the last '/' (and on a drive path the last '\' or
// the drive colon).
std::string BareFileName(const std::string& path);

// Whether the text holds a control character (below 0x20, or 0x7F): a directory name
// with one could not be written into a script line as it is.
bool HoldsControlCharacter(std::string_view text);

// The longest file name the file system of `directory` takes; 255 when it cannot say.
size_t MaxFileNameLength(const std::string& directory);

}  // namespace tarvik
