#include "cli/CliRun.h"

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "bdf/FontWriter.h"
#include "cli/Progress.h"
#include "platform/Canvas.h"
#include "platform/FontMatcher.h"
#include "platform/MulDiv.h"
#include "platform/TextEngine.h"
#include "platform/TextFile.h"
#include "run/BatchScript.h"
#include "run/GenerationRun.h"

namespace tarvik::cli {
namespace {

namespace fs = std::filesystem;

// A usage-like problem found only once the face is known, or a failure while working.
struct Problem {
  int status;
  std::string reason;
};

// The canvas the window's picture control would give: the headless run has no window.
class HeadlessCanvas : public RasterHost {
 public:
  int ImageWidth() const override { return 264; }
  int ImageHeight() const override { return 198; }
};

struct Face {
  LogicalFont font;    // name, style and character set; the size is set per use
  std::string family;  // the output family name
};

bool IsFontFile(const std::string& face) { return face.find('/') != std::string::npos; }

// The face the options ask for, or why there is none.
std::optional<Face> FindFace(const Options& o, Problem& problem) {
  Face face;
  face.font.Name = o.face;
  face.font.Bold = o.bold;
  face.font.Italic = o.italic;
  // The window's fonts carry the Hangul character set, and so does the default face here.
  // A Latin family named on the command line goes without it: with it, the matcher would
  // trade the family for a face that covers Korean.
  const bool latinFamily = !IsFontFile(o.face) && !IsKoreanFaceName(o.face);
  face.font.CharSet = latinFamily && o.faceGiven ? kDefaultCharset : kHangeulCharset;

  const FaceMatch match = MatchFace(face.font);
  if (!match.Found) {
    problem = {kExitFailure, IsFontFile(o.face) ? "cannot open the font file " + o.face
                                                : "no font is installed for \"" + o.face + "\""};
    return std::nullopt;
  }
  // The eight Windows Korean families stand for whichever Korean face is installed.
  if (!IsFontFile(o.face) && !match.ExactFamily && !IsWindowsKoreanFamily(o.face)) {
    problem = {kExitFailure, "no installed face is named \"" + o.face + "\" (it would be replaced by \"" +
                                 match.Family + "\")"};
    std::error_code ec;
    if (fs::is_regular_file(o.face, ec)) problem.reason += "; for the file, write ./" + o.face;
    return std::nullopt;
  }
  try {
    LogicalFont probe = face.font;
    SetPointSize(probe, o.sizeMin, o.dpi);
    Realize(probe);
  } catch (const std::exception& e) {
    problem = {kExitFailure, match.File + ": " + e.what()};
    return std::nullopt;
  }

  if (o.name) {
    face.family = *o.name;
  } else {
    face.family = DefaultFamilyName(IsWindowsKoreanFamily(o.face) ? o.face : match.Family);
    if (!FamilyNameError(face.family).empty()) {
      problem = {kExitUsage, "the face name \"" + match.Family +
                                 "\" holds no ASCII letters or digits for a family name; give one with --name"};
      return std::nullopt;
    }
  }
  return face;
}

// The output directory as an absolute path without a trailing separator, made when missing.
std::optional<std::string> PrepareDirectory(const std::string& dir, Problem& problem) {
  std::error_code ec;
  fs::path path = fs::absolute(dir, ec).lexically_normal();
  if (!ec) fs::create_directories(path, ec);
  if (!ec && !fs::is_directory(path, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) {
    problem = {kExitFailure, "cannot use the output directory " + dir + ": " + ec.message()};
    return std::nullopt;
  }
  std::string text = path.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// The live values the writers and the run read: fixed options, and the size being written.
class CliSession : public FontSource, public RunHost {
 public:
  CliSession(const Options& o, const Face& face, std::string savePath, Rasterizer& raster,
             MetricsProbe& probe, CliProgress& progress)
      : o_(o), face_(face), savePath_(std::move(savePath)), raster_(raster), probe_(probe),
        progress_(progress), size_(o.sizeMin), height_(MulDiv(o.sizeMin, o.dpi, 72)) {}

  // The window decides the pitch once, when the font is chosen: "A" and "i" at the
  // maximum size on the probe surface.
  void DecidePitch() {
    probe_.MeasureMin(FontAt(o_.sizeMin));
    probe_.MeasureMax(FontAt(o_.sizeMax));
    fixedPitch_ = probe_.SurfaceTextWidth("A") == probe_.SurfaceTextWidth("i");
  }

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

  // RunHost
  bool LatinChecked() const override { return o_.latin; }
  bool HangulChecked() const override { return o_.hangul; }
  int32_t SizeMax() const override { return o_.sizeMax; }
  int32_t HeightMin() const override { return height_; }
  void ShowCounter(int32_t file, int32_t total) override {
    progress_.ShowCounter(file, total, face_.family + " " + std::to_string(size_) + " pt");
  }

  // What the window's minimum-size handler does for a size: canvas and probe fonts at
  // the size, both ends probed, the linked height, the extents reset.
  void GoToSize(int32_t size, bool /*first*/) override {
    size_ = size;
    const LogicalFont font = FontAt(size);
    raster_.CanvasFont = font;
    probe_.MeasureMin(font);
    probe_.MeasureMax(FontAt(o_.sizeMax));
    height_ = MulDiv(size, o_.dpi, 72);
    raster_.ResetExtents();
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
  CliProgress& progress_;
  int32_t size_;
  int32_t height_;
  bool fixedPitch_ = false;
};

// The headers named by the script's copy lines ("copy H+B H"), in the order written.
std::vector<std::string> JoinedHeaders(const std::vector<std::string>& lines) {
  std::vector<std::string> headers;
  for (const std::string& line : lines)
    if (line.rfind("copy ", 0) == 0) headers.push_back(line.substr(line.rfind(' ') + 1));
  return headers;
}

// After a failed write nothing was joined: takes away every header and body this run wrote,
// and the script if saving it failed, so that no half-made font is left behind.
void RemoveUnfinished(const FontWriter& writer, const std::string& savePath, bool savingScript) {
  std::vector<std::string> paths;
  for (const std::string& line : writer.BatchLines) {
    if (line.rfind("copy ", 0) == 0) paths.push_back(JoinPath(savePath, line.substr(line.rfind(' ') + 1)));
    if (line.rfind("del ", 0) == 0) paths.push_back(JoinPath(savePath, line.substr(4)));
  }
  // Until a file is complete the writer holds its full path; afterwards its bare name.
  for (const std::string& name : {writer.BodyFileName, writer.HeaderFileName})
    if (name.find('/') != std::string::npos) paths.push_back(name);
  if (savingScript) paths.push_back(JoinPath(savePath, "a.bat"));
  for (const std::string& p : paths) unlink(p.c_str());  // never a directory
}

}  // namespace

int RunGeneration(const Options& o, std::ostream& out, std::ostream& err, bool progressLine) {
  Problem problem{kExitOk, {}};
  const std::optional<Face> face = FindFace(o, problem);
  const std::optional<std::string> savePath = face ? PrepareDirectory(o.outputDir, problem) : std::nullopt;
  if (!face || !savePath) {
    err << "tarvik-cli: " << problem.reason << '\n';
    return problem.status;
  }

  HeadlessCanvas canvas;
  MetricsProbe probe;
  Rasterizer raster(canvas, probe);
  CliProgress progress(progressLine ? &err : nullptr);
  CliSession session(o, *face, *savePath, raster, probe, progress);
  FontWriter writer(raster, probe, session);
  writer.SetProgress(&progress);

  raster.ClearCanvas();
  session.DecidePitch();
  std::string script;
  bool savingScript = false;
  try {
    writer.BatchLines = BatchScriptHead(*savePath);
    WriteAllSizes(session, writer, raster, PlannedTotal(session));
    savingScript = true;
    script = SaveScript(writer, *savePath);
  } catch (const IoError& e) {
    progress.Finish();
    RemoveUnfinished(writer, *savePath, savingScript);
    err << "tarvik-cli: cannot write " << e.Path() << ": " << e.Reason() << "; no font was made\n";
    return kExitFailure;
  } catch (const std::exception& e) {
    progress.Finish();
    RemoveUnfinished(writer, *savePath, savingScript);
    err << "tarvik-cli: " << e.what() << "; no font was made\n";
    return kExitFailure;
  }
  progress.Finish();

  const std::string interpreter = InterpreterBesideProgram();
  const int status = StartBatchScript(interpreter, script, /*wait=*/true);
  if (status != 0) {
    if (status < 0)
      err << "tarvik-cli: cannot start " << interpreter << "; the files stay unjoined in " << *savePath
          << " (tarvik-batch " << script << " joins them)\n";
    else
      err << "tarvik-cli: not every file could be joined; what failed stays in " << *savePath << '\n';
    return kExitFailure;
  }

  const std::vector<std::string> headers = JoinedHeaders(writer.BatchLines);
  const std::vector<std::string>& names = progress.FontNames();
  for (size_t i = 0; i < headers.size(); ++i)
    out << JoinPath(*savePath, headers[i]) << '\t' << (i < names.size() ? names[i] : "") << '\n';
  out.flush();
  return kExitOk;
}

}  // namespace tarvik::cli
