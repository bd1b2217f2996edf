#include "cli/CliRun.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "bdf/Coverage.h"
#include "bdf/FontWriter.h"
#include "cli/CharacterList.h"
#include "cli/CliReady.h"
#include "cli/Progress.h"
#include "cli/StopSignals.h"
#include "core/EngineError.h"
#include "core/FamilyName.h"
#include "core/MulDiv.h"
#include "core/ParallelWork.h"
#include "core/StopRequest.h"
#include "platform/CodePage.h"
#include "platform/FontMatcher.h"
#include "platform/Process.h"
#include "platform/TextEngine.h"
#include "platform/TextFile.h"
#include "run/BatchScript.h"
#include "run/FaceChecks.h"
#include "run/GenerationRun.h"
#include "run/Leftovers.h"
#include "run/RunFlow.h"

namespace tarvik::cli {
namespace {

namespace fs = std::filesystem;

// A run that cannot go on: what() is the whole reason, Status() the exit status.
class RunFailure : public std::runtime_error {
 public:
  RunFailure(int status, const std::string& reason) : std::runtime_error(reason), status_(status) {}
  int Status() const { return status_; }

 private:
  int status_;
};

struct Face {
  LogicalFont Font;    // name, style and character set; the size is set per use
  std::string Family;  // the output family name
  std::string File;    // the font file the name resolved to
};

bool IsFontFile(const std::string& face) { return face.find('/') != std::string::npos; }

// The font the options ask for, at no size yet.
LogicalFont RequestedFont(const Options& o) {
  LogicalFont font;
  font.Name = o.Face;
  font.Bold = o.Bold;
  font.Italic = o.Italic;
  font.Hinting = o.Hinting;
  font.EmbeddedBitmaps = o.EmbeddedBitmaps;
  // The window's fonts carry the Hangul character set, and so does the default face here.
  // A Latin family named on the command line goes without it: with it, the matcher would
  // trade the family for a face that covers Korean.
  const bool latinFamily = !IsFontFile(o.Face) && !IsKoreanFaceName(o.Face);
  font.CharSet = latinFamily && o.FaceGiven ? kDefaultCharset : kHangeulCharset;
  return font;
}

// The Latin face of a cell font, at no size yet; a Latin family goes without the Hangul
// character set, which would trade it for a face that covers Korean.
LogicalFont LatinFont(const Options& o) {
  LogicalFont font;
  font.Name = *o.LatinFace;
  font.Hinting = o.Hinting;
  font.EmbeddedBitmaps = o.EmbeddedBitmaps;
  const bool latinFamily = !IsFontFile(font.Name) && !IsKoreanFaceName(font.Name);
  font.CharSet = latinFamily ? kDefaultCharset : kHangeulCharset;
  return font;
}

// The fallback faces of a cell font, at no size yet, as the Latin face is.
std::vector<LogicalFont> FallbackFonts(const Options& o) {
  std::vector<LogicalFont> fonts;
  for (const std::string& name : o.FallbackFaces) {
    LogicalFont font;
    font.Name = name;
    font.Hinting = o.Hinting;
    font.EmbeddedBitmaps = o.EmbeddedBitmaps;
    const bool latinFamily = !IsFontFile(font.Name) && !IsKoreanFaceName(font.Name);
    font.CharSet = latinFamily ? kDefaultCharset : kHangeulCharset;
    fonts.push_back(font);
  }
  return fonts;
}

// The installed face for the font; a family that would be replaced by another is refused.
FaceMatch MatchRequestedFace(const Options& o, const LogicalFont& font) {
  // Only a regular file is read: a FIFO or a device would hang the font matcher.
  struct stat st {};
  if (IsFontFile(o.Face) && stat(o.Face.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    throw RunFailure(kExitFailure, "the font file " + o.Face + " is not a regular file");
  const FaceMatch match = MatchFace(font);
  if (!match.Found)
    throw RunFailure(kExitFailure, IsFontFile(o.Face) ? "cannot open the font file " + o.Face
                                                      : "no font is installed for \"" + o.Face + "\"");
  // The eight Windows Korean families stand for whichever Korean face is installed.
  if (!IsFontFile(o.Face) && !match.ExactFamily && !FindKoreanFamily(o.Face)) {
    std::string reason =
        "no installed face is named \"" + o.Face + "\" (it would be replaced by \"" + match.Family + "\")";
    std::error_code ec;
    if (fs::is_regular_file(o.Face, ec)) reason += "; for the file, write ./" + o.Face;
    throw RunFailure(kExitFailure, reason);
  }
  return match;
}

// The output family name: as given, or the one the window would offer for the face.
std::string OutputFamily(const Options& o, const FaceMatch& match) {
  if (o.Name) return *o.Name;
  const std::string family = DefaultFamilyName(FindKoreanFamily(o.Face) ? o.Face : match.Family);
  if (CheckFamilyName(family) != FamilyNameFault::None)
    throw RunFailure(kExitUsage,
                     "the face name \"" + match.Family +
                         "\" holds no ASCII letters or digits for a family name; give one with --name");
  return family;
}

// The size in points of a pixel em at `dpi`, for messages; a pixel size as it is.
std::string PointsAndPixels(const Options& o, int32_t size) {
  if (o.PixelSizes) return std::to_string(size) + " pixels";
  return std::to_string(size) + " points (" + std::to_string(MulDiv(size, o.Dpi, 72)) + " pixels) at " +
         std::to_string(o.Dpi) + " dpi";
}

// What keeps the face from being written (CheckFace), as a failure of the run.
void CheckFaceFault(const Options& o, const FaceMatch& match, const RealizedFont& font) {
  const FaceFault fault = CheckFace(font, o.SizeMin, o.SizeMax, o.Dpi);
  if (fault.Type == FaceFault::Kind::DamagedTable)
    throw RunFailure(kExitFailure, "the font file " + match.File + " is damaged: its table \"" + fault.Table +
                                       "\" cannot be read whole");
  if (fault.Type == FaceFault::Kind::NoStrike) {
    // A face with bitmaps only is drawn from its strikes; a size without one is refused.
    std::string sizes;
    for (const int s : fault.Strikes) sizes += (sizes.empty() ? "" : ", ") + std::to_string(s);
    throw RunFailure(kExitFailure, match.Family + " has bitmaps only, at " + sizes +
                                       " pixels; no bitmaps at " + PointsAndPixels(o, fault.Size));
  }
}

// A fault of the run's checks as a failure of the run.
RunFailure FaultFailure(const RunFault& fault) {
  switch (fault.Type) {
    case RunFault::Kind::None: break;
    case RunFault::Kind::Request: return RunFailure(kExitUsage, RequestFaultText(fault.Request));
    case RunFault::Kind::FaceUnopened: return RunFailure(kExitFailure, fault.Reason);
    case RunFault::Kind::Face:
      if (fault.Face.Type == FaceFault::Kind::NameTooLong)
        return RunFailure(kExitUsage, "the family name is too long: the file name " + fault.Face.LongestName +
                                          " would have " + std::to_string(fault.Face.LongestName.size()) +
                                          " characters, the file system takes " +
                                          std::to_string(fault.Face.Limit));
      break;
    case RunFault::Kind::DirectoryUnusable:
      return RunFailure(kExitFailure, "cannot use the output directory " + fault.Path + ": " + fault.Reason);
    case RunFault::Kind::DirectoryBusy:
      return RunFailure(kExitFailure, "another run is writing into " + fault.Path + "; nothing was written");
    case RunFault::Kind::KeptScript: {
      std::string said = fault.Reason;
      while (!said.empty() && said.back() == '\n') said.pop_back();
      return RunFailure(kExitFailure, "the join script " + fault.Path +
                                          " that an earlier run left cannot be finished; it and its halves "
                                          "stay (run tarvik-batch on it again, or remove it); nothing was "
                                          "written:\n" +
                                          said);
    }
  }
  return RunFailure(kExitFailure, "the run cannot start");
}

// The output directory as an absolute path without a trailing separator.
std::string AbsoluteDirectory(const std::string& dir) {
  std::error_code ec;
  std::string text = fs::absolute(dir, ec).lexically_normal().string();
  if (ec) throw RunFailure(kExitFailure, "cannot use the output directory " + dir + ": " + ec.message());
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// One run of the generator: its steps in order, each raising what stops it.
class Generation {
 public:
  Generation(const Options& o, CliProgress& progress, std::ostream& err)
      : o_(o), progress_(progress), err_(err), stop_(StopSignals::Flag()) {}

  // The face the options ask for. Raises RunFailure, or FontError when the face is found
  // but cannot be opened.
  void FindFace() {
    face_.Font = RequestedFont(o_);
    const FaceMatch match = MatchRequestedFace(o_, face_.Font);
    face_.File = match.File;
    LogicalFont first = face_.Font;
    SetPointSize(first, o_.SizeMin, o_.Dpi);
    const std::shared_ptr<RealizedFont> realized = Realize(first);
    CheckFaceFault(o_, match, *realized);
    face_.Family = OutputFamily(o_, match);
    progress_.SetFamily(face_.Family);
    if (o_.PixelSizes) progress_.SetSizeUnit("px");
    for (const KindShortfall& lack : CheckCoverage(*realized, o_.Latin, o_.Hangul)) {
      const bool hangul = lack.Type == KindShortfall::Kind::Hangul;
      err_ << "tarvik-cli: warning: " << match.Family << " has " << (lack.Present == 0 ? "no" : "only")
           << (hangul ? " Hangul" : " Latin") << " (" << lack.Present << " of the " << lack.Total
           << (hangul ? " KS X 1001 Hangul syllables" : " printable ASCII characters") << "); its "
           << (hangul ? "Hangul" : "Latin") << " fonts show the face's missing-glyph shape for the rest\n";
    }
  }
  // The characters of --chars, read before anything is written. Raises RunFailure.
  void ReadCharacters() {
    if (o_.Chars.empty()) return;
    try {
      chars_ = CharactersOf(o_.Chars);
    } catch (const CharacterListError& e) {
      throw RunFailure(e.Status(), e.what());
    }
  }

  // The run the options ask for, checked by the one set of rules every front end follows.
  void MakeRequest() {
    RunRequest r;
    r.Face = face_.Font;
    r.Font.Family = face_.Family;
    r.Font.Bold = o_.Bold;
    r.Font.Italic = o_.Italic;
    r.Font.Encoding = o_.Encoding == 0 ? HangulEncoding::GL : HangulEncoding::GR;
    r.Font.ControlCodes = o_.ControlCodes;
    r.Font.Directory = AbsoluteDirectory(o_.OutputDir);
    r.Font.Characters = chars_;
    r.SizeMin = o_.SizeMin;
    r.SizeMax = o_.SizeMax;
    r.Dpi = o_.Dpi;
    r.Font.PixelSizes = o_.PixelSizes;
    r.Latin = o_.Latin;
    r.Hangul = o_.Hangul;
    r.Unicode = o_.Unicode;
    r.Font.Ambiguous = o_.Ambiguous;
    r.Font.LineGlyphs = o_.BoxDrawing;
    if (o_.LatinFace) r.LatinFace = LatinFont(o_);
    r.FallbackFaces = FallbackFonts(o_);
    // Threads are bounded by the memory the process may take: under a limit each needs
    // its stack and arena, and one that cannot have them ends the run.
    r.Threads = o_.Jobs > 0 ? ThreadsThatFit(o_.Jobs) : DefaultThreads();
    if (o_.Jobs > 0 && r.Threads < o_.Jobs)
      err_ << "tarvik-cli: warning: -j " << o_.Jobs << ": only " << r.Threads
           << " threads fit in the memory this process may take (" << (UsableMemory() >> 20)
           << " MiB); using " << r.Threads << '\n';
    r.WholeFonts = true;  // each font whole under a working name, renamed into place: no join
    flow_.emplace(r);
    if (const RunFault fault = flow_->CheckRequest()) throw FaultFailure(fault);
    try {
      CheckLatinFace(r);
    } catch (const FontError& e) {
      throw RunFailure(kExitFailure, e.what());
    }
  }

  // Every file name the run makes must fit the file system: the longest is a working name
  // of the largest size.
  // (A wide cell font's names carry a "w" more; a wide Unicode font that is no cell font has
  // none: its names are then checked one character more strictly than they need be.)
  void CheckNameLength() const {
    if (const RunFault fault = flow_->CheckFileNames()) throw FaultFailure(fault);
  }

  void PrepareDirectory() const {
    if (const RunFault fault = flow_->MakeDirectory()) throw FaultFailure(fault);
  }

  // One run into a directory at a time, from its first file to its last rename. A directory
  // that cannot be opened fails as a write into it would.
  void LockDirectory() {
    const RunFault fault = flow_->LockDirectory();
    if (fault.Type == RunFault::Kind::DirectoryUnusable) throw IoError(fault.Path, fault.Reason);
    if (fault) throw FaultFailure(fault);
  }

  // What stopped or killed runs left here, dealt with before anything is written: a kept
  // script is finished (or the run refused while it cannot be), then the working files and
  // private directories no script will join or remove go. Each is said on `err`.
  void TidyDirectory() {
    const std::string& dir = flow_->Request().Font.Directory;
    const RunFault fault = flow_->TidyDirectory(StopSignals::Flag());
    StopSignals::ThrowIfCaught();
    if (fault) throw FaultFailure(fault);
    const Leftovers& left = flow_->Left();
    if (left.Script)
      err_ << "tarvik-cli: finished the joins that an earlier run left (" << JoinPath(dir, kScriptName)
           << ")\n";
    if (left.Files != 0 || left.Directories != 0)
      err_ << "tarvik-cli: removed " << left.Files << " working files (" << left.Bytes << " bytes) and "
           << left.Directories << " private directories that a killed run left in " << dir << '\n';
  }

  // Writes every font: each whole on the thread that drew it, synced, then all renamed into
  // place. A failure raises IoError, FontError or RunCancelled (a stop signal), the run's
  // working files taken back.
  void WriteFonts() {
    writing_ = true;
    // The pitch is decided once for the run, at the largest size.
    flow_->Request().Font.FixedPitch = FaceIsFixedPitch(flow_->Request());
    // What making the fonts ready takes of each font is made as soon as it is drawn.
    FontWriter::FontSink sink;
    if (o_.Pcf || o_.Otb || o_.Install || o_.Ttf) {
      ahead_.emplace(RunFonts{flow_->Request().Font.Directory, face_.Family, o_.Bold, o_.Italic, {}},
                     ReadyRequestOf(o_));
      sink = [this](const BdfFont& font, const FontFiles& files) { ahead_->Take(font, files); };
    }
    flow_->WriteFonts(progress_, &stop_, nullptr, std::move(sink));
    writing_ = false;
    progress_.Finish();
  }

  // After a stop: the working files go.
  void RemoveWorkingFiles() const {
    if (flow_) flow_->RemoveWorkingFiles();
  }

  // The fonts written, one a line: the file, a tab and its XLFD name.
  void ListFonts(std::ostream& out) const {
    for (const FontFiles& font : flow_->FinishedFonts()) out << font.Font << '\t' << font.Name << '\n';
    out.flush();
  }

  // What each face gave the Unicode fonts and what they left out: a few lines a font, or
  // with --quiet one line for the run. Nothing when the run made no Unicode font.
  void ReportCoverage(std::ostream& out, bool quiet) const {
    std::vector<Coverage> all;
    for (const FontFiles& font : flow_->FinishedFonts()) {
      if (!font.UnicodeCoverage) continue;
      all.push_back(*font.UnicodeCoverage);
      if (quiet) continue;
      for (const std::string& line : CoverageLines(BareFileName(font.Font), *font.UnicodeCoverage))
        out << line << '\n';
    }
    if (quiet && !all.empty()) out << "tarvik-cli: " << CoverageSummary(all) << '\n';
    out.flush();
  }

  // What was made of the fonts for --pcf, --otb, --ttf and --install while they were drawn.
  const ReadyAhead* Ahead() const { return ahead_ ? &*ahead_ : nullptr; }

  // The output family name, once the face is found.
  const std::string& Family() const { return face_.Family; }

  // The fonts the run finished, for the tools that make them ready.
  RunFonts Finished() const {
    RunFonts fonts{flow_->Request().Font.Directory, face_.Family, o_.Bold, o_.Italic, {}};
    for (const FontFiles& font : flow_->FinishedFonts()) fonts.Bdf.push_back(BareFileName(font.Font));
    return fonts;
  }

  // Why the run stopped, for any failure its steps raise; the errors say what they are.
  std::string Explain(const std::exception& error) const {
    try {
      throw;
    } catch (const RunFailure& failure) {
      return failure.what();
    } catch (const RunCancelled&) {
      return "stopped by signal " + std::to_string(StopSignals::Caught()) + "; the working files are removed";
    } catch (const IoError& io) {
      return "cannot write " + io.Path() + ": " + io.Reason() + "; " + MadeSoFar();
    } catch (const std::bad_alloc&) {
      return "not enough memory to write the fonts, even on one thread (the process may take " +
             std::to_string(UsableMemory() >> 20) + " MiB more); " + MadeSoFar();
    } catch (const std::exception&) {
      if (!writing_) return face_.File + ": " + error.what();  // the face could not be opened
      return std::string(error.what()) + "; " + MadeSoFar();
    }
  }

  // The fonts a failed run put in place: none, unless a rename failed after others.
  std::string MadeSoFar() const {
    const size_t made = flow_ ? flow_->FinishedFonts().size() : 0;
    if (made == 0) return "no font was made";
    return std::to_string(made) + (made == 1 ? " font was" : " fonts were") + " made before it";
  }

 private:
  const Options& o_;
  CliProgress& progress_;
  std::ostream& err_;
  StopRequest stop_;
  Face face_;
  std::optional<std::u32string> chars_;
  std::optional<RunFlow> flow_;
  std::optional<ReadyAhead> ahead_;
  bool writing_ = false;
};

}  // namespace

int RunGeneration(const Options& o, std::ostream& out, std::ostream& err, bool progressLine) {
  CliProgress progress(progressLine ? &err : nullptr, {});
  const StopSignals stopSignals;
  Generation run(o, progress, err);
  {
    // A named face needs fontconfig's configuration, the longest step of the start: it is
    // read on a thread of its own while this one decodes the KS X 1001 table that drawing
    // the Hangul glyphs needs. A font file needs no configuration at all.
    const auto decode = [&] {
      if (o.Hangul || o.Unicode) DecodeKsX1001Now();
    };
    if (!IsFontFile(o.Face) || (o.LatinFace && !IsFontFile(*o.LatinFace)))
      RunBeside(PrepareFontconfig, decode);
    else
      decode();
  }
  try {
    run.FindFace();
    run.ReadCharacters();
    run.MakeRequest();
    run.CheckNameLength();
    if (auto [status, why] = CheckReadyRequest(o, run.Family()); status != kExitOk)
      throw RunFailure(status, why);
    run.PrepareDirectory();
    run.LockDirectory();
    run.TidyDirectory();
    StopSignals::HoldForTest("write");
    run.WriteFonts();
    // The fonts are written and renamed into place: a stop held here, or one that came
    // while they were renamed, ends the run as a stop; the fonts stay, each whole.
    StopSignals::HoldForTest("join");
    StopSignals::ThrowIfCaught();
  } catch (const std::exception& error) {
    progress.Finish();
    const std::string reason = run.Explain(error);
    if (dynamic_cast<const RunCancelled*>(&error)) {
      run.RemoveWorkingFiles();
      err << "tarvik-cli: " << reason << '\n';
      err.flush();
      StopSignals::EndBy(StopSignals::Caught());
    }
    err << "tarvik-cli: " << reason << '\n';
    const auto* failure = dynamic_cast<const RunFailure*>(&error);
    return failure ? failure->Status() : kExitFailure;
  }
  run.ListFonts(out);
  run.ReportCoverage(err, o.Quiet);
  if (o.Pcf || o.Otb || o.Install || o.Ttf) return MakeFontsReady(o, run.Finished(), out, err, run.Ahead());
  // A stop that came after the last join is heard all the same: the fonts are finished.
  if (const int signal = StopSignals::Caught(); signal != 0) {
    err << "tarvik-cli: stopped by signal " << signal << " after every font was finished\n";
    err.flush();
    StopSignals::EndBy(signal);
  }
  return kExitOk;
}

}  // namespace tarvik::cli
