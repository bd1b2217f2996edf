/*
 * Keeps a grid of palette indices along with the span of rows that may differ from the last whole
 * fill. Writable row access and partial fills widen that span, and a whole fill empties it.
 * Clearing and the search for an index's bounds rely on it to skip untouched rows, so every write
 * has to be marked.
 */
#include "platform/Canvas.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace tarvik {

CanvasRowError::CanvasRowError(int row)
    : EngineError("Scan line index out of range (row " + std::to_string(row) + ")"), row_(row) {}

// The dirty range starts inverted, which means empty, so the first Touch sets both ends by plain
// comparison.
Canvas::Canvas(int width, int height, int rowsAbove, int columnsLeft)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      rowsAbove_(std::max(rowsAbove, 0)),
      columnsLeft_(std::max(columnsLeft, 0)),
      pixels_(static_cast<size_t>(Stride()) * (height_ + rowsAbove_), OutsideIndex),
      dirtyTop_(height_),
      dirtyBottom_(-rowsAbove_) {}

const uint8_t* Canvas::Row(int y) const {
  if (y < -rowsAbove_ || y >= height_) throw CanvasRowError(y);
  return pixels_.data() + Offset(y) + columnsLeft_;
}

// Ask for the row again after a whole fill: that empties the dirty range, and writes through an
// older pointer would go unmarked.
uint8_t* Canvas::Row(int y) {
  if (y < -rowsAbove_ || y >= height_) throw CanvasRowError(y);
  Touch(y, y + 1);  // the caller may write anywhere in the row
  return pixels_.data() + Offset(y) + columnsLeft_;
}

void Canvas::Fill(int x0, int y0, int x1, int y1, uint8_t index) {
  x0 = std::clamp(x0, -columnsLeft_, width_);
  x1 = std::clamp(x1, -columnsLeft_, width_);
  // Tested after x is clamped, so a fill reaching past the sides still counts as whole.
  const bool whole = x0 == -columnsLeft_ && x1 == width_ && y0 <= 0 && y1 >= height_;
  if (whole) y0 = -rowsAbove_;
  y0 = std::clamp(y0, -rowsAbove_, height_);
  y1 = std::clamp(y1, -rowsAbove_, height_);
  if (x0 >= x1 || y0 >= y1) return;
  if (whole && index == uniform_) {
    // A glyph dirties a few rows; clearing the canvas between glyphs need not touch the rest.
    if (dirtyTop_ < dirtyBottom_)
      std::memset(pixels_.data() + Offset(dirtyTop_), index,
                  static_cast<size_t>(dirtyBottom_ - dirtyTop_) * Stride());
    dirtyTop_ = height_;
    dirtyBottom_ = -rowsAbove_;
    return;
  }
  if (whole) {
    std::memset(pixels_.data(), index, pixels_.size());
    uniform_ = index;
    dirtyTop_ = height_;
    dirtyBottom_ = -rowsAbove_;
    return;
  }
  Touch(y0, y1);
  for (int y = y0; y < y1; ++y)
    std::memset(pixels_.data() + Offset(y) + columnsLeft_ + x0, index, static_cast<size_t>(x1 - x0));
}

bool Canvas::Extent(uint8_t index, int& left, int& top, int& right, int& bottom) const {
  // Clean rows all hold `uniform_`, so a search for that index must read every row.
  const int first = index == uniform_ ? -rowsAbove_ : dirtyTop_;
  const int last = index == uniform_ ? height_ : dirtyBottom_;
  bool found = false;
  for (int y = first; y < last; ++y) {
    const uint8_t* row = pixels_.data() + Offset(y);
    const void* hit = std::memchr(row, index, static_cast<size_t>(Stride()));
    if (!hit) continue;
    const int l = static_cast<int>(static_cast<const uint8_t*>(hit) - row) - columnsLeft_;
    // Needs no lower bound, since memchr has already found a hit in this row.
    int r = width_ - 1;
    while (row[r + columnsLeft_] != index) --r;
    if (!found) {
      left = l, right = r, top = y;
      found = true;
    }
    left = std::min(left, l);
    right = std::max(right, r);
    // Rows ascend, so the last hit is the lowest; all four edges are inclusive.
    bottom = y;
  }
  return found;
}

}  // namespace tarvik
