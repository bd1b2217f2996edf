// The lines of the join script: the ones a run writes, and reading them back in the
// interpreter. A script is a drive line and a cd line that make the output directory
// current, then "copy A+B C" and "del F" lines that name bare files of it, each line
// ended by CR LF.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

// What ends every line of a script, the last one included.
inline constexpr const char* kBatchLineEnd = "\r\n";

// The script's first lines, which make the output directory current. A drive-letter
// directory ("D:", "D:\fonts") gets a drive line and a cd line; any other path only
// the cd line, since it has no drive. A path holding a control character (a line break
// would end the line) gets none: the interpreter acts in the script's own directory anyway.
std::vector<std::string> BatchScriptHead(const std::string& savePath);

// "copy FIRST+SECOND TARGET": joins two files, in binary, into the third.
std::string BatchCopyLine(const std::string& first, const std::string& second, const std::string& target);

// "del FILE".
std::string BatchDelLine(const std::string& file);

// The script's bytes: every line followed by CR LF.
std::string BatchScriptText(const std::vector<std::string>& lines);

// The script's lines without their ends (LF, or CR LF); a text that ends in a line end has
// no empty line after it.
std::vector<std::string> SplitBatchScript(std::string_view text);

// A name that stays inside the script's directory: not empty, no '/' or '\\', not "." or
// "..", no control character.
bool IsBareBatchName(std::string_view name);

// One line as the interpreter reads it.
struct BatchLine {
  enum class Command {
    Blank,             // an empty line
    ControlCharacter,  // a line holding one: nothing a run writes
    Drive,             // "D:"
    Cd,                // "cd DIR"
    Copy,              // "copy A+B C"
    Del,               // "del F"
    Unknown,           // any other line
  };
  Command Kind = Command::Blank;
  std::string Directory;  // Cd: as written, "\\" for the drive's root
  // Copy: the two sources and the target; Del: the file. Empty when the operands are not
  // bare names (IsBareBatchName) in the command's form.
  std::vector<std::string> Files;
};

BatchLine ParseBatchLine(const std::string& line);

}  // namespace tarvik
