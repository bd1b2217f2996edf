#include "raster/Glyph.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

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

bool PlacedInk::Extent(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const {
  const int32_t width = Image->Width;
  // The bits past a row's width are paper: only the bytes that hold its pixels count, the
  // last one masked to them.
  const int32_t bytes = std::min(Image->Pitch, (width + 7) / 8);
  if (Image->Rows <= 0 || bytes <= 0) return false;
  const auto lastMask = static_cast<uint8_t>(0xFF00 >> std::min(8, width - (bytes - 1) * 8));
  // One pass of whole bytes: the rows that hold ink, and every column byte's ink over them.
  constexpr int32_t kOnStack = 64;
  uint8_t onStack[kOnStack] = {};
  std::vector<uint8_t> onHeap;
  uint8_t* columns = onStack;
  if (bytes > kOnStack) {
    onHeap.assign(static_cast<size_t>(bytes), 0);
    columns = onHeap.data();
  }
  int32_t first = -1, last = -1;
  for (int32_t r = 0; r < Image->Rows; ++r) {
    const uint8_t* bits = Image->Row(r);
    uint64_t any = bits[bytes - 1] & lastMask;
    columns[bytes - 1] |= static_cast<uint8_t>(any);
    int32_t b = 0;
    for (; b + 8 < bytes; b += 8) {  // eight bytes a word
      uint64_t word, seen;
      std::memcpy(&word, bits + b, 8);
      std::memcpy(&seen, columns + b, 8);
      seen |= word;
      std::memcpy(columns + b, &seen, 8);
      any |= word;
    }
    for (; b + 1 < bytes; ++b) {
      columns[b] |= bits[b];
      any |= bits[b];
    }
    if (any == 0) continue;
    if (first < 0) first = r;
    last = r;
  }
  if (first < 0) return false;
  int32_t lo = 0, hi = bytes - 1;
  while (columns[lo] == 0) ++lo;
  while (columns[hi] == 0) --hi;
  left = Left + lo * 8 + std::countl_zero(columns[lo]);
  right = Left + hi * 8 + 7 - std::countr_zero(columns[hi]);
  top = Top + first;
  bottom = Top + last;
  return true;
}

void PlacedInk::RowBytes(int32_t row, int32_t column, int32_t count, uint8_t* out) const {
  std::fill(out, out + count, uint8_t{0});
  const int32_t r = row - Top;
  if (r < 0 || r >= Image->Rows) return;
  const uint8_t* bits = Image->Row(r);
  const int32_t pitch = Image->Pitch;
  // Out byte k holds the pixels from bitmap column c + 8k on: the low bits of bitmap byte
  // at + k and the high bits of the one after it (shift pixels in). Bytes outside the bitmap,
  // and the bits past its width, are paper.
  const int32_t c = column - Left;
  const int32_t at = c >> 3, shift = c & 7;
  const int32_t begin = std::clamp(-at - 1, 0, count), end = std::clamp(pitch - at, 0, count);
  for (int32_t k = begin; k < end; ++k) {
    const int32_t i = at + k;
    const uint32_t high = i >= 0 ? bits[i] : 0u;
    const uint32_t low = i + 1 < pitch ? bits[i + 1] : 0u;
    out[k] = static_cast<uint8_t>((high << shift | low >> (8 - shift)) & 0xFF);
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
