// The text engine: realises a logical font with FreeType, gives its text metrics,
// measures and draws one- or two-byte texts on the canvas in monochrome.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/FontMetrics.h"
#include "core/LogicalFont.h"
#include "platform/Canvas.h"
#include "platform/FontMatcher.h"

namespace tarvik {

struct TextExtent {
  int32_t Cx = 0;
  int32_t Cy = 0;
};

// A monochrome glyph image as FreeType draws it: one bit per pixel, the leftmost pixel of a
// byte in its high bit, each row Pitch bytes long.
struct GlyphImage {
  int Left = 0;  // from the pen position to the first column
  int Top = 0;   // from the baseline up to the first row
  int Width = 0;
  int Rows = 0;
  int Pitch = 0;
  std::vector<uint8_t> Bits;
  int32_t Advance = 0;  // whole pixels, hinted, rounded up (synthetic bold included)

  const uint8_t* Row(int row) const {
    return Bits.data() + static_cast<size_t>(row) * static_cast<size_t>(Pitch);
  }
  bool InkAt(int row, int column) const { return (Row(row)[column >> 3] >> (7 - (column & 7))) & 1; }
};

// Where DrawOpaque put a text, in canvas columns and rows (right and bottom exclusive),
// wherever that lies; Clipped when some of it fell outside the canvas.
struct DrawnArea {
  int CellLeft = 0, CellRight = 0, CellTop = 0, CellBottom = 0;
  bool HasInk = false;
  int InkLeft = 0, InkRight = 0, InkTop = 0, InkBottom = 0;  // the glyph's bitmap and lines
  bool Clipped = false;
};

// The text that names a character by its code point, for the characters no code page
// reaches: four bytes, the code point's, high byte first. Every call that takes a one- or
// two-byte text takes it too.
std::string CodePointText(char32_t code);

class RealizedFont {
 public:
  virtual ~RealizedFont() = default;
  virtual const FontMetrics& Metrics() const = 0;
  virtual const FaceMatch& Face() const = 0;
  // Face name as the match resolved it (not cut).
  virtual const std::string& FaceName() const = 0;
  virtual int PixelsPerEm() const = 0;
  // Width (advance) and height (text-metric height) of a one- or two-byte text.
  virtual TextExtent Extent(std::string_view bytes) = 0;
  // Paints the cell [x, x + cx) x [y, y + cy) in `background`, then the glyph's ink
  // in `ink` with its baseline at y + ascent (not clipped to the cell, only to the canvas).
  // An italic font's cell also covers every column of its ink within those rows, to the
  // left of x and to the right of x + cx alike. Says where the cell and the ink lie, and
  // whether the canvas held them.
  virtual DrawnArea DrawOpaque(Canvas& canvas, int x, int y, std::string_view bytes, uint8_t ink,
                               uint8_t background) = 0;
  // The glyph of a one- or two-byte text as the engine draws it.
  virtual const GlyphImage& Glyph(std::string_view bytes) = 0;
  // The glyph of a character given by its code point, as the engine draws it (the face's
  // missing-glyph shape when it lacks the character): the path of the characters that no
  // code page reaches. Valid until the next call.
  virtual const GlyphImage& CodeGlyph(char32_t code) = 0;
  // The face's glyph that a one- or two-byte text draws (0: the missing-glyph shape). Two
  // texts with the same glyph draw the same picture with the same cell.
  virtual uint32_t GlyphIndex(std::string_view bytes) const = 0;
  // Whether drawing adds lines (underline, strike-out) to the glyph's own ink.
  virtual bool DrawsLines() const = 0;
  // Whether the face's character map has a glyph for the character.
  virtual bool HasCharacter(char32_t code) const = 0;
  // Every character the face's character map gives a glyph, in code-point order.
  virtual std::vector<char32_t> Characters() const = 0;
  // A face with bitmaps only: the pixel sizes (ems) of its strikes. Empty for an outline face.
  virtual std::vector<int> StrikeSizes() const = 0;
  // The tag of the first table of the face's file that cannot be read whole (a file cut
  // short, or a table directory pointing past its end); empty when all can. FreeType
  // draws a glyph whose outline lies outside the file as an empty one, without an error.
  virtual std::string UnreadableTable() const = 0;
};

// Realises fonts; keeps the few most recently used ones open. Each thread has fonts (and a
// FreeType library) of its own: a face must never be used by two threads at once, so a
// realised font stays on the thread that asked for it.
std::shared_ptr<RealizedFont> Realize(const LogicalFont& font);

// Lets go of the fonts this thread keeps open (those still held elsewhere stay open there).
void ForgetRealizedFonts();

}  // namespace tarvik
