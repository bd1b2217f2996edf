#include "run/ReadyFonts.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "platform/Gzip.h"
#include "platform/Process.h"
#include "platform/TextFile.h"
#include "platform/WholeFile.h"
#include "run/Install.h"
#include "run/TrueTypeFonts.h"

namespace tarvik {
namespace {

constexpr char kPcfMagic[] = "\1fcp";

bool StartsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

std::string ReadHead(const std::string& path, size_t count) {
  std::ifstream file(path, std::ios::binary);
  std::string head(count, '\0');
  file.read(head.data(), static_cast<std::streamsize>(count));
  head.resize(static_cast<size_t>(file.gcount()));
  return head;
}

// The file names that a fonts.dir lists: every line after the count, up to its first space.
std::set<std::string> ListedFiles(const std::string& fontsDir) {
  std::ifstream file(fontsDir);
  std::set<std::string> names;
  std::string line;
  std::getline(file, line);
  while (std::getline(file, line)) names.insert(line.substr(0, line.find(' ')));
  return names;
}

}  // namespace

std::string OtbFileName(const std::string& family, bool bold, bool italic) {
  std::string style = bold && italic ? "-bolditalic" : bold ? "-bold" : italic ? "-italic" : "";
  return family + style + ".otb";
}

std::string PcfFileName(const std::string& bdfName) {
  const std::string stem = bdfName.size() > 4 && bdfName.compare(bdfName.size() - 4, 4, ".bdf") == 0
                               ? bdfName.substr(0, bdfName.size() - 4)
                               : bdfName;
  return stem + ".pcf.gz";
}

std::vector<std::string> MakePcfFonts(const std::string& directory,
                                      const std::vector<std::string>& bdfNames) {
  std::vector<std::string> made;
  for (const std::string& bdf : bdfNames) {
    const ProgramResult pcf = RunTool("bdftopcf", {bdf}, directory);
    if (!StartsWith(pcf.output, kPcfMagic))
      throw ProcessError("bdftopcf", "wrote no PCF font for " + JoinPath(directory, bdf));
    const std::string name = PcfFileName(bdf);
    WriteWholeFile(JoinPath(directory, name), GzipCompress(pcf.output));
    made.push_back(name);
  }
  return made;
}

void MakeFontsDir(const std::string& directory, const std::vector<std::string>& expected) {
  // mkfontdir writes its listing wherever -o says, through any link there: it writes into a
  // fresh directory of ours, and the listing is renamed into place from there.
  const PrivateDirectory work(directory);
  const std::string listing = work.File("fonts.dir");
  RunTool("mkfontdir", {"-x", ".bdf", "-x", ".otb", "-o", listing, "--", "."}, directory);
  const std::set<std::string> listed = ListedFiles(listing);
  for (const std::string& name : expected)
    if (listed.count(name) == 0)
      throw ProcessError("mkfontdir", "did not list " + JoinPath(directory, name) + " in fonts.dir");
  CommitWorkingFile(listing, JoinPath(directory, "fonts.dir"));
}

std::string OtbAdvancesBesideProgram() { return BesideProgram(kOtbAdvancesName); }

std::string MakeOtbFont(const std::string& directory, const std::string& family, bool bold, bool italic,
                        const std::vector<std::string>& unicodeBdfNames, const std::string& advancesTool) {
  // The tools run in `directory`, read the fonts by their bare names and write into a fresh
  // directory of ours (fonttosfnt writes through a link at its output name): first the
  // wrapped font, then the one with its advances set, which is renamed into place.
  const std::string name = OtbFileName(family, bold, italic);
  const PrivateDirectory work(directory);
  const std::string wrapped = work.File("wrapped.otb");
  const std::string spaced = work.File("spaced.otb");
  // -m 2: a scalable advance for every glyph. Pango places glyphs by these alone; with
  // fonttosfnt's default of one advance for all, proportional glyphs would overlap.
  std::vector<std::string> args = {"-m", "2", "-o", wrapped, "--"};
  args.insert(args.end(), unicodeBdfNames.begin(), unicodeBdfNames.end());
  RunTool("fonttosfnt", args, directory);
  // fonttosfnt reports some failures only on standard error: an sfnt file must be there.
  const std::string head = ReadHead(wrapped, 4);
  if (head != std::string("\0\1\0\0", 4) && head != "true")
    throw ProcessError("fonttosfnt", "wrote no OpenType font for " + JoinPath(directory, name));
  std::vector<std::string> spacing = {"--", wrapped, spaced};
  spacing.insert(spacing.end(), unicodeBdfNames.begin(), unicodeBdfNames.end());
  RunTool(advancesTool, spacing, directory);
  CommitWorkingFile(spaced, JoinPath(directory, name));
  return name;
}

bool IsUnicodeFont(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line) && line != "ENDPROPERTIES")
    if (line.rfind("CHARSET_REGISTRY ", 0) == 0)
      return line == "CHARSET_REGISTRY \"iso10646\"" || line == "CHARSET_REGISTRY \"ISO10646\"";
  return false;
}

ReadyFonts MakeReady(const RunFonts& fonts, const ReadyRequest& request) {
  ReadyFonts ready;
  // The tools' private directories that a killed run left: the caller holds the directory.
  RemoveStalePrivateDirectories(fonts.directory);
  if (request.pcf || request.install) {
    ready.pcf = MakePcfFonts(fonts.directory, fonts.bdf);
    MakeFontsDir(fonts.directory, ready.pcf);
  }
  std::vector<std::string> unicode;
  for (const std::string& bdf : fonts.bdf)
    if (IsUnicodeFont(JoinPath(fonts.directory, bdf))) unicode.push_back(bdf);
  if (request.otb || request.install) {
    const std::string tool = request.advancesTool.empty() ? OtbAdvancesBesideProgram() : request.advancesTool;
    if (!unicode.empty())
      ready.otb = MakeOtbFont(fonts.directory, fonts.family, fonts.bold, fonts.italic, unicode, tool);
  }
  if (request.ttf) {
    const std::string tool = request.ttfTool.empty() ? TrueTypeToolBesideProgram() : request.ttfTool;
    ready.ttf = MakeTrueTypeFonts(fonts.directory, fonts.family, fonts.bold, fonts.italic, unicode, tool);
  }
  if (request.install) {
    std::vector<std::string> files = ready.pcf;
    if (!ready.otb.empty()) files.push_back(ready.otb);
    const Installation done = InstallFonts(fonts.family, fonts.directory, files);
    ready.installDirectory = done.directory;
    ready.rule = done.rule;
  }
  return ready;
}

}  // namespace tarvik
