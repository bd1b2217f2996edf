#include "platform/Canvas.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace tarvik {

CanvasRowError::CanvasRowError(int row)
    : EngineError("Scan line index out of range (row " + std::to_string(row) + ")",
                  "글자가 그림판보다 커서 그릴 수 없습니다. 더 작은 크기를 고르세요."),
      row_(row) {}

Canvas::Canvas(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * height_, OutsideIndex),
      dirtyTop_(height_),
      dirtyBottom_(0) {}

const uint8_t* Canvas::Row(int y) const {
  if (y < 0 || y >= height_) throw CanvasRowError(y);
  return pixels_.data() + static_cast<size_t>(y) * width_;
}

uint8_t* Canvas::Row(int y) {
  if (y < 0 || y >= height_) throw CanvasRowError(y);
  Touch(y, y + 1);  // the caller may write anywhere in the row
  return pixels_.data() + static_cast<size_t>(y) * width_;
}

void Canvas::Fill(int x0, int y0, int x1, int y1, uint8_t index) {
  x0 = std::clamp(x0, 0, width_);
  x1 = std::clamp(x1, 0, width_);
  y0 = std::clamp(y0, 0, height_);
  y1 = std::clamp(y1, 0, height_);
  if (x0 >= x1 || y0 >= y1) return;
  if (x0 == 0 && x1 == width_ && y0 == 0 && y1 == height_ && index == uniform_) {
    // A glyph dirties a few rows; clearing the canvas between glyphs need not touch the rest.
    if (dirtyTop_ < dirtyBottom_)
      std::memset(pixels_.data() + static_cast<size_t>(dirtyTop_) * width_, index,
                  static_cast<size_t>(dirtyBottom_ - dirtyTop_) * width_);
    dirtyTop_ = height_;
    dirtyBottom_ = 0;
    return;
  }
  if (x0 == 0 && x1 == width_ && y0 == 0 && y1 == height_) {
    std::memset(pixels_.data(), index, pixels_.size());
    uniform_ = index;
    dirtyTop_ = height_;
    dirtyBottom_ = 0;
    return;
  }
  Touch(y0, y1);
  for (int y = y0; y < y1; ++y)
    std::memset(pixels_.data() + static_cast<size_t>(y) * width_ + x0, index, x1 - x0);
}

}  // namespace tarvik
