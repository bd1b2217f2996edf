#include "run/GenerationRun.h"

#include "bdf/CellFont.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>

#include "bdf/CellFont.h"
#include "bdf/GlyphEncoder.h"
#include "core/FamilyName.h"
#include "core/MulDiv.h"
#include "core/ParallelWork.h"
#include "platform/CodePage.h"
#include "platform/FontMatcher.h"
#include "platform/TextEngine.h"
#include "platform/TextFile.h"
#include "raster/MetricsProbe.h"
#include "run/BatchScript.h"
#include "run/TestHold.h"

namespace tarvik {
namespace {

// One size: the engine moved to it, then its files, counted on from `file`.
void WriteSizeFiles(const RunRequest& request, FontWriter& writer, Rasterizer& raster, ProgressSink& progress,
                    int32_t size, int32_t& file, int32_t total, TestHold& hold, const StopRequest* stop) {
  const LogicalFont font = FaceAt(request, size);
  progress.SizeBegun(size, PixelsAt(request, size));
  raster.PrepareSize(font, font, FaceAt(request, request.SizeMax));
  const int32_t pixels = PixelsAt(request, size);
  const auto write = [&](FontKind kind) {
    hold.BeforeFont(progress, stop);
    progress.FileBegun(++file, total, size, kind);
    raster.ResetExtents();  // each file's bounding box covers its own glyphs only
    writer.WriteFont(kind, size, pixels);
  };
  if (request.Latin) write(FontKind::Latin);
  if (request.Hangul) write(FontKind::Hangul);
  if (request.Unicode) write(FontKind::Unicode);
}

// WriteSizeFiles; a glyph no valid font can hold (a damaged face) fails the run naming the
// face and the size.
void WriteSize(const RunRequest& request, FontWriter& writer, Rasterizer& raster, ProgressSink& progress,
               int32_t size, int32_t& file, int32_t total, TestHold& hold, const StopRequest* stop) {
  try {
    WriteSizeFiles(request, writer, raster, progress, size, file, total, hold, stop);
  } catch (const GlyphRecordError& e) {
    throw FontError("the face \"" + raster.Probe().FaceName + "\" cannot be made into a valid font at " +
                    std::to_string(size) + " points: " + e.what());
  }
}

// The progress of one size among sizes written at once: the run's one sink hears the files
// of every size as they begin, numbered in that order, and the glyphs of the font begun last.
class SizeProgress : public ProgressSink {
 public:
  struct Shared {
    ProgressSink& Sink;
    std::mutex Mutex;
    int32_t FilesBegun = 0;
    // Set under the lock; read without it for each glyph, so that the sizes not shown do not
    // all take one lock for every glyph they write.
    std::atomic<const SizeProgress*> Showing{nullptr};
  };
  explicit SizeProgress(Shared& shared) : shared_(shared) {}

  void SizeBegun(int32_t size, int32_t pixelHeight) override {
    const std::lock_guard<std::mutex> lock(shared_.Mutex);
    shared_.Sink.SizeBegun(size, pixelHeight);
  }
  void FileBegun(int32_t /*file*/, int32_t total, int32_t size, FontKind kind) override {
    const std::lock_guard<std::mutex> lock(shared_.Mutex);
    file_ = ++shared_.FilesBegun;
    total_ = total, size_ = size, kind_ = kind;
  }
  void FontBegun(const std::string& name, int32_t glyphs) override {
    const std::lock_guard<std::mutex> lock(shared_.Mutex);
    shared_.Showing = this;  // from now on the sink shows this font: number, size and kind together
    shared_.Sink.FileBegun(file_, total_, size_, kind_);
    shared_.Sink.FontBegun(name, glyphs);
  }
  void GlyphWritten() override {
    if (shared_.Showing.load(std::memory_order_relaxed) != this) return;
    const std::lock_guard<std::mutex> lock(shared_.Mutex);
    if (shared_.Showing.load(std::memory_order_relaxed) == this) shared_.Sink.GlyphWritten();
  }
  void FontWritten(const std::string& name) override {
    const std::lock_guard<std::mutex> lock(shared_.Mutex);
    shared_.Sink.FontWritten(name);
  }

 private:
  Shared& shared_;
  int32_t file_ = 0, total_ = 0, size_ = 0;
  FontKind kind_ = FontKind::Latin;
};

}  // namespace

RequestFault CheckRequest(const RunRequest& r) {
  if (!r.Latin && !r.Hangul && !r.Unicode) return RequestFault::NoKind;
  switch (CheckFamilyName(Utf8ToCp949(r.Font.Family))) {
    case FamilyNameFault::None: break;
    case FamilyNameFault::Empty: return RequestFault::FamilyEmpty;
    case FamilyNameFault::LeadingSpace: return RequestFault::FamilyLeadingSpace;
    case FamilyNameFault::BadCharacter: return RequestFault::FamilyBadCharacter;
  }
  if (r.Font.PixelSizes) {
    if (r.SizeMin < kSmallestPixelSize || r.SizeMax > kLargestPixelSize || r.SizeMin > r.SizeMax)
      return RequestFault::PixelSizeRange;
  } else if (r.SizeMin < kSmallestSize || r.SizeMax > kLargestSize || r.SizeMin > r.SizeMax) {
    return RequestFault::SizeRange;
  }
  // The directory's name goes into the script, where a line break would make lines of its own.
  if (HoldsControlCharacter(r.Font.Directory)) return RequestFault::DirectoryControlCharacter;
  if (r.Threads < 1 || r.Threads > kMaxThreads) return RequestFault::Threads;
  return RequestFault::None;
}

std::string RequestFaultText(RequestFault fault) {
  switch (fault) {
    case RequestFault::None: return {};
    case RequestFault::NoKind: return "no kind of font is asked for";
    case RequestFault::FamilyEmpty: return "the family name is empty";
    case RequestFault::FamilyLeadingSpace: return "the family name must not start with a space";
    case RequestFault::FamilyBadCharacter:
      return "the family name is also the file name: use ASCII letters and digits only";
    case RequestFault::SizeRange:
      return "the sizes must lie from " + std::to_string(kSmallestSize) + " to " +
             std::to_string(kLargestSize) + " points, the smaller first";
    case RequestFault::PixelSizeRange:
      return "the pixel sizes must lie from " + std::to_string(kSmallestPixelSize) + " to " +
             std::to_string(kLargestPixelSize) + " pixels, the smaller first";
    case RequestFault::DirectoryControlCharacter:
      return "the output directory's name holds a control character (such as a line break); choose a "
             "directory without one";
    case RequestFault::Threads: return "the threads must number from 1 to " + std::to_string(kMaxThreads);
  }
  return {};
}

namespace {

// A face of the stack that must be what its name says: raises StackFaceError naming it and
// its role otherwise.
void CheckStackFace(const RunRequest& request, const LogicalFont& face, StackFaceError::Role role) {
  using Problem = StackFaceError::Problem;
  const std::string what = role == StackFaceError::Role::LatinFace ? "Latin face" : "fallback face";
  const std::string& name = face.Name;
  const bool file = name.find('/') != std::string::npos;
  const FaceMatch match = MatchFace(face);
  if (match.NotRegularFile)
    throw StackFaceError("the " + what + "'s font file " + name + " is not a regular file", role,
                         Problem::NotRegularFile, name);
  if (!match.Found)
    throw StackFaceError(file ? "cannot open the " + what + "'s font file " + name
                              : "no font is installed for the " + what + " \"" + name + "\"",
                         role, Problem::NotFound, name);
  if (!file && !match.ExactFamily)
    throw StackFaceError("no installed face is named \"" + name + "\" for the " + what +
                             " (it would be replaced by \"" + match.Family + "\")",
                         role, Problem::Replaced, name, match.Family);
  RunRequest at = request;
  at.Face = face;
  (void)Realize(FaceAt(at, request.SizeMin));
}

}  // namespace

void CheckLatinFace(const RunRequest& request) {
  if (request.LatinFace) CheckStackFace(request, *request.LatinFace, StackFaceError::Role::LatinFace);
  for (const LogicalFont& face : request.FallbackFaces)
    CheckStackFace(request, face, StackFaceError::Role::FallbackFace);
}

LogicalFont FaceAt(const RunRequest& request, int32_t size) {
  LogicalFont font = request.Face;
  font.Bold = request.Font.Bold;
  font.Italic = request.Font.Italic;
  if (request.Font.PixelSizes)
    SetPixelHeight(font, size);
  else
    SetPointSize(font, size, request.Dpi);
  return font;
}

int32_t PixelsAt(const RunRequest& request, int32_t size) {
  return request.Font.PixelSizes ? size : MulDiv(size, request.Dpi, 72);
}

bool FaceIsFixedPitch(const RunRequest& request) {
  MetricsProbe probe;
  probe.MeasureMax(FaceAt(request, request.SizeMax));
  return probe.SurfaceTextWidth("A") == probe.SurfaceTextWidth("i");
}

int32_t PlannedTotal(const RunRequest& r) {
  const int32_t sizes = r.SizeMax - r.SizeMin + 1;
  const int32_t kinds = int32_t{r.Latin} + int32_t{r.Hangul} + int32_t{r.Unicode};
  return kinds > 1 ? sizes * kinds : sizes;
}

FaceTooTallError::FaceTooTallError(std::string face, int32_t size, int32_t textHeight, int32_t canvasHeight)
    : EngineError("the face \"" + face + "\" is too tall for the canvas at " + std::to_string(size) +
                  " points: its text is " + std::to_string(textHeight) + " pixels high, the canvas is " +
                  std::to_string(canvasHeight)),
      face_(std::move(face)),
      size_(size),
      textHeight_(textHeight),
      canvasHeight_(canvasHeight) {}

GenerationRun::GenerationRun(RunRequest request, ProgressSink& progress, const StopRequest* stop,
                             RasterObserver* observer)
    : request_(std::move(request)), progress_(progress), stop_(stop), observer_(observer) {}

// A cell font's cell at the largest size (the cell grows with the size), planned before
// anything is written: PlanCell refuses a cell that damaged metrics make huge.
void CheckCell(const RunRequest& request) {
  if (!request.Unicode || (!request.Font.FixedPitch && !request.LatinFace && request.FallbackFaces.empty()))
    return;
  const LogicalFont main = FaceAt(request, request.SizeMax);
  LogicalFont latin = main;
  if (request.LatinFace) {
    latin.Name = request.LatinFace->Name;
    latin.CharSet = request.LatinFace->CharSet;
    latin.Hinting = request.LatinFace->Hinting;
  }
  std::vector<LogicalFont> fallbacks;
  for (const LogicalFont& face : request.FallbackFaces) {
    LogicalFont at = main;
    at.Name = face.Name;
    at.CharSet = face.CharSet;
    at.Hinting = face.Hinting;
    fallbacks.push_back(at);
  }
  (void)PlanCell(main, latin, request.Font, fallbacks);
}

void GenerationRun::WriteFonts() {
  CheckLatinFace(request_);
  CheckCell(request_);
  // A font written whole is synced on a thread beside the drawing: a thread that waited for
  // the disk would leave its core idle. Every sync has ended before the first rename.
  SerialQueue syncs;
  syncs_ = request_.WholeFonts && !memoryOnly_ ? &syncs : nullptr;
  const auto drainQuietly = [&] {
    syncs_ = nullptr;
    try {
      syncs.Drain();
    } catch (...) {
      // The run fails for another reason; its working files go all the same.
    }
  };
  try {
    if (request_.SizesAtOnce && request_.Threads > 1 && request_.SizeMax > request_.SizeMin)
      WriteSizesAtOnce();
    else
      WriteSizesInTurn();
    syncs_ = nullptr;
    syncs.Drain();
    if (request_.WholeFonts) RenameWholeFonts();
  } catch (const RunCancelled&) {
    drainQuietly();
    RemoveHalves(/*finishedToo=*/false);
    throw;
  } catch (...) {
    drainQuietly();
    RemoveHalves(/*finishedToo=*/true);
    throw;
  }
}

void GenerationRun::WriteSizesInTurn() {
  TestHold hold;
  MetricsProbe probe;
  RunningExtents extents;
  Rasterizer raster(probe, extents, request_.Canvas, observer_);
  FontWriter writer(raster, probe, request_.Font);
  writer.SetLatinFace(request_.LatinFace);
  writer.SetFallbackFaces(request_.FallbackFaces);
  writer.SetProgress(&progress_);
  writer.SetStop(stop_);
  writer.WriteWhole(request_.WholeFonts);
  writer.SyncOn(syncs_);
  writer.SetFontSink(sink_);
  writer.WriteToMemory(memoryOnly_);
  writer.MakeWithoutCanvas(request_.Threads);
  const int32_t total = PlannedTotal(request_);
  int32_t file = 0;
  try {
    for (int32_t size = request_.SizeMin; size <= request_.SizeMax; ++size)
      WriteSize(request_, writer, raster, progress_, size, file, total, hold, stop_);
  } catch (...) {
    fonts_ = writer.Fonts();
    batchLines_ = writer.BatchLines();
    throw;
  }
  fonts_ = writer.Fonts();
  batchLines_ = writer.BatchLines();
}

// Several sizes at once, one a thread, the largest first (they take longest); each with an
// engine, fonts and writer of its own. The fonts and the script lines are then put in size
// order, as one thread would have written them; the first failure in size order is raised
// once every size has stopped, a stop asked for before any.
void GenerationRun::WriteSizesAtOnce() {
  struct Written {
    std::vector<FontFiles> Fonts;
    std::vector<std::string> BatchLines;
    std::exception_ptr Error;
    bool Again = false;  // not written for want of memory (or never begun): written alone later
  };
  const int32_t count = request_.SizeMax - request_.SizeMin + 1;
  std::vector<Written> written(static_cast<size_t>(count));
  for (Written& w : written) w.Again = true;
  SizeProgress::Shared shared{progress_, {}, 0, nullptr};
  StopRequest sizeFailed(stop_);  // asked when a size fails: the others stop at their next glyph
  TestHold hold;
  const int32_t total = PlannedTotal(request_);
  // Threads with no size left draw glyphs of the sizes still being written.
  IdleHelp idle;
  const auto writeOne = [&](int32_t size, Written& w) {
    MetricsProbe probe;
    RunningExtents extents;
    Rasterizer raster(probe, extents, request_.Canvas);
    SizeProgress progress(shared);
    FontWriter writer(raster, probe, request_.Font);
    writer.SetLatinFace(request_.LatinFace);
    writer.SetFallbackFaces(request_.FallbackFaces);
    writer.SetProgress(&progress);
    writer.SetStop(&sizeFailed);
    writer.WriteWhole(request_.WholeFonts);
    writer.SyncOn(syncs_);
    writer.SetFontSink(sink_);
    writer.WriteToMemory(memoryOnly_);
    writer.MakeWithoutCanvas(1, &idle);
    w = Written{};
    try {
      int32_t file = 0;
      WriteSize(request_, writer, raster, progress, size, file, total, hold, &sizeFailed);
    } catch (const std::bad_alloc&) {
      w.Again = true;  // another thread's memory may be what it lacked
    } catch (...) {
      w.Error = std::current_exception();
      sizeFailed.Ask();
    }
    if (w.Again) {
      // Its working files go; the size is written anew.
      for (const FontFiles& font : writer.Fonts())
        for (const std::string& path : {font.Body, font.Header, font.Whole})
          if (!path.empty()) unlink(path.c_str());
    } else {
      w.Fonts = writer.Fonts();
      w.BatchLines = writer.BatchLines();
    }
    ForgetRealizedFonts();  // this thread's fonts of this size are of no use to the next
  };
  std::vector<size_t> largestFirst;
  for (int32_t i = count - 1; i >= 0; --i) largestFirst.push_back(static_cast<size_t>(i));
  WorkPool pool(std::min<int>(request_.Threads, count));
  ForEachInOrder(
      pool, largestFirst,
      [&](size_t i) {
        Written& w = written[i];
        writeOne(request_.SizeMin + static_cast<int32_t>(i), w);
        return !w.Again;  // out of memory: this thread takes no further size
      },
      &idle);
  // What did not fit beside the other threads is written one size at a time, alone; a size
  // that cannot be written even so fails the run for want of memory.
  for (int32_t size = request_.SizeMin; size <= request_.SizeMax; ++size) {
    Written& w = written[static_cast<size_t>(size - request_.SizeMin)];
    if (!w.Again || sizeFailed.Asked()) continue;
    writeOne(size, w);
    if (w.Again) {
      w.Error = std::make_exception_ptr(std::bad_alloc());
      sizeFailed.Ask();
    }
  }

  std::exception_ptr failure;
  for (const Written& w : written) {
    fonts_.insert(fonts_.end(), w.Fonts.begin(), w.Fonts.end());
    batchLines_.insert(batchLines_.end(), w.BatchLines.begin(), w.BatchLines.end());
    if (!w.Error || failure) continue;
    try {
      std::rethrow_exception(w.Error);
    } catch (const RunCancelled&) {
      // Stopped because another size failed, or because a stop was asked for (below).
    } catch (...) {
      failure = w.Error;
    }
  }
  if (stop_) stop_->ThrowIfAsked();
  if (failure) std::rethrow_exception(failure);
}

// Every font is whole and synced under its working name: each now takes its finished name,
// in size order. A rename that fails stops there; the fonts renamed before it are finished.
void GenerationRun::RenameWholeFonts() {
  if (stop_) stop_->ThrowIfAsked();
  for (FontFiles& font : fonts_) {
    if (font.Whole.empty()) continue;
    if (std::rename(font.Whole.c_str(), font.Font.c_str()) != 0)
      throw IoError(font.Font, std::strerror(errno));
    font.Whole.clear();
    font.Finished = true;
  }
}

std::vector<FontFiles> GenerationRun::FinishedFonts() const {
  std::vector<FontFiles> finished;
  for (const FontFiles& font : fonts_)
    if (font.Finished) finished.push_back(font);
  return finished;
}

std::vector<std::string> GenerationRun::ScriptLines() const {
  std::vector<std::string> lines = BatchScriptHead(request_.Font.Directory);
  lines.insert(lines.end(), batchLines_.begin(), batchLines_.end());
  lines.push_back(BatchDelLine(kScriptName));
  return lines;
}

std::string GenerationRun::SaveScript() const {
  const std::string script = JoinPath(request_.Font.Directory, kScriptName);
  SaveBatchScript(script, ScriptLines());
  return script;
}

void GenerationRun::RemoveWorkingFiles() const { RemoveHalves(/*finishedToo=*/true); }

void GenerationRun::RemoveHalves(bool finishedToo) const {
  for (const FontFiles& font : fonts_)
    if (finishedToo || !font.Finished)
      for (const std::string& path : {font.Body, font.Header, font.Whole})
        if (!path.empty()) unlink(path.c_str());  // never a directory
}

}  // namespace tarvik
