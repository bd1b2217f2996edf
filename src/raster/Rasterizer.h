// Draws one character on the canvas and measures its text cell, ink and BDF metrics.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/Canvas.h"
#include "platform/LogicalFont.h"
#include "platform/TextEngine.h"
#include "raster/MetricsProbe.h"

namespace tarvik {

// What the rasterizer needs from the window that shows its canvas.
class RasterHost {
 public:
  virtual ~RasterHost() = default;
  // The picture control's current client size; the canvas is made at this size once.
  virtual int ImageWidth() const = 0;
  virtual int ImageHeight() const = 0;
  virtual void ClearGlyphMemo() {}
  virtual void ShowCellSize(int32_t /*cellColumns*/, int32_t /*cellHeight*/) {}
  virtual void ShowMaxCellRight(int32_t /*fromOrigin*/) {}   // hidden diagnostic label
  virtual void ShowMinBbxXOff(int32_t /*value*/) {}           // hidden diagnostic label
  // Whether the ink scans cover the minimum size's height (else the maximum's).
  virtual bool ScanAtMinimumSize() const { return true; }
  // The canvas changed; a view may repaint.
  virtual void CanvasChanged() {}
};

class Rasterizer {
 public:
  static constexpr int OriginX = 40;
  using EdgeFinder = int32_t (Rasterizer::*)();

  Rasterizer(RasterHost& host, MetricsProbe& probe);

  // Glyph fields of the last character drawn.
  int32_t CellWidth = 0;
  int32_t CellHeight = 0;
  int32_t CellLeft = 0;
  int32_t CellRight = 0;
  int32_t DWidth = 0;
  int32_t SWidth = 0;
  int32_t CharCode = 0;
  int32_t BbxWidth = 0;
  int32_t BbxHeight = 0;
  int32_t BbxXOff = 0;
  int32_t BbxYOff = 0;
  int32_t InkLeft = 0;
  int32_t InkTop = 0;
  int32_t InkRight = 0;
  int32_t InkBottom = 0;
  // Running extents since their last reset.
  int32_t MaxCellRight = 0;
  int32_t MinBbxXOff = 0;
  // The selected pair of edge finders (start: the scanning pair).
  EdgeFinder LeftEdgeFinder = &Rasterizer::ScanCellLeft;
  EdgeFinder RightEdgeFinder = &Rasterizer::ScanCellRight;

  // The canvas font. Its colour is kept but never used: ink is always palette index 0.
  LogicalFont CanvasFont;

  void ClearCanvas();
  void RenderLatinGlyph(uint8_t code);
  void RenderHangulGlyph(uint8_t lead, uint8_t trail);

  int32_t FixedCellLeft();
  int32_t AdvanceCellRight();
  int32_t ScanCellLeft();
  int32_t ScanCellRight();
  // Selects the scanning pair for italic faces, the upright pair otherwise.
  void SelectEdgeFinders(bool italic);
  bool ScanningFindersSelected() const { return LeftEdgeFinder == &Rasterizer::ScanCellLeft; }
  int32_t CallLeftEdgeFinder() { return (this->*LeftEdgeFinder)(); }
  int32_t CallRightEdgeFinder() { return (this->*RightEdgeFinder)(); }

  void ResetExtents() { MaxCellRight = 0; MinBbxXOff = 0; }

  // Ink scans over the cell's columns and rows 0..R-1 (R: the probed height).
  int32_t FindInkLeft();
  int32_t FindInkRight();
  int32_t FindInkTop();
  int32_t FindInkBottom();
  // Whether the last single-byte glyph's scanned area held any ink.
  bool LastGlyphHadInk() const { return lastHadInk_; }

  // The canvas; made by the first ClearCanvas.
  bool HasCanvas() const { return canvas_.has_value(); }
  const Canvas& GetCanvas() const { return *canvas_; }
  Canvas& GetCanvas() { return *canvas_; }

 private:
  void Draw(std::string_view bytes);
  void MeasureCell();
  void ComputeSWidth();
  void ComputeInkBox();
  int32_t ScanRows() const;
  bool RowHasInk(int row, int32_t left, int32_t right) const;
  int32_t LastCanvasColumn() const;

  RasterHost& host_;
  MetricsProbe& probe_;
  std::optional<Canvas> canvas_;
  std::shared_ptr<RealizedFont> font_;
  LogicalFont fontKey_;
  bool lastHadInk_ = true;
};

// SWIDTH from the cell: width * 72000 div (height * 72), in 32-bit integers.
int32_t ScalableWidth(int32_t cellWidth, int32_t cellHeight);

}  // namespace tarvik
