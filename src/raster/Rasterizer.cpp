#include "raster/Rasterizer.h"

#include <algorithm>

#include "core/Common.h"

namespace tarvik {

int32_t ScalableWidth(int32_t cellWidth, int32_t cellHeight) {
  // A realised font never has a zero height; guard the division all the same.
  if (cellHeight == 0) return 0;
  return (cellWidth * 72000) / (cellHeight * 72);
}

Rasterizer::Rasterizer(RasterHost& host, MetricsProbe& probe) : host_(host), probe_(probe) {}

void Rasterizer::ClearCanvas() {
  host_.ClearGlyphMemo();
  if (!canvas_) canvas_.emplace(host_.ImageWidth(), host_.ImageHeight());
  // The picture control may have grown taller than the bitmap; the fill is clipped to it.
  canvas_->Fill(0, 0, host_.ImageWidth(), host_.ImageHeight(), Canvas::OutsideIndex);
  host_.CanvasChanged();
}

void Rasterizer::Draw(std::string_view bytes) {
  if (!font_ || fontKey_ != CanvasFont) {
    font_ = Realize(CanvasFont);
    fontKey_ = CanvasFont;
  }
  font_->DrawOpaque(*canvas_, OriginX, 0, bytes, Canvas::InkIndex, Canvas::CellIndex);
  const TextExtent extent = font_->Extent(bytes);
  CellWidth = extent.cx;
  CellHeight = extent.cy;
}

void Rasterizer::MeasureCell() {
  CellLeft = CallLeftEdgeFinder();
  CellRight = CallRightEdgeFinder();
  host_.ShowCellSize(CellRight - CellLeft + 1, CellHeight);
}

void Rasterizer::ComputeSWidth() {
  DWidth = CellWidth;
  SWidth = ScalableWidth(CellWidth, CellHeight);
}

void Rasterizer::RenderLatinGlyph(uint8_t code) {
  CharCode = code;
  ClearCanvas();
  const char byte = static_cast<char>(code);
  Draw(std::string_view(&byte, 1));
  MeasureCell();
  if (code == 0 || code == 32 || code == 160) {
    InkLeft = CellLeft;
    InkTop = 0;
    InkRight = CellLeft + CellWidth - 1;
    InkBottom = CellHeight - 1;
    BbxWidth = BbxHeight = BbxXOff = BbxYOff = 0;
    lastHadInk_ = true;
  } else {
    ComputeInkBox();
  }
  ComputeSWidth();
  host_.CanvasChanged();
}

void Rasterizer::RenderHangulGlyph(uint8_t lead, uint8_t trail) {
  ClearCanvas();
  const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  Draw(std::string_view(bytes, 2));
  MeasureCell();
  ComputeSWidth();
  BbxWidth = CellRight - CellLeft + 1;
  BbxHeight = CellHeight;
  BbxXOff = 0;
  BbxYOff = -probe_.MinMetrics.Descent;
  host_.CanvasChanged();
}

void Rasterizer::ComputeInkBox() {
  InkLeft = FindInkLeft();
  InkTop = FindInkTop();
  InkRight = FindInkRight();
  InkBottom = FindInkBottom();
  lastHadInk_ = false;
  for (int32_t r = 0, rows = ScanRows(); r < rows && !lastHadInk_; ++r)
    lastHadInk_ = RowHasInk(r, CellLeft, CellRight);
  if (!lastHadInk_) {
    // Nothing to box: a one-pixel blank keeps the font readable by every BDF reader
    // (a negative width is refused, and an empty last bitmap upsets the X server).
    BbxWidth = 1;
    BbxHeight = 1;
    BbxXOff = 0;
    BbxYOff = 0;
    return;
  }
  BbxWidth = SpanLength(InkLeft, InkRight);
  BbxHeight = SpanLength(InkTop, InkBottom);
  BbxXOff = InkLeft - OriginX;
  BbxYOff = CellHeight - InkBottom - probe_.MinMetrics.Descent - 1;
  if (BbxXOff < 0 && BbxXOff < MinBbxXOff) {
    MinBbxXOff = BbxXOff;
    host_.ShowMinBbxXOff(BbxXOff);
  }
}

void Rasterizer::SelectEdgeFinders(bool italic) {
  if (italic) {
    LeftEdgeFinder = &Rasterizer::ScanCellLeft;
    RightEdgeFinder = &Rasterizer::ScanCellRight;
  } else {
    LeftEdgeFinder = &Rasterizer::FixedCellLeft;
    RightEdgeFinder = &Rasterizer::AdvanceCellRight;
  }
}

int32_t Rasterizer::FixedCellLeft() { return OriginX; }

int32_t Rasterizer::AdvanceCellRight() {
  const int32_t r = CellWidth + OriginX - 1;
  if (r > MaxCellRight) MaxCellRight = r;
  return r;
}

int32_t Rasterizer::ScanCellLeft() {
  const uint8_t* row = canvas_->Row(0);
  for (int c = std::min(OriginX - 1, canvas_->Width() - 1); c >= 0; --c)
    if (row[c] == Canvas::OutsideIndex) return c + 1;
  return OriginX;
}

int32_t Rasterizer::ScanCellRight() {
  const uint8_t* row = canvas_->Row(0);
  // The picture control's width, never past the bitmap's own.
  const int width = std::min(host_.ImageWidth(), canvas_->Width());
  for (int c = OriginX; c < width; ++c) {
    if (row[c] == Canvas::OutsideIndex) {
      const int32_t r = c - 1;
      if (r > MaxCellRight) {
        MaxCellRight = r;
        host_.ShowMaxCellRight(r - (OriginX - 1));
      }
      return r;
    }
  }
  return CellWidth + OriginX - 1;
}

int32_t Rasterizer::LastCanvasColumn() const { return canvas_->Width() - 1; }

int32_t Rasterizer::ScanRows() const {
  return host_.ScanAtMinimumSize() ? probe_.MinMetrics.Height : probe_.MaxMetrics.Height;
}

bool Rasterizer::RowHasInk(int row, int32_t left, int32_t right) const {
  const uint8_t* p = canvas_->Row(row);
  left = std::max(left, 0);
  right = std::min(right, LastCanvasColumn());
  for (int32_t c = left; c <= right; ++c)
    if (p[c] == Canvas::InkIndex) return true;
  return false;
}

int32_t Rasterizer::FindInkLeft() {
  int32_t result = CellRight;
  const int32_t first = std::max(CellLeft, 0);
  for (int32_t r = 0, rows = ScanRows(); r < rows; ++r) {
    const uint8_t* p = canvas_->Row(r);
    const int32_t last = std::min({CellRight, result, LastCanvasColumn()});
    for (int32_t c = first; c <= last; ++c)
      if (p[c] == Canvas::InkIndex) {
        result = c;
        break;
      }
  }
  return result;
}

int32_t Rasterizer::FindInkRight() {
  int32_t result = CellLeft;
  const int32_t first = std::min(CellRight, LastCanvasColumn());
  for (int32_t r = 0, rows = ScanRows(); r < rows; ++r) {
    const uint8_t* p = canvas_->Row(r);
    const int32_t last = std::max({CellLeft, result, 0});
    for (int32_t c = first; c >= last; --c)
      if (p[c] == Canvas::InkIndex) {
        result = c;
        break;
      }
  }
  return result;
}

int32_t Rasterizer::FindInkTop() {
  for (int32_t r = 0, rows = ScanRows(); r < rows; ++r)
    if (RowHasInk(r, CellLeft, CellRight)) return r;
  return 0;
}

int32_t Rasterizer::FindInkBottom() {
  for (int32_t r = ScanRows() - 1; r >= 0; --r)
    if (RowHasInk(r, CellLeft, CellRight)) return r;
  return CellHeight;
}

}  // namespace tarvik
