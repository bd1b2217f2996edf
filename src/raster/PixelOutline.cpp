#include "raster/PixelOutline.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tarvik {
namespace {

// The four directions, clockwise: right, down, left, up (y up).
constexpr int32_t kDx[4] = {1, 0, -1, 0};
constexpr int32_t kDy[4] = {0, -1, 0, 1};
enum : uint8_t { kRight = 1, kDown = 2, kLeft = 4, kUp = 8 };

}  // namespace

void PixelTracer::Trace(int32_t width, int32_t height, const uint8_t* rows, size_t rowBytes) {
  points_.clear();
  ends_.clear();
  if (width <= 0 || height <= 0) return;
  // The bitmap bottom row first, a clear byte on either side of every row and a clear row
  // below and above, so that every pixel's neighbours can be read a byte at a time.
  const size_t bytes = (static_cast<size_t>(width) + 7) / 8, stride = bytes + 2;
  const auto lastMask = static_cast<uint8_t>(0xFF << ((8 - width % 8) % 8));
  bits_.assign(stride * (static_cast<size_t>(height) + 2), 0);
  for (int32_t r = 0; r < height; ++r) {
    uint8_t* row = &bits_[stride * static_cast<size_t>(height - r) + 1];
    std::memcpy(row, rows + static_cast<size_t>(r) * rowBytes, bytes);
    row[bytes - 1] &= lastMask;
  }
  // Each corner's outgoing edges, one bit a direction; corners column by column (x major), so
  // that the first corner with an edge left is the lowest of the leftmost.
  const size_t columns = static_cast<size_t>(width) + 1, cornerRows = static_cast<size_t>(height) + 1;
  corners_.assign(columns * cornerRows, 0);
  uint8_t* corner = corners_.data();
  size_t edges = 0;
  for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
    const uint8_t* row = &bits_[stride * (y + 1) + 1];
    const uint8_t* below = row - stride;
    const uint8_t* above = row + stride;
    for (size_t k = 0; k < bytes; ++k) {
      const uint32_t ink = row[k];
      if (ink == 0) continue;
      const uint32_t before = (ink >> 1 | static_cast<uint32_t>(row[k - 1] & 1) << 7);
      const uint32_t after = (ink << 1 | row[k + 1] >> 7) & 0xFF;
      const uint32_t left = ink & ~before, top = ink & ~above[k], right = ink & ~after,
                     bottom = ink & ~below[k];
      uint32_t any = left | top | right | bottom;
      while (any != 0) {
        const int bit = std::countr_zero(any);
        any &= any - 1;
        const uint32_t one = 1u << bit;
        const size_t x = k * 8 + static_cast<size_t>(7 - bit);
        uint8_t* at = corner + x * cornerRows + y;              // corner (x, y); +1 up, +cornerRows right
        if (left & one) at[0] |= kUp, ++edges;                  // left side, going up
        if (top & one) at[1] |= kRight, ++edges;                // top, going right
        if (right & one) at[cornerRows + 1] |= kDown, ++edges;  // right side, going down
        if (bottom & one) at[cornerRows] |= kLeft, ++edges;     // bottom, going left
      }
    }
  }
  const ptrdiff_t step[4] = {static_cast<ptrdiff_t>(cornerRows), -1, -static_cast<ptrdiff_t>(cornerRows), 1};
  points_.reserve(edges);
  size_t scan = 0;
  while (edges > 0) {
    while (corner[scan] == 0) ++scan;
    const size_t first = points_.size();
    size_t at = scan;
    GridPoint point{static_cast<int32_t>(scan / cornerRows), static_cast<int32_t>(scan % cornerRows)};
    int direction = -1, firstDirection = -1;
    do {
      const uint32_t mask = corner[at];
      if (mask == 0) break;  // every corner has as many edges out as in: never reached
      // Where two pixels touch only at this corner, two edges leave it: the right turn keeps
      // each pixel's contour apart from the other's.
      const int turn = (direction + 1) & 3;
      const int next = direction >= 0 && (mask & (1u << turn)) ? turn : std::countr_zero(mask);
      corner[at] = static_cast<uint8_t>(mask & ~(1u << next));
      --edges;
      if (next != direction) {
        points_.push_back(point);
        if (firstDirection < 0) firstDirection = next;
      }
      direction = next;
      // Along a straight run: on while the next corner's only edge out goes the same way.
      at = static_cast<size_t>(static_cast<ptrdiff_t>(at) + step[next]);
      int32_t run = 1;
      while (at != scan && corner[at] == (1u << next)) {
        corner[at] = 0;
        --edges;
        at = static_cast<size_t>(static_cast<ptrdiff_t>(at) + step[next]);
        ++run;
      }
      point = {point.X + kDx[next] * run, point.Y + kDy[next] * run};
    } while (at != scan);
    // The start need not be a corner: the run that ends there goes on past it.
    if (points_.size() - first > 1 && direction == firstDirection)
      points_.erase(points_.begin() + static_cast<ptrdiff_t>(first));
    ends_.push_back(static_cast<uint32_t>(points_.size()));
  }
}

std::vector<PixelContour> TracePixelContours(int32_t width, int32_t height, const std::vector<uint8_t>& ink) {
  std::vector<PixelContour> contours;
  if (width <= 0 || height <= 0) return contours;
  const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
  std::vector<uint8_t> rows(rowBytes * static_cast<size_t>(height), 0);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      if (ink[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] != 0)
        rows[static_cast<size_t>(height - 1 - y) * rowBytes + static_cast<size_t>(x) / 8] |=
            static_cast<uint8_t>(0x80 >> (x % 8));
  PixelTracer tracer;
  tracer.Trace(width, height, rows.data(), rowBytes);
  uint32_t begin = 0;
  for (const uint32_t end : tracer.Ends()) {
    contours.emplace_back(tracer.Points().begin() + begin, tracer.Points().begin() + end);
    begin = end;
  }
  return contours;
}

}  // namespace tarvik
