// Whole files replaced in one step: written under a working name beside the final one,
// then renamed over it, so that a reader (or a crash) never meets half a file.
#pragma once
#include <string>
#include <string_view>

namespace tarvik {

// What a working name adds to the final name. No font tool reads a file with this ending.
inline constexpr char kWorkingSuffix[] = ".part";

// Writes `data` as the file `path`: created anew under the working name (a stale working
// file or a link there is removed, never written through), then renamed over `path`.
// Raises IoError; the final file is then as it was.
void WriteWholeFile(const std::string& path, std::string_view data);

// Reads a whole file; raises IoError.
std::string ReadWholeFile(const std::string& path);

// Renames a finished working file over its final name; raises IoError.
void CommitWorkingFile(const std::string& working, const std::string& path);

// Removes a file when it is there (a missing file is no failure); raises IoError otherwise.
void RemoveFileIfPresent(const std::string& path);

}  // namespace tarvik
