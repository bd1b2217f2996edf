/*
 * Checks which characters a Unicode font takes from a face's character map, and how each is to be
 * drawn: as a single byte, as a code page pair or by its code point. Hand-made maps serve as the
 * input for the selection rules, so those tests run without any font installed. A text may narrow
 * the selection, and the named character sets supply such texts. The last test reads the map of a
 * real face and skips when that face is absent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "bdf/CharacterSets.h"
#include "bdf/UnicodeRepertoire.h"
#include "platform/FontMatcher.h"
#include "platform/TextEngine.h"

using namespace tarvik;

namespace {

// A face that maps every code point of Unicode's planes (and some past them).
std::vector<char32_t> Everything() {
  std::vector<char32_t> all;
  // Ends 17 values past 0x10FFFF, the last code point, so the upper limit is tested as well.
  for (char32_t c = 0; c <= 0x110010; ++c) all.push_back(c);
  return all;
}

std::vector<char32_t> Of(const std::u32string& text) { return {text.begin(), text.end()}; }

// The pointer leads into `r`, so `r` must outlive it; null when the code is not there.
const UnicodeChar* Find(const std::vector<UnicodeChar>& r, char32_t code) {
  auto it = std::find_if(r.begin(), r.end(), [&](const UnicodeChar& c) { return c.Code == code; });
  return it == r.end() ? nullptr : &*it;
}

}  // namespace

TEST(UnicodeRepertoire, EveryMappedCharacterButTheExcludedClasses) {
  const std::vector<UnicodeChar> r = UnicodeRepertoire(Everything());
  // Strictly rising codes mean sorted and free of repeats, so the count below counts distinct
  // characters.
  for (size_t i = 1; i < r.size(); ++i) ASSERT_LT(r[i - 1].Code, r[i].Code) << i;
  // 17 planes less 65 controls, 2,048 surrogates, 66 noncharacters.
  EXPECT_EQ(r.size(), 17u * 65536u - 65u - 2048u - 66u);
  // Both ends of the excluded ranges, noncharacters that close a plane, and the first value past
  // Unicode.
  for (const char32_t out : {0x0u, 0x1Fu, 0x7Fu, 0x9Fu, 0xD800u, 0xDFFFu, 0xFDD0u, 0xFDEFu, 0xFFFEu, 0xFFFFu,
                             0x1FFFEu, 0x10FFFFu, 0x110000u})
    EXPECT_EQ(Find(r, out), nullptr) << std::hex << uint32_t(out);
  // Neighbours of those ranges must stay: 0x20 follows 0x1F, 0xA0 follows 0x9F, and 0xFDCF and
  // 0xFDF0 enclose 0xFDD0 to 0xFDEF.
  for (const char32_t in : {0x20u, 0xA0u, 0x2013u, 0x20A9u, 0x0105u, 0xE0B0u, 0xFDCFu, 0xFDF0u, 0xFFFDu,
                            0x1F600u, 0x20000u, 0x10FFFDu})
    EXPECT_NE(Find(r, in), nullptr) << std::hex << uint32_t(in);
}

TEST(UnicodeRepertoire, EachCharacterKeepsItsPath) {
  const std::vector<UnicodeChar> r = UnicodeRepertoire(Everything());
  // A single-byte character has its code in `lead` and 0 in `trail`; a pair fills both and is
  // wide; a character drawn by code point leaves both 0.
  struct Case {
    char32_t code;
    bool wide, byCode;
    uint8_t lead, trail;
  } cases[] = {
      {U'A', false, false, 0x41, 0},
      {U'\u00B7', false, false, 0xB7, 0},  // in KS X 1001 too, but Latin-1 goes single-byte
      {U'\u00FF', false, false, 0xFF, 0},
      {U'가', true, false, 0xB0, 0xA1},  // the Hangul font's own pair
      {U'똠', true, false, 0x8C, 0x63},  // not in KS X 1001: its code page pair
      {U'\u3131', true, false, 0xA4, 0xA1},
      {U'伽', true, false, 0xCA, 0xA1},
      {U'\u3000', true, false, 0xA1, 0xA1},
      {U'\u0105', false, true, 0, 0},  // ą: by code point
      {U'\u2013', false, true, 0, 0},
      {U'\u4E02', false, true, 0, 0},  // a Hanja outside KS X 1001
      {U'\U0001F600', false, true, 0, 0},
  };
  for (const Case& c : cases) {
    const UnicodeChar* found = Find(r, c.code);
    // Ends the test on a null, which the lines below would dereference.
    ASSERT_NE(found, nullptr) << std::hex << uint32_t(c.code);
    EXPECT_EQ(found->Wide, c.wide) << std::hex << uint32_t(c.code);
    EXPECT_EQ(found->ByCode, c.byCode) << std::hex << uint32_t(c.code);
    EXPECT_EQ(found->Lead, c.lead) << std::hex << uint32_t(c.code);
    EXPECT_EQ(found->Trail, c.trail) << std::hex << uint32_t(c.code);
  }
}

TEST(UnicodeRepertoire, OnlyWhatTheFaceHasAndTheSpaceAlways) {
  const std::vector<UnicodeChar> none = UnicodeRepertoire({});
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].Code, U' ');
  // Repeats, a line feed, a character the face lacks fall away; one past the BMP stays.
  const std::u32string text = U"똠방각하 ABC\n똠\u0E01Z–\U0001F600";
  // The face's list is out of code order and lacks the space and Z. The result is sorted by code,
  // so 똠방각하 comes out as 각똠방하, and abc, which the text does not have, drops out.
  const auto r = UnicodeRepertoire(Of(U"똠방각하ABCabc\u0E01–\U0001F600"), text);
  std::u32string got;
  for (const UnicodeChar& c : r) got += c.Code;
  EXPECT_EQ(got, U" ABC\u0E01–각똠방하\U0001F600");
  // An empty text is still a limit: it leaves the space alone, where no text at all leaves the
  // whole map.
  EXPECT_EQ(UnicodeRepertoire(Everything(), std::u32string()).size(), 1u);
}

TEST(UnicodeRepertoire, TheEarlierRepertoireIsTheSetKsx1001) {
  const std::u32string& old = KsX1001Repertoire();
  // 95 + 96 Latin-1, the characters of KS X 1001 less its 32 Latin-1 ones, and the 8,822
  // syllables it lacks.
  EXPECT_EQ(old.size(), 17208u);
  EXPECT_EQ(uint32_t(old.front()), 0x20u);
  EXPECT_EQ(uint32_t(old.back()), 0xFFE6u);
  EXPECT_EQ(CharacterSetCharacters("ksx1001"), old);
  // Limited to it, a face's whole map gives the earlier font, every character on its old path.
  const auto r = UnicodeRepertoire(Everything(), old);
  EXPECT_EQ(r.size(), old.size());
  EXPECT_TRUE(std::none_of(r.begin(), r.end(), [](const UnicodeChar& c) { return c.ByCode; }));
}

TEST(UnicodeRepertoire, NamedScriptSets) {
  struct Case {
    const char* name;
    char32_t in, out;
  } cases[] = {{"latin", U'ą', U'α'},  {"greek-cyrillic", U'ж', U'a'},
               {"kana", U'カ', U'가'}, {"hanja", U'\u4E02', U'カ'},
               {"box", U'┼', U'a'},    {"ascii", U'~', U'\u00A0'}};
  for (const Case& c : cases) {
    const auto set = CharacterSetCharacters(c.name);
    // Must hold before the lookups below dereference the set.
    ASSERT_TRUE(set) << c.name;
    EXPECT_NE(set->find(c.in), std::u32string::npos) << c.name;
    EXPECT_EQ(set->find(c.out), std::u32string::npos) << c.name;
  }
  // U+20000 lies beyond the BMP but is one char32_t, so a plain find reaches it.
  EXPECT_NE(CharacterSetCharacters("hanja")->find(U'\U00020000'), std::u32string::npos);
}

TEST(UnicodeRepertoire, NanumGothicCodingHasEverySyllable) {
  LogicalFont font;
  font.Name = "NanumGothicCoding";
  font.Height = -16;
  font.CharSet = kHangeulCharset;
  // A substitute face would prove nothing about this one, so the test goes on with an exact family
  // match only.
  if (!MatchFace(font).ExactFamily) GTEST_SKIP() << "NanumGothicCoding is not installed";
  auto realized = Realize(font);
  const std::vector<char32_t> mapped = realized->Characters();
  EXPECT_TRUE(std::is_sorted(mapped.begin(), mapped.end()));
  for (const char32_t c : mapped) ASSERT_TRUE(realized->HasCharacter(c)) << std::hex << uint32_t(c);
  const auto r = UnicodeRepertoire(mapped);
  // The whole block of Hangul syllables: 0xD7A3 - 0xAC00 + 1 = 11,172.
  EXPECT_EQ(std::count_if(r.begin(), r.end(), [](auto& c) { return c.Code >= 0xAC00 && c.Code <= 0xD7A3; }),
            11172);
  EXPECT_NE(Find(r, U'똠'), nullptr);
}
