// The one BDF reader: the properties and glyphs the other formats are made of, and the faults
// it names.
#include <gtest/gtest.h>

#include <cstdio>
#include <tuple>

#include "bdf/BdfFont.h"
#include "bdf/BdfWriter.h"
#include "core/EngineError.h"

namespace {

using tarvik::BdfFont;
using tarvik::ParseBdfFont;

const char kHeader[] =
    "STARTFONT 2.1\r\n"
    "FONT -tvk-Tvk-bold-i-normal-wide-10-100-72-72-c-50-iso10646-1\r\n"
    "SIZE 10 72 72\r\n"
    "STARTPROPERTIES 9\r\n"
    "FAMILY_NAME \"Tvk \"\"Q\"\"\"\r\n"
    "WEIGHT_NAME \"bold\"\r\n"
    "SLANT \"i\"\r\n"
    "ADD_STYLE_NAME \"wide\"\r\n"
    "SPACING \"c\"\r\n"
    "PIXEL_SIZE 10\r\n"
    "CHARSET_REGISTRY \"ISO10646\"\r\n"
    "FONT_ASCENT 8\r\n"
    "FONT_DESCENT 2\r\n"
    "ENDPROPERTIES\r\n";

TEST(BdfFontTest, ReadsThePropertiesAndEveryEncodedGlyph) {
  const std::string text =
      std::string(kHeader) +
      "CHARS 3\nSTARTCHAR a\nENCODING 65\nDWIDTH 6 0\nBBX 3 2 -1 -2\nBITMAP\nFF\nA0\nENDCHAR\n"
      "STARTCHAR unencoded\nENCODING -1\nDWIDTH 6 0\nBBX 1 1 0 0\nBITMAP\n80\nENDCHAR\n"
      "STARTCHAR b\nENCODING 128512\nDWIDTH 12 0\nBBX 1 1 0 0\nBITMAP\n00\nENDCHAR\nENDFONT\n";
  const BdfFont font = ParseBdfFont(text, "t.bdf");
  EXPECT_EQ(font.Name, "-tvk-Tvk-bold-i-normal-wide-10-100-72-72-c-50-iso10646-1");
  EXPECT_EQ(font.Family, "Tvk \"Q\"");
  EXPECT_EQ(font.PixelSize, 10);
  EXPECT_EQ(font.Ascent, 8);
  EXPECT_EQ(font.Descent, 2);
  EXPECT_TRUE(font.IsUnicode());
  EXPECT_TRUE(font.IsCellFont());
  EXPECT_TRUE(font.IsWide());
  ASSERT_EQ(font.Glyphs.size(), 2u);  // the unencoded glyph is left out
  const tarvik::BdfGlyph& a = font.Glyphs[0];
  EXPECT_EQ(a.Code, U'A');
  EXPECT_EQ(a.Advance, 6);
  EXPECT_EQ(std::make_tuple(a.Width, a.Height, a.XOff, a.YOff), std::make_tuple(3, 2, -1, -2));
  // Pixels past the box's width are paper, whatever the row says.
  EXPECT_EQ(a.Rows, (std::vector<uint8_t>{0xE0, 0xA0}));
  EXPECT_TRUE(a.Ink(1, 1) == false && a.Ink(2, 1) && a.HasInk());
  EXPECT_EQ(font.Glyphs[1].Code, U'\U0001F600');
  EXPECT_FALSE(font.Glyphs[1].HasInk());
  // The header alone.
  EXPECT_TRUE(ParseBdfFont(kHeader, "t.bdf", false).Glyphs.empty());
  // The last code point of plane 16 is a code like any other.
  const BdfFont last = ParseBdfFont(
      std::string(kHeader) + "STARTCHAR z\nENCODING 1114111\nBBX 0 0 0 0\nENDCHAR\nENDFONT\n", "t.bdf");
  ASSERT_EQ(last.Glyphs.size(), 1u);
  EXPECT_EQ(last.Glyphs[0].Code, U'\U0010FFFF');
}

TEST(BdfFontTest, NamesTheFileTheLineAndTheFault) {
  const std::string glyph = "STARTCHAR a\nENCODING 65\nDWIDTH 6 0\nBBX 8 2 0 0\nBITMAP\n";
  const struct {
    std::string text;
    std::string says;
  } cases[] = {
      {"FONT x\n", "not a BDF font"},
      {"STARTFONT 2.1\nFONT_ASCENT 8\nFONT_DESCENT 2\nENDPROPERTIES\n", "without its PIXEL_SIZE"},
      {"STARTFONT 2.1\nPIXEL_SIZE 10\nENDPROPERTIES\n", "FONT_ASCENT"},
      {std::string(kHeader) + glyph + "FF\nENDCHAR\n", "t.bdf:21: a bitmap shorter than its BBX"},
      {std::string(kHeader) + glyph + "FF\nFF\nFF\nENDCHAR\n", "a bitmap longer than its BBX"},
      {std::string(kHeader) + glyph + "F\nFF\nENDCHAR\n", "a bitmap row narrower than its BBX"},
      {std::string(kHeader) + glyph + "FG\nFF\nENDCHAR\n", "not a bitmap row: FG"},
      {std::string(kHeader) + "STARTCHAR a\nENCODING 65\nBBX 1 x 0 0\n", "not a number: 1 x 0 0"},
      {std::string(kHeader) + glyph + "FF\nFF\nENDCHAR\n", "without ENDFONT"},
  };
  for (const auto& c : cases) {
    try {
      ParseBdfFont(c.text, "t.bdf");
      ADD_FAILURE() << "read: " << c.says;
    } catch (const tarvik::EngineError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

// The records as the text holds them: names, unencoded ones too, and their texts to ENDCHAR
// whatever the line ends; the header read as ParseBdfFont reads it.
TEST(BdfFontTest, RecordsAreReadWithTheirNamesAndTexts) {
  const std::string a = "STARTCHAR a\r\nENCODING 65\r\nDWIDTH 6 0\r\nBBX 3 1 0 0\r\nBITMAP\r\nE0\r\nENDCHAR";
  const std::string unencoded = "STARTCHAR\nENCODING -1\nBBX 0 0 0 0\nENDCHAR";
  const std::string text = std::string(kHeader) + "CHARS 2\n" + a + "\r\n" + unencoded + "\nENDFONT\n";
  const tarvik::BdfRecords read = tarvik::ParseBdfRecords(text, "t.bdf");
  EXPECT_TRUE(read.Header == ParseBdfFont(kHeader, "t.bdf", false));
  EXPECT_EQ(read.Chars, 2);
  ASSERT_EQ(read.Records.size(), 2u);
  EXPECT_EQ(read.Records[0].Name, "a");
  EXPECT_TRUE(read.Records[0].Encoded);
  EXPECT_EQ(read.Records[0].Glyph.Code, U'A');
  EXPECT_EQ(read.Records[0].Glyph.Rows, std::vector<uint8_t>{0xE0});
  EXPECT_EQ(read.Records[0].Text, a);
  EXPECT_EQ(read.Records[1].Name, "");
  EXPECT_FALSE(read.Records[1].Encoded);
  EXPECT_EQ(read.Records[1].Text, unencoded);
  EXPECT_EQ(tarvik::ParseBdfRecords(std::string(kHeader) + "ENDFONT\n", "t.bdf").Chars, -1);
}

// A record alone, as the writer makes it, reads back as its glyph; anything but one whole
// record is refused.
TEST(BdfFontTest, OneRecordReadsBackAsTheWrittenGlyph) {
  tarvik::BdfGlyph glyph;
  glyph.Code = U'\uAC00';
  glyph.Advance = 16, glyph.SWidth = 1000;
  glyph.Width = 10, glyph.Height = 2, glyph.XOff = -1, glyph.YOff = -3;
  glyph.Rows = {0x80, 0x40, 0x01, 0xC0};
  const std::string record = tarvik::GlyphRecordText(glyph, tarvik::kShortGlyphNames);
  const tarvik::BdfRecord read = tarvik::ParseBdfRecord(record, "record");
  EXPECT_TRUE(read.Glyph == glyph);
  EXPECT_TRUE(read.Encoded);
  EXPECT_EQ(read.Name, "char0xAC00");
  EXPECT_EQ(read.Text, record);
  EXPECT_TRUE(tarvik::ParseBdfRecord(record + "\n\n", "record").Glyph == glyph);
  const struct {
    std::string text, says;
  } faults[] = {
      {"", "record:0: not a glyph's record"},
      {"ENCODING 65\n" + record, "record:1: not a glyph's record"},
      {record + "\n" + record, "record:10: more than one glyph's record"},
      {record.substr(0, record.find("01C0")) + "ENDCHAR", "record:8: a bitmap shorter than its BBX"},
  };
  for (const auto& f : faults) {
    try {
      tarvik::ParseBdfRecord(f.text, "record");
      ADD_FAILURE() << "read: " << f.says;
    } catch (const tarvik::EngineError& e) {
      EXPECT_NE(std::string(e.what()).find(f.says), std::string::npos) << e.what();
    }
  }
}

// An installed copy's family: the FONT name's field and FAMILY_NAME replaced, every other
// byte kept; text that is no font of the program's is refused.
TEST(BdfWriterTest, RenamingTheFamilyKeepsEveryOtherByte) {
  const std::string glyphs = "CHARS 0\nENDFONT\n";
  const std::string text =
      "STARTFONT 2.1\nFONT -MS Windows-Mono-medium-r-normal--12-90-72-72-p-72-iso8859-1\n"
      "SIZE 12 72 72\nSTARTPROPERTIES 2\nFAMILY_NAME \"Mono\"\nPIXEL_SIZE 12\nENDPROPERTIES\n" +
      glyphs;
  EXPECT_EQ(tarvik::RenameBdfFamily(text, "Mono Wide"),
            "STARTFONT 2.1\nFONT -MS Windows-Mono Wide-medium-r-normal--12-90-72-72-p-72-iso8859-1\n"
            "SIZE 12 72 72\nSTARTPROPERTIES 2\nFAMILY_NAME \"Mono Wide\"\nPIXEL_SIZE 12\nENDPROPERTIES\n" +
                glyphs);
  EXPECT_THROW(tarvik::RenameBdfFamily("STARTFONT 2.1\nFONT fixed\nENDPROPERTIES\n", "x"),
               tarvik::EngineError);
  EXPECT_THROW(tarvik::RenameBdfFamily(text.substr(0, text.find("ENDPROPERTIES")), "x"), tarvik::EngineError);
}

// The writer's rows: every byte value as its two digits, in rows of every length around the
// four bytes written at once; the reader takes back what the writer wrote.
TEST(BdfWriterTest, RowsHoldEveryByteAndReadBack) {
  BdfFont font = ParseBdfFont(kHeader, "t.bdf", false);
  for (int32_t bytes = 1; bytes <= 9; ++bytes) {
    tarvik::BdfGlyph glyph;
    glyph.Code = static_cast<char32_t>(0x4E00 + bytes);
    glyph.Advance = glyph.SWidth = bytes;
    glyph.Width = bytes * 8 - 3, glyph.Height = 256 / bytes + 1;
    std::string expected;
    for (int32_t r = 0; r < glyph.Height; ++r) {
      for (int32_t b = 0; b < bytes; ++b) {
        auto v = static_cast<uint8_t>((r * bytes + b) * 37);
        if (b == bytes - 1) v &= 0xF8;  // the pixels past the width are paper
        glyph.Rows.push_back(v);
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", v);
        expected += digits;
      }
      expected += '\n';
    }
    const std::string record = tarvik::GlyphRecordText(glyph, tarvik::kShortGlyphNames);
    const size_t at = record.find("BITMAP\n") + 7;
    EXPECT_EQ(record.substr(at, record.size() - at), expected + "ENDCHAR") << bytes;
    font.Glyphs.push_back(glyph);
  }
  // Rows of paper above, between and below the ink, and a glyph of paper alone.
  for (const std::vector<uint8_t>& rows : {std::vector<uint8_t>{0, 0, 0x80, 0, 0x01, 0, 0},
                                           std::vector<uint8_t>{0x10, 0, 0}, std::vector<uint8_t>{0, 0}}) {
    tarvik::BdfGlyph glyph;
    glyph.Code = static_cast<char32_t>(0x3000 + rows.size());
    glyph.Width = 8, glyph.Height = static_cast<int32_t>(rows.size());
    glyph.Rows = rows;
    std::string expected;
    for (const uint8_t v : rows) {
      char digits[4];
      std::snprintf(digits, sizeof digits, "%02X\n", v);
      expected += digits;
    }
    const std::string record = tarvik::GlyphRecordText(glyph, tarvik::kShortGlyphNames);
    EXPECT_EQ(record.substr(record.find("BITMAP\n") + 7), expected + "ENDCHAR");
    font.Glyphs.push_back(glyph);
  }
  font.Foundry = "T";
  font.PointSize = 100, font.ResolutionX = font.ResolutionY = 72, font.AverageWidth = 50;
  font.DefaultChar = 32, font.BoundingBox = {5, 10, -1, -2};
  font.Copyright = "(c) \"T\"";
  const std::string text = tarvik::BdfText(font, tarvik::kShortGlyphNames);
  EXPECT_NE(text.find("STARTPROPERTIES 18\n"), std::string::npos);
  EXPECT_NE(text.find("\nCOPYRIGHT \"(c) \"\"T\"\"\"\n"), std::string::npos);
  EXPECT_TRUE(ParseBdfFont(text, "w.bdf") == font);
}

}  // namespace
