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
#include "bdf/BdfWriter.h"
#include "bdf/FontWriter.h"
#include "bdf/OpenTypeFont.h"
#include "core/FileNames.h"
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
  if (!StartsWith(pcf.Output, kPcfMagic))
    throw ProcessError("bdftopcf", "wrote no PCF font for " + JoinPath(directory, bdf));
  leftOut.clear();
  for (size_t at = 0; at < pcf.Errors.size();) {
    const size_t end = std::min(pcf.Errors.find('\n', at), pcf.Errors.size());
    if (const int64_t code = LeftOutCode(std::string_view(pcf.Errors).substr(at, end - at)); code >= 0)
      leftOut.push_back(static_cast<char32_t>(code));
    at = end + 1;
  }
  return GzipCompress(pcf.Output);
}

// Keeps what each PCF of `names` left out, once a font.
void NoteLeftOut(const std::vector<std::string>& names, const std::vector<std::vector<char32_t>>& chars,
                 std::vector<PcfLeftOut>* leftOut) {
  if (!leftOut) return;
  for (size_t i = 0; i < names.size(); ++i) {
    if (chars[i].empty()) continue;
    const bool known =
        std::any_of(leftOut->begin(), leftOut->end(), [&](const PcfLeftOut& l) { return l.Bdf == names[i]; });
    if (!known) leftOut->push_back({names[i], chars[i]});
  }
}

// The OTB of a family and style made of the fonts (one or more sizes), under the family name
// of the installation, with " Wide" for the wide cell fonts.
std::string BitmapOpenType(const std::vector<const BdfFont*>& sizes, const std::string& family, bool bold,
                           bool italic) {
  OpenTypeNames names;
  names.Family = OpenTypeFamilyName(family, sizes.front()->IsWide());
  names.Bold = bold;
  names.Italic = italic;
  names.Version = TARVIK_VERSION;
  return MakeBitmapOpenType(sizes, names);
}

// The OTB of the sizes, as MakeOtbFont makes it.
std::string WriteOtbFont(const std::string& directory, const std::string& family, bool bold, bool italic,
                         const std::vector<const BdfFont*>& sizes) {
  if (sizes.empty()) throw EngineError("no Unicode font to make an OpenType bitmap font of");
  for (const BdfFont* font : sizes)
    if (font->IsWide() != sizes.front()->IsWide())
      throw EngineError("the narrow and the wide fonts cannot share one OpenType bitmap font");
  const std::string name = OtbFileName(family, bold, italic, sizes.front()->IsWide());
  WriteWholeFile(JoinPath(directory, name), BitmapOpenType(sizes, family, bold, italic));
  return name;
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

std::string SizeOtbFileName(const std::string& bdfName) { return SizeFileName(bdfName, FontFile::SizeOtb); }

std::string OtbFileName(const std::string& family, bool bold, bool italic, bool wide) {
  FontFileName name;
  name.File = FontFile::FamilyOtb;
  name.Family = family;
  name.Wide = wide;
  name.Bold = bold;
  name.Italic = italic;
  return MakeFontFileName(name);
}

std::string PcfFileName(const std::string& bdfName) { return SizeFileName(bdfName, FontFile::Pcf); }

namespace {

// MakePcfFonts, taking what `ahead` made.
std::vector<std::string> PcfFonts(const std::string& directory, const std::vector<std::string>& bdfNames,
                                  const StopRequest* stop, std::vector<PcfLeftOut>* leftOut,
                                  const ReadyAhead* ahead) {
  std::vector<std::string> made;
  for (const std::string& bdf : bdfNames) made.push_back(PcfFileName(bdf));
  std::vector<std::vector<char32_t>> left(bdfNames.size());
  ForEachAtOnce(
      directory, bdfNames,
      [&](size_t i) {
        const ReadyAhead::Made* early = ahead ? ahead->Find(bdfNames[i]) : nullptr;
        if (!early || !early->Pcf) {
          WriteWholeFile(JoinPath(directory, made[i]), CompressedPcf(directory, bdfNames[i], left[i]));
          return;
        }
        if (early->PcfError) std::rethrow_exception(early->PcfError);
        left[i] = early->LeftOutOfPcf;
        WriteWholeFile(JoinPath(directory, made[i]), *early->Pcf);
      },
      stop);
  NoteLeftOut(bdfNames, left, leftOut);
  return made;
}

}  // namespace

std::vector<std::string> MakePcfFonts(const std::string& directory, const std::vector<std::string>& bdfNames,
                                      const StopRequest* stop, std::vector<PcfLeftOut>* leftOut) {
  return PcfFonts(directory, bdfNames, stop, leftOut, nullptr);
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
  const std::string listing = work.File(kFontsDirName);
  RunTool("mkfontdir", {"-x", ".bdf", "-x", ".otb", "-o", listing, "--", "."}, directory);
  const std::set<std::string> listed = ListedFiles(listing);
  for (const std::string& name : expected)
    if (listed.count(name) == 0)
      throw ProcessError("mkfontdir", "did not list " + JoinPath(directory, name) + " in fonts.dir");
  CommitWorkingFile(listing, JoinPath(directory, kFontsDirName));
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
  std::vector<const BdfFont*> sizes;
  for (const BdfFont& font : fonts) sizes.push_back(&font);
  return WriteOtbFont(directory, family, bold, italic, sizes);
}

std::string InstalledFontFamily(const RunFonts& fonts, const std::string& bdfName) {
  const std::string family = InstalledFamilyName(fonts.Family);
  const std::optional<FontFileName> name = ParseFontFileName(fonts.Family, bdfName);
  return name && name->Wide ? WideFamilyName(family) : family;
}

std::string InstalledTrueTypeFileName(const std::string& bdfName) {
  return SizeFileName(bdfName, FontFile::SizeTrueType);
}

std::vector<std::string> MakeInstalledFonts(const RunFonts& fonts, const std::string& stage,
                                            const StopRequest* stop, std::vector<PcfLeftOut>* leftOut,
                                            const ReadyAhead* ahead) {
  // The renamed BDF fonts that bdftopcf reads, each in a directory of its own beside the stage
  // (the install directory, whose lock the caller holds: a killed install's are removed there).
  const std::string beside = std::filesystem::path(stage).parent_path().string();
  std::vector<std::string> pcf(fonts.Bdf.size()), otb(fonts.Bdf.size()), ttf(fonts.Bdf.size());
  std::vector<std::vector<char32_t>> left(fonts.Bdf.size());
  ForEachAtOnce(
      fonts.Directory, fonts.Bdf,
      [&](size_t i) {
        const std::string& bdf = fonts.Bdf[i];
        if (const ReadyAhead::Made* early = ahead ? ahead->Find(bdf) : nullptr;
            early && early->InstalledPcf) {
          if (early->InstallError) std::rethrow_exception(early->InstallError);
          if (early->Unicode && early->TtfError) std::rethrow_exception(early->TtfError);
          pcf[i] = PcfFileName(bdf);
          left[i] = early->InstalledLeftOut;
          WriteWholeFile(JoinPath(stage, pcf[i]), *early->InstalledPcf);
          if (!early->Unicode) return;
          otb[i] = SizeOtbFileName(bdf);
          WriteWholeFile(JoinPath(stage, otb[i]), *early->InstalledOtb);
          ttf[i] = InstalledTrueTypeFileName(bdf);
          WriteWholeFile(JoinPath(stage, ttf[i]), *early->Ttf);
          return;
        }
        const std::string source = JoinPath(fonts.Directory, bdf);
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
                       BitmapOpenType({&font}, fonts.Family, fonts.Bold, fonts.Italic));
        // And its pixel-outline TrueType font, for the programs that take outline fonts only.
        ttf[i] = InstalledTrueTypeFileName(bdf);
        WriteWholeFile(JoinPath(stage, ttf[i]), PixelTrueType(font, fonts.Family, fonts.Bold, fonts.Italic));
      },
      stop);
  NoteLeftOut(fonts.Bdf, left, leftOut);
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

ReadyAhead::ReadyAhead(RunFonts fonts, ReadyRequest request) : fonts_(std::move(fonts)), request_(request) {}

namespace {

// Runs `work`; what it raises is kept in `error`.
template <typename Work>
void Attempt(std::exception_ptr& error, Work&& work) {
  try {
    work();
  } catch (...) {
    error = std::current_exception();
  }
}

}  // namespace

void ReadyAhead::Take(const BdfFont& font, const FontFiles& files) {
  const std::string bdf = BareFileName(files.Font);
  Made made;
  made.Unicode = font.IsUnicode();
  if (made.Unicode && request_.Otb) made.Strike = font;
  // What is held until the fonts are in place is bounded: past it, a font's files are made
  // from its finished file by MakeReady, as without a run.
  bool room = false;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    room = held_ < kHeldBytes;
  }
  if (!room) {
    const std::lock_guard<std::mutex> lock(mutex_);
    made_.insert_or_assign(bdf, std::move(made));
    return;
  }
  // bdftopcf reads the font's file: the working file of a font written whole, whole before
  // the font is handed on, in the output directory whose lock the run holds.
  if (!files.Whole.empty() && request_.Pcf) {
    made.Pcf.emplace();
    Attempt(made.PcfError, [&] {
      *made.Pcf = CompressedPcf(fonts_.Directory, BareFileName(files.Whole), made.LeftOutOfPcf);
    });
  }
  if (!files.Whole.empty() && request_.Install) {
    made.InstalledPcf.emplace();
    Attempt(made.InstallError, [&] {
      const PrivateDirectory work(fonts_.Directory);
      WriteScratchFile(work.File(bdf),
                       RenameBdfFamily(ReadWholeFile(files.Whole), InstalledFontFamily(fonts_, bdf)));
      *made.InstalledPcf = CompressedPcf(work.Path(), bdf, made.InstalledLeftOut);
    });
  }
  // The TrueType font is the same in the output directory and in the installation.
  if (made.Unicode && (request_.Ttf || request_.Install)) {
    made.Ttf.emplace();
    Attempt(made.TtfError, [&] {
      *made.Ttf = PixelTrueType(font, fonts_.Family, fonts_.Bold, fonts_.Italic);
      made.TtfName =
          TrueTypeFileName(fonts_.Family, font.PixelSize, fonts_.Bold, fonts_.Italic, font.IsWide());
    });
  }
  // One OTB for each size in an installation (MakeInstalledFonts).
  if (made.Unicode && made.InstalledPcf && !made.InstallError) {
    made.InstalledOtb.emplace();
    Attempt(made.InstallError,
            [&] { *made.InstalledOtb = BitmapOpenType({&font}, fonts_.Family, fonts_.Bold, fonts_.Italic); });
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  for (const std::optional<std::string>* bytes :
       {&made.Pcf, &made.Ttf, &made.InstalledPcf, &made.InstalledOtb})
    if (*bytes) held_ += (*bytes)->size();
  made_.insert_or_assign(bdf, std::move(made));
}

const ReadyAhead::Made* ReadyAhead::Find(const std::string& bdf) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto it = made_.find(bdf);
  return it == made_.end() ? nullptr : &it->second;
}

ReadyFonts MakeReady(const RunFonts& fonts, const ReadyRequest& request, const StopRequest* stop,
                     const std::function<void(ReadyStep)>& stepBegun, const ReadyAhead* ahead) {
  ReadyFonts ready;
  // Each step begins only when no stop was asked for; a step under way stops at its next font.
  auto begin = [&](ReadyStep step) {
    if (stepBegun) stepBegun(step);
    if (stop) stop->ThrowIfAsked();
  };
  // The tools' private directories that a killed run left: the caller holds the directory.
  RemoveStalePrivateDirectories(fonts.Directory);
  if (request.Pcf) {
    begin(ReadyStep::Pcf);
    ready.Pcf = PcfFonts(fonts.Directory, fonts.Bdf, stop, &ready.LeftOutOfPcf, ahead);
    if (stop) stop->ThrowIfAsked();
    MakeFontsDir(fonts.Directory, ready.Pcf);
  }
  std::vector<std::string> unicode;
  std::vector<const ReadyAhead::Made*> early;  // of each Unicode font, what `ahead` made (or null)
  for (const std::string& bdf : fonts.Bdf) {
    const ReadyAhead::Made* made = ahead ? ahead->Find(bdf) : nullptr;
    if (made ? made->Unicode : IsUnicodeFont(JoinPath(fonts.Directory, bdf))) {
      unicode.push_back(bdf);
      early.push_back(made);
    }
  }
  if (request.Otb && !unicode.empty()) {
    begin(ReadyStep::Otb);
    // Each size's strike as it was drawn, or else as its file gives it.
    std::vector<BdfFont> read;
    read.reserve(unicode.size());
    std::vector<const BdfFont*> sizes;
    for (size_t i = 0; i < unicode.size(); ++i) {
      if (early[i] && early[i]->Strike) {
        sizes.push_back(&*early[i]->Strike);
        continue;
      }
      const std::string path = JoinPath(fonts.Directory, unicode[i]);
      read.push_back(ReadBdfFont(path));
      if (!read.back().IsUnicode())
        throw EngineError(path + " is not a Unicode font: an OTB maps characters through Unicode");
      sizes.push_back(&read.back());
    }
    ready.Otb = WriteOtbFont(fonts.Directory, fonts.Family, fonts.Bold, fonts.Italic, sizes);
  }
  if (request.Ttf) {
    begin(ReadyStep::TrueType);
    // Every font is written, at once (those made ahead as they were made); then the first
    // failure in the fonts' order is raised.
    std::vector<std::string> made(unicode.size());
    ForEachAtOnce(fonts.Directory, unicode, [&](size_t i) {
      if (!early[i] || !early[i]->Ttf) {
        made[i] = MakeTrueTypeFonts(fonts.Directory, fonts.Family, fonts.Bold, fonts.Italic, {unicode[i]})[0];
        return;
      }
      if (early[i]->TtfError) std::rethrow_exception(early[i]->TtfError);
      WriteWholeFile(JoinPath(fonts.Directory, early[i]->TtfName), *early[i]->Ttf);
      made[i] = early[i]->TtfName;
    });
    ready.Ttf = made;
  }
  if (request.Install) {
    begin(ReadyStep::Install);
    std::vector<std::string> planned;
    for (const std::string& bdf : fonts.Bdf) planned.push_back(PcfFileName(bdf));
    for (const std::string& bdf : unicode) planned.push_back(SizeOtbFileName(bdf));
    for (const std::string& bdf : unicode) planned.push_back(InstalledTrueTypeFileName(bdf));
    // A stop while the new files are made leaves the earlier installation as it was.
    const Installation done = InstallFonts(fonts.Family, planned, [&](const std::string& stage) {
      std::vector<std::string> made = MakeInstalledFonts(fonts, stage, stop, &ready.LeftOutOfPcf, ahead);
      if (stop) stop->ThrowIfAsked();
      return made;
    });
    ready.InstallDirectory = done.Directory;
    ready.InstallX11Directory = done.X11Directory;
    ready.Rule = done.Rule;
    // The family a program asks for: the Unicode fonts' (the wide cell font's family of its own).
    ready.InstalledFamily =
        unicode.empty() ? InstalledFamilyName(fonts.Family) : InstalledFontFamily(fonts, unicode.front());
    for (const std::string& f : done.Fonts)
      (EndsWith(f, ".otb")   ? ready.InstalledOtb
       : EndsWith(f, ".ttf") ? ready.InstalledTtf
                             : ready.InstalledPcf)
          .push_back(f);
    ready.KeptFonts = done.Kept;
  }
  return ready;
}

}  // namespace tarvik
