#include "raster/Glyph.h"

namespace tarvik {

ExtentsGrowth RunningExtents::Fold(const Glyph& glyph) {
  ExtentsGrowth growth;
  if (glyph.CellRightSource != RightEdgeSource::ScanFallback && glyph.CellRight > MaxCellRight) {
    MaxCellRight = glyph.CellRight;
    growth.MaxCellRight = true;
    growth.CellRightScanned = glyph.CellRightSource == RightEdgeSource::Scan;
  }
  if (glyph.BbxXOff < 0 && glyph.BbxXOff < MinBbxXOff) {
    MinBbxXOff = glyph.BbxXOff;
    growth.MinBbxXOff = true;
  }
  return growth;
}

bool PlacedInk::At(int32_t row, int32_t column) const {
  const int32_t r = row - Top, c = column - Left;
  return r >= 0 && r < Image->Rows && c >= 0 && c < Image->Width && Image->InkAt(r, c);
}

uint8_t PlacedInk::Byte(int32_t row, int32_t column) const {
  const int32_t r = row - Top, c = column - Left;
  if (r < 0 || r >= Image->Rows || c >= Image->Width || c <= -8) return 0;
  // The bits past a row's width are paper, so whole bytes can be read.
  const uint8_t* bits = Image->Row(r);
  const int32_t pitch = Image->Pitch;
  if (c < 0) return static_cast<uint8_t>(bits[0] >> -c);
  const int32_t at = c >> 3, shift = c & 7;
  const uint32_t pair = static_cast<uint32_t>(bits[at]) << 8 | (at + 1 < pitch ? bits[at + 1] : 0u);
  return static_cast<uint8_t>(pair >> (8 - shift));
}

}  // namespace tarvik
