/*
 * Writes the English report of what a font holds and what was left out of it. One function builds
 * the lines for a single font, another sums a whole run in one line, and both format their numbers
 * through the same helper. Left-out characters are grouped by Unicode block, with a few codes
 * shown for each. Nothing here changes the coverage it is given.
 */
#include "bdf/Coverage.h"

#include <cstdio>
#include <utility>

#include "platform/TerminalWidth.h"

namespace tarvik {
namespace {

// Four hex digits at least, more when needed: U+0041, but U+1F600.
std::string Code(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

}  // namespace

std::string CountText(int64_t n) {
  std::string digits = std::to_string(n < 0 ? -n : n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before a digit when a multiple of three digits remain: 1234567 gets one at i =
    // 1 (six left) and at i = 4 (three left), giving 1,234,567.
    if (i != 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

// Only neighbours are grouped, so the input must be in code order; otherwise a block would be
// named more than once.
std::string CharactersByBlock(const std::vector<char32_t>& chars) {
  constexpr size_t kShown = 6;
  std::string text;
  for (size_t i = 0; i < chars.size();) {
    const std::string block = UnicodeBlockName(chars[i]);
    // The character at i matches its own block, so end moves at least one past i and the outer
    // loop always advances.
    size_t end = i;
    while (end < chars.size() && UnicodeBlockName(chars[end]) == block) ++end;
    if (!text.empty()) text += ", ";
    text += block + " " + CountText(static_cast<int64_t>(end - i)) + " (";
    for (size_t k = i; k < end && k < i + kShown; ++k) text += (k == i ? "" : " ") + Code(chars[k]);
    // Eight characters of a block show six codes and the dots; exactly six show no dots.
    if (end - i > kShown) text += " ...";
    text += ")";
    i = end;
  }
  return text;
}

std::vector<std::string> CoverageLines(const std::string& font, const Coverage& c) {
  std::vector<std::string> lines;
  std::string head = font + ": " + CountText(c.Glyphs) + " glyphs (";
  for (size_t i = 0; i < c.Faces.size(); ++i) {
    const FaceGlyphs& f = c.Faces[i];
    if (i != 0) head += ", ";
    if (f.Face.empty())
      head += CountText(f.Glyphs) + " drawn from the cell";
    else
      head += CountText(f.Glyphs) + " from \"" + f.Face + "\"";
  }
  head += ")";
  // Counts of zero are not mentioned, so an ordinary font's line stays short.
  if (c.AboveBmp > 0) head += "; " + CountText(c.AboveBmp) + " above U+FFFF, which a PCF cannot hold";
  if (c.Narrowed > 0) head += "; " + CountText(c.Narrowed) + " line glyphs narrowed to one column";
  if (c.Cut > 0) head += "; " + CountText(c.Cut) + " cut at their cells' edges";
  if (c.Synthesized > 0)
    head += "; " + CountText(c.Synthesized) + " not in the styled face, synthesized from its regular face";
  lines.push_back(head);
  // Pointers, so that the lists are not copied; they are used only while `c` is alive.
  const std::pair<const std::vector<char32_t>*, const char*> reasons[] = {
      {&c.NoFittingDesign, "no design that fits its column"},
      {&c.NoWidth, "no terminal width"},
      {&c.OutsideChars, "outside --chars"},
  };
  for (const auto& [chars, why] : reasons) {
    if (chars->empty()) continue;
    lines.push_back(std::string("  left out, ") + why + " (" +
                    CountText(static_cast<int64_t>(chars->size())) + "): " + CharactersByBlock(*chars));
  }
  return lines;
}

// Totals are per font: a character left out of two fonts counts twice.
std::string CoverageSummary(const std::vector<Coverage>& fonts) {
  int64_t glyphs = 0, leftOut = 0, cut = 0;
  for (const Coverage& c : fonts) glyphs += c.Glyphs, leftOut += c.LeftOut(), cut += c.Cut;
  return CountText(static_cast<int64_t>(fonts.size())) + " Unicode font" + (fonts.size() == 1 ? "" : "s") +
         ": " + CountText(glyphs) + " glyphs, " + CountText(leftOut) + " characters of the faces left out, " +
         CountText(cut) + " glyphs cut";
}

}  // namespace tarvik
