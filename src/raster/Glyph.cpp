/*
 * Folds glyph records into running extents and answers ink queries in canvas coordinates,
 * subtracting Left and Top to reach the bitmap's packed rows. The high bit of a byte is its
 * leftmost pixel, and everything outside the bitmap reads as paper. Image must be set before any
 * query. Byte and RowBytes yield the same bits, but RowBytes finds the row and shift once for a
 * whole run.
 */
#include "raster/Glyph.h"

#include <algorithm>
#include <bit>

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

// The four outputs stay untouched when there is no ink.
bool PlacedInk::Extent(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const {
  bool found = false;
  for (int32_t r = 0; r < Image->Rows; ++r) {
    const uint8_t* bits = Image->Row(r);
    int32_t first = -1, last = -1;
    for (int32_t b = 0; b < Image->Pitch; ++b) {
      if (bits[b] == 0) continue;
      // For example, 0x30 in byte 1 has two leading and four trailing zeros, giving first = 10 and
      // last = 11.
      if (first < 0) first = b * 8 + std::countl_zero(bits[b]);
      last = b * 8 + 7 - std::countr_zero(bits[b]);
    }
    // The bits past a row's width are paper.
    if (first < 0 || first >= Image->Width) continue;
    last = std::min(last, Image->Width - 1);
    if (!found) {
      left = first, right = last, top = r;
      found = true;
    }
    left = std::min(left, first);
    right = std::max(right, last);
    bottom = r;
  }
  if (!found) return false;
  left += Left, right += Left, top += Top, bottom += Top;
  return true;
}

void PlacedInk::RowBytes(int32_t row, int32_t column, int32_t count, uint8_t* out) const {
  const int32_t r = row - Top;
  if (r < 0 || r >= Image->Rows) {
    std::fill(out, out + count, uint8_t{0});
    return;
  }
  const uint8_t* bits = Image->Row(r);
  const int32_t pitch = Image->Pitch, width = Image->Width;
  int32_t c = column - Left;
  // Every byte of a row is offset from the bitmap's bytes by the same number of pixels.
  const int32_t shift = c & 7;
  for (int32_t k = 0; k < count; ++k, c += 8) {
    if (c <= -8 || c >= width) {
      out[k] = 0;
    } else if (c < 0) {
      // The byte straddles the left edge: at c = -3, three paper pixels precede the bitmap's first
      // five.
      out[k] = static_cast<uint8_t>(bits[0] >> -c);
    } else {
      const int32_t at = c >> 3;
      const uint32_t next = at + 1 < pitch ? bits[at + 1] : 0u;
      // At c = 10, six low bits of byte 1 are followed by two high bits of byte 2. With shift 0,
      // next is shifted out entirely.
      out[k] = static_cast<uint8_t>((static_cast<uint32_t>(bits[at]) << shift | next >> (8 - shift)) & 0xFF);
    }
  }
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
