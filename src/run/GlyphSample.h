// The glyphs a run writes for a few characters, read back from the Unicode font it writes:
// what the window's bitmap preview and inspector show is exactly what is written.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "run/GenerationRun.h"

namespace tarvik {

// One glyph record as the font holds it.
struct SampleGlyph {
  char32_t Code = 0;
  std::string Record;  // STARTCHAR to ENDCHAR, lines joined by '\n', no final line break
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

// Writes the Unicode font of `request` at `size` points, limited to `characters` (and the
// space), into a private temporary directory and reads its glyphs back; nothing is left on
// the disk. The request's kinds, sizes, directory and thread settings are replaced; its face,
// style, hinting and Unicode font settings are kept. Raises what GenerationRun::WriteFonts
// raises.
GlyphSample SampleGlyphs(const RunRequest& request, int32_t size, const std::u32string& characters);

// The records of a BDF text (a whole font or its body), by their ENCODING, and its
// FONT_ASCENT / FONT_DESCENT when it has them.
GlyphSample ReadGlyphRecords(const std::string& bdf);

}  // namespace tarvik
