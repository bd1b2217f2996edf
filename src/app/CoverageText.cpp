/*
 * Puts coverage counts into Korean text. One function reports a single font: a head line that
 * grows clause by clause, then indented lines of left-out characters, one for each reason that has
 * some. The other folds a list of fonts into one sentence of totals. Neither keeps state.
 */
#include "app/CoverageText.h"

#include <cstdint>
#include <utility>

using tarvik::CountText;

std::vector<std::string> KoreanCoverageLines(const std::string& font, const tarvik::Coverage& c) {
  std::vector<std::string> lines;
  std::string head = font + ": 글자 " + CountText(c.Glyphs) + "개 (";
  for (size_t i = 0; i < c.Faces.size(); ++i) {
    const tarvik::FaceGlyphs& f = c.Faces[i];
    if (i != 0) head += ", ";
    // An empty face name marks the lines, blocks and braille drawn into the cell, which have no
    // font to quote.
    if (f.Face.empty())
      head += "칸에 그린 선·블록·점자 " + CountText(f.Glyphs);
    else
      head += "\"" + f.Face + "\" " + CountText(f.Glyphs);
  }
  head += ")";
  if (c.AboveBmp > 0) head += "; U+FFFF 위 " + CountText(c.AboveBmp) + "자는 PCF에 들어가지 않음";
  if (c.Narrowed > 0) head += "; 한 칸으로 좁힌 선·블록·점자 " + CountText(c.Narrowed);
  if (c.Cut > 0) head += "; 칸 가장자리에서 잘린 글자 " + CountText(c.Cut);
  if (c.Synthesized > 0)
    head += "; 굵은·기울인 글꼴에 없어 보통 글꼴로 합성한 글자 " + CountText(c.Synthesized);
  lines.push_back(head);
  const std::pair<const std::vector<char32_t>*, const char*> reasons[] = {
      {&c.NoFittingDesign, "칸에 맞는 모양이 없음"},
      {&c.NoWidth, "터미널 폭이 0"},
      {&c.OutsideChars, "고른 문자 밖"},
  };
  for (const auto& [chars, why] : reasons) {
    // Reasons without characters give no line, so a font that left nothing out returns the head
    // line alone.
    if (chars->empty()) continue;
    lines.push_back(std::string("  뺀 글자(") + why + ") " + CountText(static_cast<int64_t>(chars->size())) +
                    "자: " + tarvik::CharactersByBlock(*chars));
  }
  return lines;
}

std::string KoreanCoverageSummary(const std::vector<tarvik::Coverage>& fonts) {
  int64_t glyphs = 0, leftOut = 0, cut = 0;
  for (const tarvik::Coverage& c : fonts) glyphs += c.Glyphs, leftOut += c.LeftOut(), cut += c.Cut;
  return "유니코드 글꼴 " + CountText(static_cast<int64_t>(fonts.size())) + "개: 글자 " + CountText(glyphs) +
         "개, 뺀 글자 " + CountText(leftOut) + "개, 잘린 글자 " + CountText(cut) + "개";
}
