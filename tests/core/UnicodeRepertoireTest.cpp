#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "bdf/UnicodeRepertoire.h"
#include "platform/FontMatcher.h"
#include "platform/TextEngine.h"

using namespace tarvik;

namespace {

bool Everything(char32_t) { return true; }

const UnicodeChar* Find(const std::vector<UnicodeChar>& r, char32_t code) {
  auto it = std::find_if(r.begin(), r.end(), [&](const UnicodeChar& c) { return c.code == code; });
  return it == r.end() ? nullptr : &*it;
}

}  // namespace

TEST(UnicodeRepertoire, AFaceWithEveryCharacter) {
  const std::vector<UnicodeChar> r = UnicodeRepertoire(Everything);
  // 95 + 96 Latin-1, the characters of KS X 1001 less its 32 Latin-1 ones, and the
  // 8,822 syllables it lacks: counted against Python's euc_kr table, which has one
  // character fewer than the system's (the postal mark U+327E of KS X 1001:2002).
  EXPECT_EQ(r.size(), 17208u);
  for (size_t i = 1; i < r.size(); ++i) ASSERT_LT(r[i - 1].code, r[i].code) << i;
  EXPECT_EQ(r.front().code, U' ');
  EXPECT_EQ(r.back().code, U'\uFFE6');  // the full-width won sign of KS X 1001
  EXPECT_EQ(std::count_if(r.begin(), r.end(), [](auto& c) { return c.code >= 0xAC00 && c.code <= 0xD7A3; }),
            11172);
  EXPECT_EQ(std::count_if(r.begin(), r.end(), [](auto& c) { return c.code >= 0x3131 && c.code <= 0x318E; }),
            94);
  EXPECT_EQ(Find(r, 0x7F), nullptr);
  EXPECT_EQ(Find(r, 0x9F), nullptr);
}

TEST(UnicodeRepertoire, EachCharacterKeepsItsPath) {
  const std::vector<UnicodeChar> r = UnicodeRepertoire(Everything);
  struct Case {
    char32_t code;
    bool wide;
    uint8_t lead, trail;
  } cases[] = {
      {U'A', false, 0x41, 0},
      {U'\u00B7', false, 0xB7, 0},  // in KS X 1001 too, but Latin-1 goes
                                    // single-byte
      {U'\u00FF', false, 0xFF, 0},
      {U'가', true, 0xB0, 0xA1},  // the Hangul font's own pair
      {U'똠', true, 0x8C, 0x63},  // not in KS X 1001
      {U'\u3131', true, 0xA4, 0xA1},
      {U'伽', true, 0xCA, 0xA1},
      {U'\u3000', true, 0xA1, 0xA1},
  };
  for (const Case& c : cases) {
    const UnicodeChar* found = Find(r, c.code);
    ASSERT_NE(found, nullptr) << std::hex << uint32_t(c.code);
    EXPECT_EQ(found->wide, c.wide) << std::hex << uint32_t(c.code);
    EXPECT_EQ(found->lead, c.lead) << std::hex << uint32_t(c.code);
    EXPECT_EQ(found->trail, c.trail) << std::hex << uint32_t(c.code);
  }
}

TEST(UnicodeRepertoire, OnlyWhatTheFaceHasAndTheSpaceAlways) {
  const std::vector<UnicodeChar> none = UnicodeRepertoire([](char32_t) { return false; });
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].code, U' ');

  const std::vector<UnicodeChar> latin = UnicodeRepertoire([](char32_t c) { return c < 0x100; });
  EXPECT_EQ(latin.size(), 95u + 96u);
}

TEST(UnicodeRepertoire, LimitedToTheCharactersOfAText) {
  // Repeats, a line feed, a character no kind holds and one the face lacks fall away.
  const std::u32string text = U"똠방각하 ABC\n똠\u0E01Z";
  const auto r = UnicodeRepertoire([](char32_t c) { return c != U'Z'; }, text);
  std::u32string got;
  for (const UnicodeChar& c : r) got += c.code;
  EXPECT_EQ(got, U" ABC각똠방하");
  EXPECT_EQ(UnicodeRepertoire(Everything, std::u32string()).size(), 1u);
}

TEST(UnicodeRepertoire, NanumGothicCodingHasEverySyllable) {
  LogicalFont font;
  font.Name = "NanumGothicCoding";
  font.Height = -16;
  font.CharSet = kHangeulCharset;
  if (!MatchFace(font).ExactFamily) GTEST_SKIP() << "NanumGothicCoding is not installed";
  auto realized = Realize(font);
  EXPECT_TRUE(realized->HasCharacter(U'똠'));
  EXPECT_FALSE(realized->HasCharacter(U'\u0E01'));
  const auto r = UnicodeRepertoire([&](char32_t c) { return realized->HasCharacter(c); });
  EXPECT_EQ(std::count_if(r.begin(), r.end(), [](auto& c) { return c.code >= 0xAC00 && c.code <= 0xD7A3; }),
            11172);
  EXPECT_NE(Find(r, U'똠'), nullptr);
}
