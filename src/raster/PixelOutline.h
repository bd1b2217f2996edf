// The outline of a bitmap's pixels: the boundary of their union as closed contours of
// corner points on the pixel grid, for fonts whose outlines are pixels (a renderer then
// draws them exactly at the bitmap's size and every whole multiple).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvik {

struct GridPoint {
  int32_t X = 0, Y = 0;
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

// The same contours, traced from a bitmap of packed rows (the top row first, `rowBytes`
// bytes a row, the leftmost pixel in a byte's high bit, bits past `width` ignored) into
// buffers that are kept from one bitmap to the next, so that tracing many glyphs allocates
// next to nothing. Not for use by two threads at once.
class PixelTracer {
 public:
  // The contours one after another: contour i is Points()[Ends()[i - 1] .. Ends()[i]) (from
  // 0 for the first), valid until the next Trace.
  void Trace(int32_t width, int32_t height, const uint8_t* rows, size_t rowBytes);
  const std::vector<GridPoint>& Points() const { return points_; }
  const std::vector<uint32_t>& Ends() const { return ends_; }

 private:
  std::vector<uint8_t> bits_;     // the bitmap bottom row first, with a clear border
  std::vector<uint8_t> corners_;  // each grid corner's outgoing edges, column by column
  std::vector<GridPoint> points_;
  std::vector<uint32_t> ends_;
};

}  // namespace tarvik
