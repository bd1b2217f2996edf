#include "bdf/GlyphEncoder.h"

#include <algorithm>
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

// Pixel test that treats columns outside the canvas as paper.
inline bool IsInk(const uint8_t* row, int32_t column, int32_t width) {
  return column >= 0 && column < width && row[column] == Canvas::InkIndex;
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
// codes have no rows, a glyph without ink one blank pixel.
bool AppendLatinStart(std::string& out, const Glyph& glyph, int32_t code) {
  out.reserve(256);
  AppendHead(out, glyph, code, HexDigitsFor(code, 2));
  if (code == 0 || code == 32 || code == 160) {
    out += "ENDCHAR";
    return true;
  }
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
  const int32_t width = canvas.Width();
  for (int32_t r = glyph.InkTop; r <= glyph.InkBottom; ++r) {
    const uint8_t* row = canvas.Row(r);
    uint8_t acc = 0;
    int32_t n = 0;
    for (int32_t c = glyph.InkLeft; c <= glyph.InkRight; ++c) {
      if (IsInk(row, c, width)) acc |= BitMask[(c - glyph.InkLeft) % 8];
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
  const int32_t width = canvas.Width();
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
      if (first >= 0 && first + n <= width) {
        const uint8_t* p = row + first;
        for (int32_t k = 0; k < n; ++k)
          if (p[k] == Canvas::InkIndex) acc |= BitMask[k];
      } else {
        for (int32_t k = 0; k < n; ++k)
          if (IsInk(row, first + k, width)) acc |= BitMask[k];
      }
      *dst++ = kHex[acc >> 4];
      *dst++ = kHex[acc & 0x0F];
    }
    *dst++ = '\n';
  }
  out += "ENDCHAR";
  return out;
}

std::string HangulBitmap(const Glyph& glyph, const PlacedInk& ink) {
  std::string out;
  const int32_t w = SpanLength(glyph.InkLeft, glyph.InkRight);
  const int32_t rows = SpanLength(glyph.InkTop, glyph.InkBottom);
  const int32_t bytesPerRow = w > 0 ? (w + 7) / 8 : 0;
  const size_t rowChars = static_cast<size_t>(bytesPerRow) * 2 + 1;
  out.resize(rowChars * static_cast<size_t>(std::max(rows, 0)) + 7);
  std::vector<uint8_t> bytes(static_cast<size_t>(bytesPerRow));
  char* dst = out.data();
  for (int32_t r = glyph.InkTop; r <= glyph.InkBottom; ++r) {
    ink.RowBytes(r, glyph.InkLeft, bytesPerRow, bytes.data());
    if (bytesPerRow > 0) bytes.back() = Masked(bytes.back(), w - (bytesPerRow - 1) * 8);
    for (const uint8_t b : bytes) {
      *dst++ = kHex[b >> 4];
      *dst++ = kHex[b & 0x0F];
    }
    *dst++ = '\n';
  }
  std::memcpy(dst, "ENDCHAR", 7);
  return out;
}

std::string EncodeHangulGlyph(const Glyph& glyph, const Canvas& canvas, int32_t code) {
  return HangulRecordHead(glyph, code) + HangulBitmap(glyph, canvas);
}

std::string EncodeHangulGlyph(const Glyph& glyph, const PlacedInk& ink, int32_t code) {
  return HangulRecordHead(glyph, code) + HangulBitmap(glyph, ink);
}

}  // namespace tarvik
