// Turns a drawn glyph into one BDF glyph record, STARTCHAR to ENDCHAR.
#pragma once
#include <cstdint>
#include <string>

#include "core/EngineError.h"
#include "platform/Canvas.h"
#include "raster/Glyph.h"

namespace tarvik {

// A glyph whose record no BDF reader would take: its box has a negative size (a damaged
// face's hints can give one). The run names the face and the size (WriteOneSize).
class GlyphRecordError : public FontError {
 public:
  GlyphRecordError(int32_t code, const std::string& why);
  int32_t Code() const { return code_; }

 private:
  int32_t code_;
};

// The bit of a bitmap byte for each of its eight pixels, leftmost first.
extern const uint8_t BitMask[8];

// Both encoders read the glyph's record and the canvas it was just drawn on, and change
// nothing. `code` is written to STARTCHAR and ENCODING as it is given. A box of negative
// width or height raises GlyphRecordError.

// Single-byte glyph: the bitmap is the ink box (InkLeft..InkRight x InkTop..InkBottom);
// the blank codes 0, 32 and 160 and a glyph without ink are one blank pixel (BBX 1 1 0 0).
std::string EncodeLatinGlyph(const Glyph& glyph, const Canvas& canvas, int32_t code);

// Two-byte glyph: the bitmap is the whole text cell and any ink out of it (InkLeft..InkRight
// x InkTop..InkBottom).
// The code is the GL or the GR form, as the caller chose.
std::string EncodeHangulGlyph(const Glyph& glyph, const Canvas& canvas, int32_t code);

// The same records from a glyph that skipped the canvas: its ink read from its bitmap.
std::string EncodeLatinGlyph(const Glyph& glyph, const PlacedInk& ink, int32_t code);
std::string EncodeHangulGlyph(const Glyph& glyph, const PlacedInk& ink, int32_t code);

// A two-byte glyph's record in two parts, for a glyph that many codes share: the lines
// from STARTCHAR to BITMAP, which name the code, and the bitmap rows with ENDCHAR, which
// do not.
std::string HangulRecordHead(const Glyph& glyph, int32_t code);
std::string HangulBitmap(const Glyph& glyph, const Canvas& canvas);
std::string HangulBitmap(const Glyph& glyph, const PlacedInk& ink);

}  // namespace tarvik
