#include "bdf/GlyphMaking.h"

#include <algorithm>
#include <unordered_map>

#include "bdf/GlyphEncoder.h"

namespace tarvik {
namespace {

// A worker's own rasterizer for one font, set up as the run's.
struct WorkerRaster {
  explicit WorkerRaster(const FontJob& job) : raster(probe, extents, job.canvas) {
    probe.MinMetrics = job.minMetrics;
    probe.MaxMetrics = job.maxMetrics;
    raster.CanvasFont = job.canvasFont;
    raster.SelectEdgeFinders(job.italic);
    raster.DrawWithoutCanvas(true);
  }
  MetricsProbe probe;
  RunningExtents extents;
  Rasterizer raster;
};

// A worker thread's faces of one size are of no use to the next font (another size): they
// go when it leaves the font. The calling thread keeps its own, which the run draws with.
struct ThreadFonts {
  bool forget;
  ~ThreadFonts() {
    if (forget) ForgetRealizedFonts();
  }
};

struct WorkerState {
  WorkerState(const FontJob& job, bool workerThread) : fonts{workerThread}, raster(job) {}
  ThreadFonts fonts;  // forgotten after the rasterizer has let its faces go
  WorkerRaster raster;
};

BdfGlyph EncodeDrawn(const Glyph& glyph, const Rasterizer& raster, const GlyphItem& item) {
  if (const PlacedInk* ink = raster.DirectInk())
    return item.wide ? EncodeHangulGlyph(glyph, *ink, item.code) : EncodeLatinGlyph(glyph, *ink, item.code);
  return item.wide ? EncodeHangulGlyph(glyph, raster.InkCanvas(), item.code)
                   : EncodeLatinGlyph(glyph, raster.InkCanvas(), item.code);
}

Glyph Draw(Rasterizer& raster, const GlyphItem& item) {
  if (item.byCode) return raster.RenderCodeGlyph(item.Text());
  const auto lead = static_cast<uint8_t>(item.bytes[0]), trail = static_cast<uint8_t>(item.bytes[1]);
  return item.wide ? raster.RenderHangulGlyph(lead, trail) : raster.RenderLatinGlyph(lead);
}

}  // namespace

GlyphItem GlyphItem::Narrow(int32_t code, uint8_t byte) {
  GlyphItem item;
  item.code = code;
  item.bytes[0] = static_cast<char>(byte);
  return item;
}

GlyphItem GlyphItem::ByCode(char32_t code) {
  GlyphItem item;
  item.code = static_cast<int32_t>(code);
  const std::string text = CodePointText(code);
  std::copy(text.begin(), text.end(), item.bytes);
  item.byCode = true;
  return item;
}

GlyphItem GlyphItem::Wide(int32_t code, uint8_t lead, uint8_t trail) {
  GlyphItem item;
  item.code = code;
  item.bytes[0] = static_cast<char>(lead);
  item.bytes[1] = static_cast<char>(trail);
  item.wide = true;
  return item;
}

void SharedGlyphs::Mark(std::vector<GlyphItem>& items, const RealizedFont& font) {
  std::unordered_map<uint32_t, std::pair<size_t, SharedGlyph*>> seen;  // index: first item, shared glyph
  for (size_t i = 0; i < items.size(); ++i) {
    GlyphItem& item = items[i];
    if (!item.wide) continue;
    auto [at, fresh] = seen.try_emplace(font.GlyphIndex(item.Text()), i, nullptr);
    if (fresh) continue;
    if (!at->second.second) {
      glyphs_.push_back(std::make_unique<SharedGlyph>());
      at->second.second = glyphs_.back().get();
      items[at->second.first].shared = at->second.second;
      at->second.second->uses = 1;
    }
    item.shared = at->second.second;
    ++item.shared->uses;
  }
}

MadeGlyph MakeGlyph(Rasterizer& raster, const GlyphItem& item) {
  if (!item.shared) {
    MadeGlyph made;
    made.glyph = Draw(raster, item);
    made.Bdf = EncodeDrawn(made.glyph, raster, item);
    return made;
  }
  SharedGlyph& shared = *item.shared;
  std::call_once(shared.once, [&] {
    try {
      shared.glyph = Draw(raster, item);
      const PlacedInk* ink = raster.DirectInk();
      shared.rows = ink ? HangulRows(shared.glyph, *ink) : HangulRows(shared.glyph, raster.InkCanvas());
    } catch (...) {
      shared.error = std::current_exception();
    }
  });
  if (shared.error) std::rethrow_exception(shared.error);
  MadeGlyph made;
  made.glyph = shared.glyph;
  made.Bdf = HangulGlyphHead(shared.glyph, item.code);
  made.Bdf.rows = shared.rows;
  // The last code to take the bitmap lets it go: no other reads it any more.
  if (shared.uses.fetch_sub(1) == 1) std::vector<uint8_t>().swap(shared.rows);
  return made;
}

FontJob FontJob::Of(const Rasterizer& raster, bool italic) {
  FontJob job;
  job.canvasFont = raster.CanvasFont;
  job.minMetrics = raster.Probe().MinMetrics;
  job.maxMetrics = raster.Probe().MaxMetrics;
  job.canvas = raster.Settings();
  job.canvas.Width = raster.CanvasWidth();
  job.canvas.Height = raster.CanvasHeight();
  job.italic = italic;
  return job;
}

void GlyphWorkers::Run(const FontJob& job, const std::vector<GlyphItem>& items,
                       const std::function<void(MadeGlyph&)>& take) {
  MakeInOrder(
      pool_, items.size(), [&](int participant) { return WorkerState(job, participant != 0); },
      [&](WorkerState& worker, size_t i) { return MakeGlyph(worker.raster.raster, items[i]); }, take, help_);
}

}  // namespace tarvik
