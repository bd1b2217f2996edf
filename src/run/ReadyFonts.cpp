#include "run/ReadyFonts.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>

#include "core/StopRequest.h"
#include "platform/BitmapFontAdvances.h"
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

// Runs work(0) ... work(count - 1) on as many threads as there are cores (the tools each
// one starts are processes of their own), the largest of the fonts (bare names in
// `directory`) first, so that no large one is left to run alone at the end. Every item is
// worked on even after one fails; then the failure of the first item in order that failed
// is raised.
void ForEachAtOnce(const std::string& directory, const std::vector<std::string>& fonts,
                   const std::function<void(size_t)>& work) {
  const size_t count = fonts.size();
  std::vector<std::pair<uintmax_t, size_t>> bySize;
  for (size_t i = 0; i < count; ++i) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(JoinPath(directory, fonts[i]), ec);
    bySize.push_back({ec ? 0 : size, i});
  }
  std::stable_sort(bySize.begin(), bySize.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::exception_ptr> failures(count);
  std::atomic<size_t> next{0};
  auto worker = [&] {
    for (size_t k = next++; k < count; k = next++) {
      const size_t i = bySize[k].second;
      try {
        work(i);
      } catch (...) {
        failures[i] = std::current_exception();
      }
    }
  };
  const size_t threads = std::min(count, static_cast<size_t>(AvailableCores()));
  std::vector<std::thread> pool;
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
}

// bdftopcf's output for a BDF font (a bare name in `directory`), compressed.
std::string CompressedPcf(const std::string& directory, const std::string& bdf) {
  const ProgramResult pcf = RunTool("bdftopcf", {bdf}, directory);
  if (!StartsWith(pcf.output, kPcfMagic))
    throw ProcessError("bdftopcf", "wrote no PCF font for " + JoinPath(directory, bdf));
  return GzipCompress(pcf.output);
}

// fonttosfnt's OTB of the BDF fonts (bare names in `directory`), written into `work` (a
// private directory), with its advances set from `strikes`; `name` names it in a failure.
std::string WrappedOtb(const std::string& directory, const std::vector<std::string>& bdfNames,
                       const std::vector<StrikeWidths>& strikes, const PrivateDirectory& work,
                       const std::string& name) {
  const std::string wrapped = work.File(name + ".wrapped");
  // -m 2: a scalable advance for every glyph. Pango places glyphs by these alone; with
  // fonttosfnt's default of one advance for all, proportional glyphs would overlap.
  std::vector<std::string> args = {"-m", "2", "-o", wrapped, "--"};
  args.insert(args.end(), bdfNames.begin(), bdfNames.end());
  RunTool("fonttosfnt", args, directory);
  // fonttosfnt reports some failures only on standard error: an sfnt file must be there.
  const std::string head = ReadHead(wrapped, 4);
  if (head != std::string("\0\1\0\0", 4) && head != "true")
    throw ProcessError("fonttosfnt", "wrote no OpenType font for " + JoinPath(directory, name));
  return SetBitmapFontAdvances(ReadWholeFile(wrapped), strikes);
}

int32_t ParseNumber(std::string_view text) {
  size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++at;
  if (at == text.size()) throw EngineError("not a number: " + std::string(text));
  int64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10 + (text[at] - '0');
    if (value > 1000000000) throw EngineError("a number out of range: " + std::string(text));
  }
  return static_cast<int32_t>(negative ? -value : value);
}

// The Unicode BDF font's pixel size and widths, read from the text the run wrote.
StrikeWidths StrikeOf(const std::string& path) {
  const RenamedBdf read = RenameBdfFamily(ReadWholeFile(path), {});
  return {read.pixels, read.widths};
}

}  // namespace

std::string InstalledFamilyName(const std::string& name) { return "Tarvik " + name; }

RenamedBdf RenameBdfFamily(std::string_view bdf, const std::string& family) {
  RenamedBdf renamed;
  if (!family.empty()) renamed.text.reserve(bdf.size() + 64);
  bool inHeader = true;
  int32_t code = -1;
  size_t at = 0;
  while (at < bdf.size()) {
    const size_t end = std::min(bdf.find('\n', at), bdf.size());
    const std::string_view line = bdf.substr(at, end - at);
    std::string replaced;
    if (inHeader) {
      if (line.rfind("FONT ", 0) == 0 && !family.empty()) {
        // -FOUNDRY-FAMILY-...: the family is the second field.
        const size_t first = line.find('-'), second = line.find('-', first + 1);
        const size_t third = second == std::string_view::npos ? second : line.find('-', second + 1);
        if (third == std::string_view::npos) throw EngineError("a BDF font without an XLFD name");
        replaced = std::string(line.substr(0, second + 1)) + family + std::string(line.substr(third));
      } else if (line.rfind("FAMILY_NAME ", 0) == 0 && !family.empty()) {
        replaced = "FAMILY_NAME \"" + family + "\"";
      } else if (line.rfind("PIXEL_SIZE ", 0) == 0) {
        renamed.pixels = ParseNumber(line.substr(11));
      } else if (line == "ENDPROPERTIES") {
        inHeader = false;
      }
    } else if (line.rfind("ENCODING ", 0) == 0) {
      code = ParseNumber(line.substr(9));
    } else if (line.rfind("DWIDTH ", 0) == 0 && code >= 0) {
      renamed.widths.push_back(
          {static_cast<char32_t>(code), ParseNumber(line.substr(7, line.find(' ', 7) - 7))});
      code = -1;
    }
    if (!family.empty()) {
      if (replaced.empty())
        renamed.text.append(line);
      else
        renamed.text += replaced;
      if (end < bdf.size()) renamed.text += '\n';
    }
    at = end + 1;
  }
  if (renamed.pixels <= 0) throw EngineError("a BDF font without its PIXEL_SIZE");
  return renamed;
}

std::string SizeOtbFileName(const std::string& bdfName) {
  const std::string pcf = PcfFileName(bdfName);
  return pcf.substr(0, pcf.size() - 7) + ".otb";
}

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
  for (const std::string& bdf : bdfNames) made.push_back(PcfFileName(bdf));
  ForEachAtOnce(directory, bdfNames, [&](size_t i) {
    WriteWholeFile(JoinPath(directory, made[i]), CompressedPcf(directory, bdfNames[i]));
  });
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

std::string MakeOtbFont(const std::string& directory, const std::string& family, bool bold, bool italic,
                        const std::vector<std::string>& unicodeBdfNames) {
  // fonttosfnt runs in `directory`, reads the fonts by their bare names and writes into a
  // fresh directory of ours (it writes through a link at its output name); the font with
  // its advances set is renamed into place from there.
  const std::string name = OtbFileName(family, bold, italic);
  const PrivateDirectory work(directory);
  std::vector<StrikeWidths> strikes;
  for (const std::string& bdf : unicodeBdfNames) strikes.push_back(StrikeOf(JoinPath(directory, bdf)));
  const std::string spaced = work.File("spaced.otb");
  WriteWholeFile(spaced, WrappedOtb(directory, unicodeBdfNames, strikes, work, name));
  CommitSyncedFile(spaced, JoinPath(directory, name));
  return name;
}

std::vector<std::string> MakeInstalledFonts(const RunFonts& fonts, const std::string& stage,
                                            const StopRequest* stop) {
  const std::string family = InstalledFamilyName(fonts.family);
  // The renamed BDF fonts that the tools read, in a directory of their own inside the stage.
  const PrivateDirectory work(stage);
  std::vector<std::string> pcf(fonts.bdf.size()), otb(fonts.bdf.size());
  ForEachAtOnce(fonts.directory, fonts.bdf, [&](size_t i) {
    if (stop) stop->ThrowIfAsked();
    const std::string& bdf = fonts.bdf[i];
    const std::string source = JoinPath(fonts.directory, bdf);
    RenamedBdf renamed = RenameBdfFamily(ReadWholeFile(source), family);
    WriteScratchFile(work.File(bdf), renamed.text);
    renamed.text = {};
    pcf[i] = PcfFileName(bdf);
    WriteWholeFile(JoinPath(stage, pcf[i]), CompressedPcf(work.Path(), bdf));
    if (!IsUnicodeFont(source)) return;
    // One OTB for each size: its advances then give that size exactly its BDF widths, which
    // one set of advances cannot do for every size of every face, and Qt, which takes one
    // pixel size from each font file, finds every size.
    otb[i] = SizeOtbFileName(bdf);
    WriteWholeFile(
        JoinPath(stage, otb[i]),
        WrappedOtb(work.Path(), {bdf}, {{renamed.pixels, std::move(renamed.widths)}}, work, otb[i]));
  });
  std::vector<std::string> made = pcf;
  MakeFontsDir(stage, pcf);
  for (const std::string& name : otb)
    if (!name.empty()) made.push_back(name);
  return made;
}

bool IsUnicodeFont(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line) && line != "ENDPROPERTIES")
    if (line.rfind("CHARSET_REGISTRY ", 0) == 0)
      return line == "CHARSET_REGISTRY \"iso10646\"" || line == "CHARSET_REGISTRY \"ISO10646\"";
  return false;
}

ReadyFonts MakeReady(const RunFonts& fonts, const ReadyRequest& request, const StopRequest* stop) {
  const auto stopIfAsked = [stop] {
    if (stop) stop->ThrowIfAsked();
  };
  stopIfAsked();
  ReadyFonts ready;
  // The tools' private directories that a killed run left: the caller holds the directory.
  RemoveStalePrivateDirectories(fonts.directory);
  if (request.pcf) {
    ready.pcf = MakePcfFonts(fonts.directory, fonts.bdf);
    MakeFontsDir(fonts.directory, ready.pcf);
  }
  std::vector<std::string> unicode;
  for (const std::string& bdf : fonts.bdf)
    if (IsUnicodeFont(JoinPath(fonts.directory, bdf))) unicode.push_back(bdf);
  if (request.otb && !unicode.empty())
    ready.otb = MakeOtbFont(fonts.directory, fonts.family, fonts.bold, fonts.italic, unicode);
  stopIfAsked();
  if (request.ttf) {
    const std::string tool = request.ttfTool.empty() ? TrueTypeToolBesideProgram() : request.ttfTool;
    ready.ttf = MakeTrueTypeFonts(fonts.directory, fonts.family, fonts.bold, fonts.italic, unicode, tool);
  }
  stopIfAsked();
  if (request.install) {
    std::vector<std::string> planned;
    for (const std::string& bdf : fonts.bdf) planned.push_back(PcfFileName(bdf));
    for (size_t i = 0; i < fonts.bdf.size(); ++i)
      if (IsUnicodeFont(JoinPath(fonts.directory, fonts.bdf[i])))
        planned.push_back(SizeOtbFileName(fonts.bdf[i]));
    const Installation done = InstallFonts(fonts.family, planned, [&](const std::string& stage) {
      std::vector<std::string> made = MakeInstalledFonts(fonts, stage, stop);
      stopIfAsked();  // the last moment before the new files replace the earlier ones
      return made;
    });
    ready.installDirectory = done.directory;
    ready.rule = done.rule;
    ready.installedFamily = InstalledFamilyName(fonts.family);
    for (const std::string& f : done.fonts)
      (EndsWith(f, ".otb") ? ready.installedOtb : ready.installedPcf).push_back(f);
  }
  return ready;
}

}  // namespace tarvik
