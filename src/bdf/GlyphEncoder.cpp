#include "bdf/GlyphEncoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/Common.h"

namespace tarvik {

const uint8_t BitMask[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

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

constexpr char kHex[] = "0123456789ABCDEF";

void AppendHexByte(std::string& out, uint8_t b) {
  out += kHex[b >> 4];
  out += kHex[b & 0x0F];
}

void AppendNumber(std::string& out, int32_t v) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// The largest box side, offset and advance a record may carry. bdftopcf reads a bitmap
// row of at most 1022 hexadecimal digits (4088 pixels) and keeps metrics in 16 bits; a
// face whose glyph reaches past this at 96 pixels or less is damaged.
constexpr int32_t kMaxGlyphExtent = 4000;

void AppendHead(std::string& out, const Glyph& glyph, int32_t code, int hexDigits) {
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
  out += "STARTCHAR char0x";
  for (int shift = (hexDigits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0x0F];
  out += "\nENCODING ";
  AppendNumber(out, code);
  out += "\nSWIDTH ";
  AppendNumber(out, glyph.SWidth);
  out += " 0\nDWIDTH ";
  AppendNumber(out, glyph.DWidth);
  out += " 0\nBBX ";
  AppendNumber(out, glyph.BbxWidth);
  out += ' ';
  AppendNumber(out, glyph.BbxHeight);
  out += ' ';
  AppendNumber(out, glyph.BbxXOff);
  out += ' ';
  AppendNumber(out, glyph.BbxYOff);
  out += "\nBITMAP\n";
}

// Pixel test that treats columns outside the canvas (-left..width-1) as paper.
inline bool IsInk(const uint8_t* row, int32_t column, int32_t left, int32_t width) {
  return column >= -left && column < width && row[column] == Canvas::InkIndex;
}

// The first `pixels` pixels of a byte (all eight when more); the rest paper.
uint8_t Masked(uint8_t byte, int32_t pixels) {
  return pixels >= 8 ? byte : static_cast<uint8_t>(byte & (0xFF00 >> pixels));
}

int HexDigitsFor(int32_t code, int minimum) {
  int digits = minimum;
  while (digits < 8 && (static_cast<uint32_t>(code) >> (digits * 4)) != 0) digits += 2;
  return digits;
}

// A single-byte record up to its bitmap rows; true when it is whole already: the blank
// codes and a glyph without ink are one blank pixel.
bool AppendLatinStart(std::string& out, const Glyph& glyph, int32_t code) {
  out.reserve(256);
  AppendHead(out, glyph, code, HexDigitsFor(code, 2));
  if (glyph.BlankPixel) {
    out += "00\nENDCHAR";
    return true;
  }
  return false;
}

}  // namespace

std::string EncodeLatinGlyph(const Glyph& glyph, const Canvas& canvas, int32_t code) {
  std::string out;
  if (AppendLatinStart(out, glyph, code)) return out;
  const int32_t width = canvas.Width(), leftmost = canvas.ColumnsLeft();
  for (int32_t r = glyph.InkTop; r <= glyph.InkBottom; ++r) {
    const uint8_t* row = canvas.Row(r);
    uint8_t acc = 0;
    int32_t n = 0;
    for (int32_t c = glyph.InkLeft; c <= glyph.InkRight; ++c) {
      if (IsInk(row, c, leftmost, width)) acc |= BitMask[(c - glyph.InkLeft) % 8];
      ++n;
      if (n % 8 == 0) {
        AppendHexByte(out, acc);
        acc = 0;
      }
    }
    const int32_t m = n % 8;
    if (m >= 1 && m <= 4) {
      out += kHex[HighNibble(acc)];
      out += '0';
    } else if (m >= 5) {
      AppendHexByte(out, acc);
    }
    out += '\n';
  }
  out += "ENDCHAR";
  return out;
}

std::string EncodeLatinGlyph(const Glyph& glyph, const PlacedInk& ink, int32_t code) {
  std::string out;
  if (AppendLatinStart(out, glyph, code)) return out;
  const int32_t w = SpanLength(glyph.InkLeft, glyph.InkRight);
  for (int32_t r = glyph.InkTop; r <= glyph.InkBottom; ++r) {
    for (int32_t b = 0; b * 8 < w; ++b)
      AppendHexByte(out, Masked(ink.Byte(r, glyph.InkLeft + b * 8), w - b * 8));
    out += '\n';
  }
  out += "ENDCHAR";
  return out;
}

std::string HangulRecordHead(const Glyph& glyph, int32_t code) {
  std::string out;
  AppendHead(out, glyph, code, HexDigitsFor(code, 4));
  return out;
}

std::string HangulBitmap(const Glyph& glyph, const Canvas& canvas) {
  std::string out;
  const int32_t left = glyph.InkLeft;
  const int32_t w = SpanLength(glyph.InkLeft, glyph.InkRight);
  const int32_t rows = SpanLength(glyph.InkTop, glyph.InkBottom);
  const int32_t width = canvas.Width(), leftmost = canvas.ColumnsLeft();
  const int32_t bytesPerRow = w > 0 ? (w + 7) / 8 : 0;
  // Every row has the same length: size the record once and fill it in place.
  const size_t rowChars = static_cast<size_t>(bytesPerRow) * 2 + 1;
  out.resize(rowChars * static_cast<size_t>(std::max(rows, 0)));
  char* dst = out.data();
  for (int32_t r = glyph.InkTop; r <= glyph.InkBottom; ++r) {
    const uint8_t* row = canvas.Row(r);
    for (int32_t b = 0; b < bytesPerRow; ++b) {
      uint8_t acc = 0;
      const int32_t first = left + b * 8;
      const int32_t n = std::min(8, w - b * 8);
      if (first >= -leftmost && first + n <= width) {
        const uint8_t* p = row + first;
        for (int32_t k = 0; k < n; ++k)
          if (p[k] == Canvas::InkIndex) acc |= BitMask[k];
      } else {
        for (int32_t k = 0; k < n; ++k)
          if (IsInk(row, first + k, leftmost, width)) acc |= BitMask[k];
      }
      *dst++ = kHex[acc >> 4];
      *dst++ = kHex[acc & 0x0F];
    }
    *dst++ = '\n';
  }
  out += "ENDCHAR";
  return out;
}

namespace {

// The two hexadecimal digits of every byte value.
constexpr auto kHexPairs = [] {
  std::array<char, 512> pairs{};
  for (int v = 0; v < 256; ++v) {
    pairs[static_cast<size_t>(v) * 2] = kHex[v >> 4];
    pairs[static_cast<size_t>(v) * 2 + 1] = kHex[v & 0x0F];
  }
  return pairs;
}();

// Eight bytes as they lie in memory, the first the most significant, and back.
uint64_t LoadBigEndian(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}
void StoreBigEndian(char* p, uint64_t v) {
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  std::memcpy(p, &v, 8);
}

// The bitmap rows and ENDCHAR of a two-byte glyph, appended to `out`. The rows start as
// paper ("00..."); only the rows and bytes that the bitmap reaches are read, a byte of eight
// pixels at a time, as PlacedInk::RowBytes reads them.
void AppendHangulBitmap(std::string& out, const Glyph& glyph, const PlacedInk& ink) {
  const int32_t w = SpanLength(glyph.InkLeft, glyph.InkRight);
  const int32_t rows = std::max(SpanLength(glyph.InkTop, glyph.InkBottom), 0);
  const int32_t bytesPerRow = w > 0 ? (w + 7) / 8 : 0;
  const size_t rowChars = static_cast<size_t>(bytesPerRow) * 2 + 1;
  const size_t start = out.size();
  out.resize(start + rowChars * static_cast<size_t>(rows) + 7, '0');
  char* const rowsAt = out.data() + start;
  for (int32_t r = 0; r < rows; ++r) rowsAt[rowChars * static_cast<size_t>(r) + rowChars - 1] = '\n';
  std::memcpy(rowsAt + rowChars * static_cast<size_t>(rows), "ENDCHAR", 7);
  const GlyphImage& image = *ink.Image;
  const int32_t first = std::max(glyph.InkTop, ink.Top);
  const int32_t last = std::min(glyph.InkBottom, ink.Top + image.Rows - 1);
  if (bytesPerRow == 0 || first > last) return;
  // Byte k of a row holds bitmap columns c + 8k on: the low bits of bitmap byte at + k and
  // the high bits of the next one. Bytes outside the bitmap are paper, and so are the pixels
  // past the glyph's width in its last byte.
  const int32_t pitch = image.Pitch;
  const int32_t c = glyph.InkLeft - ink.Left;
  const int32_t at = c >> 3, shift = c & 7;
  // Each row is copied into a window of zeros, window[j] being bitmap byte at + j, so that
  // the row's bytes are made eight at a time.
  const int32_t windowSize = bytesPerRow + 16;
  const int32_t from = std::clamp(-at, 0, windowSize), to = std::clamp(pitch - at, from, windowSize);
  if (from == to) return;  // the bitmap lies beside the box
  constexpr int32_t kOnStack = 256;
  uint8_t onStack[kOnStack];
  std::vector<uint8_t> onHeap;
  uint8_t* window = onStack;
  if (windowSize > kOnStack) {
    onHeap.resize(static_cast<size_t>(windowSize));
    window = onHeap.data();
  }
  std::memset(window, 0, static_cast<size_t>(windowSize));
  const auto lastMask = static_cast<uint8_t>(0xFF00 >> (w - (bytesPerRow - 1) * 8));
  uint8_t rowOnStack[kOnStack];
  std::vector<uint8_t> rowOnHeap;
  uint8_t* row = rowOnStack;
  if (windowSize > kOnStack) {
    rowOnHeap.resize(static_cast<size_t>(windowSize));
    row = rowOnHeap.data();
  }
  for (int32_t r = first; r <= last; ++r) {
    const uint8_t* bits = image.Row(r - ink.Top);
    const uint8_t* bytes = nullptr;
    if (shift == 0 && from == 0 && to >= bytesPerRow) {
      bytes = bits + at;  // the row's bytes in place: they lie inside the bitmap
    } else {
      std::memcpy(window + from, bits + (at + from), static_cast<size_t>(to - from));
      if (shift == 0) {
        bytes = window;
      } else {
        for (int32_t k = 0; k < bytesPerRow; k += 8) {
          const uint64_t v = LoadBigEndian(window + k) << shift | window[k + 8] >> (8 - shift);
          StoreBigEndian(reinterpret_cast<char*>(row + k), v);
        }
        bytes = row;
      }
    }
    char* dst = rowsAt + rowChars * static_cast<size_t>(r - glyph.InkTop);
    for (int32_t k = 0; k + 1 < bytesPerRow; ++k)
      std::memcpy(dst + 2 * k, &kHexPairs[size_t{bytes[k]} * 2], 2);
    const auto v = static_cast<uint8_t>(bytes[bytesPerRow - 1] & lastMask);
    std::memcpy(dst + 2 * (bytesPerRow - 1), &kHexPairs[size_t{v} * 2], 2);
  }
}

}  // namespace

std::string HangulBitmap(const Glyph& glyph, const PlacedInk& ink) {
  std::string out;
  AppendHangulBitmap(out, glyph, ink);
  return out;
}

std::string EncodeHangulGlyph(const Glyph& glyph, const Canvas& canvas, int32_t code) {
  return HangulRecordHead(glyph, code) + HangulBitmap(glyph, canvas);
}

std::string EncodeHangulGlyph(const Glyph& glyph, const PlacedInk& ink, int32_t code) {
  std::string out = HangulRecordHead(glyph, code);
  AppendHangulBitmap(out, glyph, ink);
  return out;
}

}  // namespace tarvik
