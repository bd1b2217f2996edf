#include "bdf/GlyphMaking.h"

#include <algorithm>
#include <system_error>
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

GlyphWorkers::GlyphWorkers(int threads) {
  for (int i = 0; i < std::max(1, threads); ++i) {
    try {
      threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      // No more threads to be had: the fonts are made by those that started, if any.
      if (threads_.empty()) throw;
      break;
    }
  }
}

GlyphWorkers::~GlyphWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void GlyphWorkers::Run(const FontJob& job, const std::vector<GlyphItem>& items,
                       const std::function<void(MadeGlyph&)>& take) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = &job;
    items_ = &items;
    // Chunks small enough to share the work evenly, large enough to be cheap to hand out.
    chunkSize_ = std::clamp<size_t>(items.size() / (threads_.size() * 16), 8, 64);
    chunks_.assign((items.size() + chunkSize_ - 1) / chunkSize_, Chunk{});
    nextChunk_ = taken_ = 0;
    ahead_ = 2 * threads_.size();
    cancel_ = false;
    onFont_ = Threads();
    ++font_;
  }
  wake_.notify_all();
  std::exception_ptr failure;
  try {
    TakeChunks(take);
  } catch (...) {
    failure = std::current_exception();
  }
  std::unique_lock<std::mutex> lock(mutex_);
  cancel_ = true;
  wake_.notify_all();
  WaitForWorkersToLeave(lock);
  chunks_.clear();
  job_ = nullptr;
  items_ = nullptr;
  if (failure) std::rethrow_exception(failure);
}

void GlyphWorkers::TakeChunks(const std::function<void(MadeGlyph&)>& take) {
  for (size_t c = 0; c < chunks_.size(); ++c) {
    Chunk chunk;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      done_.wait(lock, [&] { return chunks_[c].ready; });
      chunk = std::move(chunks_[c]);
      taken_ = c + 1;
    }
    wake_.notify_all();
    for (MadeGlyph& made : chunk.made) take(made);
    if (chunk.error) std::rethrow_exception(chunk.error);
  }
}

void GlyphWorkers::WaitForWorkersToLeave(std::unique_lock<std::mutex>& lock) {
  done_.wait(lock, [&] { return onFont_ == 0; });
}

void GlyphWorkers::Work() {
  uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return stop_ || font_ != seen; });
      if (stop_) return;
      seen = font_;
    }
    MakeChunks(*job_, *items_);
    // The next font is another size: nothing this thread opened for this one is of use.
    ForgetRealizedFonts();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      --onFont_;
    }
    done_.notify_all();
  }
}

void GlyphWorkers::MakeChunks(const FontJob& job, const std::vector<GlyphItem>& items) {
  WorkerRaster worker(job);
  for (;;) {
    size_t c = 0;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock,
                 [&] { return cancel_ || nextChunk_ >= chunks_.size() || nextChunk_ < taken_ + ahead_; });
      if (cancel_ || nextChunk_ >= chunks_.size()) return;
      c = nextChunk_++;
    }
    Chunk chunk;
    const size_t first = c * chunkSize_, last = std::min(items.size(), first + chunkSize_);
    try {
      chunk.made.reserve(last - first);
      for (size_t i = first; i < last; ++i) chunk.made.push_back(MakeGlyph(worker.raster, items[i]));
    } catch (...) {
      chunk.error = std::current_exception();
    }
    chunk.ready = true;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      chunks_[c] = std::move(chunk);
    }
    done_.notify_all();
  }
}

}  // namespace tarvik
