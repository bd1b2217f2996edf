#include "run/GenerationRun.h"

#include <algorithm>

#include "bdf/GlyphEncoder.h"
#include "platform/Canvas.h"
#include "platform/TextFile.h"
#include "run/BatchScript.h"

namespace tarvik {
namespace {

// The size's text height, or the larger one that the ink scans cover, when that one does
// not fit the canvas.
[[noreturn]] void ReportTooTall(const Rasterizer& raster, int32_t size) {
  const MetricsProbe& probe = raster.Probe();
  const int32_t canvas = raster.HasCanvas() || raster.DrawsWithoutCanvas() ? raster.CanvasHeight() : 0;
  const int32_t height = probe.MinMetrics.Height > canvas ? probe.MinMetrics.Height
                                                          : std::max(probe.MaxMetrics.Height, canvas + 1);
  throw FaceTooTallError(probe.FaceName, size, height, canvas);
}

}  // namespace

FaceTooTallError::FaceTooTallError(std::string face, int32_t size, int32_t textHeight, int32_t canvasHeight)
    : EngineError("the face \"" + face + "\" is too tall for the canvas at " + std::to_string(size) +
                  " points: its text is " + std::to_string(textHeight) + " pixels high, the canvas is " +
                  std::to_string(canvasHeight)),
      face_(std::move(face)),
      size_(size),
      textHeight_(textHeight),
      canvasHeight_(canvasHeight) {}

int32_t PlannedTotal(const RunHost& host) {
  const int32_t sizes = host.SizeMax() - host.SizeMin() + 1;
  const int32_t kinds =
      int32_t{host.LatinChecked()} + int32_t{host.HangulChecked()} + int32_t{host.UnicodeChecked()};
  return kinds > 1 ? sizes * kinds : sizes;
}

void WriteAllSizes(RunHost& host, FontWriter& writer, Rasterizer& raster, int32_t total) {
  const int32_t hi = host.SizeMax();
  const int32_t lo = host.SizeMin();
  int32_t file = 0;
  for (int32_t size = lo; size <= hi; ++size)
    WriteOneSize(host, writer, raster, size, size == lo, file, total);
}

namespace {
void WriteFilesOfSize(RunHost& host, FontWriter& writer, Rasterizer& raster, int32_t size, bool first,
                      int32_t& file, int32_t total);
}  // namespace

void WriteOneSize(RunHost& host, FontWriter& writer, Rasterizer& raster, int32_t size, bool first,
                  int32_t& file, int32_t total) {
  try {
    WriteFilesOfSize(host, writer, raster, size, first, file, total);
  } catch (const GlyphRecordError& e) {
    throw FontError("the face \"" + raster.Probe().FaceName + "\" cannot be made into a valid font at " +
                    std::to_string(size) + " points: " + e.what());
  }
}

namespace {
void WriteFilesOfSize(RunHost& host, FontWriter& writer, Rasterizer& raster, int32_t size, bool first,
                      int32_t& file, int32_t total) {
  host.GoToSize(size, first);
  if ((raster.HasCanvas() || raster.DrawsWithoutCanvas()) &&
      raster.Probe().MinMetrics.Height > raster.CanvasHeight())
    ReportTooTall(raster, size);
  try {
    // Each file's bounding box covers its own glyphs only.
    if (host.LatinChecked()) {
      host.ShowCounter(++file, total);
      raster.ResetExtents();
      writer.WriteLatinFont(size, host.HeightMin(), host.BoldChecked(), host.ItalicChecked());
    }
    if (host.HangulChecked()) {
      host.ShowCounter(++file, total);
      raster.ResetExtents();
      writer.WriteHangulFont(size, host.HeightMin(), host.BoldChecked(), host.ItalicChecked());
    }
  } catch (const CanvasRowError&) {
    ReportTooTall(raster, size);
  }
  if (host.UnicodeChecked()) {
    host.ShowCounter(++file, total);
    raster.ResetExtents();
    writer.WriteUnicodeFont(size, host.HeightMin(), host.BoldChecked(), host.ItalicChecked());
  }
}
}  // namespace

std::string SaveScript(FontWriter& writer, const std::string& savePath) {
  writer.BatchLines.push_back(std::string("del ") + kScriptName);
  const std::string script = JoinPath(savePath, kScriptName);
  SaveBatchScript(script, writer.BatchLines);
  return script;
}

}  // namespace tarvik
