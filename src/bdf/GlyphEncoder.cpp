#include "bdf/GlyphEncoder.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "core/Common.h"

namespace tarvik {

// The header's extern declaration gives this const array external linkage; without that include it
// would be private to this source file.
const uint8_t BitMask[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

// The base class needs the whole message at once, so the code is formatted inside the initializer:
// 0x41 reads 0x0041, and a full eight digits still fit the buffer.
GlyphRecordError::GlyphRecordError(int32_t code, const std::string& why)
    : FontError("the character " +
                [code] {
                  char text[16];
                  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(code));
                  return std::string(text);
                }() +
                " cannot be written: " + why),
      code_(code) {}

namespace {

// The largest box side, offset and advance a record may carry. bdftopcf reads a bitmap
// row of at most 1022 hexadecimal digits (4088 pixels) and keeps metrics in 16 bits; a
// face whose glyph reaches past this at 96 pixels or less is damaged.
constexpr int32_t kMaxGlyphExtent = 4000;

BdfGlyph Head(const Glyph& glyph, int32_t code) {
  if (glyph.BbxWidth < 0 || glyph.BbxHeight < 0)
    throw GlyphRecordError(code, "its bitmap box would be " + std::to_string(glyph.BbxWidth) + " by " +
                                     std::to_string(glyph.BbxHeight) + " pixels");
  for (const int32_t extent : {glyph.BbxWidth, glyph.BbxHeight, glyph.BbxXOff, glyph.BbxYOff, glyph.DWidth})
    if (extent > kMaxGlyphExtent || extent < -kMaxGlyphExtent)
      throw GlyphRecordError(
          code, "its bitmap box would be " + std::to_string(glyph.BbxWidth) + " by " +
                    std::to_string(glyph.BbxHeight) + " pixels at " + std::to_string(glyph.BbxXOff) + ", " +
                    std::to_string(glyph.BbxYOff) + " with an advance of " + std::to_string(glyph.DWidth) +
                    ", more than a BDF reader takes (" + std::to_string(kMaxGlyphExtent) + ")");
  BdfGlyph out;
  out.Code = static_cast<char32_t>(code);
  out.Advance = glyph.DWidth;
  out.SWidth = glyph.SWidth;
  out.Width = glyph.BbxWidth, out.Height = glyph.BbxHeight;
  out.XOff = glyph.BbxXOff, out.YOff = glyph.BbxYOff;
  return out;
}

// The bitmap is the box's size, from the canvas column InkLeft and row InkTop on: rows of
// whole bytes, the pixels past the width paper.
size_t RowBytesOf(const Glyph& glyph) { return static_cast<size_t>(std::max(glyph.BbxWidth, 0) + 7) / 8; }
size_t RowsOf(const Glyph& glyph) { return static_cast<size_t>(std::max(glyph.BbxHeight, 0)); }

std::vector<uint8_t> CanvasRows(const Glyph& glyph, const Canvas& canvas) {
  const int32_t w = glyph.BbxWidth, left = glyph.InkLeft;
  const size_t bytesPerRow = RowBytesOf(glyph), rows = RowsOf(glyph);
  const int32_t width = canvas.Width(), leftmost = canvas.ColumnsLeft();
  std::vector<uint8_t> bits(bytesPerRow * rows, 0);
  for (size_t r = 0; r < rows; ++r) {
    const uint8_t* row = canvas.Row(glyph.InkTop + static_cast<int32_t>(r));
    uint8_t* out = bits.data() + r * bytesPerRow;
    for (size_t b = 0; b < bytesPerRow; ++b) {
      // Columns outside the canvas (-leftmost..width-1) are paper.
      const int32_t first = left + static_cast<int32_t>(b) * 8,
                    n = std::min(8, w - static_cast<int32_t>(b) * 8);
      const int32_t from = std::max(first, -leftmost), to = std::min(first + n, width);
      uint8_t acc = 0;
      for (int32_t c = from; c < to; ++c)
        if (row[c] == Canvas::InkIndex) acc |= BitMask[c - first];
      out[b] = acc;
    }
  }
  return bits;
}

// Eight bytes as they lie in memory, the first the most significant, and back.
uint64_t LoadBigEndian(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}
void StoreBigEndian(uint8_t* p, uint64_t v) {
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  std::memcpy(p, &v, 8);
}

// The rows start as paper; only the rows and bytes that the bitmap reaches are read, a byte
// of eight pixels at a time, as PlacedInk::RowBytes reads them.
std::vector<uint8_t> InkRows(const Glyph& glyph, const PlacedInk& ink) {
  const int32_t w = glyph.BbxWidth;
  const size_t bytesPerRow = RowBytesOf(glyph), rows = RowsOf(glyph);
  // Eight bytes more than the rows, which a row's last eight bytes at a time may reach.
  constexpr size_t kSlack = 8;
  std::vector<uint8_t> bits(bytesPerRow * rows + kSlack, 0);
  const GlyphImage& image = *ink.Image;
  const int32_t lastRow = glyph.InkTop + static_cast<int32_t>(rows) - 1;
  const int32_t first = std::max(glyph.InkTop, ink.Top), last = std::min(lastRow, ink.Top + image.Rows - 1);
  const auto rowBytes = static_cast<int32_t>(bytesPerRow);
  // Byte k of a row holds bitmap columns c + 8k on: the low bits of bitmap byte at + k and
  // the high bits of the next one. Bytes outside the bitmap are paper, and so are the pixels
  // past the glyph's width in its last byte.
  const int32_t pitch = image.Pitch;
  const int32_t c = glyph.InkLeft - ink.Left;
  const int32_t at = c >> 3, shift = c & 7;
  // Each row is copied into a window of zeros, window[j] being bitmap byte at + j, so that
  // the row's bytes are made eight at a time.
  const int32_t windowSize = rowBytes + 16;
  const int32_t from = std::clamp(-at, 0, windowSize), to = std::clamp(pitch - at, from, windowSize);
  if (bytesPerRow > 0 && first <= last && from < to) {
    constexpr int32_t kOnStack = 256;
    uint8_t onStack[kOnStack];
    std::vector<uint8_t> onHeap;
    uint8_t* window = onStack;
    if (windowSize > kOnStack) {
      onHeap.resize(static_cast<size_t>(windowSize));
      window = onHeap.data();
    }
    std::memset(window, 0, static_cast<size_t>(windowSize));
    const auto lastMask = static_cast<uint8_t>(0xFF00 >> (w - (rowBytes - 1) * 8));
    const bool inPlace = shift == 0 && from == 0 && to >= rowBytes;
    for (int32_t r = first; r <= last; ++r) {
      const uint8_t* row = image.Row(r - ink.Top);
      uint8_t* out = bits.data() + static_cast<size_t>(r - glyph.InkTop) * bytesPerRow;
      if (inPlace) {
        std::memcpy(out, row + at, bytesPerRow);  // the row's bytes lie inside the bitmap
      } else {
        std::memcpy(window + from, row + (at + from), static_cast<size_t>(to - from));
        // Up to seven bytes past the row: the next row's, made after it, or the slack.
        for (int32_t k = 0; k < rowBytes; k += 8)
          StoreBigEndian(out + k, LoadBigEndian(window + k) << shift | window[k + 8] >> (8 - shift));
      }
      out[bytesPerRow - 1] &= lastMask;
    }
    // The rows below the bitmap stay paper.
    std::memset(bits.data() + static_cast<size_t>(last - glyph.InkTop + 1) * bytesPerRow, 0, kSlack);
  }
  bits.resize(bytesPerRow * rows);
  return bits;
}

// A single-byte glyph without ink: one blank pixel.
bool IsBlankPixel(const Glyph& glyph, BdfGlyph& out) {
  if (!glyph.BlankPixel) return false;
  out.Rows.assign(RowBytesOf(glyph) * RowsOf(glyph), 0);
  return true;
}

}  // namespace

BdfGlyph EncodeLatinGlyph(const Glyph& glyph, const Canvas& canvas, int32_t code) {
  BdfGlyph out = Head(glyph, code);
  if (!IsBlankPixel(glyph, out)) out.Rows = CanvasRows(glyph, canvas);
  return out;
}

BdfGlyph EncodeLatinGlyph(const Glyph& glyph, const PlacedInk& ink, int32_t code) {
  BdfGlyph out = Head(glyph, code);
  if (!IsBlankPixel(glyph, out)) out.Rows = InkRows(glyph, ink);
  return out;
}

BdfGlyph HangulGlyphHead(const Glyph& glyph, int32_t code) { return Head(glyph, code); }

std::vector<uint8_t> HangulRows(const Glyph& glyph, const Canvas& canvas) {
  return CanvasRows(glyph, canvas);
}

std::vector<uint8_t> HangulRows(const Glyph& glyph, const PlacedInk& ink) { return InkRows(glyph, ink); }

BdfGlyph EncodeHangulGlyph(const Glyph& glyph, const Canvas& canvas, int32_t code) {
  BdfGlyph out = Head(glyph, code);
  out.Rows = CanvasRows(glyph, canvas);
  return out;
}

BdfGlyph EncodeHangulGlyph(const Glyph& glyph, const PlacedInk& ink, int32_t code) {
  BdfGlyph out = Head(glyph, code);
  out.Rows = InkRows(glyph, ink);
  return out;
}

}  // namespace tarvik
