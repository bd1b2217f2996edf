// Turns a drawn glyph into its value in the font: code, widths, box and bitmap rows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "bdf/BdfFont.h"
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

// The encoders read the glyph's record and the canvas it was just drawn on (or the ink that
// skipped the canvas, read from its bitmap), and change nothing. The glyph's bitmap is the
// canvas rectangle InkLeft..InkRight x InkTop..InkBottom: for a single-byte glyph its ink
// box, for a two-byte one its whole text cell and any ink out of it. A box of negative width
// or height, or one larger than a BDF reader takes, raises GlyphRecordError.

// Single-byte glyph: the blank codes 0, 32 and 160 and a glyph without ink (BlankPixel) are
// one blank pixel (BBX 1 1 0 0).
BdfGlyph EncodeLatinGlyph(const Glyph& glyph, const Canvas& canvas, int32_t code);
BdfGlyph EncodeLatinGlyph(const Glyph& glyph, const PlacedInk& ink, int32_t code);
// Two-byte glyph; the code is the GL or the GR form, as the caller chose.
BdfGlyph EncodeHangulGlyph(const Glyph& glyph, const Canvas& canvas, int32_t code);
BdfGlyph EncodeHangulGlyph(const Glyph& glyph, const PlacedInk& ink, int32_t code);

// A two-byte glyph in two parts, for a glyph that many codes share: its value without the
// bitmap, which names the code, and the bitmap rows, which do not.
BdfGlyph HangulGlyphHead(const Glyph& glyph, int32_t code);
std::vector<uint8_t> HangulRows(const Glyph& glyph, const Canvas& canvas);
std::vector<uint8_t> HangulRows(const Glyph& glyph, const PlacedInk& ink);

}  // namespace tarvik
