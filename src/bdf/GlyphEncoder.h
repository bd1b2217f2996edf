// Turns the glyph on the canvas into one BDF glyph record, STARTCHAR to ENDCHAR.
#pragma once
#include <cstdint>
#include <string>

#include "raster/Rasterizer.h"

namespace tarvik {

// The bit of a bitmap byte for each of its eight pixels, leftmost first.
extern const uint8_t BitMask[8];

// Single-byte glyph: the bitmap is the ink box (InkLeft..InkRight x InkTop..InkBottom);
// the blank codes 0, 32 and 160 have no rows, and a glyph that left no ink in its
// scanned area is one blank pixel.
std::string EncodeLatinGlyph(const Rasterizer& raster, int32_t code);

// Two-byte glyph: the bitmap is the whole text cell as the selected edge finders give it,
// CellHeight rows. `code` is written as it is given (GL or GR form).
std::string EncodeHangulGlyph(Rasterizer& raster, int32_t code);

}  // namespace tarvik
