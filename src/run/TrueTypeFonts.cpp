/*
 * Turns each Unicode BDF font of a run into a TrueType file by running an outside tool once per
 * font, one after another. The pixel size read from the BDF header goes into both the file name
 * and the family name, so it is found before the tool starts. The tool writes under a working
 * name, and its output takes the final name only after its first bytes have been checked.
 */
#include "run/TrueTypeFonts.h"

#include <fstream>

#include "core/Version.h"
#include "platform/Process.h"
#include "platform/TextFile.h"
#include "platform/WholeFile.h"

namespace tarvik {
namespace {

const char* StyleName(bool bold, bool italic) {
  return bold && italic ? "Bold Italic" : bold ? "Bold" : italic ? "Italic" : "Regular";
}

// The length 4 is given because the signature begins with a zero byte, at which a plain C string
// would end. A file that is missing or shorter than four bytes gives false.
bool IsTrueTypeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  char head[4] = {};
  file.read(head, sizeof head);
  return file.gcount() == 4 && std::string(head, 4) == std::string("\0\1\0\0", 4);
}

}  // namespace

std::string TrueTypeToolBesideProgram() { return BesideProgram(kTrueTypeToolName); }

std::string TrueTypeFileName(const std::string& family, int pixels, bool bold, bool italic) {
  const std::string style = bold && italic ? "-bolditalic" : bold ? "-bold" : italic ? "-italic" : "";
  return family + "-" + std::to_string(pixels) + "px" + style + ".ttf";
}

std::string TrueTypeFamilyName(const std::string& family, int pixels) {
  return family + " " + std::to_string(pixels) + "px";
}

int BdfPixelSize(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  // Stopping at CHARS keeps the search out of the glyph data.
  while (std::getline(file, line) && line.rfind("CHARS ", 0) != 0) {
    if (line.rfind("PIXEL_SIZE ", 0) != 0) continue;
    try {
      // A negative size becomes 0 and unreadable text gives 0 below, so callers need only test for
      // a positive result.
      return std::max(0, std::stoi(line.substr(11)));
    } catch (const std::exception&) {
      return 0;
    }
  }
  return 0;
}

std::vector<std::string> MakeTrueTypeFonts(const std::string& directory, const std::string& family, bool bold,
                                           bool italic, const std::vector<std::string>& unicodeBdfNames,
                                           const std::string& tool) {
  std::vector<std::string> made;
  for (const std::string& bdf : unicodeBdfNames) {
    const int pixels = BdfPixelSize(JoinPath(directory, bdf));
    if (pixels <= 0) throw ProcessError(kTrueTypeToolName, JoinPath(directory, bdf) + " has no PIXEL_SIZE");
    const std::string name = TrueTypeFileName(family, pixels, bold, italic);
    const std::string workingName = name + kWorkingSuffix;
    const std::string working = JoinPath(directory, workingName);
    // A file left by a broken-off run could otherwise pass the check below as this run's output.
    RemoveFileIfPresent(working);
    try {
      RunTool(tool,
              {"--family", TrueTypeFamilyName(family, pixels), "--style", StyleName(bold, italic),
               "--version", TARVIK_VERSION, "--", bdf, workingName},
              directory);
      if (!IsTrueTypeFile(working))
        throw ProcessError(kTrueTypeToolName, "wrote no TrueType font for " + JoinPath(directory, bdf));
    } catch (const ProcessError&) {
      RemoveFileIfPresent(working);
      throw;
    }
    CommitWorkingFile(working, JoinPath(directory, name));
    made.push_back(name);
  }
  return made;
}

}  // namespace tarvik
