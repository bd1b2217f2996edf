#include "raster/LineGlyphs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tarvik {
namespace {

enum class Style : uint8_t { None, Light, Heavy, Double };
enum Side : uint8_t { Up, Right, Down, Left };
using Arms = std::array<Style, 4>;  // indexed by Side

// The arms of U+2500..U+257F, four letters each in the order up, right, down, left:
// '.' none, 'l' light, 'h' heavy, 'd' double. '*' marks the dashes and diagonals, drawn apart;
// the arcs carry the arms they join.
constexpr char kBoxArms[] =
    ".l.l.h.hl.l.h.h.****************"   // U+2500
    "****************.ll..hl..lh..hh."   // U+2508
    "..ll..lh..hl..hhll..lh..hl..hh.."   // U+2510
    "l..ll..hh..lh..hlll.lhl.hll.llh."   // U+2518
    "hlh.hhl.lhh.hhh.l.lll.lhh.lll.hl"   // U+2520
    "h.hlh.lhl.hhh.hh.lll.llh.hll.hlh"   // U+2528
    ".lhl.lhh.hhl.hhhll.lll.hlh.llh.h"   // U+2530
    "hl.lhl.hhh.lhh.hlllllllhlhlllhlh"   // U+2538
    "hlllllhlhlhlhllhhhllllhhlhhlhhlh"   // U+2540
    "lhhhhlhhhhhlhhhh****************"   // U+2548
    ".d.dd.d..dl..ld..dd...ld..dl..dd"   // U+2550
    "ld..dl..dd..l..dd..ld..dldl.dld."   // U+2558
    "ddd.l.ldd.dld.dd.dld.ldl.dddld.d"   // U+2560
    "dl.ldd.dldlddldldddd.ll...lll..l"   // U+2568
    "ll..************...ll....l....l."   // U+2570
    "...hh....h....h..h.ll.h..l.hh.l.";  // U+2578
static_assert(sizeof(kBoxArms) == 128 * 4 + 1, "four arms for each of the 128 box characters");

Style StyleOf(char letter) {
  switch (letter) {
    case 'l': return Style::Light;
    case 'h': return Style::Heavy;
    case 'd': return Style::Double;
    default: return Style::None;
  }
}

Arms ArmsOf(char32_t code) {
  const char* letters = kBoxArms + (code - 0x2500) * 4;
  return {StyleOf(letters[0]), StyleOf(letters[1]), StyleOf(letters[2]), StyleOf(letters[3])};
}

// Where the lines across one direction of the glyph lie: the light line centred (its extra
// pixel, when the parity differs, on the low side), the heavy line and the two lines of a
// double line laid symmetrically around it. Every glyph of a font uses the same positions.
struct Axis {
  int32_t LightStart = 0;
  int32_t HeavyStart = 0;
  LineWeights Weights;

  Axis(int32_t extent, const LineWeights& weights)
      : LightStart((extent - weights.Light) / 2),
        HeavyStart(LightStart - (weights.Heavy - weights.Light) / 2),
        Weights(weights) {}

  int32_t DoubleLow() const { return LightStart - Weights.Light; }
  int32_t DoubleHigh() const { return LightStart + Weights.Light; }
  int32_t Start(Style style) const {
    switch (style) {
      case Style::Heavy: return HeavyStart;
      case Style::Double: return DoubleLow();
      default: return LightStart;
    }
  }
  int32_t End(Style style) const {
    switch (style) {
      case Style::Heavy: return HeavyStart + Weights.Heavy;
      case Style::Double: return DoubleHigh() + Weights.Light;
      default: return LightStart + Weights.Light;
    }
  }
};

class Painter {
 public:
  explicit Painter(CellBitmap& bitmap) : Bitmap_(bitmap) {}

  // Inks columns [x0, x1) of rows [y0, y1), clipped to the glyph.
  void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, Bitmap_.Width);
    y1 = std::min(y1, Bitmap_.Height);
    for (int32_t y = y0; y < y1; ++y)
      for (int32_t x = x0; x < x1; ++x) Set(x, y);
  }
  void Set(int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= Bitmap_.Width || y >= Bitmap_.Height) return;
    Bitmap_.Ink[static_cast<size_t>(y) * static_cast<size_t>(Bitmap_.Width) + static_cast<size_t>(x)] = 1;
  }
  // A band along one direction: `along` the span on the arm's axis, `across` the line's.
  void Band(bool horizontal, int32_t along0, int32_t along1, int32_t across0, int32_t across1) {
    if (horizontal)
      Fill(along0, across0, along1, across1);
    else
      Fill(across0, along0, across1, along1);
  }
  int32_t Width() const { return Bitmap_.Width; }
  int32_t Height() const { return Bitmap_.Height; }

 private:
  CellBitmap& Bitmap_;
};

struct LineGrid {
  LineWeights Weights;
  Axis Columns;  // of the vertical lines
  Axis Rows;     // of the horizontal lines
  LineGrid(const LineWeights& weights, int32_t width, int32_t height)
      : Weights(weights), Columns(width, weights), Rows(height, weights) {}
};

// Where an arm ends inside the glyph: from the edge it names to the lines it meets. `line`
// is 0 or 1 for the low or high line of a double arm, -1 for a single line.
int32_t InnerEnd(const Arms& arms, Side side, const Axis& along, int32_t line) {
  const bool horizontal = side == Left || side == Right;
  const bool fromLowEdge = side == Left || side == Up;
  const Style own = arms[side];
  const Style low = arms[horizontal ? Up : Left];
  const Style high = arms[horizontal ? Down : Right];
  const Style opposite = arms[(side + 2) % 4];
  const int32_t light = along.Weights.Light;
  const int32_t nearEnd = fromLowEdge ? along.DoubleLow() + light : along.DoubleHigh();
  const int32_t farEnd = fromLowEdge ? along.DoubleHigh() + light : along.DoubleLow();
  auto acrossAll = [&] {
    int32_t end = fromLowEdge ? 0 : std::numeric_limits<int32_t>::max();
    for (Style style : {low, high}) {
      if (style == Style::None) continue;
      end = fromLowEdge ? std::max(end, along.End(style)) : std::min(end, along.Start(style));
    }
    return end;
  };
  if (low == Style::None && high == Style::None) return fromLowEdge ? along.End(own) : along.Start(own);
  const bool meetsDouble = low == Style::Double || high == Style::Double;
  if (!meetsDouble) return acrossAll();
  if (own == Style::Double) {
    // Each line turns at the double line on its own side (an inner corner) or runs on to
    // the far one (an outer corner).
    const Style nearSide = line == 0 ? low : high;
    return nearSide == Style::Double ? nearEnd : farEnd;
  }
  if (opposite != Style::None) return acrossAll();  // crosses the double line
  // A single line stops at the near line of a double line that runs through, and reaches
  // the far line of one that turns (a corner).
  return low == Style::Double && high == Style::Double ? nearEnd : farEnd;
}

void DrawArm(Painter& painter, const LineGrid& grid, const Arms& arms, Side side) {
  const Style own = arms[side];
  if (own == Style::None) return;
  const bool horizontal = side == Left || side == Right;
  const bool fromLowEdge = side == Left || side == Up;
  const Axis& along = horizontal ? grid.Columns : grid.Rows;
  const Axis& across = horizontal ? grid.Rows : grid.Columns;
  const int32_t extent = horizontal ? painter.Width() : painter.Height();
  auto draw = [&](int32_t line, int32_t acrossStart, int32_t thickness) {
    const int32_t inner = InnerEnd(arms, side, along, line);
    painter.Band(horizontal, fromLowEdge ? 0 : inner, fromLowEdge ? inner : extent, acrossStart,
                 acrossStart + thickness);
  };
  const int32_t light = grid.Weights.Light;
  switch (own) {
    case Style::Double:
      draw(0, across.DoubleLow(), light);
      draw(1, across.DoubleHigh(), light);
      break;
    case Style::Heavy: draw(-1, across.HeavyStart, grid.Weights.Heavy); break;
    default: draw(-1, across.LightStart, light); break;
  }
}

// A quarter circle joining a light horizontal and a light vertical line, its radius as large
// as leaves a straight pixel of each arm at the edges it names.
void DrawArc(Painter& painter, const LineGrid& grid, const Arms& arms) {
  const int32_t light = grid.Weights.Light;
  const int32_t x0 = grid.Columns.LightStart;
  const int32_t y0 = grid.Rows.LightStart;
  const int32_t room = std::min({x0, painter.Width() - x0 - light, y0, painter.Height() - y0 - light});
  const int32_t radius = std::max(room - 1, 0);
  const int32_t dx = arms[Right] != Style::None ? 1 : -1;
  const int32_t dy = arms[Down] != Style::None ? 1 : -1;
  const double centreX = x0 + light / 2.0 + dx * radius;
  const double centreY = y0 + light / 2.0 + dy * radius;
  const int32_t steps = std::max(8, 8 * radius);
  for (int32_t step = 0; step <= steps; ++step) {
    const double angle = 1.5707963267948966 * step / steps;
    const double x = centreX - dx * radius * std::cos(angle);
    const double y = centreY - dy * radius * std::sin(angle);
    const auto left = static_cast<int32_t>(std::lround(x - light / 2.0));
    const auto top = static_cast<int32_t>(std::lround(y - light / 2.0));
    painter.Fill(left, top, left + light, top + light);
  }
  // The straight ends, from where the arc meets them out to the edges.
  if (dx > 0)
    painter.Fill(x0 + radius, y0, painter.Width(), y0 + light);
  else
    painter.Fill(0, y0, x0 - radius + light, y0 + light);
  if (dy > 0)
    painter.Fill(x0, y0 + radius, x0 + light, painter.Height());
  else
    painter.Fill(x0, 0, x0 + light, y0 - radius + light);
}

// A line of `count` dashes along the glyph: each takes an equal share of it with its gap
// split over both ends, so that dashes keep the same spacing across neighbouring cells.
void DrawDashes(Painter& painter, const LineGrid& grid, bool horizontal, bool heavy, int32_t count) {
  const Axis& across = horizontal ? grid.Rows : grid.Columns;
  const int32_t start = heavy ? across.HeavyStart : across.LightStart;
  const int32_t thickness = heavy ? grid.Weights.Heavy : grid.Weights.Light;
  const int32_t extent = horizontal ? painter.Width() : painter.Height();
  if (extent < 2 * count) {  // no room for a pixel of dash and one of gap each: dotted
    for (int32_t p = 0; p < extent; p += 2) painter.Band(horizontal, p, p + 1, start, start + thickness);
    return;
  }
  const int32_t gap = std::max(1, static_cast<int32_t>(std::lround(extent / (3.0 * count))));
  for (int32_t dash = 0; dash < count; ++dash) {
    const int32_t from = extent * dash / count;
    const int32_t to = extent * (dash + 1) / count;
    const int32_t ownGap = std::min(gap, to - from - 1);
    const int32_t before = ownGap / 2;
    painter.Band(horizontal, from + before, to - (ownGap - before), start, start + thickness);
  }
}

// A light line from one corner to the other: in each row, the columns the line's band crosses.
void DrawDiagonal(Painter& painter, const LineGrid& grid, bool fallingRight) {
  const double width = painter.Width();
  const double height = painter.Height();
  const double halfBand = grid.Weights.Light * std::hypot(width, height) / (2.0 * height);
  for (int32_t row = 0; row < painter.Height(); ++row) {
    const double top = row * width / height;
    const double bottom = (row + 1) * width / height;
    auto first = static_cast<int32_t>(std::floor(top - halfBand + 0.5));
    auto last = static_cast<int32_t>(std::ceil(bottom + halfBand - 0.5)) - 1;
    if (last < first) first = last = static_cast<int32_t>(std::floor((top + bottom) / 2));
    for (int32_t x = first; x <= last; ++x) painter.Set(fallingRight ? x : painter.Width() - 1 - x, row);
  }
}

void DrawBox(Painter& painter, const LineGrid& grid, char32_t code) {
  switch (code) {
    case 0x2504: DrawDashes(painter, grid, true, false, 3); return;
    case 0x2505: DrawDashes(painter, grid, true, true, 3); return;
    case 0x2506: DrawDashes(painter, grid, false, false, 3); return;
    case 0x2507: DrawDashes(painter, grid, false, true, 3); return;
    case 0x2508: DrawDashes(painter, grid, true, false, 4); return;
    case 0x2509: DrawDashes(painter, grid, true, true, 4); return;
    case 0x250A: DrawDashes(painter, grid, false, false, 4); return;
    case 0x250B: DrawDashes(painter, grid, false, true, 4); return;
    case 0x254C: DrawDashes(painter, grid, true, false, 2); return;
    case 0x254D: DrawDashes(painter, grid, true, true, 2); return;
    case 0x254E: DrawDashes(painter, grid, false, false, 2); return;
    case 0x254F: DrawDashes(painter, grid, false, true, 2); return;
    case 0x2571: DrawDiagonal(painter, grid, false); return;
    case 0x2572: DrawDiagonal(painter, grid, true); return;
    case 0x2573:
      DrawDiagonal(painter, grid, false);
      DrawDiagonal(painter, grid, true);
      return;
    default: break;
  }
  const Arms arms = ArmsOf(code);
  if (code >= 0x256D && code <= 0x2570) {
    DrawArc(painter, grid, arms);
    return;
  }
  for (Side side : {Up, Right, Down, Left}) DrawArm(painter, grid, arms, side);
}

// The k-th of eight equal divisions of an extent, rounded half up: the eighths, halves and
// quadrants all cut at these positions, so complementary pieces meet without gap or overlap.
int32_t Eighth(int32_t extent, int32_t k) { return (2 * k * extent + 8) / 16; }

// The shades: a 2 x 2 ordered dither, phased by the pixel's position in the glyph, so that
// neighbouring cells continue the pattern whenever the cell's width (and height) is even.
void DrawShade(Painter& painter, int32_t level) {
  static constexpr int32_t kThreshold[2][2] = {{0, 2}, {3, 1}};  // [row % 2][column % 2]
  for (int32_t y = 0; y < painter.Height(); ++y)
    for (int32_t x = 0; x < painter.Width(); ++x)
      if (kThreshold[y % 2][x % 2] < level) painter.Set(x, y);
}

void DrawBlock(Painter& painter, char32_t code) {
  const int32_t w = painter.Width();
  const int32_t h = painter.Height();
  const int32_t midX = Eighth(w, 4);
  const int32_t midY = Eighth(h, 4);
  if (code == 0x2580) {
    painter.Fill(0, 0, w, midY);
  } else if (code <= 0x2588) {  // lower one to eight eighths
    painter.Fill(0, Eighth(h, 8 - static_cast<int32_t>(code - 0x2580)), w, h);
  } else if (code <= 0x258F) {  // left seven eighths down to one eighth
    painter.Fill(0, 0, Eighth(w, 8 - static_cast<int32_t>(code - 0x2588)), h);
  } else if (code == 0x2590) {
    painter.Fill(midX, 0, w, h);
  } else if (code <= 0x2593) {
    DrawShade(painter, static_cast<int32_t>(code - 0x2590));
  } else if (code == 0x2594) {
    painter.Fill(0, 0, w, Eighth(h, 1));
  } else if (code == 0x2595) {
    painter.Fill(Eighth(w, 7), 0, w, h);
  } else {
    // Quadrants U+2596..U+259F: bits upper left 1, upper right 2, lower left 4, lower right 8.
    static constexpr uint8_t kQuadrants[] = {4, 8, 1, 13, 9, 7, 11, 2, 6, 14};
    const uint8_t quadrants = kQuadrants[code - 0x2596];
    if (quadrants & 1) painter.Fill(0, 0, midX, midY);
    if (quadrants & 2) painter.Fill(midX, 0, w, midY);
    if (quadrants & 4) painter.Fill(0, midY, midX, h);
    if (quadrants & 8) painter.Fill(midX, midY, w, h);
  }
}

// Braille: square dots on a grid of two columns, each centred in its half of the width, and
// four rows, each centred in its quarter of the height; the pitch from cell to cell is then
// the pitch inside the cell, within the one pixel that rounding moves a dot.
void DrawBraille(Painter& painter, char32_t code) {
  const double pitchX = painter.Width() / 2.0;
  const double pitchY = painter.Height() / 4.0;
  const int32_t dot = std::max(1, static_cast<int32_t>(std::min(pitchX, pitchY)) / 2);
  auto place = [dot](double pitch, int32_t index) {
    return static_cast<int32_t>(std::floor((index + 0.5) * pitch - dot / 2.0 + 0.5));
  };
  // Dots 1-8 as bits 0-7: 1 2 3 and 7 down the left column, 4 5 6 and 8 down the right.
  static constexpr int32_t kColumn[8] = {0, 0, 0, 1, 1, 1, 0, 1};
  static constexpr int32_t kRow[8] = {0, 1, 2, 0, 1, 2, 3, 3};
  const uint32_t dots = code - 0x2800;
  for (int32_t bit = 0; bit < 8; ++bit) {
    if (!(dots & (1U << bit))) continue;
    const int32_t x = place(pitchX, kColumn[bit]);
    const int32_t y = place(pitchY, kRow[bit]);
    painter.Fill(x, y, x + dot, y + dot);
  }
}

}  // namespace

LineWeights LineWeightsFor(const CellGeometry& cell) {
  LineWeights weights;
  weights.Light = std::clamp(cell.LightLine, 1, std::max(1, cell.Width / 4));
  weights.Heavy = 2 * weights.Light;
  return weights;
}

bool IsLineGlyph(char32_t code) {
  return (code >= 0x2500 && code <= 0x259F) || (code >= 0x2800 && code <= 0x28FF);
}

bool IsPowerlineSeparator(char32_t code) { return code >= 0xE0B0 && code <= 0xE0B3; }

namespace {

// A Powerline separator: the triangle whose base is the left edge (U+E0B0, U+E0B1) or the
// right one (U+E0B2, U+E0B3), over the cell's whole height, its point in the middle of the
// other edge; solid, or its two slanted sides as lines of the light weight.
void DrawPowerline(CellBitmap& bitmap, char32_t code, int32_t light) {
  const int32_t w = bitmap.Width, h = bitmap.Height;
  const bool solid = code == 0xE0B0 || code == 0xE0B2, mirrored = code >= 0xE0B2;
  // The columns the triangle reaches on a row: full at the middle, one at the top and bottom.
  const auto reach = [&](int32_t row) {
    const int64_t fromMiddle = std::abs(2 * int64_t{row} + 1 - h);  // in half rows
    const int64_t columns = (int64_t{w} * (h - fromMiddle) + h - 1) / h;
    return static_cast<int32_t>(std::clamp<int64_t>(columns, 1, w));
  };
  const auto set = [&](int32_t row, int32_t column) {
    if (row < 0 || row >= h || column < 0 || column >= w) return;
    const int32_t x = mirrored ? w - 1 - column : column;
    bitmap.Ink[static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(x)] = 1;
  };
  for (int32_t row = 0; row < h; ++row) {
    const int32_t edge = reach(row);
    if (solid) {
      for (int32_t c = 0; c < edge; ++c) set(row, c);
      continue;
    }
    // The slanted side through this row's edge, joined to the next row's so that it is unbroken.
    const int32_t next = row + 1 < h ? reach(row + 1) : edge;
    const int32_t from = std::min(edge, next) - 1, to = std::max(edge, next) - 1;
    for (int32_t c = from; c <= to; ++c)
      for (int32_t t = 0; t < light; ++t) set(row, c - t);
  }
}

}  // namespace

CellBitmap DrawLineGlyph(char32_t code, const CellGeometry& cell, int32_t columns) {
  CellBitmap bitmap;
  bitmap.Width = cell.Width * std::max(columns, 1);
  bitmap.Height = cell.Height;
  bitmap.Ink.assign(
      static_cast<size_t>(std::max(bitmap.Width, 0)) * static_cast<size_t>(std::max(bitmap.Height, 0)), 0);
  if (bitmap.Width <= 0 || bitmap.Height <= 0) return bitmap;
  if (IsPowerlineSeparator(code)) {
    DrawPowerline(bitmap, code, LineWeightsFor(cell).Light);
    return bitmap;
  }
  if (!IsLineGlyph(code)) return bitmap;
  Painter painter(bitmap);
  if (code >= 0x2800)
    DrawBraille(painter, code);
  else if (code >= 0x2580)
    DrawBlock(painter, code);
  else
    DrawBox(painter, LineGrid(LineWeightsFor(cell), bitmap.Width, bitmap.Height), code);
  return bitmap;
}

}  // namespace tarvik
