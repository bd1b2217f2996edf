// The outline of a bitmap's pixels: the boundary of their union as closed contours of
// corner points on the pixel grid, for fonts whose outlines are pixels (a renderer then
// draws them exactly at the bitmap's size and every whole multiple).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvik {

struct GridPoint {
  int32_t x = 0, y = 0;
  bool operator==(const GridPoint&) const = default;
};

// A closed contour: its corners in order, the last joined to the first.
using PixelContour = std::vector<GridPoint>;

// The contours of the set pixels of a `width` by `height` bitmap, ink[y * width + x] non-zero
// for a set pixel, y counted UP from the bottom row (pixel (x, y) covers x..x+1, y..y+1).
// Only the edges between a set and an unset pixel are traced, so no two contours overlap and
// none is without area; each contour has the set pixels on its right: outer contours run
// clockwise (y up), holes counter-clockwise, as TrueType fills them. Pixels that touch only at
// a corner belong to separate contours. Only corners are kept, never a point along a straight
// run. The same bitmap always gives the same contours, the first starting at the lowest of
// the leftmost corners.
std::vector<PixelContour> TracePixelContours(int32_t width, int32_t height, const std::vector<uint8_t>& ink);

}  // namespace tarvik
