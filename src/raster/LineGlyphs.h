// Box drawing (U+2500..U+257F), block elements (U+2580..U+259F) and Braille (U+2800..U+28FF)
// drawn from a cell font's cell rather than taken from a face: lines lie on rows and columns
// that every glyph of the font shares, so that they join across cells and rows.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvik {

// The cell every glyph of a cell font is drawn in, in pixels.
struct CellGeometry {
  int32_t Width = 0;      // one column
  int32_t Height = 0;     // ascent plus descent: the font's PIXEL_SIZE
  int32_t Ascent = 0;     // rows above the baseline
  int32_t LightLine = 1;  // a light line's thickness, at least 1
};

// A glyph drawn over `Columns` cells: Columns * cell width wide, the cell height tall, row 0
// the cell's top row, column 0 its left column.
struct CellBitmap {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Ink;  // Width * Height, row after row; 1 is ink

  bool At(int32_t row, int32_t column) const {
    return Ink[static_cast<size_t>(row) * static_cast<size_t>(Width) + static_cast<size_t>(column)] != 0;
  }
};

// The line weights every glyph of a cell font is drawn with. A double line is two light
// lines with a light line's width between them.
struct LineWeights {
  int32_t Light = 1;
  int32_t Heavy = 2;
};

// The weights for a cell: the light line as given, kept to a quarter of the cell's width so
// that a double line and a heavy line fit with room on both sides; heavy twice the light.
LineWeights LineWeightsFor(const CellGeometry& cell);

// Whether the character is one of the 416 drawn from the cell.
bool IsLineGlyph(char32_t code);

// Whether the character is one of the Powerline separators U+E0B0..U+E0B3 (a solid and a
// thin triangle pointing right, then left), drawn from the cell so that they meet the ink
// of the cells beside them; they are drawn only where a face maps them (private use).
bool IsPowerlineSeparator(char32_t code);

// Draws a line glyph over `columns` (1 or 2) cells. `code` must be IsLineGlyph or
// IsPowerlineSeparator.
CellBitmap DrawLineGlyph(char32_t code, const CellGeometry& cell, int32_t columns);

}  // namespace tarvik
