// Draws one character on the canvas and measures its text cell, ink and BDF metrics.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "core/LogicalFont.h"
#include "platform/Canvas.h"
#include "platform/TextEngine.h"
#include "raster/Glyph.h"
#include "raster/MetricsProbe.h"

namespace tarvik {

// The canvas a rasterizer draws on, and the rows its ink scans read. The canvas is the
// picture an inspector shows; a glyph that it cannot hold whole is measured and written
// from a working canvas large enough for it, so no size of canvas cuts a glyph.
struct CanvasSettings {
  static constexpr int kWidth = 264;
  static constexpr int kHeight = 198;
  int Width = kWidth;  // the canvas is made at this size by the first ClearCanvas
  int Height = kHeight;
  // Whether the ink scans cover the text height of the size being drawn (else that of the
  // largest size of the range).
  bool ScanAtCurrentSize = true;
};

// What a view of the canvas is told as the rasterizer works. Every call only reports.
class RasterObserver {
 public:
  virtual ~RasterObserver() = default;
  virtual void CanvasCleared() {}
  virtual void CellMeasured(int32_t /*cellColumns*/, int32_t /*cellHeight*/) {}
  // The glyph just drawn (or folded) moved the running extents.
  virtual void ExtentsGrew(const RunningExtents& /*extents*/, const ExtentsGrowth& /*growth*/) {}
  // The canvas's picture changed.
  virtual void CanvasChanged() {}
};

// A right cell column and how it was found.
struct RightEdge {
  int32_t Column = 0;
  RightEdgeSource Source = RightEdgeSource::Advance;
};

class Rasterizer {
 public:
  static constexpr int OriginX = kOriginColumn;

  // Draws with the probe's metrics and folds every glyph into `extents`; `observer`, when
  // given, is told what happens.
  Rasterizer(MetricsProbe& probe, RunningExtents& extents, const CanvasSettings& canvas = {},
             RasterObserver* observer = nullptr);

  // Before the first ClearCanvas: the size of the canvas it makes. The scan rows may change
  // at any time.
  void SetCanvasSettings(const CanvasSettings& canvas) { settings_ = canvas; }
  void ScanAtCurrentSize(bool current) { settings_.ScanAtCurrentSize = current; }
  const CanvasSettings& Settings() const { return settings_; }

  // The canvas font. Its colour is kept but never used: ink is always palette index 0.
  LogicalFont CanvasFont;

  // Moves the engine to a size: the canvas font becomes `canvasFont`, the probe measures
  // `minFont` and `maxFont` as the two ends of the range, and the running extents start
  // again. Every step is taken even when a measurement fails; the first failure is raised
  // afterwards (FontError), the metrics of that end left as they were.
  void PrepareSize(const LogicalFont& canvasFont, const LogicalFont& minFont, const LogicalFont& maxFont);

  void ClearCanvas();
  // Draw and measure one character. The canvas keeps its picture until the next draw;
  // a glyph that skipped the canvas leaves its ink in DirectInk instead.
  Glyph RenderLatinGlyph(uint8_t code);
  Glyph RenderHangulGlyph(uint8_t lead, uint8_t trail);
  // A character no code page reaches, named by its code point text (CodePointText): drawn
  // and boxed as a single-byte glyph is.
  Glyph RenderCodeGlyph(std::string_view codeText);

  // Lets an upright glyph skip the canvas: its cell follows from the advance and its ink is
  // read straight from the bitmap the text engine drew, which gives the same glyph as a
  // canvas large enough for it. Italic faces (whose finders scan the canvas), underline and
  // strike-out are still drawn on a canvas. Off at start: an inspector shows the canvas.
  void DrawWithoutCanvas(bool on) { withoutCanvas_ = on; }
  bool DrawsWithoutCanvas() const { return withoutCanvas_; }
  // The ink of the last glyph when it skipped the canvas; null when it was drawn there.
  const PlacedInk* DirectInk() const { return directInk_ ? &*directInk_ : nullptr; }
  // The height of the canvas the glyphs are (or would be) drawn on.
  int CanvasHeight() const { return canvas_ ? canvas_->Height() : settings_.Height; }
  int CanvasWidth() const { return canvas_ ? canvas_->Width() : settings_.Width; }

  // Folds a glyph drawn elsewhere (by another thread's rasterizer) into the running extents.
  void FoldExtents(const Glyph& glyph);

  // Selects the scanning pair of edge finders for italic faces, the upright pair otherwise
  // (at start: the scanning pair).
  void SelectEdgeFinders(bool italic);
  bool ScanningFindersSelected() const { return LeftEdgeFinder == &Rasterizer::ScanCellLeft; }

  // The edge finders, on the canvas as it stands after drawing a character `cellWidth` wide.
  int32_t FixedCellLeft() const;
  RightEdge AdvanceCellRight(int32_t cellWidth) const;
  int32_t ScanCellLeft() const;
  RightEdge ScanCellRight(int32_t cellWidth) const;

  const RunningExtents& Extents() const { return extents_; }
  const MetricsProbe& Probe() const { return probe_; }
  void ResetExtents() { extents_.Reset(); }

  // The canvas; made by the first ClearCanvas. It shows the last glyph drawn on a canvas,
  // cut at its edges when the glyph outgrew it.
  bool HasCanvas() const { return canvas_.has_value(); }
  const Canvas& GetCanvas() const { return *canvas_; }
  Canvas& GetCanvas() { return *canvas_; }
  // Whether the last glyph drawn on the canvas did not fit it (its cell, its ink or the rows
  // its scans read): it was measured on a working canvas, which holds it whole.
  bool GlyphOutgrewCanvas() const { return outgrew_; }
  // The canvas that holds the whole of the last glyph drawn on a canvas: the canvas itself,
  // or the working canvas when the glyph outgrew it.
  const Canvas& InkCanvas() const { return outgrew_ ? *work_ : *canvas_; }

 private:
  using LeftFinder = int32_t (Rasterizer::*)() const;
  using RightFinder = RightEdge (Rasterizer::*)(int32_t) const;

  Glyph Draw(std::string_view bytes);
  void DrawOnWorkingCanvas(const DrawnArea& area, std::string_view bytes);
  RealizedFont& CurrentFont();
  std::optional<Glyph> DrawDirect(std::string_view bytes);
  void MeasureCell(Glyph& glyph) const;
  void BoxBlankCode(Glyph& glyph) const;
  void BoxInk(Glyph& glyph) const;
  void BoxFoundInk(Glyph& glyph, bool hasInk) const;
  void BoxWholeCell(Glyph& glyph) const;
  void Finish(const Glyph& glyph);

  struct InkBox {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  };
  bool InkExtent(InkBox& box) const;
  // The rows the ink scans were held to (R: the probed height); each must be on the canvas.
  int32_t ScanRows() const;
  int32_t LastCanvasColumn() const;

  MetricsProbe& probe_;
  RunningExtents& extents_;
  CanvasSettings settings_;
  RasterObserver null_;
  RasterObserver* observer_;
  LeftFinder LeftEdgeFinder = &Rasterizer::ScanCellLeft;
  RightFinder RightEdgeFinder = &Rasterizer::ScanCellRight;
  std::optional<Canvas> canvas_;
  std::optional<Canvas> work_;  // made when a glyph first outgrows the canvas
  bool outgrew_ = false;        // the last glyph is on work_
  bool withoutCanvas_ = false;
  std::optional<PlacedInk> directInk_;
  std::shared_ptr<RealizedFont> font_;
  LogicalFont fontKey_;
};

// SWIDTH from the cell: width * 72000 div (height * 72), in 32-bit integers.
int32_t ScalableWidth(int32_t cellWidth, int32_t cellHeight);

}  // namespace tarvik
