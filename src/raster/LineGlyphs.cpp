#include "raster/LineGlyphs.h"

namespace tarvik {

bool IsLineGlyph(char32_t code) {
  return (code >= 0x2500 && code <= 0x259F) || (code >= 0x2800 && code <= 0x28FF);
}

CellBitmap DrawLineGlyph(char32_t /*code*/, const CellGeometry& cell, int32_t columns) {
  CellBitmap bitmap;
  bitmap.Width = cell.Width * columns;
  bitmap.Height = cell.Height;
  bitmap.Ink.assign(static_cast<size_t>(bitmap.Width) * static_cast<size_t>(bitmap.Height), 0);
  return bitmap;
}

}  // namespace tarvik
