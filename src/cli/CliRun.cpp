#include "cli/CliRun.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "bdf/FontWriter.h"
#include "cli/CharacterList.h"
#include "cli/CliReady.h"
#include "cli/Progress.h"
#include "cli/StopSignals.h"
#include "core/FamilyName.h"
#include "platform/BatchInterpreter.h"
#include "platform/CodePage.h"
#include "platform/EngineError.h"
#include "platform/FontMatcher.h"
#include "platform/MulDiv.h"
#include "platform/Process.h"
#include "platform/TextEngine.h"
#include "platform/TextFile.h"
#include "run/BatchScript.h"
#include "run/GenerationRun.h"

namespace tarvik::cli {
namespace {

namespace fs = std::filesystem;

// 가: a face without it has no Hangul to draw.
constexpr char32_t kHangulSample = 0xAC00;

// A run that cannot go on: what() is the whole reason, Status() the exit status.
class RunFailure : public std::runtime_error {
 public:
  RunFailure(int status, const std::string& reason) : std::runtime_error(reason), status_(status) {}
  int Status() const { return status_; }

 private:
  int status_;
};

struct Face {
  LogicalFont font;    // name, style and character set; the size is set per use
  std::string family;  // the output family name
  std::string file;    // the font file the name resolved to
};

bool IsFontFile(const std::string& face) { return face.find('/') != std::string::npos; }

// The font the options ask for, at no size yet.
LogicalFont RequestedFont(const Options& o) {
  LogicalFont font;
  font.Name = o.face;
  font.Bold = o.bold;
  font.Italic = o.italic;
  font.Hinting = o.hinting;
  // The window's fonts carry the Hangul character set, and so does the default face here.
  // A Latin family named on the command line goes without it: with it, the matcher would
  // trade the family for a face that covers Korean.
  const bool latinFamily = !IsFontFile(o.face) && !IsKoreanFaceName(o.face);
  font.CharSet = latinFamily && o.faceGiven ? kDefaultCharset : kHangeulCharset;
  return font;
}

// The installed face for the font; a family that would be replaced by another is refused.
FaceMatch MatchRequestedFace(const Options& o, const LogicalFont& font) {
  // Only a regular file is read: a FIFO or a device would hang the font matcher.
  struct stat st {};
  if (IsFontFile(o.face) && stat(o.face.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    throw RunFailure(kExitFailure, "the font file " + o.face + " is not a regular file");
  const FaceMatch match = MatchFace(font);
  if (!match.Found)
    throw RunFailure(kExitFailure, IsFontFile(o.face) ? "cannot open the font file " + o.face
                                                      : "no font is installed for \"" + o.face + "\"");
  // The eight Windows Korean families stand for whichever Korean face is installed.
  if (!IsFontFile(o.face) && !match.ExactFamily && !FindKoreanFamily(o.face)) {
    std::string reason =
        "no installed face is named \"" + o.face + "\" (it would be replaced by \"" + match.Family + "\")";
    std::error_code ec;
    if (fs::is_regular_file(o.face, ec)) reason += "; for the file, write ./" + o.face;
    throw RunFailure(kExitFailure, reason);
  }
  return match;
}

// The output family name: as given, or the one the window would offer for the face.
std::string OutputFamily(const Options& o, const FaceMatch& match) {
  if (o.name) return *o.name;
  const std::string family = DefaultFamilyName(FindKoreanFamily(o.face) ? o.face : match.Family);
  if (CheckFamilyName(family) != FamilyNameFault::None)
    throw RunFailure(kExitUsage,
                     "the face name \"" + match.Family +
                         "\" holds no ASCII letters or digits for a family name; give one with --name");
  return family;
}

// The size in points of a pixel em at `dpi`, for messages.
std::string PointsAndPixels(int32_t size, int32_t dpi) {
  return std::to_string(size) + " points (" + std::to_string(MulDiv(size, dpi, 72)) + " pixels)";
}

// A face with bitmaps only is drawn from its strikes; a size without one is refused.
void CheckStrikes(const Options& o, const FaceMatch& match, RealizedFont& font) {
  const std::vector<int> strikes = font.StrikeSizes();
  if (strikes.empty()) return;
  for (int32_t size = o.sizeMin; size <= o.sizeMax; ++size) {
    const int ppem = MulDiv(size, o.dpi, 72);
    if (std::find(strikes.begin(), strikes.end(), ppem) != strikes.end()) continue;
    std::string sizes;
    for (const int s : strikes) sizes += (sizes.empty() ? "" : ", ") + std::to_string(s);
    throw RunFailure(kExitFailure, match.Family + " has bitmaps only, at " + sizes +
                                       " pixels; no bitmaps at " + PointsAndPixels(size, o.dpi) + " at " +
                                       std::to_string(o.dpi) + " dpi");
  }
}

// The nearest directory on the way to `dir` that exists: where the file system's limits
// can be asked before anything is made.
std::string NearestExisting(const std::string& dir) {
  std::error_code ec;
  fs::path path = fs::absolute(dir, ec).lexically_normal();
  while (!path.empty() && !fs::is_directory(path, ec) && path != path.parent_path())
    path = path.parent_path();
  return path.empty() ? "." : path.string();
}

// The output directory as an absolute path without a trailing separator, made when missing.
std::string PrepareDirectory(const std::string& dir) {
  std::error_code ec;
  fs::path path = fs::absolute(dir, ec).lexically_normal();
  if (!ec) fs::create_directories(path, ec);
  if (!ec && !fs::is_directory(path, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) throw RunFailure(kExitFailure, "cannot use the output directory " + dir + ": " + ec.message());
  std::string text = path.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// The live values the writers and the run read: fixed options, and the size being written.
class CliSession : public FontSource, public RunHost {
 public:
  CliSession(const Options& o, const Face& face, std::string savePath, Rasterizer& raster,
             MetricsProbe& probe, RunProgress& progress, const std::optional<std::u32string>& chars)
      : o_(o),
        face_(face),
        savePath_(std::move(savePath)),
        raster_(raster),
        probe_(probe),
        progress_(progress),
        chars_(chars),
        size_(o.sizeMin),
        height_(MulDiv(o.sizeMin, o.dpi, 72)) {}

  // The window decides the pitch once, when the font is chosen: "A" and "i" at the
  // maximum size on the probe surface.
  void DecidePitch() {
    probe_.MeasureMin(FontAt(o_.sizeMin));
    probe_.MeasureMax(FontAt(o_.sizeMax));
    fixedPitch_ = probe_.SurfaceTextWidth("A") == probe_.SurfaceTextWidth("i");
  }
  // A session of the same run that writes sizes of its own takes the pitch decided once.
  void TakePitch(const CliSession& decided) { fixedPitch_ = decided.fixedPitch_; }

  // FontSource
  std::string FamilyName() const override { return face_.family; }
  bool BoldChecked() const override { return o_.bold; }
  bool ItalicChecked() const override { return o_.italic; }
  int32_t SizeMin() const override { return size_; }
  int EncodingIndex() const override { return o_.encoding; }
  bool ControlCodesChecked() const override { return o_.controlCodes; }
  int32_t LatinGlyphCount() const override { return o_.controlCodes ? 128 : 96; }
  bool FixedPitch() const override { return fixedPitch_; }
  std::string SavePath() const override { return savePath_; }
  std::optional<std::u32string> UnicodeCharacters() const override { return chars_; }

  // RunHost
  bool LatinChecked() const override { return o_.latin; }
  bool HangulChecked() const override { return o_.hangul; }
  bool UnicodeChecked() const override { return o_.unicode; }
  int32_t SizeMax() const override { return o_.sizeMax; }
  int32_t HeightMin() const override { return height_; }
  void ShowCounter(int32_t file, int32_t total) override {
    progress_.ShowCounter(file, total, face_.family + " " + std::to_string(size_) + " pt");
  }

  // What the window's minimum-size handler does for a size: the engine at the size, and
  // the linked height.
  void GoToSize(int32_t size, bool /*first*/) override {
    size_ = size;
    const LogicalFont font = FontAt(size);
    raster_.PrepareSize(font, font, FontAt(o_.sizeMax));
    height_ = MulDiv(size, o_.dpi, 72);
  }

 private:
  LogicalFont FontAt(int32_t size) const {
    LogicalFont font = face_.font;
    SetPointSize(font, size, o_.dpi);
    return font;
  }

  const Options& o_;
  const Face& face_;
  std::string savePath_;
  Rasterizer& raster_;
  MetricsProbe& probe_;
  RunProgress& progress_;
  const std::optional<std::u32string>& chars_;
  int32_t size_;
  int32_t height_;
  bool fixedPitch_ = false;
};

// Until it is kept, takes away every file a run wrote, so that a failed run leaves no
// half-made font: nothing was joined yet.
class UnfinishedFiles {
 public:
  UnfinishedFiles(const std::vector<FontFiles>& fonts, std::string script)
      : fonts_(fonts), script_(std::move(script)) {}
  ~UnfinishedFiles() {
    if (kept_) return;
    for (const FontFiles& font : fonts_)
      for (const std::string& path : {font.Body, font.Header})
        if (!path.empty()) unlink(path.c_str());  // never a directory
    if (scriptSaving_) unlink(script_.c_str());
  }
  UnfinishedFiles(const UnfinishedFiles&) = delete;
  UnfinishedFiles& operator=(const UnfinishedFiles&) = delete;

  // From here a failure may have left a partial script, which goes too; an earlier script
  // of the same name stays when the fonts were not even written.
  void ScriptSaving() { scriptSaving_ = true; }
  void Keep() { kept_ = true; }

 private:
  const std::vector<FontFiles>& fonts_;
  std::string script_;
  bool scriptSaving_ = false;
  bool kept_ = false;
};

// One run of the generator: its steps in order, each raising what stops it.
class Generation {
 public:
  Generation(const Options& o, CliProgress& progress, std::ostream& err)
      : o_(o), progress_(progress), err_(err), raster_(canvas_, probe_, extents_) {}

  // The directory's name goes into the script's cd line: a line break or any other
  // control character would make lines of its own.
  void CheckOutputDirectory() const {
    if (HoldsControlCharacter(o_.outputDir))
      throw RunFailure(kExitUsage,
                       "the output directory's name holds a control character (such as a line "
                       "break); choose a directory without one");
  }

  // The face the options ask for. Raises RunFailure, or FontError when the face is found
  // but cannot be opened.
  void FindFace() {
    face_.font = RequestedFont(o_);
    const FaceMatch match = MatchRequestedFace(o_, face_.font);
    face_.file = match.File;
    LogicalFont first = face_.font;
    SetPointSize(first, o_.sizeMin, o_.dpi);
    const std::shared_ptr<RealizedFont> realized = Realize(first);
    if (const std::string table = realized->UnreadableTable(); !table.empty())
      throw RunFailure(kExitFailure, "the font file " + match.File + " is damaged: its table \"" + table +
                                         "\" cannot be read whole");
    CheckStrikes(o_, match, *realized);
    face_.family = OutputFamily(o_, match);
    if (o_.hangul && !realized->HasCharacter(kHangulSample))
      err_ << "tarvik-cli: warning: " << match.Family
           << " has no Hangul; its Hangul fonts show the face's missing-glyph shape\n";
  }
  // The characters of --chars, read before anything is written. Raises RunFailure.
  void ReadCharacters() {
    if (o_.chars.empty()) return;
    try {
      chars_ = CharactersOf(o_.chars);
    } catch (const CharacterListError& e) {
      throw RunFailure(e.Status(), e.what());
    }
  }

  // Every file name the run makes must fit the file system: the longest is a working name
  // of the largest size.
  void CheckNameLength() const {
    std::string stem = face_.family + std::to_string(o_.sizeMax) + 'e';  // every kind is one letter
    if (o_.bold) stem += 'b';
    if (o_.italic) stem += 'i';
    const std::string longest = stem + kHeaderSuffix;
    const size_t limit = MaxFileNameLength(NearestExisting(o_.outputDir));
    if (longest.size() > limit)
      throw RunFailure(kExitUsage, "the family name is too long: the file name " + longest + " would have " +
                                       std::to_string(longest.size()) +
                                       " characters, the file system takes " + std::to_string(limit));
  }

  void PrepareDirectory() { savePath_ = tarvik::cli::PrepareDirectory(o_.outputDir); }

  // One run into a directory at a time, from its first file to the end of its join.
  void LockDirectory() {
    lock_.emplace(savePath_);
    if (!lock_->Held())
      throw RunFailure(kExitFailure, "another run is writing into " + savePath_ + "; nothing was written");
  }

  // Writes every font and saves the script; raises IoError, CanvasRowError or FontError
  // after taking back what it wrote.
  void WriteFonts() {
    writing_ = true;
    const int threads = o_.jobs > 0 ? o_.jobs : AvailableCores();
    const int32_t sizes = o_.sizeMax - o_.sizeMin + 1;
    CliSession session(o_, face_, savePath_, raster_, probe_, progress_, chars_);
    writer_.emplace(raster_, probe_, session);
    writer_->SetProgress(&progress_);
    UnfinishedFiles unfinished(fonts_, JoinPath(savePath_, kScriptName));
    session.DecidePitch();
    writer_->BatchLines = BatchScriptHead(savePath_);
    if (threads > 1 && sizes > 1) {
      WriteSizesAtOnce(session, threads);
    } else {
      writer_->MakeWithoutCanvas(threads);
      try {
        WriteAllSizes(session, *writer_, raster_, PlannedTotal(session));
      } catch (...) {
        fonts_ = writer_->Fonts();
        throw;
      }
      fonts_ = writer_->Fonts();
      names_ = progress_.FontNames();
    }
    unfinished.ScriptSaving();
    script_ = SaveScript(*writer_, savePath_);
    unfinished.Keep();
    writing_ = false;
    progress_.Finish();
  }

  // Several sizes at once, one a thread, the largest first (they take longest); each with an
  // engine, fonts and writer of its own. The fonts, their names and the script lines are then
  // put in size order, as one thread would have written them; the first failure in size
  // order is raised once every size has stopped.
  void WriteSizesAtOnce(const CliSession& decided, int threads) {
    // What a size leaves; its engine lives only while the size is written.
    struct Written {
      std::vector<FontFiles> fonts;
      std::vector<std::string> names;
      std::vector<std::string> batchLines;
      std::exception_ptr error;
    };
    const int32_t count = o_.sizeMax - o_.sizeMin + 1;
    std::vector<Written> written(static_cast<size_t>(count));
    SizeProgress::Shared shared{progress_, {}, 0, nullptr, {}};
    const int32_t total = PlannedTotal(decided);
    std::atomic<int32_t> next{0};
    auto work = [&] {
      for (int32_t i; (i = next++) < count;) {
        const int32_t size = o_.sizeMax - i;  // the largest first
        Written& w = written[static_cast<size_t>(size - o_.sizeMin)];
        WriteSize(decided, size, total, shared, w.fonts, w.names, w.batchLines, w.error);
        if (w.error) shared.cancelled = true;
      }
    };
    std::vector<std::thread> workers;
    try {
      for (int t = 1; t < std::min<int>(threads, count); ++t) workers.emplace_back(work);
    } catch (const std::system_error&) {
      // No more threads to be had: the sizes are shared among those that started.
    }
    work();
    for (std::thread& worker : workers) worker.join();

    std::exception_ptr failure, stopped;
    for (const Written& w : written) {
      fonts_.insert(fonts_.end(), w.fonts.begin(), w.fonts.end());
      names_.insert(names_.end(), w.names.begin(), w.names.end());
      writer_->BatchLines.insert(writer_->BatchLines.end(), w.batchLines.begin(), w.batchLines.end());
      if (!w.error) continue;
      try {
        std::rethrow_exception(w.error);
      } catch (const Stopped&) {
        if (!stopped) stopped = w.error;
      } catch (const SizeCancelled&) {
      } catch (...) {
        if (!failure) failure = w.error;
      }
    }
    if (stopped) std::rethrow_exception(stopped);
    if (failure) std::rethrow_exception(failure);
  }

  // One size on this thread with an engine of its own; what it wrote (or began) and how it
  // failed go to the caller's lists.
  void WriteSize(const CliSession& decided, int32_t size, int32_t total, SizeProgress::Shared& shared,
                 std::vector<FontFiles>& fonts, std::vector<std::string>& names,
                 std::vector<std::string>& batchLines, std::exception_ptr& error) {
    FixedCanvasHost canvas;
    MetricsProbe probe;
    RunningExtents extents;
    Rasterizer raster(canvas, probe, extents);
    SizeProgress progress(shared);
    CliSession session(o_, face_, savePath_, raster, probe, progress, chars_);
    session.TakePitch(decided);
    FontWriter writer(raster, probe, session);
    writer.SetProgress(&progress);
    writer.MakeWithoutCanvas(1);
    try {
      int32_t file = 0;
      WriteOneSize(session, writer, raster, size, true, file, total);
    } catch (...) {
      error = std::current_exception();
    }
    fonts = writer.Fonts();
    names = progress.FontNames();
    batchLines = writer.BatchLines;
    // This thread's fonts of this size are of no use to the next.
    ForgetRealizedFonts();
  }

  // Runs the script in this process, as the interpreter program would: the same lines, the
  // same joins through a temporary file and a rename, under the lock this run holds. A stop
  // signal abandons the join under way.
  void JoinFiles() {
    BatchOptions options;
    options.inheritedLock = lock_->Descriptor();
    options.stop = StopSignals::Flag();
    const int failures = RunBatchScript(script_, err_, options);
    err_.flush();
    StopSignals::ThrowIfCaught();
    if (failures != 0)
      throw RunFailure(kExitFailure, "not every file could be joined; what failed stays in " + savePath_);
  }

  // After a stop during the join: the halves not yet joined and the script go too.
  void RemoveWorkingFiles() const {
    if (!writer_ || script_.empty()) return;
    for (const FontFiles& font : fonts_)
      for (const std::string& path : {font.Body, font.Header})
        if (!path.empty()) unlink(path.c_str());
    unlink(script_.c_str());
  }

  // The fonts written, one a line: the file, a tab and its XLFD name.
  void ListFonts(std::ostream& out) const {
    const std::vector<std::string>& names = names_;
    size_t i = 0;
    for (const FontFiles& font : fonts_) {
      if (!font.Finished) continue;
      out << font.Font << '\t' << (i < names.size() ? names[i] : "") << '\n';
      ++i;
    }
    out.flush();
  }

  // The fonts the run finished, for the tools that make them ready.
  RunFonts Finished() const {
    RunFonts fonts{savePath_, face_.family, o_.bold, o_.italic, {}};
    for (const FontFiles& font : fonts_)
      if (font.Finished) fonts.bdf.push_back(BareFileName(font.Font));
    return fonts;
  }

  // Why the run stopped, for any failure its steps raise.
  std::string Explain(const std::exception& error) const {
    if (dynamic_cast<const RunFailure*>(&error)) return error.what();
    if (const auto* stopped = dynamic_cast<const Stopped*>(&error))
      return "stopped by signal " + std::to_string(stopped->Signal()) + "; the working files are removed";
    if (!writing_) return face_.file + ": " + error.what();  // the face could not be opened
    if (const auto* io = dynamic_cast<const IoError*>(&error))
      return "cannot write " + io->Path() + ": " + io->Reason() + "; no font was made";
    return std::string(error.what()) + "; no font was made";
  }

  int StatusFor(const std::exception& error) const {
    const auto* failure = dynamic_cast<const RunFailure*>(&error);
    return failure ? failure->Status() : kExitFailure;
  }

 private:
  const Options& o_;
  CliProgress& progress_;
  std::ostream& err_;
  FixedCanvasHost canvas_;
  MetricsProbe probe_;
  RunningExtents extents_;
  Rasterizer raster_;
  Face face_;
  std::optional<std::u32string> chars_;
  std::string savePath_;
  std::optional<DirectoryLock> lock_;
  std::optional<FontWriter> writer_;
  std::vector<FontFiles> fonts_;    // every font begun, in size order
  std::vector<std::string> names_;  // their XLFD names
  std::string script_;
  bool writing_ = false;
};

}  // namespace

int RunGeneration(const Options& o, std::ostream& out, std::ostream& err, bool progressLine) {
  CliProgress progress(progressLine ? &err : nullptr);
  const StopSignals stopSignals;
  Generation run(o, progress, err);
  try {
    run.CheckOutputDirectory();
    run.FindFace();
    run.ReadCharacters();
    run.CheckNameLength();
    run.PrepareDirectory();
    run.LockDirectory();
    run.WriteFonts();
    run.JoinFiles();
  } catch (const std::exception& error) {
    progress.Finish();
    if (const auto* stopped = dynamic_cast<const Stopped*>(&error)) {
      run.RemoveWorkingFiles();
      err << "tarvik-cli: " << run.Explain(error) << '\n';
      err.flush();
      StopSignals::EndBy(stopped->Signal());
    }
    err << "tarvik-cli: " << run.Explain(error) << '\n';
    return run.StatusFor(error);
  }
  run.ListFonts(out);
  if (o.pcf || o.otb || o.install || o.ttf) return MakeFontsReady(o, run.Finished(), out, err);
  return kExitOk;
}

}  // namespace tarvik::cli
