#include "bdf/GlyphMaking.h"

#include <algorithm>
#include <utility>

#include "bdf/GlyphEncoder.h"

namespace tarvik {
namespace {

// A worker's own rasterizer for one font, set up as the run's.
struct WorkerRaster {
  explicit WorkerRaster(const FontJob& job) : Raster(Probe, Extents, job.Canvas) {
    Probe.MinMetrics = job.MinMetrics;
    Probe.MaxMetrics = job.MaxMetrics;
    Raster.CanvasFont = job.CanvasFont;
    Raster.SelectEdgeFinders(job.Italic);
    Raster.DrawWithoutCanvas(true);
  }
  MetricsProbe Probe;
  RunningExtents Extents;
  Rasterizer Raster;
};

// A worker thread's faces of one size are of no use to the next font (another size): they
// go when it leaves the font. The calling thread keeps its own, which the run draws with.
struct ThreadFonts {
  bool Forget;
  ~ThreadFonts() {
    if (Forget) ForgetRealizedFonts();
  }
};

struct WorkerState {
  WorkerState(const FontJob& job, bool workerThread) : Fonts{workerThread}, Raster(job) {}
  ThreadFonts Fonts;  // forgotten after the rasterizer has let its faces go
  WorkerRaster Raster;
};

BdfGlyph EncodeDrawn(const Glyph& glyph, const Rasterizer& raster, const GlyphItem& item) {
  if (const PlacedInk* ink = raster.DirectInk())
    return item.IsWide ? EncodeHangulGlyph(glyph, *ink, item.Code) : EncodeLatinGlyph(glyph, *ink, item.Code);
  return item.IsWide ? EncodeHangulGlyph(glyph, raster.InkCanvas(), item.Code)
                     : EncodeLatinGlyph(glyph, raster.InkCanvas(), item.Code);
}

Glyph Draw(Rasterizer& raster, const GlyphItem& item) {
  if (item.IsByCode) return raster.RenderCodeGlyph(item.Text());
  const auto lead = static_cast<uint8_t>(item.Bytes[0]), trail = static_cast<uint8_t>(item.Bytes[1]);
  return item.IsWide ? raster.RenderHangulGlyph(lead, trail) : raster.RenderLatinGlyph(lead);
}

}  // namespace

GlyphItem GlyphItem::Narrow(int32_t code, uint8_t byte) {
  GlyphItem item;
  item.Code = code;
  item.Bytes[0] = static_cast<char>(byte);
  return item;
}

GlyphItem GlyphItem::ByCode(char32_t code) {
  GlyphItem item;
  item.Code = static_cast<int32_t>(code);
  const std::string text = CodePointText(code);
  std::copy(text.begin(), text.end(), item.Bytes);
  item.IsByCode = true;
  return item;
}

GlyphItem GlyphItem::Wide(int32_t code, uint8_t lead, uint8_t trail) {
  GlyphItem item;
  item.Code = code;
  item.Bytes[0] = static_cast<char>(lead);
  item.Bytes[1] = static_cast<char>(trail);
  item.IsWide = true;
  return item;
}

void SharedGlyphs::Mark(std::vector<GlyphItem>& items, const RealizedFont& font) {
  // The two-byte items by glyph index, each index's items in item order: a run of more than
  // one shares its glyph.
  std::vector<std::pair<uint32_t, size_t>> byIndex;
  byIndex.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].IsWide) byIndex.emplace_back(font.GlyphIndex(items[i].Text()), i);
  std::sort(byIndex.begin(), byIndex.end());
  for (size_t first = 0, end = 0; first < byIndex.size(); first = end) {
    for (end = first + 1; end < byIndex.size() && byIndex[end].first == byIndex[first].first;) ++end;
    if (end - first < 2) continue;
    glyphs_.push_back(std::make_unique<SharedGlyph>());
    SharedGlyph* shared = glyphs_.back().get();
    shared->Uses = static_cast<int>(end - first);
    for (size_t k = first; k < end; ++k) items[byIndex[k].second].Shared = shared;
  }
}

MadeGlyph MakeGlyph(Rasterizer& raster, const GlyphItem& item) {
  if (!item.Shared) {
    MadeGlyph made;
    made.Drawn = Draw(raster, item);
    made.Bdf = EncodeDrawn(made.Drawn, raster, item);
    return made;
  }
  SharedGlyph& shared = *item.Shared;
  std::call_once(shared.Once, [&] {
    try {
      shared.Drawn = Draw(raster, item);
      const PlacedInk* ink = raster.DirectInk();
      shared.Rows = ink ? HangulRows(shared.Drawn, *ink) : HangulRows(shared.Drawn, raster.InkCanvas());
    } catch (...) {
      shared.Error = std::current_exception();
    }
  });
  if (shared.Error) std::rethrow_exception(shared.Error);
  MadeGlyph made;
  made.Drawn = shared.Drawn;
  made.Bdf = HangulGlyphHead(shared.Drawn, item.Code);
  made.Bdf.Rows = shared.Rows;
  // The last code to take the bitmap lets it go: no other reads it any more.
  if (shared.Uses.fetch_sub(1) == 1) std::vector<uint8_t>().swap(shared.Rows);
  return made;
}

FontJob FontJob::Of(const Rasterizer& raster, bool italic) {
  FontJob job;
  job.CanvasFont = raster.CanvasFont;
  job.MinMetrics = raster.Probe().MinMetrics;
  job.MaxMetrics = raster.Probe().MaxMetrics;
  job.Canvas = raster.Settings();
  job.Canvas.Width = raster.CanvasWidth();
  job.Canvas.Height = raster.CanvasHeight();
  job.Italic = italic;
  return job;
}

void GlyphWorkers::Run(const FontJob& job, const std::vector<GlyphItem>& items,
                       const std::function<void(MadeGlyph&)>& take) {
  MakeInOrder(
      pool_, items.size(), [&](int participant) { return WorkerState(job, participant != 0); },
      [&](WorkerState& worker, size_t i) { return MakeGlyph(worker.Raster.Raster, items[i]); }, take, help_);
}

}  // namespace tarvik
