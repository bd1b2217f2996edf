#include "raster/PixelOutline.h"

#include <cstddef>

namespace tarvik {
namespace {

// The four directions, clockwise: right, down, left, up (y up).
constexpr int32_t kDx[4] = {1, 0, -1, 0};
constexpr int32_t kDy[4] = {0, -1, 0, 1};
enum : uint8_t { kRight = 1, kDown = 2, kLeft = 4, kUp = 8 };

}  // namespace

std::vector<PixelContour> TracePixelContours(int32_t width, int32_t height, const std::vector<uint8_t>& ink) {
  std::vector<PixelContour> contours;
  if (width <= 0 || height <= 0) return contours;
  auto set = [&](int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < width && y < height && ink[static_cast<size_t>(y * width + x)] != 0;
  };
  // Each corner's outgoing edges, one bit a direction; corners column by column (x major), so
  // that the first corner with an edge left is the lowest of the leftmost.
  const int32_t columns = width + 1, rows = height + 1;
  std::vector<uint8_t> out(static_cast<size_t>(columns * rows), 0);
  auto at = [&](int32_t x, int32_t y) -> uint8_t& { return out[static_cast<size_t>(x * rows + y)]; };
  size_t edges = 0;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      if (!set(x, y)) continue;
      if (!set(x - 1, y)) at(x, y) |= kUp, ++edges;            // left side, going up
      if (!set(x, y + 1)) at(x, y + 1) |= kRight, ++edges;     // top, going right
      if (!set(x + 1, y)) at(x + 1, y + 1) |= kDown, ++edges;  // right side, going down
      if (!set(x, y - 1)) at(x + 1, y) |= kLeft, ++edges;      // bottom, going left
    }
  size_t scan = 0;
  while (edges > 0) {
    while (out[scan] == 0) ++scan;
    const GridPoint start{static_cast<int32_t>(scan) / rows, static_cast<int32_t>(scan) % rows};
    GridPoint point = start;
    int direction = -1;
    PixelContour contour;
    int firstDirection = -1;
    do {
      uint8_t& mask = at(point.x, point.y);
      int next = -1;
      // Where two pixels touch only at this corner, two edges leave it: the right turn keeps
      // each pixel's contour apart from the other's.
      if (direction >= 0 && (mask & (1u << ((direction + 1) % 4)))) next = (direction + 1) % 4;
      for (int d = 0; next < 0 && d < 4; ++d)
        if (mask & (1u << d)) next = d;
      if (next < 0) break;  // every corner has as many edges out as in: never reached
      mask = static_cast<uint8_t>(mask & ~(1u << next));
      --edges;
      if (next != direction) {
        contour.push_back(point);
        if (firstDirection < 0) firstDirection = next;
      }
      direction = next;
      point = {point.x + kDx[next], point.y + kDy[next]};
    } while (!(point == start));
    // The start need not be a corner: the run that ends there goes on past it.
    if (contour.size() > 1 && direction == firstDirection) contour.erase(contour.begin());
    contours.push_back(std::move(contour));
  }
  return contours;
}

}  // namespace tarvik
