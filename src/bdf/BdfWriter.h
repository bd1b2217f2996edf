// The one BDF writer: a font's header from its properties and each glyph's record from its
// value, the bitmap rows in hexadecimal. The reader of the same text is BdfFont.h.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "bdf/BdfFont.h"

namespace tarvik {

// The fewest hexadecimal digits of a record's name ("STARTCHAR char0x41"); a code that needs
// more gets them, two at a time. The Latin, Hangul and Unicode fonts name their glyphs in
// the short form, the cell font in the long one.
inline constexpr int kShortGlyphNames = 2;
inline constexpr int kLongGlyphNames = 4;

// Appends the glyph's record, STARTCHAR to ENDCHAR, without a line break after ENDCHAR.
void AppendGlyphRecord(std::string& out, const BdfGlyph& glyph, int nameDigits);
std::string GlyphRecordText(const BdfGlyph& glyph, int nameDigits);

// The header, STARTFONT to the CHARS line (which ends in a line break), for a font of
// `chars` glyphs; COPYRIGHT only when the font has one. String values are quoted, a quote
// inside doubled.
std::string BdfHeaderText(const BdfFont& font, int32_t chars);

// The whole font: header, every glyph of `font.glyphs` and ENDFONT.
std::string BdfText(const BdfFont& font, int nameDigits);

// A BDF font as an installation carries it: the family in its FONT name and FAMILY_NAME
// property replaced, everything else as it was. Raises EngineError for text that is not a BDF
// font of the program's.
std::string RenameBdfFamily(std::string_view bdf, const std::string& family);

}  // namespace tarvik
