// The 8-bit off-screen canvas: one palette index per pixel, read a whole row at a time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/EngineError.h"

namespace tarvik {

// Raised when a row outside the canvas is asked for; ends the operation that asked.
class CanvasRowError : public EngineError {
 public:
  explicit CanvasRowError(int row);
  int Row() const { return row_; }

 private:
  int row_;
};

class Canvas {
 public:
  static constexpr uint8_t InkIndex = 0;      // black: the only ink
  static constexpr uint8_t OutsideIndex = 7;  // silver: canvas outside the text cell
  static constexpr uint8_t CellIndex = 255;   // white: the text cell's background
  static constexpr uint32_t PaletteRgb(uint8_t index) {
    return index == InkIndex ? 0x000000u : index == OutsideIndex ? 0xC0C0C0u : 0xFFFFFFu;
  }

  // `rowsAbove` rows above row 0 hold what is drawn above the canvas's top edge (ink that
  // reaches above a text cell drawn at row 0), `columnsLeft` columns left of column 0 what
  // is drawn left of its left edge; they are not part of Pixels().
  Canvas(int width, int height, int rowsAbove = 0, int columnsLeft = 0);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int RowsAbove() const { return rowsAbove_; }
  int ColumnsLeft() const { return columnsLeft_; }

  // Row access, at column 0 (columns -ColumnsLeft()..Width()-1 may be read); throws
  // CanvasRowError for a row outside -RowsAbove()..Height()-1.
  const uint8_t* Row(int y) const;
  uint8_t* Row(int y);

  // Fills [x0, x1) x [y0, y1), clipped to the canvas. Filling the whole canvas (columns
  // -ColumnsLeft() to Width(), rows 0 to Height()) fills the rows above it too, and
  // rewrites only the rows touched since the last whole fill of the same index.
  void Fill(int x0, int y0, int x1, int y1, uint8_t index);

  // The smallest rectangle holding every pixel of `index` (rows from -RowsAbove(), columns
  // from -ColumnsLeft()); false when there is none. Reads only the rows touched since the
  // last whole fill when that fill was of another index.
  bool Extent(uint8_t index, int& left, int& top, int& right, int& bottom) const;

  // The rows 0..Height()-1, one after another; only for a canvas without columns left.
  std::span<const uint8_t> Pixels() const {
    return {pixels_.data() + Offset(0), static_cast<size_t>(width_) * height_};
  }

 private:
  void Touch(int y0, int y1) {
    if (y0 < dirtyTop_) dirtyTop_ = y0;
    if (y1 > dirtyBottom_) dirtyBottom_ = y1;
  }

  int Stride() const { return columnsLeft_ + width_; }
  // Where row y's column -ColumnsLeft() lies.
  size_t Offset(int y) const { return static_cast<size_t>(y + rowsAbove_) * Stride(); }

  int width_;
  int height_;
  int rowsAbove_;
  int columnsLeft_;
  std::vector<uint8_t> pixels_;  // the rows above first, then rows 0..height_-1
  // Rows [dirtyTop_, dirtyBottom_) may differ from `uniform_`; all others hold it.
  uint8_t uniform_ = OutsideIndex;
  int dirtyTop_ = 0;
  int dirtyBottom_ = 0;
};

}  // namespace tarvik
