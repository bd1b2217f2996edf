// What the font writers make: the settings of a run that every font of it shares, and where
// they report their progress.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "core/FontKind.h"

namespace tarvik {

// The two code forms of the Hangul font; the value is the XLFD encoding field
// (ksc5601.1987-0, ksc5601.1987-1).
enum class HangulEncoding : int {
  GL = 0,  // both bytes with the high bit clear (0x2121..0x7E7E)
  GR = 1,  // both bytes with the high bit set (0xA1A1..0xFEFE)
};

// How many columns a cell font gives the East Asian Ambiguous characters (UAX #11):
// one, as glibc's wcwidth() and terminals do by default, or two, as xterm's -cjk_width and
// VTE's ambiguous-width setting do.
enum class AmbiguousWidth { Narrow, Wide };

// Where a cell font's box drawing, block elements and Braille come from: drawn from the
// cell's geometry, so that they join across cells, or the face's own glyphs.
enum class LineGlyphSource { Drawn, Face };

struct FontSettings {
  std::string Family;  // the output family name: file names and FAMILY_NAME
  bool Bold = false;
  bool Italic = false;
  HangulEncoding Encoding = HangulEncoding::GL;
  bool ControlCodes = false;  // the Latin font holds the codes 0x00..0x1F too
  bool FixedPitch = false;    // the face was found fixed pitch ("A" as wide as "i")
  std::string Directory;      // the output directory, no trailing separator
  // The sizes are pixels per em, not points: each font is drawn at exactly its size in
  // pixels, and its files are named NAME, the size, "px", the kind (NAME16pxe.bdf).
  bool PixelSizes = false;
  // The characters the Unicode font is limited to, when it is (the space is always kept).
  std::optional<std::u32string> Characters;
  // A cell font's ambiguous characters and line glyphs (other fonts ignore these).
  AmbiguousWidth Ambiguous = AmbiguousWidth::Narrow;
  LineGlyphSource LineGlyphs = LineGlyphSource::Drawn;

  int32_t LatinGlyphCount() const { return ControlCodes ? 128 : 96; }
};

// Where a run reports what it does. Every call only reports: a sink never stops a run (a
// stop is asked for through a StopRequest) and never throws.
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  // The engine is at a new size: `size` points, `pixelHeight` pixels.
  virtual void SizeBegun(int32_t /*size*/, int32_t /*pixelHeight*/) {}
  // File `file` of the `total` the run plans begins: the `kind` font of `size` points.
  virtual void FileBegun(int32_t /*file*/, int32_t /*total*/, int32_t /*size*/, FontKind /*kind*/) {}
  // The font's XLFD name and how many glyphs it will hold.
  virtual void FontBegun(const std::string& /*name*/, int32_t /*glyphs*/) {}
  // The font's header is written: `name` is the XLFD name its FONT line holds (the name
  // given to FontBegun comes from the probe, before any glyph is drawn, and may differ).
  virtual void FontWritten(const std::string& /*name*/) {}
  virtual void GlyphWritten() {}
  // Heard again and again while a test hold keeps the run waiting (run/TestHold.h): a window
  // lets its pending events run here.
  virtual void Held() {}
};

// A sink that shows nothing.
class NullProgress : public ProgressSink {};

}  // namespace tarvik
