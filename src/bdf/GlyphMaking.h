// Makes the glyphs of a font: on one thread with the run's rasterizer, or on worker threads
// that each draw with a rasterizer and fonts of their own while the caller takes the glyphs
// in code order.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "bdf/MadeGlyph.h"
#include "core/LogicalFont.h"
#include "core/ParallelWork.h"
#include "raster/Glyph.h"
#include "raster/MetricsProbe.h"
#include "raster/Rasterizer.h"

namespace tarvik {

// A glyph that several codes of a font draw (the missing-glyph shape, the fill glyph): made
// once, by whichever thread needs it first, and kept until its last code has its glyph.
struct SharedGlyph {
  std::once_flag Once;
  Glyph Drawn;
  std::vector<uint8_t> Rows;  // the glyph's bitmap rows
  std::exception_ptr Error;
  std::atomic<int> Uses{0};  // codes still to take it
};

// One glyph of a font: the code it is written at and the text drawn for it.
struct GlyphItem {
  int32_t Code = 0;
  char Bytes[4] = {0, 0, 0, 0};
  bool IsWide = false;            // two bytes: drawn and encoded as a Hangul cell
  bool IsByCode = false;          // a code point text: drawn and encoded as a Latin glyph
  SharedGlyph* Shared = nullptr;  // set when other items of the font draw the same glyph

  static GlyphItem Narrow(int32_t code, uint8_t byte);
  static GlyphItem Wide(int32_t code, uint8_t lead, uint8_t trail);
  static GlyphItem ByCode(char32_t code);
  std::string_view Text() const { return {Bytes, IsByCode ? size_t{4} : IsWide ? size_t{2} : size_t{1}}; }
};

// The glyphs of a font that draw the same face glyph as another item, found by glyph index.
class SharedGlyphs {
 public:
  // Points every two-byte item whose glyph another item draws too at one shared glyph.
  void Mark(std::vector<GlyphItem>& items, const RealizedFont& font);

 private:
  std::vector<std::unique_ptr<SharedGlyph>> glyphs_;
};

// Draws an item with `raster` (which folds it into its extents) and encodes it from the
// canvas or, when the glyph skipped it, from its bitmap.
MadeGlyph MakeGlyph(Rasterizer& raster, const GlyphItem& item);

// What a worker needs to draw a font's glyphs as the run's rasterizer would.
struct FontJob {
  LogicalFont CanvasFont;
  FontMetrics MinMetrics;
  FontMetrics MaxMetrics;
  CanvasSettings Canvas;
  bool Italic = false;

  static FontJob Of(const Rasterizer& raster, bool italic);
};

// Threads that draw the glyphs of one font at a time, the calling thread among them; each
// has its own FreeType library, faces and canvas, kept from font to font.
class GlyphWorkers {
 public:
  // With `help`, idle threads of a for-each may join each font as well.
  explicit GlyphWorkers(int threads, IdleHelp* help = nullptr) : pool_(threads), help_(help) {}

  int Threads() const { return pool_.Threads(); }

  // Makes every item of a font and hands each to `take` on the calling thread, in item
  // order, as soon as it and all before it are made. The first failure in item order (of
  // a worker or of `take`) is raised once every worker has left the font.
  void Run(const FontJob& job, const std::vector<GlyphItem>& items,
           const std::function<void(MadeGlyph&)>& take);

 private:
  WorkPool pool_;
  IdleHelp* help_;
};

}  // namespace tarvik
