/*
 * Builds the text of the join script and turns it back into commands, so both directions share the
 * same command prefixes. RunBatchScript passes a script's text through SplitBatchScript and each
 * resulting line through ParseBatchLine. Nothing here touches the file system or throws by itself:
 * a malformed operand shows as an empty Files list, which the interpreter refuses.
 */
#include "platform/BatchLines.h"

#include "platform/TextFile.h"

namespace tarvik {
namespace {

// The trailing space is part of each prefix, so a bare "cd" or "del" parses as Unknown.
constexpr std::string_view kCopy = "copy ", kDel = "del ", kCd = "cd ";

bool IsDriveLine(const std::string& line) { return line.size() == 2 && IsDrivePath(line); }

// A copy line's operands: "A+B C", each a bare name.
std::vector<std::string> CopyOperands(std::string_view args) {
  // Exactly one space and one plus are accepted: "A+B C" splits at 3 and 1 into A, B and C, while
  // a name holding either character makes the split ambiguous and yields nothing.
  const size_t space = args.find(' ');
  if (space == std::string_view::npos || args.find(' ', space + 1) != std::string_view::npos) return {};
  const std::string_view sources = args.substr(0, space);
  const size_t plus = sources.find('+');
  if (plus == std::string_view::npos || sources.find('+', plus + 1) != std::string_view::npos) return {};
  std::vector<std::string> names{std::string(sources.substr(0, plus)), std::string(sources.substr(plus + 1)),
                                 std::string(args.substr(space + 1))};
  // All three names or none: RunBatchScript checks only for an empty list before it reads indexes
  // 0 to 2.
  for (const std::string& n : names)
    if (!IsBareBatchName(n)) return {};
  return names;
}

}  // namespace

std::vector<std::string> BatchScriptHead(const std::string& savePath) {
  if (HoldsControlCharacter(savePath)) return {};
  if (IsDrivePath(savePath)) {
    // "cd D:" would not move to the root, hence the backslash.
    if (savePath.size() == 2) return {savePath, std::string(kCd) + "\\"};
    return {savePath.substr(0, 2), std::string(kCd) + savePath};
  }
  return {std::string(kCd) + savePath};
}

std::string BatchCopyLine(const std::string& first, const std::string& second, const std::string& target) {
  return std::string(kCopy) + first + "+" + second + " " + target;
}

std::string BatchDelLine(const std::string& file) { return std::string(kDel) + file; }

std::string BatchScriptText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text.append(line).append(kBatchLineEnd);
  return text;
}

std::vector<std::string> SplitBatchScript(std::string_view text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    // Steps past the LF; without a final LF this exceeds the size and ends the loop.
    start = end + 1;
  }
  return lines;
}

bool IsBareBatchName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string_view::npos && !HoldsControlCharacter(name);
}

BatchLine ParseBatchLine(const std::string& line) {
  BatchLine read;
  using Command = BatchLine::Command;
  if (line.empty()) return read;
  // Tested before the prefixes, so Directory never carries a control character.
  if (HoldsControlCharacter(line)) {
    read.Kind = Command::ControlCharacter;
  } else if (IsDriveLine(line)) {
    read.Kind = Command::Drive;
  } else if (line.starts_with(kCd)) {
    read.Kind = Command::Cd;
    read.Directory = line.substr(kCd.size());
  } else if (line.starts_with(kCopy)) {
    read.Kind = Command::Copy;
    read.Files = CopyOperands(std::string_view(line).substr(kCopy.size()));
  } else if (line.starts_with(kDel)) {
    read.Kind = Command::Del;
    const std::string file = line.substr(kDel.size());
    // Unlike copy, del takes the whole rest of the line, so a name with spaces is accepted.
    if (IsBareBatchName(file)) read.Files = {file};
  } else {
    read.Kind = Command::Unknown;
  }
  return read;
}

}  // namespace tarvik
