// What each face gave a Unicode or cell font, and which characters of the faces it left
// out and why: told after the run, on the command line and in the window.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tarvik {

struct FaceGlyphs {
  std::string Face;  // the face's name; empty: drawn from the cell (line glyphs)
  int32_t Glyphs = 0;
};

struct Coverage {
  std::vector<FaceGlyphs> Faces;          // in the order the faces are asked
  int32_t Glyphs = 0;                     // the font's glyphs
  int32_t AboveBmp = 0;                   // of them, those above U+FFFF (no PCF holds them)
  int32_t Cut = 0;                        // glyphs that lost ink at their cells' edges
  int32_t Narrowed = 0;                   // a face's full-width line glyphs narrowed to one column
  int32_t Synthesized = 0;                // not in a styled file: its regular file's, synthesized
  std::vector<char32_t> NoFittingDesign;  // left out: no face's design fits the column
  std::vector<char32_t> NoWidth;          // left out: no terminal width (combining marks)
  std::vector<char32_t> OutsideChars;     // left out: not among the characters asked for
  int32_t LeftOut() const {
    return static_cast<int32_t>(NoFittingDesign.size() + NoWidth.size() + OutsideChars.size());
  }
};

// The report of one font (`font`, its file name), in English: a line of what each face gave,
// then for each reason a line of the characters left out, grouped by Unicode block.
std::vector<std::string> CoverageLines(const std::string& font, const Coverage& coverage);

// One line for all the fonts of a run, in English: their glyphs, from how many faces, and how
// many characters they left out and cut.
std::string CoverageSummary(const std::vector<Coverage>& fonts);

// The pieces of those reports that another language's report shares: 12345 as "12,345", and
// characters in code order as "General Punctuation 3 (U+2016 U+2020 U+2021), ..." (a block
// shows its first few codes).
std::string CountText(int64_t n);
std::string CharactersByBlock(const std::vector<char32_t>& chars);

}  // namespace tarvik
