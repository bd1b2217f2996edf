// The glyphs a run writes for a few characters, taken from the Unicode font it draws in
// memory: what the window's bitmap preview and inspector show is exactly what is written.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bdf/BdfFont.h"
#include "run/GenerationRun.h"

namespace tarvik {

// One glyph as the font holds it.
struct SampleGlyph {
  char32_t Code = 0;
  // The glyph's record as the BDF writer writes it into the font, STARTCHAR to ENDCHAR with
  // no final line break, and its SWIDTH: of the last glyph of the font (the highest code)
  // only; empty and 0 otherwise.
  std::string Record;
  int32_t SWidth = 0;
  int32_t DWidth = 0;                                 // the advance in pixels
  int32_t Width = 0, Height = 0, XOff = 0, YOff = 0;  // BBX
  std::vector<std::vector<bool>> Rows;                // Height rows of Width pixels, top first
  // Whether the pixel at (x, y) of the box, y counted down from its top row, is set.
  bool Ink(int32_t x, int32_t y) const;
};

struct GlyphSample {
  int32_t Ascent = 0;                      // FONT_ASCENT
  int32_t Descent = 0;                     // FONT_DESCENT
  std::map<char32_t, SampleGlyph> Glyphs;  // the characters the font holds, of those asked for
  const SampleGlyph* Find(char32_t code) const;
};

// Draws the Unicode font of `request` at `size` points, limited to `characters` (and the
// space), in memory and takes its glyphs; nothing is written. The request's kinds, sizes and
// thread settings are replaced; its face, style, hinting and Unicode font settings are kept.
// A sample of one character holds that character's record. Raises what
// GenerationRun::WriteFonts raises.
GlyphSample SampleGlyphs(const RunRequest& request, int32_t size, const std::u32string& characters);

// The glyphs of a font in memory, as a sample holds them (without their records).
GlyphSample SampleOf(const BdfFont& font);

}  // namespace tarvik
