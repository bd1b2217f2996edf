#include "run/ReadyFonts.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <system_error>

#include "bdf/BdfFont.h"
#include "bdf/OpenTypeFont.h"
#include "core/ParallelWork.h"
#include "core/StopRequest.h"
#include "core/Version.h"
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

bool EndsWith(const std::string& text, std::string_view ending) {
  return text.size() >= ending.size() &&
         text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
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

// A line of bdftopcf's for a character it leaves out: "BDF Error on line 20: char 'b' has
// encoding too large (128512)". Its code, or -1 for any other line.
int64_t LeftOutCode(std::string_view line) {
  constexpr std::string_view kTooLarge = "has encoding too large (";
  const size_t at = line.rfind(kTooLarge);
  if (!line.starts_with("BDF Error on line ") || at == std::string_view::npos || !line.ends_with(")"))
    return -1;
  const std::string_view digits = line.substr(at + kTooLarge.size(), line.size() - 1 - at - kTooLarge.size());
  if (digits.empty() || digits.size() > 10) return -1;
  int64_t code = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return -1;
    code = code * 10 + (c - '0');
  }
  return code > 0xFFFF ? code : -1;
}

// bdftopcf's output for a BDF font (a bare name in `directory`), compressed. The characters
// it leaves out go to `leftOut`; any other warning of its fails the font.
std::string CompressedPcf(const std::string& directory, const std::string& bdf,
                          std::vector<char32_t>& leftOut) {
  const ProgramResult pcf =
      RunTool("bdftopcf", {bdf}, directory, [](std::string_view line) { return LeftOutCode(line) >= 0; });
  if (!StartsWith(pcf.output, kPcfMagic))
    throw ProcessError("bdftopcf", "wrote no PCF font for " + JoinPath(directory, bdf));
  leftOut.clear();
  for (size_t at = 0; at < pcf.errors.size();) {
    const size_t end = std::min(pcf.errors.find('\n', at), pcf.errors.size());
    if (const int64_t code = LeftOutCode(std::string_view(pcf.errors).substr(at, end - at)); code >= 0)
      leftOut.push_back(static_cast<char32_t>(code));
    at = end + 1;
  }
  return GzipCompress(pcf.output);
}

// Keeps what each PCF of `names` left out, once a font.
void NoteLeftOut(const std::vector<std::string>& names, const std::vector<std::vector<char32_t>>& chars,
                 std::vector<PcfLeftOut>* leftOut) {
  if (!leftOut) return;
  for (size_t i = 0; i < names.size(); ++i) {
    if (chars[i].empty()) continue;
    const bool known =
        std::any_of(leftOut->begin(), leftOut->end(), [&](const PcfLeftOut& l) { return l.bdf == names[i]; });
    if (!known) leftOut->push_back({names[i], chars[i]});
  }
}

// The OTB of a family and style made of the fonts (one or more sizes), under the family name
// of the installation, with " Wide" for the wide cell fonts.
std::string BitmapOpenType(const std::vector<const BdfFont*>& sizes, const std::string& family, bool bold,
                           bool italic) {
  OpenTypeNames names;
  names.family = OpenTypeFamilyName(family, sizes.front()->IsWide());
  names.bold = bold;
  names.italic = italic;
  names.version = TARVIK_VERSION;
  return MakeBitmapOpenType(sizes, names);
}

}  // namespace

void ForEachAtOnce(const std::string& directory, const std::vector<std::string>& fonts,
                   const std::function<void(size_t)>& work, const StopRequest* stop) {
  const size_t count = fonts.size();
  std::vector<std::pair<uintmax_t, size_t>> bySize;
  for (size_t i = 0; i < count; ++i) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(JoinPath(directory, fonts[i]), ec);
    bySize.push_back({ec ? 0 : size, i});
  }
  std::stable_sort(bySize.begin(), bySize.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<size_t> largestFirst;
  for (const auto& [size, i] : bySize) largestFirst.push_back(i);
  std::exception_ptr failure;
  try {
    ForEachInOrder(DefaultThreads(), largestFirst, [&](size_t i) {
      if (stop) stop->ThrowIfAsked();
      work(i);
    });
  } catch (...) {
    failure = std::current_exception();
  }
  if (stop) stop->ThrowIfAsked();  // a tool ended by the same signal failed only for that
  if (failure) std::rethrow_exception(failure);
}

std::string InstalledFamilyName(const std::string& name) { return "Tarvik " + name; }

std::string OpenTypeFamilyName(const std::string& name, bool wide) {
  return InstalledFamilyName(name) + (wide ? " Wide" : "");
}

std::string CellFontSpacingRule(const std::string& otbFamily) {
  return "  <match target=\"scan\">\n"
         "    <test name=\"family\"><string>" +
         otbFamily +
         "</string></test>\n"
         "    <test name=\"fontformat\"><string>TrueType</string></test>\n"
         "    <test name=\"spacing\"><const>dual</const></test>\n"
         "    <edit name=\"spacing\" mode=\"assign\"><const>mono</const></edit>\n"
         "  </match>\n"
         "  <match target=\"font\">\n"
         "    <test name=\"family\"><string>" +
         otbFamily +
         "</string></test>\n"
         "    <test name=\"fontformat\"><string>TrueType</string></test>\n"
         "    <test name=\"spacing\"><const>mono</const></test>\n"
         "    <edit name=\"spacing\" mode=\"assign\"><const>dual</const></edit>\n"
         "  </match>\n";
}

std::string WideFamilyName(const std::string& installedFamily) { return installedFamily + " Wide"; }

std::string RenameBdfFamily(std::string_view bdf, const std::string& family) {
  std::string renamed;
  renamed.reserve(bdf.size() + 64);
  size_t at = 0;
  while (at < bdf.size()) {
    const size_t end = std::min(bdf.find('\n', at), bdf.size());
    const std::string_view line = bdf.substr(at, end - at);
    if (line == "ENDPROPERTIES") {
      renamed.append(bdf.substr(at));
      return renamed;
    }
    if (line.rfind("FONT ", 0) == 0) {
      // -FOUNDRY-FAMILY-...: the family is the second field.
      const size_t first = line.find('-'), second = line.find('-', first + 1);
      const size_t third = second == std::string_view::npos ? second : line.find('-', second + 1);
      if (third == std::string_view::npos) throw EngineError("a BDF font without an XLFD name");
      renamed.append(line.substr(0, second + 1)).append(family).append(line.substr(third));
    } else if (line.rfind("FAMILY_NAME ", 0) == 0) {
      renamed.append("FAMILY_NAME \"").append(family).append("\"");
    } else {
      renamed.append(line);
    }
    if (end < bdf.size()) renamed += '\n';
    at = end + 1;
  }
  throw EngineError("a BDF font without ENDPROPERTIES");
}

std::string SizeOtbFileName(const std::string& bdfName) {
  const std::string pcf = PcfFileName(bdfName);
  return pcf.substr(0, pcf.size() - 7) + ".otb";
}

std::string OtbFileName(const std::string& family, bool bold, bool italic, bool wide) {
  std::string style = bold && italic ? "-bolditalic" : bold ? "-bold" : italic ? "-italic" : "";
  return family + (wide ? "-wide" : "") + style + ".otb";
}

std::string PcfFileName(const std::string& bdfName) {
  const std::string stem = bdfName.size() > 4 && bdfName.compare(bdfName.size() - 4, 4, ".bdf") == 0
                               ? bdfName.substr(0, bdfName.size() - 4)
                               : bdfName;
  return stem + ".pcf.gz";
}

std::vector<std::string> MakePcfFonts(const std::string& directory, const std::vector<std::string>& bdfNames,
                                      const StopRequest* stop, std::vector<PcfLeftOut>* leftOut) {
  std::vector<std::string> made;
  for (const std::string& bdf : bdfNames) made.push_back(PcfFileName(bdf));
  std::vector<std::vector<char32_t>> left(bdfNames.size());
  ForEachAtOnce(
      directory, bdfNames,
      [&](size_t i) {
        WriteWholeFile(JoinPath(directory, made[i]), CompressedPcf(directory, bdfNames[i], left[i]));
      },
      stop);
  NoteLeftOut(bdfNames, left, leftOut);
  return made;
}

std::string CharacterRanges(const std::vector<char32_t>& chars) {
  std::vector<char32_t> sorted = chars;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  auto code = [](char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return std::string(text);
  };
  std::string text;
  for (size_t i = 0; i < sorted.size();) {
    size_t j = i;
    while (j + 1 < sorted.size() && sorted[j + 1] == sorted[j] + 1) ++j;
    text += (text.empty() ? "" : ", ") + code(sorted[i]) + (j > i ? "-" + code(sorted[j]) : "");
    i = j + 1;
  }
  return text;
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

std::string MakeOtbFont(const std::string& directory, const std::string& family, bool bold, bool italic,
                        const std::vector<std::string>& unicodeBdfNames) {
  std::vector<BdfFont> fonts;
  for (const std::string& bdf : unicodeBdfNames) {
    const std::string path = JoinPath(directory, bdf);
    fonts.push_back(ReadBdfFont(path));
    if (!fonts.back().IsUnicode())
      throw EngineError(path + " is not a Unicode font: an OTB maps characters through Unicode");
  }
  if (fonts.empty()) throw EngineError("no Unicode font to make an OpenType bitmap font of");
  std::vector<const BdfFont*> sizes;
  for (const BdfFont& font : fonts) {
    if (font.IsWide() != fonts.front().IsWide())
      throw EngineError("the narrow and the wide fonts cannot share one OpenType bitmap font");
    sizes.push_back(&font);
  }
  const std::string name = OtbFileName(family, bold, italic, fonts.front().IsWide());
  WriteWholeFile(JoinPath(directory, name), BitmapOpenType(sizes, family, bold, italic));
  return name;
}

std::string InstalledFontFamily(const RunFonts& fonts, const std::string& bdfName) {
  const std::string family = InstalledFamilyName(fonts.family);
  // NAME, the size (and "px" for a pixel size), the kind, then w for the wide cell font (and
  // the style's letters).
  size_t at = fonts.family.size();
  while (at < bdfName.size() && bdfName[at] >= '0' && bdfName[at] <= '9') ++at;
  if (bdfName.compare(at, 2, "px") == 0) at += 2;
  const bool wide = bdfName.compare(at, 2, "uw") == 0;
  return wide ? WideFamilyName(family) : family;
}

std::string InstalledTrueTypeFileName(const std::string& bdfName) {
  const std::string otb = SizeOtbFileName(bdfName);
  return otb.substr(0, otb.size() - 4) + ".ttf";
}

std::vector<std::string> MakeInstalledFonts(const RunFonts& fonts, const std::string& stage,
                                            const StopRequest* stop, std::vector<PcfLeftOut>* leftOut) {
  // The renamed BDF fonts that bdftopcf reads, each in a directory of its own beside the stage
  // (the install directory, whose lock the caller holds: a killed install's are removed there).
  const std::string beside = std::filesystem::path(stage).parent_path().string();
  std::vector<std::string> pcf(fonts.bdf.size()), otb(fonts.bdf.size()), ttf(fonts.bdf.size());
  std::vector<std::vector<char32_t>> left(fonts.bdf.size());
  ForEachAtOnce(
      fonts.directory, fonts.bdf,
      [&](size_t i) {
        const std::string& bdf = fonts.bdf[i];
        const std::string source = JoinPath(fonts.directory, bdf);
        const PrivateDirectory work(beside);
        const std::string text = ReadWholeFile(source);
        WriteScratchFile(work.File(bdf), RenameBdfFamily(text, InstalledFontFamily(fonts, bdf)));
        pcf[i] = PcfFileName(bdf);
        WriteWholeFile(JoinPath(stage, pcf[i]), CompressedPcf(work.Path(), bdf, left[i]));
        const BdfFont font = ParseBdfFont(text, source);
        if (!font.IsUnicode()) return;
        // One OTB for each size: its advances then give that size exactly its BDF widths, which
        // one set of advances cannot do for every size of every face, and Qt, which takes one
        // pixel size from each font file, finds every size.
        otb[i] = SizeOtbFileName(bdf);
        WriteWholeFile(JoinPath(stage, otb[i]),
                       BitmapOpenType({&font}, fonts.family, fonts.bold, fonts.italic));
        // And its pixel-outline TrueType font, for the programs that take outline fonts only.
        ttf[i] = InstalledTrueTypeFileName(bdf);
        WriteWholeFile(JoinPath(stage, ttf[i]), PixelTrueType(font, fonts.family, fonts.bold, fonts.italic));
      },
      stop);
  NoteLeftOut(fonts.bdf, left, leftOut);
  std::vector<std::string> made = pcf;
  MakeFontsDir(stage, pcf);
  for (const std::string& name : otb)
    if (!name.empty()) made.push_back(name);
  for (const std::string& name : ttf)
    if (!name.empty()) made.push_back(name);
  return made;
}

bool IsUnicodeFont(const std::string& path) {
  try {
    return ReadBdfFont(path, false).IsUnicode();
  } catch (const EngineError&) {
    return false;
  }
}

ReadyFonts MakeReady(const RunFonts& fonts, const ReadyRequest& request, const StopRequest* stop,
                     const std::function<void(ReadyStep)>& stepBegun) {
  ReadyFonts ready;
  // Each step begins only when no stop was asked for; a step under way stops at its next font.
  auto begin = [&](ReadyStep step) {
    if (stepBegun) stepBegun(step);
    if (stop) stop->ThrowIfAsked();
  };
  // The tools' private directories that a killed run left: the caller holds the directory.
  RemoveStalePrivateDirectories(fonts.directory);
  if (request.pcf) {
    begin(ReadyStep::Pcf);
    ready.pcf = MakePcfFonts(fonts.directory, fonts.bdf, stop, &ready.pcfLeftOut);
    if (stop) stop->ThrowIfAsked();
    MakeFontsDir(fonts.directory, ready.pcf);
  }
  std::vector<std::string> unicode;
  for (const std::string& bdf : fonts.bdf)
    if (IsUnicodeFont(JoinPath(fonts.directory, bdf))) unicode.push_back(bdf);
  if (request.otb && !unicode.empty()) {
    begin(ReadyStep::Otb);
    ready.otb = MakeOtbFont(fonts.directory, fonts.family, fonts.bold, fonts.italic, unicode);
  }
  if (request.ttf) {
    begin(ReadyStep::TrueType);
    ready.ttf = MakeTrueTypeFonts(fonts.directory, fonts.family, fonts.bold, fonts.italic, unicode);
  }
  if (request.install) {
    begin(ReadyStep::Install);
    std::vector<std::string> planned;
    for (const std::string& bdf : fonts.bdf) planned.push_back(PcfFileName(bdf));
    for (const std::string& bdf : unicode) planned.push_back(SizeOtbFileName(bdf));
    for (const std::string& bdf : unicode) planned.push_back(InstalledTrueTypeFileName(bdf));
    // A stop while the new files are made leaves the earlier installation as it was.
    const Installation done = InstallFonts(fonts.family, planned, [&](const std::string& stage) {
      std::vector<std::string> made = MakeInstalledFonts(fonts, stage, stop, &ready.pcfLeftOut);
      if (stop) stop->ThrowIfAsked();
      return made;
    });
    ready.installDirectory = done.directory;
    ready.installX11Directory = done.x11Directory;
    ready.rule = done.rule;
    // The family a program asks for: the Unicode fonts' (the wide cell font's family of its own).
    ready.installedFamily =
        unicode.empty() ? InstalledFamilyName(fonts.family) : InstalledFontFamily(fonts, unicode.front());
    for (const std::string& f : done.fonts)
      (EndsWith(f, ".otb")   ? ready.installedOtb
       : EndsWith(f, ".ttf") ? ready.installedTtf
                             : ready.installedPcf)
          .push_back(f);
    ready.keptFonts = done.kept;
  }
  return ready;
}

}  // namespace tarvik
