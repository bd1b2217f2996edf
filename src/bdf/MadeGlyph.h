// One glyph as the glyph workers make it, of every kind of font: its value in the font and
// what drawing it found out on the way.
#pragma once
#include <cstdint>

#include "bdf/BdfFont.h"
#include "raster/Glyph.h"

namespace tarvik {

// Where a cell font's glyph comes from (CellFont.h).
enum class CellSource : uint8_t { Latin, Main, Line, Fallback };

struct MadeGlyph {
  BdfGlyph Bdf;  // code, widths, box and bitmap rows, as the font holds it
  // What drawing found (its cell, ink box and metrics), which the font's extents and widths
  // are folded from; for a cell font's glyph only its box and widths.
  Glyph Drawn;
  // A cell font's glyph: which face of the stack drew it, and what fitting it did.
  CellSource Source = CellSource::Latin;
  int32_t Face = 0;       // StackFace index of the face it comes from (not for Line)
  bool Cut = false;       // ink was lost at the cells' edges
  bool Narrowed = false;  // a face's full-width line glyph narrowed to its cells
  bool LeftOut = false;   // no face's design fits: no glyph (only Bdf.code is set)
  // The face's styled file (its own bold or italic) lacks the character: drawn from the face's
  // regular file in the style the engine synthesizes.
  bool Synthesized = false;
};

}  // namespace tarvik
