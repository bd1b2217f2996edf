// A BDF font in memory, as the run makes them: the header's properties (names, metrics and
// the other header values) and every encoded glyph (code, widths, box and bitmap). The glyph
// workers make its glyphs, one writer turns it into BDF text (BdfWriter.h) and one reader
// fills it from a BDF file; the OpenType writer (OpenTypeFont.h) and the installation read
// fonts through it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

struct BdfGlyph {
  char32_t Code = 0;
  int32_t Advance = 0;  // DWIDTH, pixels
  int32_t SWidth = 0;   // SWIDTH: the advance in thousandths of the pixel size
  // BBX: the bitmap's size and where its lower left corner lies from the origin, y up.
  int32_t Width = 0, Height = 0, XOff = 0, YOff = 0;
  std::vector<uint8_t> Rows;  // the bitmap, top row first, RowBytes() bytes a row

  int32_t RowBytes() const { return (Width + 7) / 8; }
  // The pixel at column x, row y counted from the top of the box.
  bool Ink(int32_t x, int32_t y) const {
    return (Rows[static_cast<size_t>(y * RowBytes() + x / 8)] >> (7 - x % 8)) & 1;
  }
  bool HasInk() const;
  bool operator==(const BdfGlyph&) const = default;
};

// FONTBOUNDINGBOX: the union of the glyphs' boxes, as BBX gives one.
struct BdfBox {
  int32_t Width = 0, Height = 0, XOff = 0, YOff = 0;
  bool operator==(const BdfBox&) const = default;
};

struct BdfFont {
  std::string Name;              // FONT (the XLFD name)
  std::string Family;            // FAMILY_NAME
  std::string Weight;            // WEIGHT_NAME
  std::string Slant;             // SLANT: r, i or o
  std::string AddStyle;          // ADD_STYLE_NAME: "wide" for the wide cell font
  std::string Spacing;           // SPACING: p, m or c
  std::string Registry;          // CHARSET_REGISTRY
  std::string Encoding;          // CHARSET_ENCODING
  std::string Copyright;         // COPYRIGHT, or empty
  int32_t PixelSize = 0;         // PIXEL_SIZE
  int32_t Ascent = 0;            // FONT_ASCENT
  int32_t Descent = 0;           // FONT_DESCENT
  std::vector<BdfGlyph> Glyphs;  // every encoded glyph, in the file's order

  // The rest of the header; SIZE is the pixel size at RESOLUTION_X and _Y.
  std::string Foundry;       // FOUNDRY
  std::string SetWidth;      // SETWIDTH_NAME
  int32_t PointSize = 0;     // POINT_SIZE, tenths of a point
  int32_t ResolutionX = 0;   // RESOLUTION_X
  int32_t ResolutionY = 0;   // RESOLUTION_Y
  int32_t AverageWidth = 0;  // AVERAGE_WIDTH, tenths of a pixel
  int32_t DefaultChar = 0;   // DEFAULT_CHAR
  BdfBox BoundingBox;        // FONTBOUNDINGBOX

  bool IsUnicode() const;   // the ISO 10646 registry
  bool IsCellFont() const;  // character-cell or monospaced spacing
  bool IsWide() const;      // the wide cell font (East Asian Ambiguous characters two columns)
  bool operator==(const BdfFont&) const = default;
};

// Reads a BDF font; with `glyphs` false only its header, up to ENDPROPERTIES. Raises
// EngineError, naming `source` (a file's path) and the line, for text that is not a BDF font
// the program can read: a missing PIXEL_SIZE, FONT_ASCENT or FONT_DESCENT, a bitmap that does
// not fit its BBX, a number out of range.
BdfFont ParseBdfFont(std::string_view text, const std::string& source, bool glyphs = true);

// The same from a file; raises IoError when it cannot be read.
BdfFont ReadBdfFont(const std::string& path, bool glyphs = true);

// One glyph's record as a text holds it: the name after STARTCHAR, its value, whether its
// ENCODING is a code point (a font's glyphs leave the others out) and its text, STARTCHAR to
// ENDCHAR without the line break after it.
struct BdfRecord {
  std::string Name;
  BdfGlyph Glyph;
  bool Encoded = false;
  std::string_view Text;  // a view into the text read
};

// A BDF font's text as it lies: the header's values, the count its CHARS line gives (-1
// without one) and every record, encoded or not, in the text's order. Raises what
// ParseBdfFont raises.
struct BdfRecords {
  BdfFont Header;  // without glyphs
  int32_t Chars = -1;
  std::vector<BdfRecord> Records;
};
BdfRecords ParseBdfRecords(std::string_view text, const std::string& source);

// A glyph's record alone, STARTCHAR to ENDCHAR (blank lines may follow it); raises
// EngineError for anything else.
BdfRecord ParseBdfRecord(std::string_view text, const std::string& source);

}  // namespace tarvik
