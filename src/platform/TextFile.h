// Buffered output files whose every open, write and close is checked.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/EngineError.h"

namespace tarvik {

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
  // Creates or replaces the file; raises IoError when it cannot.
  explicit TextFileWriter(std::string path);
  ~TextFileWriter();  // flushes what is buffered (a failure here is not reported)
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;

  void Write(std::string_view text);
  void WriteLine(std::string_view text) { Write(text); Write("\n"); }
  void Close();
  const std::string& Path() const { return path_; }

 private:
  void Flush();
  [[noreturn]] void Fail(int err);

  std::string path_;
  int fd_ = -1;
  std::string buffer_;
};

// The whole of a regular file, as bytes. Raises IoError when it cannot be read, is not a
// regular file (a FIFO would never end) or is larger than `limit` bytes.
std::string ReadTextFile(const std::string& path, size_t limit = 16 * 1024 * 1024);

// Joins a directory and a file name without doubling the separator. A drive-letter
// directory ("C:", "D:\fonts") is joined with a backslash, any other with '/'.
std::string JoinPath(const std::string& directory, const std::string& fileName);

// True for a path that begins with a drive letter and a colon ("C:", "D:\fonts").
bool IsDrivePath(const std::string& path);

// The bare file name: what follows the last '/', '\' or drive colon.
std::string BareFileName(const std::string& path);

}  // namespace tarvik
