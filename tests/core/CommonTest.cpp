#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string_view>

#include "TestSupport.h"
#include "core/Common.h"
#include "core/LogicalFont.h"
#include "core/MulDiv.h"
#include "platform/Canvas.h"
#include "platform/CodePage.h"
#include "raster/MetricsProbe.h"

using namespace tarvik;

TEST(Common, SpanLengthAndHighNibble) {
  EXPECT_EQ(SpanLength(41, 46), 6);
  EXPECT_EQ(SpanLength(46, 41), -4);
  EXPECT_EQ(HighNibble(0x10), 1);
  EXPECT_EQ(HighNibble(0xF0), 15);
  EXPECT_EQ(HighNibble(0x0F), 0);
}

TEST(Common, IsKscPairLooksAtTwoGrBytes) {
  struct Case {
    const char* text;
    int pos;
    bool expected;
  } cases[] = {
      {"\xB0\xA1", 0, true},   // 가
      {"B\xB0\xA1", 1, true},  // B가: the pair starts after B
      {"\xB0\xA1"
       "A",
       1, false},              // A1 followed by A
      {"\xB0\xA1", 1, false},  // the last byte is followed by the terminating zero
      {"\xB0\xA1", -1, false},
      {"\xB0\xA1", 2, false},  // past the end
      {"\x81\xA1", 0, false},  // a CP949 extension lead byte below A1
      {"\xA1\xFE", 0, true},
      {"\xA1\xFF", 0, false},
      {"", 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsKscPair(c.text, c.pos), c.expected) << c.pos << " in " << c.text;
}

TEST(MulDiv, RoundsHalvesAwayFromZero) {
  struct Case {
    int a, b, c, expected;
  } cases[] = {
      {9, 96, 72, 12},  {19, 96, 72, 25}, {72, 96, 72, 96}, {8, 96, 72, 11}, {14, 72, 96, 11},  // 10.5 points
      {15, 72, 96, 11}, {12, 72, 96, 9},  {-3, 1, 2, -2},   {3, 1, 2, 2},    {-9, 96, 72, -12}, {5, 7, 0, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
  // Point sizes 8..19 at 96 pixels per inch.
  const int heights[] = {11, 12, 13, 15, 16, 17, 19, 20, 21, 23, 24, 25};
  for (int s = 8; s <= 19; ++s) EXPECT_EQ(MulDiv(s, 96, 72), heights[s - 8]);
}

TEST(LogicalFont, SizeAndHeightConvertAtTheResolution) {
  LogicalFont f;
  SetPointSize(f, 19, 96);
  EXPECT_EQ(f.Height, -25);
  EXPECT_EQ(PixelHeight(f), 25);
  SetPixelHeight(f, 14);
  EXPECT_EQ(PointSize(f, 96), 11);
  SetPointSize(f, 9, 120);
  EXPECT_EQ(PixelHeight(f), 15);
}

TEST(Canvas, RowsOutsideTheCanvasRaiseAnError) {
  Canvas c(264, 198);
  EXPECT_EQ(c.Row(0)[0], Canvas::OutsideIndex);
  EXPECT_NO_THROW(c.Row(197));
  EXPECT_THROW(c.Row(198), CanvasRowError);
  EXPECT_THROW(c.Row(-1), CanvasRowError);
  c.Fill(-5, -5, 1000, 2, Canvas::CellIndex);  // clipped
  EXPECT_EQ(c.Row(1)[263], Canvas::CellIndex);
  EXPECT_EQ(c.Row(2)[0], Canvas::OutsideIndex);
}

// The columns left of column 0 and the rows above row 0 are canvas too: filled, found and
// cleared with the rest, but not part of the picture.
TEST(Canvas, ColumnsLeftAndRowsAboveHoldWhatIsDrawnThere) {
  Canvas c(10, 4, 3, 5);
  EXPECT_EQ(c.Pixels().size(), 40u);
  c.Fill(-100, -1, -2, 1, Canvas::InkIndex);  // clipped to columns -5..-3
  c.Row(-3)[9] = Canvas::InkIndex;
  int left = 0, top = 0, right = 0, bottom = 0;
  ASSERT_TRUE(c.Extent(Canvas::InkIndex, left, top, right, bottom));
  EXPECT_EQ(left, -5);
  EXPECT_EQ(right, 9);
  EXPECT_EQ(top, -3);
  EXPECT_EQ(bottom, 0);
  EXPECT_EQ(c.Row(0)[-2], Canvas::OutsideIndex);
  EXPECT_EQ(c.Row(0)[0], Canvas::OutsideIndex);
  c.Fill(-5, 0, 10, 4, Canvas::OutsideIndex);  // the whole canvas, margins too
  EXPECT_FALSE(c.Extent(Canvas::InkIndex, left, top, right, bottom));
}

// Every cell of the KS X 1001 table, rows with empty cells among them, decodes as iconv
// decodes the cell on its own: a row decoded at once shifts no cell past a gap.
TEST(CodePage, EveryKsX1001CellDecodesAsIconvDecodesItAlone) {
  DecodeKsX1001Now();
  const std::map<int, char32_t> reference = testsupport::KsX1001ByIconv();
  EXPECT_GT(reference.size(), 8000u);  // KS X 1001 has 8224 characters and more in a table of its own
  for (int lead = 0xA1; lead <= 0xFE; ++lead)
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      const auto at = reference.find(lead << 8 | trail);
      EXPECT_EQ(DecodeCp949(std::string_view(pair, 2)),
                at == reference.end() ? std::nullopt : std::optional<char32_t>(at->second))
          << std::hex << lead << ' ' << trail;
    }
}

TEST(CodePage, Cp949BytesAndUnicode) {
  EXPECT_EQ(DecodeCp949("A"), U'A');
  EXPECT_EQ(DecodeCp949("\xA0"), U'\u00A0');  // a single byte is Latin-1
  EXPECT_EQ(DecodeCp949("\xB0\xA1"), U'가');
  EXPECT_EQ(DecodeCp949("\xA1\xA1"), U'\u3000');
  EXPECT_EQ(DecodeCp949("\xCA\xA1"), U'伽');
  EXPECT_FALSE(DecodeCp949("\xA2\xF0").has_value());  // an empty cell of a symbol row
  EXPECT_EQ(DecodeCp949("\x8C\x63"), U'똠');          // a syllable of the code page's extension
  EXPECT_FALSE(DecodeCp949("\xB0\x20").has_value());  // no pair of the code page
  EXPECT_EQ(Utf8ToCp949("B가A"),
            "B\xB0\xA1"
            "A");
  EXPECT_EQ(Utf8ToCp949("\xF0\x9F\x98\x80"), "?");  // U+1F600 has no code
  EXPECT_EQ(Cp949ToUtf8("\xB0\xA1"
                        "A"),
            "가A");
}

TEST(CodePage, PairsForCharactersAndUtf8Texts) {
  EXPECT_EQ(EncodeCp949Pair(U'가'), "\xB0\xA1");      // KS X 1001: its GR pair
  EXPECT_EQ(EncodeCp949Pair(U'똠'), "\x8C\x63");      // outside KS X 1001
  EXPECT_EQ(EncodeCp949Pair(U'\u3131'), "\xA4\xA1");  // compatibility jamo
  EXPECT_FALSE(EncodeCp949Pair(U'A').has_value());
  EXPECT_FALSE(EncodeCp949Pair(U'\u0E01').has_value());  // Thai: not in the code page
  EXPECT_EQ(Utf8ToCodePoints("A똠\n"), std::u32string(U"A똠\n"));
  EXPECT_EQ(Utf8ToCodePoints(""), std::u32string());
  EXPECT_FALSE(Utf8ToCodePoints("A\xB0\xA1").has_value());  // code page bytes, not UTF-8
  EXPECT_FALSE(Utf8ToCodePoints("\xEB\x98").has_value());   // cut in the middle of a character
}

TEST(MetricsProbe, FaceNameIsCutToThirtyBytes) {
  EXPECT_EQ(FaceNameFromBuffer(std::string(31, 'x')), std::string(30, 'x'));
  EXPECT_EQ(FaceNameFromBuffer("DejaVu Sans"), "DejaVu Sans");
  // 29 ASCII bytes then a three-byte character: the character does not fit and is dropped whole.
  EXPECT_EQ(FaceNameFromBuffer(std::string(29, 'x') + "굴"), std::string(29, 'x'));
  // The 30 bytes are counted in the Korean code page: a syllable takes two, so a Korean
  // name keeps 15 syllables (45 UTF-8 bytes), and a 16th is dropped whole.
  std::string sixteen;
  for (int i = 0; i < 16; ++i) sixteen += "가";
  EXPECT_EQ(FaceNameFromBuffer(sixteen), sixteen.substr(0, 45));
  EXPECT_EQ(FaceNameFromBuffer("x" + sixteen), "x" + sixteen.substr(0, 42));
  // A character the code page lacks counts as its one-byte '?', and stays as it was.
  EXPECT_EQ(FaceNameFromBuffer(std::string(29, 'x') + "é가"), std::string(29, 'x') + "é");
}

TEST(Canvas, ClearingAfterPartialWritesRestoresEveryPixel) {
  Canvas c(264, 198);
  c.Fill(40, 0, 52, 16, Canvas::CellIndex);
  c.Row(150)[3] = Canvas::InkIndex;
  c.Fill(0, 0, 264, 198, Canvas::OutsideIndex);
  for (uint8_t p : c.Pixels()) ASSERT_EQ(p, Canvas::OutsideIndex);
  c.Fill(0, 0, 264, 198, Canvas::CellIndex);  // another index: every pixel
  c.Row(7)[7] = Canvas::InkIndex;
  c.Fill(0, 0, 264, 198, Canvas::CellIndex);
  for (uint8_t p : c.Pixels()) ASSERT_EQ(p, Canvas::CellIndex);
}
