// The record of one drawn glyph, and the running extents folded from such records.
#pragma once
#include <cstdint>

#include "platform/TextEngine.h"

namespace tarvik {

// The canvas column at which every text cell starts; the columns left of it are room for
// cells that reach left of the origin (italic faces).
inline constexpr int32_t kOriginColumn = 40;
// The last column before the origin: a cell's right column minus this is the cell's width
// counted from the origin.
inline constexpr int32_t kColumnBeforeOrigin = kOriginColumn - 1;
// Rows kept above the canvas's top edge, where a text cell drawn at row 0 puts the ink that
// reaches above its ascent; the view shows only rows 0 and below.
inline constexpr int32_t kRowsAboveCell = 40;

// How a glyph's right cell column was found.
enum class RightEdgeSource : uint8_t {
  Advance,       // the origin plus the advance (the upright finders)
  Scan,          // the last painted column of row 0 (the scanning finders)
  ScanFallback,  // the scan found no end of the painted cell; the advance stands in
};

// What drawing one character found: its text cell, ink box and BDF metrics, in canvas
// columns and rows. A value: nothing here changes once the glyph is drawn.
struct Glyph {
  int32_t CharCode = 0;    // the single-byte code drawn; 0 for a two-byte character
  int32_t CellWidth = 0;   // the advance
  int32_t CellHeight = 0;  // the text height
  int32_t CellLeft = 0;
  int32_t CellRight = 0;
  int32_t DWidth = 0;
  int32_t SWidth = 0;
  int32_t BbxWidth = 0;
  int32_t BbxHeight = 0;
  int32_t BbxXOff = 0;
  int32_t BbxYOff = 0;
  // The canvas rectangle that becomes the bitmap: for a single-byte glyph its ink box, for a
  // two-byte one its whole cell widened to any ink that reaches out of it.
  int32_t InkLeft = 0;
  int32_t InkTop = 0;
  int32_t InkRight = 0;
  int32_t InkBottom = 0;
  // A single-byte glyph that left no ink in its scanned area: boxed as one blank pixel.
  bool BlankPixel = false;
  RightEdgeSource CellRightSource = RightEdgeSource::Advance;
};

// The ink of a glyph read straight from the bitmap the text engine drew, without a canvas:
// the canvas pixel (row, column) would be ink exactly when the bitmap has ink at
// (row - Top, column - Left). Valid until the font draws its next glyph.
struct PlacedInk {
  const GlyphImage* Image = nullptr;
  int32_t Left = 0;  // the canvas column of the bitmap's first column
  int32_t Top = 0;   // the canvas row of its first row

  bool At(int32_t row, int32_t column) const;
  // The smallest canvas rectangle holding all of the bitmap's ink; false when it has none.
  bool Extent(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const;
  // The eight pixels of a canvas row from `column` on, the first in the high bit.
  uint8_t Byte(int32_t row, int32_t column) const;
  // `count` such bytes of a canvas row from `column` on, eight pixels apart.
  void RowBytes(int32_t row, int32_t column, int32_t count, uint8_t* out) const;
};

// What folding one glyph into the running extents changed.
struct ExtentsGrowth {
  bool MaxCellRight = false;      // a new right-most cell column ...
  bool CellRightScanned = false;  // ... that a scan of the canvas found
  bool MinBbxXOff = false;        // a new most negative x offset
};

// The extents of the glyphs drawn since the last reset, which a font header turns into the
// width of the font bounding box.
struct RunningExtents {
  int32_t MaxCellRight = 0;  // the right-most cell column; only grows
  int32_t MinBbxXOff = 0;    // the most negative BBX x offset, or 0; only falls

  void Reset() { *this = RunningExtents{}; }
  // Takes in one glyph. A right edge that a scan could not find does not count.
  ExtentsGrowth Fold(const Glyph& glyph);
  // Columns from the origin to MaxCellRight.
  int32_t WidthFromOrigin() const { return MaxCellRight - kColumnBeforeOrigin; }
};

}  // namespace tarvik
