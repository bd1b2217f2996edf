#include "raster/PixelOutline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvik {
namespace {

// A bitmap drawn as text, the top row first, '#' a set pixel; the ink y up as the tracer takes it.
struct Picture {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> ink;
};

Picture Draw(const std::vector<std::string>& rows) {
  Picture p;
  p.height = static_cast<int32_t>(rows.size());
  p.width = static_cast<int32_t>(rows.front().size());
  p.ink.assign(static_cast<size_t>(p.width * p.height), 0);
  for (int32_t r = 0; r < p.height; ++r)
    for (int32_t x = 0; x < p.width; ++x)
      p.ink[static_cast<size_t>((p.height - 1 - r) * p.width + x)] =
          rows[static_cast<size_t>(r)][static_cast<size_t>(x)] == '#';
  return p;
}

using Contours = std::vector<PixelContour>;

struct TraceCase {
  const char* what;
  std::vector<std::string> rows;
  Contours contours;
};

TEST(PixelOutline, TracesCornersInOrderAndDirection) {
  const std::vector<TraceCase> cases = {
      {"one pixel, clockwise from its lower left", {"#"}, {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}}},
      {"no ink", {"..", ".."}, {}},
      // Across a byte's edge: no corner where the bytes meet.
      {"a row of ten", {"##########"}, {{{0, 0}, {0, 1}, {10, 1}, {10, 0}}}},
      {"a gap at the ninth pixel",
       {"########.#"},
       {{{0, 0}, {0, 1}, {8, 1}, {8, 0}}, {{9, 0}, {9, 1}, {10, 1}, {10, 0}}}},
      {"pixels that touch at a corner stay apart",
       {".#", "#."},
       {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {{1, 1}, {1, 2}, {2, 2}, {2, 1}}}},
      {"the other diagonal",
       {"#.", ".#"},
       {{{0, 1}, {0, 2}, {1, 2}, {1, 1}}, {{1, 0}, {1, 1}, {2, 1}, {2, 0}}}},
      {"a ring: its hole counter-clockwise",
       {"###", "#.#", "###"},
       {{{0, 0}, {0, 3}, {3, 3}, {3, 0}}, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}}},
      {"an L keeps its inner corner", {"#.", "##"}, {{{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}}},
      {"a column across rows", {"#", "#", "#"}, {{{0, 0}, {0, 3}, {1, 3}, {1, 0}}}},
  };
  for (const TraceCase& c : cases) {
    const Picture p = Draw(c.rows);
    EXPECT_EQ(TracePixelContours(p.width, p.height, p.ink), c.contours) << c.what;
  }
}

TEST(PixelOutline, PackedRowsIgnoreBitsPastTheWidthAndTheTracerIsReused) {
  PixelTracer tracer;
  // 3 pixels wide, 2 rows; the bits past the third are set and must not count.
  const uint8_t rows[] = {0xBF, 0xFF};  // "#.#" over "###"
  tracer.Trace(3, 2, rows, 1);
  const std::vector<GridPoint> points = {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 2}, {3, 2}, {3, 0}};
  EXPECT_EQ(tracer.Points(), points);
  EXPECT_EQ(tracer.Ends(), std::vector<uint32_t>{8});
  // The buffers of one glyph leave nothing behind for the next.
  const uint8_t one[] = {0x80};
  tracer.Trace(1, 1, one, 1);
  EXPECT_EQ(tracer.Points(), (std::vector<GridPoint>{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
  EXPECT_EQ(tracer.Ends(), std::vector<uint32_t>{4});
  tracer.Trace(0, 5, one, 1);
  EXPECT_TRUE(tracer.Points().empty());
  EXPECT_TRUE(tracer.Ends().empty());
}

}  // namespace
}  // namespace tarvik
