#include "bdf/Coverage.h"

#include <cstdio>
#include <utility>

#include "platform/TerminalWidth.h"

namespace tarvik {
namespace {

std::string Code(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

// 12345 as "12,345".
std::string Count(int64_t n) {
  std::string digits = std::to_string(n < 0 ? -n : n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

// "General Punctuation 3 (U+2016 U+2020 U+2021), ..." for characters in code order; a
// block shows its first few codes.
std::string ByBlock(const std::vector<char32_t>& chars) {
  constexpr size_t kShown = 6;
  std::string text;
  for (size_t i = 0; i < chars.size();) {
    const std::string block = UnicodeBlockName(chars[i]);
    size_t end = i;
    while (end < chars.size() && UnicodeBlockName(chars[end]) == block) ++end;
    if (!text.empty()) text += ", ";
    text += block + " " + Count(static_cast<int64_t>(end - i)) + " (";
    for (size_t k = i; k < end && k < i + kShown; ++k) text += (k == i ? "" : " ") + Code(chars[k]);
    if (end - i > kShown) text += " ...";
    text += ")";
    i = end;
  }
  return text;
}

}  // namespace

std::vector<std::string> CoverageLines(const std::string& font, const Coverage& c, ReportLanguage language) {
  const bool ko = language == ReportLanguage::Korean;
  std::vector<std::string> lines;
  std::string head = font + (ko ? ": 글자 " : ": ") + Count(c.glyphs) + (ko ? "개 (" : " glyphs (");
  for (size_t i = 0; i < c.faces.size(); ++i) {
    const FaceGlyphs& f = c.faces[i];
    if (i != 0) head += ", ";
    if (f.face.empty())
      head += ko ? "칸에 그린 선·블록·점자 " + Count(f.glyphs) : Count(f.glyphs) + " drawn from the cell";
    else
      head += ko ? "\"" + f.face + "\" " + Count(f.glyphs) : Count(f.glyphs) + " from \"" + f.face + "\"";
  }
  head += ")";
  if (c.aboveBmp > 0)
    head += ko ? "; U+FFFF 위 " + Count(c.aboveBmp) + "자는 PCF에 들어가지 않음"
               : "; " + Count(c.aboveBmp) + " above U+FFFF, which a PCF cannot hold";
  if (c.narrowed > 0)
    head += ko ? "; 한 칸으로 좁힌 선·블록·점자 " + Count(c.narrowed)
               : "; " + Count(c.narrowed) + " line glyphs narrowed to one column";
  if (c.cut > 0)
    head += ko ? "; 칸 가장자리에서 잘린 글자 " + Count(c.cut)
               : "; " + Count(c.cut) + " cut at their cells' edges";
  lines.push_back(head);
  const std::pair<const std::vector<char32_t>*, std::pair<const char*, const char*>> reasons[] = {
      {&c.noFittingDesign, {"no design that fits its column", "칸에 맞는 모양이 없음"}},
      {&c.noWidth, {"no terminal width", "터미널 폭이 0"}},
      {&c.outsideChars, {"outside --chars", "고른 문자 밖"}},
  };
  for (const auto& [chars, why] : reasons) {
    if (chars->empty()) continue;
    lines.push_back(std::string(ko ? "  뺀 글자(" : "  left out, ") + (ko ? why.second : why.first) +
                    (ko ? ") " : " (") + Count(static_cast<int64_t>(chars->size())) + (ko ? "자: " : "): ") +
                    ByBlock(*chars));
  }
  return lines;
}

std::string CoverageSummary(const std::vector<Coverage>& fonts, ReportLanguage language) {
  const bool ko = language == ReportLanguage::Korean;
  int64_t glyphs = 0, leftOut = 0, cut = 0;
  for (const Coverage& c : fonts) glyphs += c.glyphs, leftOut += c.LeftOut(), cut += c.cut;
  if (ko)
    return "유니코드 글꼴 " + Count(static_cast<int64_t>(fonts.size())) + "개: 글자 " + Count(glyphs) +
           "개, 뺀 글자 " + Count(leftOut) + "개, 잘린 글자 " + Count(cut) + "개";
  return Count(static_cast<int64_t>(fonts.size())) + " Unicode font" + (fonts.size() == 1 ? "" : "s") + ": " +
         Count(glyphs) + " glyphs, " + Count(leftOut) + " characters of the faces left out, " + Count(cut) +
         " glyphs cut";
}

}  // namespace tarvik
