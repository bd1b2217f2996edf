// The scalable advances of an OpenType bitmap font (what fonttosfnt makes of BDF fonts),
// set so that Pango and HarfBuzz space every strike as its BDF font says.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tarvik {

// One strike's widths: the pixels per em and each character's BDF DWIDTH.
struct StrikeWidths {
  int32_t pixels = 0;
  std::vector<std::pair<char32_t, int32_t>> widths;
};

// How many glyphs got an advance that rounds to their width at every strike, and how many
// are a pixel off at some strike (only where one advance cannot serve every strike).
struct AdvanceFit {
  size_t glyphs = 0;
  size_t missed = 0;
};

// The advances (font units, both ends included) that Pango draws `width` pixels wide at
// `pixels` per em: round(advance * pixels / unitsPerEm), half up, is `width`.
std::pair<int64_t, int64_t> AdvanceRange(int32_t width, int32_t pixels, int32_t unitsPerEm);

// The advance of one glyph from its width at each strike: the middle of where the ranges
// of the most strikes meet (the smaller strikes first among as many), never below zero.
// `missed`, when given, counts the strikes it does not fit.
int64_t ChooseAdvance(const std::vector<std::pair<int32_t, int32_t>>& pixelsAndWidths, int32_t unitsPerEm,
                      size_t* missed = nullptr);

// Returns `font` (an sfnt as `fonttosfnt -m 2` writes it) with each character's advance
// chosen from `strikes`: hmtx is written anew with an advance for every glyph (fonttosfnt
// leaves the glyphs at the end that share the last advance without one), hhea's
// numberOfHMetrics and advanceWidthMax and OS/2's xAvgCharWidth follow, and the table
// directory's checksums and head's checkSumAdjustment are made anew. Every other table is
// copied byte for byte (head but for the adjustment). Raises EngineError for a font it cannot
// read.
std::string SetBitmapFontAdvances(std::string font, const std::vector<StrikeWidths>& strikes,
                                  AdvanceFit* fit = nullptr);

}  // namespace tarvik
