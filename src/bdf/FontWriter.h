// Writes one point size as a Latin or Hangul BDF font: the body (glyph records and
// ENDFONT) first, then the header, whose bounding box needs the extents that drawing
// the glyphs gathered; then the two script lines that join them.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bdf/FontSource.h"
#include "raster/MetricsProbe.h"
#include "raster/Rasterizer.h"

namespace tarvik {

class FontWriter {
 public:
  FontWriter(Rasterizer& raster, MetricsProbe& probe, const FontSource& source);

  // Where progress goes; the run points it at its progress window.
  void SetProgress(ProgressSink* progress) { progress_ = progress ? progress : &null_; }

  // The caller has reset the running extents and put the canvas font and the
  // minimum-size metrics at `size`. Raises IoError (or CanvasRowError) and stops at
  // the first failure; files written so far stay.
  void WriteLatinFont(int32_t size, int32_t pixelHeight, bool bold, bool italic);
  void WriteHangulFont(int32_t size, int32_t pixelHeight, bool bold, bool italic);

  std::string HeaderFileName;
  std::string BodyFileName;
  std::string GlyphRecord;
  int32_t FontBoxWidth = 0;
  std::vector<std::string> BatchLines;

 private:
  struct Header;
  using Emit = std::function<void()>;                 // writes GlyphRecord, steps progress
  using DrawAll = std::function<void(const Emit&)>;  // draws and encodes every glyph in order
  std::string FileStem(const Header& header) const;
  std::string FontName(const Header& header) const;
  void WriteFont(const Header& header, int32_t glyphs, const DrawAll& drawAll);
  void WriteHeader(const Header& header);
  void AddBatchLines();

  Rasterizer& raster_;
  MetricsProbe& probe_;
  const FontSource& source_;
  NullProgress null_;
  ProgressSink* progress_ = &null_;
};

}  // namespace tarvik
