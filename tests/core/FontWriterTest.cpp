/*
 * Runs the font writer on installed faces at fixed pixel sizes and checks what it leaves in a
 * temporary directory. The glyph body and the header are separate part files, so the tests join
 * them as the written script would. They then read the result back three ways: as parsed records,
 * through bdftopcf, and through FreeType's BDF driver, pixel by pixel against the source face. The
 * fixture builds its writer on first use, so a test has to adjust the settings before that. The
 * last tests cover the file and path helpers alone.
 */
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "GlyphReference.h"
#include "TestSupport.h"
#include "bdf/BdfFont.h"
#include "bdf/FontWriter.h"
#include "platform/CodePage.h"
#include "platform/TextFile.h"

using namespace tarvik;
namespace fs = std::filesystem;

namespace {

using testsupport::Lines;
using testsupport::ReadFile;
using testsupport::RunCommand;

// Names pile up over all fonts, but maximum and steps belong to the latest one, since FontBegun
// resets them. That is why the Hangul test can expect 9024 steps after its second font too.
struct CountingProgress : ProgressSink {
  std::vector<std::string> lines;
  int32_t maximum = 0, steps = 0;
  void FontBegun(const std::string& name, int32_t glyphs) override {
    lines.push_back(name);
    maximum = glyphs, steps = 0;
  }
  void GlyphWritten() override { ++steps; }
};

// Member order matters: probe and raster refer into engine, so engine comes first. writer_ is
// declared after engine, settings and progress, and so is destroyed before them.
class FontWriterTest : public ::testing::Test {
 protected:
  testsupport::Engine engine;
  MetricsProbe& probe = engine.probe;
  Rasterizer& raster = engine.raster;
  FontSettings settings = testsupport::TestSettings();
  CountingProgress progress;
  std::optional<FontWriter> writer_;
  fs::path dir;

  void SetUp() override {
    dir = testsupport::MakeTempDir("tarvik-writer");
    settings.Directory = dir.string();
  }
  // The writer of the settings as they stand at its first use.
  FontWriter& writer() {
    // Later calls return the same writer whatever has changed in settings. A test that wants a
    // second writer with other settings must call writer_.reset() first, as the Hangul test does.
    if (!writer_) {
      writer_.emplace(raster, probe, settings);
      writer_->SetProgress(&progress);
    }
    return *writer_;
  }
  void TearDown() override { fs::remove_all(dir); }

  void PrepareSize(const std::string& face, int pixels) { engine.PrepareSize(face, pixels); }
  // Takes the final font's name, not a part's: "Mono9e.bdf" loses its last four characters and
  // leads to Mono9e_head.part and Mono9e_body.part. The stream is a temporary, so the file is
  // flushed and closed before the path is returned to a reader.
  fs::path Join(const std::string& header) {
    const fs::path joined = dir / ("joined-" + header);
    const std::string stem = header.substr(0, header.size() - 4);
    std::ofstream(joined, std::ios::binary)
        << ReadFile(dir / (stem + "_head.part")) << ReadFile(dir / (stem + "_body.part"));
    return joined;
  }
  // The records of the font the script joins from `header`'s parts, as the BDF reader
  // reads them; their texts stay valid until the next call.
  std::vector<BdfRecord> Records(const std::string& header) {
    joined_ = ReadFile(Join(header));
    return ParseBdfRecords(joined_, header).Records;
  }
  // Copies the names out, so they outlast joined_. It goes through Records, though, so record
  // texts from an earlier call are no longer valid afterwards.
  std::vector<std::string> RecordHeads(const std::string& header) {
    std::vector<std::string> heads;
    for (const BdfRecord& r : Records(header)) heads.push_back(r.Name);
    return heads;
  }
  // Holds the bytes that the records' texts point into. As a local of Records it would be gone
  // before the caller could look at them.
  std::string joined_;
};

using testsupport::InkOf;
using testsupport::InkSet;

// Opens the written font with FreeType's BDF driver and compares every glyph whose source
// ink lies inside its text cell with FreeType's hinted monochrome rendering of the character.
void ExpectGlyphsMatchSource(const fs::path& bdf, const LogicalFont& font, int encodingOffset, bool hangul) {
  // An ASSERT failing in here returns from this function only; the calling test carries on.
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face written, original;
  ASSERT_EQ(FT_New_Face(lib, bdf.c_str(), 0, &written), 0) << "the BDF driver refuses " << bdf;
  auto realized = Realize(font);
  ASSERT_EQ(FT_New_Face(lib, realized->Face().File.c_str(), realized->Face().Index, &original), 0);
  FT_Set_Pixel_Sizes(original, 0, realized->PixelsPerEm());
  const int ascent = realized->Metrics().Ascent, height = realized->Metrics().Height;
  int compared = 0;
  // The BDF driver maps glyphs by their ENCODING: walk its charmap.
  if (!written->charmap && written->num_charmaps > 0) FT_Set_Charmap(written, written->charmaps[0]);
  // Glyph index 0 means "no glyph" in FreeType, so it marks the end of the charmap walk.
  FT_UInt gindex = 0;
  for (FT_ULong code = FT_Get_First_Char(written, &gindex); gindex != 0;
       code = FT_Get_Next_Char(written, code, &gindex)) {
    std::string bytes;
    if (hangul) {
      // The offset turns a seven-bit code into the eight-bit form that CP949 decodes: 0x2121 with
      // offset 0x80 becomes the bytes A1 A1. Codes already in that form come with offset 0.
      const int lead = static_cast<int>(code >> 8) + encodingOffset,
                trail = static_cast<int>(code & 0xFF) + encodingOffset;
      // These cells have no character of the standard set to compare with: the columns A0 and FF
      // lie outside the 94 by 94 table, and the rows AD to AF, C9 and FE are unassigned or left to
      // users.
      if (trail == 0xA0 || trail == 0xFF || (lead >= 0xAD && lead <= 0xAF) || lead == 0xC9 || lead == 0xFE)
        continue;
      bytes = {static_cast<char>(lead), static_cast<char>(trail)};
    } else {
      if (code == 0 || code == 32 || code == 160) continue;
      bytes = std::string(1, static_cast<char>(code));
    }
    const auto cp = DecodeCp949(bytes);
    if (!cp) continue;
    ASSERT_EQ(FT_Load_Glyph(written, gindex, FT_LOAD_DEFAULT), 0);
    const InkSet got = InkOf(written->glyph);
    const int gotAdvance = static_cast<int>(written->glyph->advance.x >> 6);
    ASSERT_EQ(FT_Load_Char(original, *cp, FT_LOAD_TARGET_MONO | FT_LOAD_RENDER), 0);
    const InkSet want = InkOf(original->glyph);
    // Advances are in 64ths of a pixel. Adding 63 before the shift rounds a part of a pixel up:
    // 461 (about 7.2) gives 8, while 448 (exactly 7) stays 7.
    const int advance = static_cast<int>((original->glyph->advance.x + 63) >> 6);
    // With ascent 11 and height 14, ink from y = 11 down to y = -2 is inside. A glyph without ink
    // counts as inside, so its advance is still compared.
    bool inside = true;
    for (auto [x, y] : want)
      inside = inside && x >= 0 && x < advance && ascent - y >= 0 && ascent - y < height;
    if (!inside) continue;
    ASSERT_EQ(got, want) << "code " << std::hex << code;
    ASSERT_EQ(gotAdvance, advance) << "code " << std::hex << code;
    ++compared;
  }
  // Keeps the test from passing when nearly every glyph was skipped. Of the 9024 Hangul cells, 89
  // rows of 94 can be compared at most, which is 8366.
  EXPECT_GT(compared, hangul ? 8000 : 80);
  FT_Done_Face(written);
  FT_Done_Face(original);
  FT_Done_FreeType(lib);
}

}  // namespace

TEST_F(FontWriterTest, LatinFontFilesHeaderBodyAndScriptLines) {
  PrepareSize("DejaVu Sans", 12);
  writer().WriteLatinFont(9, 12);
  ASSERT_TRUE(fs::exists(dir / "Mono9e_head.part"));
  EXPECT_FALSE(fs::exists(dir / "Mono9e.bdf"));  // made by the script's join alone
  const std::string body = ReadFile(dir / "Mono9e_body.part");
  const std::string header = ReadFile(dir / "Mono9e_head.part");
  EXPECT_EQ(body.find('\r'), std::string::npos);
  EXPECT_EQ(header.find('\r'), std::string::npos);
  // The header stops at its CHARS line and the body closes the font, so header followed by body is
  // a complete BDF file with nothing to add between them.
  EXPECT_TRUE(body.ends_with("ENDCHAR\nENDFONT\n"));
  EXPECT_TRUE(header.ends_with("CHARS 96\n"));
  const std::vector<BdfRecord> records = Records("Mono9e.bdf");
  ASSERT_EQ(records.size(), 96u);
  EXPECT_EQ(records.front().Name, "char0x20");
  EXPECT_EQ(records.back().Name, "char0x7F");
  // The space: one blank pixel, which every BDF and PCF reader takes.
  const std::string_view space = records.front().Text;
  EXPECT_NE(space.find("BBX 1 1 0 0\nBITMAP\n00\nENDCHAR"), std::string::npos) << space;
  EXPECT_EQ(body.find("BBX 0 0 0 0"), std::string::npos);

  // DejaVu Sans at 12 pixels: ascent 11 and descent 3 (its usWinAscent 1901 and usWinDescent
  // 483 of 2048 units); the glyphs' widths have a mean of 7.2, their boxes reach from one
  // column left of the origin to 12 right of it, from 3 rows below the baseline to 10 above.
  const std::vector<std::string> expected = {
      "STARTFONT 2.1",
      "FONT -MS Windows-Mono-medium-r-normal--12-90-72-72-p-72-iso8859-1",
      "SIZE 12 72 72",
      "FONTBOUNDINGBOX 13 13 -1 -3",
      "STARTPROPERTIES 17",
      "FOUNDRY \"MS Windows\"",
      "FAMILY_NAME \"Mono\"",
      "WEIGHT_NAME \"medium\"",
      "SLANT \"r\"",
      "SETWIDTH_NAME \"normal\"",
      "ADD_STYLE_NAME \"\"",
      "PIXEL_SIZE 12",
      "POINT_SIZE 90",
      "RESOLUTION_X 72",
      "RESOLUTION_Y 72",
      "SPACING \"p\"",
      "AVERAGE_WIDTH 72",
      "CHARSET_REGISTRY \"iso8859\"",
      "CHARSET_ENCODING \"1\"",
      "DEFAULT_CHAR 32",
      "FONT_ASCENT 11",
      "FONT_DESCENT 3",
      "ENDPROPERTIES",
      "CHARS 96",
  };
  // Point size and average width are in tenths: 9 points give 90 and a mean of 7.2 pixels gives
  // 72. The box is 12 + 1 columns wide and 10 + 3 rows high.
  EXPECT_EQ(Lines(header), expected);
  EXPECT_EQ(writer().FontBoxWidth(), 13);
  // The header must come first in the copy, and the parts may go only after it. The names carry no
  // directory, so they resolve against the one the script runs in.
  const std::vector<std::string> batch = {"copy Mono9e_head.part+Mono9e_body.part Mono9e.bdf",
                                          "del Mono9e_head.part", "del Mono9e_body.part"};
  EXPECT_EQ(writer().BatchLines(), batch);
  ASSERT_EQ(writer().Fonts().size(), 1u);
  EXPECT_EQ(writer().Fonts()[0].Header, (dir / "Mono9e_head.part").string());
  EXPECT_EQ(writer().Fonts()[0].Body, (dir / "Mono9e_body.part").string());
  // Font is the path the script will make; at this point no such file exists, unlike the two
  // parts.
  EXPECT_EQ(writer().Fonts()[0].Font, (dir / "Mono9e.bdf").string());
  EXPECT_TRUE(writer().Fonts()[0].Finished);
  // The name announced before the glyphs are drawn: the face's own pixel height, pitch and
  // average width.
  EXPECT_EQ(progress.lines,
            std::vector<std::string>{"-MS Windows-Mono-medium-r-normal--14-90-72-72-p-60-iso8859-1"});
  // The 14 in the announced name is ascent 11 plus descent 3, where the header's own FONT line has
  // the 12 pixels drawn. The announced name is therefore no key for finding the finished font.
  EXPECT_EQ(progress.maximum, 96);
  EXPECT_EQ(progress.steps, 96);

  // A zero status is not enough: a message from the converter fails the test as well.
  const auto pcf = RunCommand("bdftopcf -o " + (dir / "a.pcf").string() + " " + Join("Mono9e.bdf").string());
  EXPECT_EQ(pcf.status, 0);
  EXPECT_EQ(pcf.output, "");
  ExpectGlyphsMatchSource(Join("Mono9e.bdf"), raster.CanvasFont, 0, false);
}

TEST_F(FontWriterTest, ControlCodesAndStylesChangeCountsAndNames) {
  PrepareSize("DejaVu Sans", 16);
  // Adds the 32 codes from 0x00 to 0x1F to the usual 96, hence 128 records.
  settings.ControlCodes = true;
  settings.Family = "Font1";
  settings.Bold = settings.Italic = true;
  writer().WriteLatinFont(9, 16);
  // The name reads as family "Font1", size 9, then e, b and i; the family's own digit runs
  // straight into the size.
  const auto heads = RecordHeads("Font19ebi.bdf");
  ASSERT_EQ(heads.size(), 128u);
  EXPECT_EQ(heads.front(), "char0x00");
  const std::string header = ReadFile(dir / "Font19ebi_head.part");
  EXPECT_NE(header.find("WEIGHT_NAME \"bold\"\nSLANT \"i\"\n"), std::string::npos);
  EXPECT_TRUE(header.ends_with("CHARS 128\n"));
  EXPECT_TRUE(raster.ScanningFindersSelected());  // the italic pair stays selected
  const auto pcf =
      RunCommand("bdftopcf -o " + (dir / "b.pcf").string() + " " + Join("Font19ebi.bdf").string());
  EXPECT_EQ(pcf.status, 0);
  EXPECT_EQ(pcf.output, "");
}

TEST_F(FontWriterTest, HangulFontInBothCodeForms) {
  // offset is what must be added to each byte of a written code to get its eight-bit form. The
  // default characters are the same cell in both forms: 8481 is 0x2121 and 41377 is 0xA1A1.
  struct Form {
    int index;
    std::string first, last, encoding, defaultChar;
    int offset;
  } forms[] = {
      {0, "char0x2120", "char0x7E7F", "CHARSET_ENCODING \"0\"", "DEFAULT_CHAR 8481", 0x80},
      {1, "char0xA1A0", "char0xFEFF", "CHARSET_ENCODING \"1\"", "DEFAULT_CHAR 41377", 0},
  };
  PrepareSize("NanumGothic", 16);
  for (const Form& f : forms) {
    SCOPED_TRACE(f.index);
    settings.Encoding = static_cast<HangulEncoding>(f.index);
    // The old writer was built for the previous encoding. The rasterizer is shared by both rounds,
    // so its extents are cleared too, and the second font starts from the same state as the first.
    writer_.reset();
    raster.ResetExtents();
    writer().WriteHangulFont(12, 16);
    const std::string body = ReadFile(dir / "Mono12h_body.part");
    const std::string header = ReadFile(dir / "Mono12h_head.part");
    const std::vector<BdfRecord> records = Records("Mono12h.bdf");
    std::vector<std::string> heads;
    for (const BdfRecord& r : records) heads.push_back(r.Name);
    // 94 lead bytes times 96 trail bytes, the columns on either side of the 94 characters
    // included.
    ASSERT_EQ(heads.size(), 9024u);
    EXPECT_EQ(heads.front(), f.first);
    EXPECT_EQ(heads.back(), f.last);
    // The codes are four upper-case hex digits each, so the order of the names as text is the
    // order of the codes.
    EXPECT_TRUE(std::is_sorted(heads.begin(), heads.end()));
    EXPECT_TRUE(body.ends_with("ENDFONT\n"));
    EXPECT_EQ(body.find('\r'), std::string::npos);
    const auto lines = Lines(header);
    // Must stop the test on failure, because the checks below index into these lines.
    ASSERT_EQ(lines.size(), 24u);
    // NanumGothic at 16 pixels: the widest cell is 15 columns, the text height 19 of which
    // 4 below the baseline; the widths run from 3 to 15 (mean 14.9).
    EXPECT_EQ(lines[3], "FONTBOUNDINGBOX 15 19 0 -4");
    EXPECT_EQ(lines[15], "SPACING \"p\"");
    EXPECT_EQ(lines[16], "AVERAGE_WIDTH 149");
    EXPECT_EQ(lines[17], "CHARSET_REGISTRY \"ksc5601.1987\"");
    EXPECT_EQ(lines[18], f.encoding);
    EXPECT_EQ(lines[19], f.defaultChar);
    EXPECT_EQ(lines[23], "CHARS 9024");
    // The name says the same: the pixel size drawn, p, the mean width.
    EXPECT_NE(lines[1].find("-r-normal--16-"), std::string::npos);
    EXPECT_TRUE(lines[1].ends_with("-72-72-p-149-ksc5601.1987-" + std::to_string(f.index))) << lines[1];
    EXPECT_EQ(progress.maximum, 9024);
    EXPECT_EQ(progress.steps, 9024);

    // The fill cells carry the ideographic space's record under their own codes.
    auto recordOf = [&](const std::string& head) {
      const auto it =
          std::find_if(records.begin(), records.end(), [&](const BdfRecord& r) { return r.Name == head; });
      EXPECT_NE(it, records.end()) << head;
      BdfGlyph glyph = it == records.end() ? BdfGlyph{} : it->Glyph;
      glyph.Code = 0;  // all but its code
      return glyph;
    };
    // In the seven-bit form base is 0x21, so the names become char0x2120, char0x2121, char0x217F
    // and char0x4930; in the other they are char0xA1A0, char0xA1A1, char0xA1FF and char0xC9B0.
    const int base = 0xA1 - f.offset;
    char a0[16], a1[16], ff[16], c9[16];
    snprintf(a0, sizeof a0, "char0x%02X%02X", base, 0xA0 - f.offset);
    snprintf(a1, sizeof a1, "char0x%02X%02X", base, 0xA1 - f.offset);
    snprintf(ff, sizeof ff, "char0x%02X%02X", base, 0xFF - f.offset);
    snprintf(c9, sizeof c9, "char0x%02X%02X", 0xC9 - f.offset, 0xB0 - f.offset);
    EXPECT_EQ(recordOf(a0), recordOf(a1));
    EXPECT_EQ(recordOf(ff), recordOf(a1));
    EXPECT_EQ(recordOf(c9), recordOf(a1));

    const auto pcf =
        RunCommand("bdftopcf -o " + (dir / "h.pcf").string() + " " + Join("Mono12h.bdf").string());
    EXPECT_EQ(pcf.status, 0);
    EXPECT_EQ(pcf.output, "");
    ExpectGlyphsMatchSource(Join("Mono12h.bdf"), raster.CanvasFont, f.offset, true);
  }
}

TEST_F(FontWriterTest, UnwritableDirectoryRaisesIoErrorAndWritesNothing) {
  PrepareSize("DejaVu Sans", 12);
  // A plain file in the directory's place makes opening fail for any user, which permission bits
  // would not do for root.
  std::ofstream(dir / "plainfile") << "x";
  settings.Directory = (dir / "plainfile").string();  // not a directory
  try {
    writer().WriteLatinFont(9, 12);
    FAIL() << "no error";
  } catch (const IoError& e) {
    // The path in the error is the body's, so the body is the first file the writer opens.
    EXPECT_EQ(e.Path(), (dir / "plainfile" / "Mono9e_body.part").string());
    EXPECT_FALSE(e.Reason().empty());
  }
  EXPECT_TRUE(writer().BatchLines().empty());
  // A font that failed is still listed, so whoever walks Fonts() has to look at Finished before
  // using the paths.
  ASSERT_EQ(writer().Fonts().size(), 1u);
  EXPECT_EQ(writer().Fonts()[0].Body, "") << "nothing was created";
  EXPECT_FALSE(writer().Fonts()[0].Finished);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// A tail moved toward the end and toward the start, across the pieces it is moved in, keeps
// every byte; the next write goes after it.
TEST(TextFile, ATailMovedEitherWayKeepsEveryByte) {
  const std::string dir = testsupport::MakeTempDir("tarvik-shift").string();
  std::string tail;
  // Numbered lines make the tail differ along its length, so a piece lost, repeated or put in the
  // wrong place shows up in the comparison.
  for (int i = 0; tail.size() < (3u << 20) + 17; ++i) tail += "STARTCHAR " + std::to_string(i) + "\n";
  // The last shift equals the room before the tail, so the tail lands at offset 0 and the head is
  // empty. A larger negative shift would have no place to go.
  for (const int by : {5, -3, 0, 1 << 20, -(1 << 19)}) {
    SCOPED_TRACE(by);
    const std::string path = JoinPath(dir, "f.part");
    const size_t room = 1 << 19;
    {
      TextFileWriter file(path);
      file.Seek(room);
      file.Write(tail);
      file.ShiftTail(room, by);
      // A negative shift wraps when cast to size_t, and the addition wraps it back: 524288 with -3
      // gives 524285.
      const std::string head(room + static_cast<size_t>(by), 'H');
      // Filling in the head must not move the place of the next plain write, or ENDFONT would land
      // inside the tail.
      file.WriteAt(0, head);
      file.Write("ENDFONT\n");
      file.Close();
    }
    // Compares the length too: after a move toward the start, old bytes left beyond the new end
    // would fail here.
    EXPECT_EQ(testsupport::ReadFile(path),
              std::string(room + static_cast<size_t>(by), 'H') + tail + "ENDFONT\n");
  }
  std::filesystem::remove_all(dir);
}

TEST(TextFile, PathsJoinWithoutDoubledSeparators) {
  EXPECT_EQ(JoinPath("/home/me/fonts", "a.bdf"), "/home/me/fonts/a.bdf");
  EXPECT_EQ(JoinPath("/", "a.bdf"), "/a.bdf");
  // The separator after a bare drive matters: "C:Mono9e.bdf" would mean the drive's current
  // directory, not its root. BareFileName below therefore has to cut at the colon as well as at
  // either slash.
  EXPECT_EQ(JoinPath("C:", "Mono9e.bdf"), "C:\\Mono9e.bdf");
  EXPECT_EQ(JoinPath("C:\\fonts", "Mono9ebi.bdf"), "C:\\fonts\\Mono9ebi.bdf");
  EXPECT_EQ(BareFileName("C:\\fonts\\Mono9e.bdf"), "Mono9e.bdf");
  EXPECT_EQ(BareFileName("C:Mono9e.bdf"), "Mono9e.bdf");
  EXPECT_EQ(BareFileName("/tmp/x/Mono9e.bdf"), "Mono9e.bdf");
}
