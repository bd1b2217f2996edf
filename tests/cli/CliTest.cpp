// tarvik-cli end to end: the built program run as a user runs it, its fonts checked with
// bdftopcf.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "bdf/BdfFont.h"
#include "platform/FontMatcher.h"

namespace fs = std::filesystem;

namespace {

const std::string kCli = TARVIK_CLI_PATH;

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

using testsupport::Lines;
using testsupport::ReadFile;

struct Result {
  int status = -1;
  std::string out, err;
};

// A header value of the font as the program's BDF reader reads it, by its property's name
// (a string without its quotes), and the count of its CHARS line.
std::string Property(const std::string& bdf, const std::string& key) {
  const tarvik::BdfRecords font = tarvik::ParseBdfRecords(bdf, "font");
  const tarvik::BdfFont& h = font.Header;
  const std::map<std::string, std::string> values = {
      {"FONT", h.Name},
      {"FAMILY_NAME", h.Family},
      {"WEIGHT_NAME", h.Weight},
      {"SLANT", h.Slant},
      {"ADD_STYLE_NAME", h.AddStyle},
      {"SPACING", h.Spacing},
      {"CHARSET_REGISTRY", h.Registry},
      {"PIXEL_SIZE", std::to_string(h.PixelSize)},
      {"POINT_SIZE", std::to_string(h.PointSize)},
      {"RESOLUTION_X", std::to_string(h.ResolutionX)},
      {"RESOLUTION_Y", std::to_string(h.ResolutionY)},
      {"CHARS", std::to_string(font.Chars)},
  };
  const auto it = values.find(key);
  return it == values.end() ? "<none>" : it->second;
}

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testsupport::MakeTempDir("tarvik-cli-test");
    work = dir / "work";
    fs::create_directories(work);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs `program` (tarvik-cli by default) in the work directory.
  Result Run(const std::vector<std::string>& args, const std::string& program = kCli) {
    std::string command = "cd " + Quote(work.string()) + " && " + Quote(program);
    for (const std::string& a : args) command += " " + Quote(a);
    command += " >" + Quote((dir / "out").string()) + " 2>" + Quote((dir / "err").string()) + " </dev/null";
    Result r;
    const int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadFile(dir / "out");
    r.err = ReadFile(dir / "err");
    return r;
  }

  static std::vector<std::string> Listing(const fs::path& d) { return testsupport::Listing(d); }

  // bdftopcf reads the font without a word.
  void ExpectBdftopcfAccepts(const fs::path& font) {
    const std::string command = "bdftopcf -o " + Quote((dir / "check.pcf").string()) + " " +
                                Quote(font.string()) + " 2>" + Quote((dir / "pcf-err").string());
    EXPECT_EQ(std::system(command.c_str()), 0) << font;
    EXPECT_EQ(testsupport::BdftopcfComplaints(ReadFile(dir / "pcf-err")), "") << font;
  }

  // Checks the closing list against the files: each line names a finished font and the
  // XLFD name in its FONT line; returns the listed files in order.
  std::vector<fs::path> ExpectListedFonts(const Result& r) {
    std::vector<fs::path> files;
    for (const std::string& line : Lines(r.out)) {
      const size_t tab = line.find('\t');
      EXPECT_NE(tab, std::string::npos) << line;
      if (tab == std::string::npos) continue;
      const fs::path file = line.substr(0, tab);
      EXPECT_TRUE(file.is_absolute()) << line;
      const std::string bdf = ReadFile(file);
      EXPECT_EQ(Lines(bdf).at(1), "FONT " + line.substr(tab + 1));
      EXPECT_TRUE(bdf.ends_with("ENDFONT\n")) << file;
      files.push_back(file);
    }
    return files;
  }

  fs::path dir, work;
};

// The README's main job: no options, into a fresh folder.
TEST_F(CliTest, DefaultsWriteTheLatinFontsOfNineToNineteenPoints) {
  const Result r = Run({});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");  // no progress when standard error is not a terminal
  const std::vector<fs::path> files = ExpectListedFonts(r);
  ASSERT_EQ(files.size(), 11u);
  // Exactly the finished fonts: the bodies and the script are gone.
  std::vector<std::string> expected;
  for (int size = 9; size <= 19; ++size) expected.push_back("gulim" + std::to_string(size) + "e.bdf");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Listing(work), expected);

  // Each size with its pixel height at 96 dpi, in the listed order.
  const int heights[] = {12, 13, 15, 16, 17, 19, 20, 21, 23, 24, 25};
  for (int size = 9; size <= 19; ++size) {
    const fs::path& file = files[size - 9];
    EXPECT_EQ(file, work / ("gulim" + std::to_string(size) + "e.bdf"));
    const std::string bdf = ReadFile(file);
    EXPECT_EQ(Property(bdf, "PIXEL_SIZE"), std::to_string(heights[size - 9]));  // and so SIZE
    EXPECT_EQ(Property(bdf, "RESOLUTION_Y"), "72");
    EXPECT_EQ(Property(bdf, "POINT_SIZE"), std::to_string(size * 10));
    EXPECT_EQ(Property(bdf, "FAMILY_NAME"), "gulim");
    EXPECT_EQ(Property(bdf, "CHARS"), "96");
    ExpectBdftopcfAccepts(file);
  }
}

TEST_F(CliTest, HangulFontWithStyleAndGrCodes) {
  const Result r =
      Run({"--no-latin", "--hangul", "-s", "8", "-bi", "--encoding", "1", "-n", "Test", "-o", "out"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Listing(work / "out"), std::vector<std::string>{"Test8hbi.bdf"});
  const std::vector<fs::path> files = ExpectListedFonts(r);
  ASSERT_EQ(files.size(), 1u);
  const std::string bdf = ReadFile(files[0]);
  EXPECT_NE(Lines(bdf)[1].find("-MS Windows-Test-bold-i-normal--"), std::string::npos);
  EXPECT_TRUE(Lines(bdf)[1].ends_with("-ksc5601.1987-1"));
  EXPECT_EQ(Property(bdf, "CHARS"), "9024");
  EXPECT_EQ(Property(bdf, "WEIGHT_NAME"), "bold");
  EXPECT_EQ(Property(bdf, "SLANT"), "i");
  EXPECT_NE(bdf.find("STARTCHAR char0xA1A0\n"), std::string::npos);
  EXPECT_NE(bdf.find("STARTCHAR char0xFEFF\n"), std::string::npos);
  ExpectBdftopcfAccepts(files[0]);
}

TEST_F(CliTest, BothKindsPerSizeLatinFirstInGlCodes) {
  const Result r = Run({"--hangul", "-s", "8-9"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<fs::path> files = ExpectListedFonts(r);
  const std::vector<fs::path> expected = {work / "gulim8e.bdf", work / "gulim8h.bdf", work / "gulim9e.bdf",
                                          work / "gulim9h.bdf"};
  EXPECT_EQ(files, expected);
  EXPECT_EQ(Listing(work).size(), 4u);
  const std::string hangul = ReadFile(work / "gulim9h.bdf");
  EXPECT_TRUE(Lines(hangul)[1].ends_with("-ksc5601.1987-0"));
  EXPECT_NE(hangul.find("STARTCHAR char0x2120\n"), std::string::npos);
  for (const fs::path& f : files) ExpectBdftopcfAccepts(f);
}

// The Unicode font alone: every syllable, and glyphs the other kinds would draw the same.
TEST_F(CliTest, UnicodeFontAloneAndLimitedToAText) {
  const Result r = Run({"-f", "NanumGothicCoding", "-s", "12", "--no-latin", "--unicode"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<fs::path> files = ExpectListedFonts(r);
  ASSERT_EQ(files, std::vector<fs::path>{work / "NanumGothicCoding12u.bdf"});
  const std::string font = ReadFile(files[0]);
  for (int32_t code : {44032, 46624, 55203})  // 가, 똠 (not in KS X 1001), 힣
    EXPECT_NE(font.find("\nENCODING " + std::to_string(code) + "\n"), std::string::npos) << code;
  EXPECT_EQ(Property(font, "CHARSET_REGISTRY"), "iso10646");
  EXPECT_EQ(Property(font, "SPACING"), "c");  // the window's pitch test finds it fixed
  ExpectBdftopcfAccepts(files[0]);

  // --chars: its characters and the space, in code-point order; a line feed and a
  // character the face lacks (Thai) fall away.
  std::ofstream(dir / "chars.txt") << "똠방각하 ABC\n\u0E01B";
  const Result limited = Run({"-f", "NanumGothicCoding", "-s", "12", "--unicode", "--chars",
                              (dir / "chars.txt").string(), "-n", "Small", "-b"});
  ASSERT_EQ(limited.status, 0) << limited.err;
  EXPECT_EQ(ExpectListedFonts(limited),
            (std::vector<fs::path>{work / "Small12eb.bdf", work / "Small12ub.bdf"}));
  const std::string small = ReadFile(work / "Small12ub.bdf");
  std::vector<std::string> encodings;
  for (const tarvik::BdfGlyph& glyph : tarvik::ParseBdfFont(small, "Small12ub.bdf").Glyphs)
    encodings.push_back(std::to_string(glyph.Code));
  EXPECT_EQ(encodings,
            (std::vector<std::string>{"32", "65", "66", "67", "44033", "46624", "48169", "54616"}));
  EXPECT_EQ(Property(small, "CHARS"), "8");
  ExpectBdftopcfAccepts(work / "Small12ub.bdf");

  // The report on standard error: the glyphs each face gave, what was left out and why, by
  // Unicode block; with --quiet one line.
  EXPECT_NE(r.err.find("NanumGothicCoding12u.bdf: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(" drawn from the cell"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("left out, no design that fits its column ("), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("General Punctuation "), std::string::npos) << r.err;
  EXPECT_NE(limited.err.find("Small12ub.bdf: 8 glyphs (8 from \"NanumGothicCoding\")"), std::string::npos)
      << limited.err;
  EXPECT_NE(limited.err.find("left out, outside --chars ("), std::string::npos) << limited.err;
  fs::remove_all(work);
  fs::create_directories(work);
  const Result quiet = Run({"-f", "NanumGothicCoding", "-s", "12-13", "--no-latin", "--unicode", "-q"});
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(Lines(quiet.err).size(), 1u) << quiet.err;
  EXPECT_EQ(quiet.err.rfind("tarvik-cli: 2 Unicode fonts: ", 0), 0u) << quiet.err;

  // A text that is not UTF-8, or a directory: nothing is written. A name that is neither a
  // file nor a set is a usage error that lists the sets.
  std::ofstream(dir / "euc-kr.txt") << "\xB0\xA1";
  const std::pair<std::string, int> refusals[] = {{(dir / "euc-kr.txt").string(), 1},
                                                  {dir.string(), 1},
                                                  {(dir / "missing.txt").string(), 2},
                                                  {"hangul", 2}};
  for (const auto& [bad, status] : refusals) {
    fs::remove_all(work);
    fs::create_directories(work);
    const Result refused = Run({"--unicode", "--chars", "ascii", "--chars", bad});
    EXPECT_EQ(refused.status, status) << bad;
    EXPECT_NE(refused.err.find(bad), std::string::npos) << refused.err;
    if (status == 2) {
      EXPECT_NE(refused.err.find("hangul-ksx1001, hangul-all, jamo, ascii"), std::string::npos);
    }
    EXPECT_TRUE(Listing(work).empty());
  }
}

// The encodings of a BDF font, in the file's order.
std::vector<uint32_t> Encodings(const fs::path& font) {
  std::vector<uint32_t> codes;
  for (const tarvik::BdfGlyph& glyph : tarvik::ReadBdfFont(font.string()).Glyphs) codes.push_back(glyph.Code);
  return codes;
}

// The named sets: hangul-ksx1001 holds exactly the syllables iconv finds in KS X 1001
// (every GR pair of its rows 16 to 40 in EUC-KR), in Unicode order, and the space; sets
// and files given together make their union; a file named as a set is read as ./NAME.
TEST_F(CliTest, NamedCharacterSetsAndFilesMakeTheirUnion) {
  std::string pairs;
  for (int lead = 0xB0; lead <= 0xC8; ++lead)
    for (int trail = 0xA1; trail <= 0xFE; ++trail)
      pairs += {static_cast<char>(lead), static_cast<char>(trail)};
  std::ofstream(dir / "pairs.euc", std::ios::binary) << pairs;
  const auto utf32 =
      testsupport::RunCommand("iconv -f EUC-KR -t UTF-32LE " + Quote((dir / "pairs.euc").string()));
  ASSERT_EQ(utf32.status, 0);
  std::vector<uint32_t> expected = {0x20};
  for (size_t i = 0; i + 4 <= utf32.output.size(); i += 4) {
    uint32_t c = 0;
    for (int k = 3; k >= 0; --k)
      c = (c << 8) | static_cast<unsigned char>(utf32.output[i + static_cast<size_t>(k)]);
    expected.push_back(c);
  }
  std::sort(expected.begin() + 1, expected.end());
  ASSERT_EQ(expected.size(), 2351u);

  const Result ks =
      Run({"-f", "NanumGothicCoding", "-s", "12", "--no-latin", "--unicode", "--chars", "hangul-ksx1001"});
  ASSERT_EQ(ks.status, 0) << ks.err;
  EXPECT_EQ(Encodings(work / "NanumGothicCoding12u.bdf"), expected);

  // A set, a file and another set; the file named hangul-all in the working directory is
  // read only when written as ./hangul-all.
  std::ofstream(work / "hangul-all") << "똠A";
  const Result mixed = Run({"-f", "NanumGothicCoding", "-s", "12", "--no-latin", "--unicode", "-n", "Mix",
                            "--chars", "jamo", "--chars", "./hangul-all", "--chars", "ascii"});
  ASSERT_EQ(mixed.status, 0) << mixed.err;
  std::vector<uint32_t> union_;
  for (uint32_t c = 0x20; c <= 0x7E; ++c) union_.push_back(c);
  for (uint32_t c = 0x3131; c <= 0x318E; ++c) union_.push_back(c);
  union_.push_back(0xB620);  // 똠
  EXPECT_EQ(Encodings(work / "Mix12u.bdf"), union_);
  const Result all = Run({"-f", "NanumGothicCoding", "-s", "12", "--no-latin", "--unicode", "-n", "All",
                          "--chars", "hangul-all"});
  ASSERT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(Encodings(work / "All12u.bdf").size(), 11173u);
}

// The number of threads changes nothing a user sees: the same files, the same bytes, the
// same list in the same order.
TEST_F(CliTest, OneThreadAndManyWriteTheSameFonts) {
  std::map<std::string, std::string> first;
  std::string firstList;
  for (const std::string jobs : {"1", "4"}) {
    SCOPED_TRACE(jobs);
    const fs::path out = dir / ("jobs" + jobs);
    const Result r = Run({"-j", jobs, "-f", "NanumGothic", "--hangul", "--unicode", "-s", "9-10", "-b", "-q",
                          "-o", out.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<std::string, std::string> files;
    for (const std::string& name : Listing(out)) files[name] = testsupport::ReadFile(out / name);
    EXPECT_EQ(files.size(), 6u);
    std::string list = r.out;
    for (size_t at; (at = list.find(out.string())) != std::string::npos;) list.erase(at, out.string().size());
    if (jobs == "1") {
      first = files;
      firstList = list;
      continue;
    }
    EXPECT_TRUE(files == first) << "the fonts differ";
    EXPECT_EQ(list, firstList);
  }
}

// One small run per option: what it must change in the files.
TEST_F(CliTest, EachOptionReachesTheFonts) {
  const tarvik::FaceMatch dejavu = tarvik::MatchFace(tarvik::LogicalFont{"DejaVu Sans"});
  ASSERT_TRUE(dejavu.Found && dejavu.ExactFamily);
  struct Case {
    std::vector<std::string> args;
    std::string file;                          // under the work directory
    std::map<std::string, std::string> props;  // header values expected
  };
  const Case cases[] = {
      {{"-s", "8", "-b"}, "gulim8eb.bdf", {{"WEIGHT_NAME", "bold"}, {"SLANT", "r"}}},
      {{"-s", "8", "--italic"}, "gulim8ei.bdf", {{"WEIGHT_NAME", "medium"}, {"SLANT", "i"}}},
      {{"-s", "8", "--control-codes"}, "gulim8e.bdf", {{"CHARS", "128"}}},
      {{"-s", "8", "--name", "Foo2"}, "Foo28e.bdf", {{"FAMILY_NAME", "Foo2"}}},
      {{"--sizes=12", "--dpi", "72"}, "gulim12e.bdf", {{"PIXEL_SIZE", "12"}, {"POINT_SIZE", "120"}}},
      {{"--dpi", "120", "-s", "9"}, "gulim9e.bdf", {{"PIXEL_SIZE", "15"}}},
      // 14 pixels are 10.5 points, drawn at 11 points: 15 pixels.
      {{"-p", "14"}, "gulim11e.bdf", {{"PIXEL_SIZE", "15"}, {"POINT_SIZE", "110"}}},
      {{"--pixels", "16"}, "gulim12e.bdf", {{"PIXEL_SIZE", "16"}}},
      {{"-s", "8", "-f", "DejaVu Sans"}, "DejaVuSans8e.bdf", {{"FAMILY_NAME", "DejaVuSans"}}},
      {{"-s", "8", "-f", "dejavu sans"}, "DejaVuSans8e.bdf", {{"FAMILY_NAME", "DejaVuSans"}}},
      {{"-s", "8", "-f", dejavu.File}, "DejaVuSans8e.bdf", {{"FAMILY_NAME", "DejaVuSans"}}},
      {{"-s", "8", "--no-latin", "--latin", "-q"}, "gulim8e.bdf", {{"CHARS", "96"}}},
      {{"-s", "8", "-o", "a/b c"}, "a/b c/gulim8e.bdf", {{"CHARS", "96"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    fs::remove_all(work);
    fs::create_directories(work);
    const Result r = Run(c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<fs::path> files = ExpectListedFonts(r);
    ASSERT_EQ(files, std::vector<fs::path>{work / c.file});
    const std::string bdf = ReadFile(files[0]);
    for (const auto& [key, value] : c.props) EXPECT_EQ(Property(bdf, key), value) << key;
    ExpectBdftopcfAccepts(files[0]);
  }
}

// The window's Korean family names are installed names here: they stand for the
// Korean faces that are installed, and name the fonts in Latin letters.
TEST_F(CliTest, WindowsKoreanFamiliesAreAcceptedAndRomanised) {
  const std::pair<std::string, std::string> names[] = {
      {"굴림", "gulim"},  {"굴림체", "gulimche"},  {"돋움", "dotum"},   {"돋움체", "dotumche"},
      {"바탕", "batang"}, {"바탕체", "batangche"}, {"궁서", "gungseo"}, {"궁서체", "gungseoche"},
  };
  for (const auto& [korean, latin] : names) {
    const Result r = Run({"-f", korean, "-s", "8", "-q"});
    EXPECT_EQ(r.status, 0) << korean << ": " << r.err;
    EXPECT_TRUE(fs::exists(work / (latin + "8e.bdf"))) << korean;
  }
}

TEST_F(CliTest, RunningAgainReplacesTheFontsWithTheSameBytes) {
  ASSERT_EQ(Run({"-s", "8", "--hangul"}).status, 0);
  const std::string latin = ReadFile(work / "gulim8e.bdf");
  const std::string hangul = ReadFile(work / "gulim8h.bdf");
  ASSERT_EQ(Run({"-s", "8", "--hangul"}).status, 0);
  EXPECT_EQ(ReadFile(work / "gulim8e.bdf"), latin);  // not joined onto the old font
  EXPECT_EQ(ReadFile(work / "gulim8h.bdf"), hangul);
  EXPECT_EQ(Listing(work).size(), 2u);
}

TEST_F(CliTest, HelpAndVersionWriteNothing) {
  for (const std::string option : {"-h", "--help"}) {
    const Result r = Run({option});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("Usage: tarvik-cli [OPTIONS]\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("-p, --pixels MIN[-MAX]"), std::string::npos);
  }
  for (const std::string option : {"-V", "--version"}) {
    const Result r = Run({option});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("tarvik-cli ", 0), 0u) << r.out;
  }
  EXPECT_TRUE(Listing(work).empty());
}

TEST_F(CliTest, UsageErrorsExitTwoWithTheReasonAndWriteNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-s", "7"}, "point size 7 is outside 8 to 72"},
      {{"-s", "12-9"}, "reversed range 12-9"},
      {{"-p", "97"}, "pixel height 97 is outside 11 to 96"},
      {{"--encoding", "2"}, "--encoding takes 0 (GL form) or 1 (GR form)"},
      {{"--no-latin"}, "nothing to write"},
      {{"-n", ""}, "the family name is empty"},
      {{"-n", " gulim"}, "the family name must not start with a space"},
      {{"-n", "My Font"}, "\"My Font\" cannot be a family name"},
      {{"--unicode", "--ambiguous", "both"}, "--ambiguous takes narrow or wide, not 'both'"},
      {{"--unicode", "--box-drawing", "lines"}, "--box-drawing takes drawn or face, not 'lines'"},
      {{"--latin-face", "DejaVu Sans Mono"}, "--latin-face draws the Unicode cell font: it needs --unicode"},
      {{"--fallback-face", "DejaVu Sans"}, "--fallback-face draws the Unicode cell font: it needs --unicode"},
      // Found only once the face is known: its name holds nothing a family name may.
      {{"-f", "나눔고딕"}, "holds no ASCII letters or digits for a family name; give one with --name"},
  };
  for (const Case& c : cases) {
    const Result r = Run({c.args.begin(), c.args.end()});
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("tarvik-cli: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(Listing(work).empty());
  }
  // With --output, the directory is not even made.
  EXPECT_EQ(Run({"-o", "new", "-s", "99"}).status, 2);
  EXPECT_FALSE(fs::exists(work / "new"));
}

// A character above U+FFFF that --chars asks for goes into the BDF, and the report says that
// a PCF cannot hold it.
TEST_F(CliTest, ACharacterAboveTheBmpIsHeldAndTold) {
  std::ofstream(dir / "chars.txt") << "A\U0001D670";  // 𝙰, MATHEMATICAL MONOSPACE CAPITAL A
  const Result r = Run({"-f", "DejaVu Sans Mono", "-s", "12", "--no-latin", "--unicode", "--chars",
                        (dir / "chars.txt").string(), "-n", "Mono"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string font = ReadFile(work / "Mono12u.bdf");
  EXPECT_NE(font.find("\nENCODING 120432\n"), std::string::npos);
  EXPECT_NE(r.err.find("; 1 above U+FFFF, which a PCF cannot hold"), std::string::npos) << r.err;
}

// FILE:N opens face N of a collection; N past its last face is refused.
TEST_F(CliTest, AFaceOfACollectionByItsIndex) {
  const fs::path sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                 mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  if (!fs::exists(sans) || !fs::exists(mono)) GTEST_SKIP() << "DejaVu fonts are not installed";
  const fs::path ttc = dir / "two.ttc";
  testsupport::WriteCollection(ttc, {sans, mono});
  struct Case {
    std::string face, file;
  } cases[] = {{ttc.string(), "DejaVuSans8e.bdf"},
               {ttc.string() + ":0", "DejaVuSans8e.bdf"},
               {ttc.string() + ":1", "DejaVuSansMono8e.bdf"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    fs::remove_all(work);
    fs::create_directories(work);
    const Result r = Run({"-f", c.face, "-s", "8"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ExpectListedFonts(r), std::vector<fs::path>{work / c.file});
  }
  const Result past = Run({"-f", ttc.string() + ":2", "-s", "8"});
  EXPECT_EQ(past.status, 1);
  EXPECT_NE(past.err.find("cannot open the font file"), std::string::npos) << past.err;
  // The Latin face of a cell font likewise.
  fs::remove_all(work);
  fs::create_directories(work);
  const Result cell = Run({"-f", "NanumGothic", "--latin-face", ttc.string() + ":1", "--no-latin",
                           "--unicode", "-s", "9", "--chars", "ascii", "-n", "Cell"});
  ASSERT_EQ(cell.status, 0) << cell.err;
  EXPECT_NE(cell.err.find("from \"DejaVu Sans Mono\""), std::string::npos) << cell.err;
}

TEST_F(CliTest, FacesThatCannotBeUsedExitOne) {
  std::ofstream(dir / "notafont.ttf") << "plain text";
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  const Case cases[] = {
      // The family that would have been substituted is named.
      {{"-f", "No Such Face"}, "no installed face is named \"No Such Face\" (it would be replaced by \""},
      {{"-f", "/nonexistent/font.ttf"}, "cannot open the font file /nonexistent/font.ttf"},
      {{"-f", (dir / "notafont.ttf").string()}, "cannot open the font file"},
      {{"--unicode", "--latin-face", "No Such Face"},
       "no installed face is named \"No Such Face\" for the Latin face (it would be replaced by \""},
      {{"--unicode", "--latin-face", "/nonexistent/font.ttf"}, "cannot open the Latin face's font file"},
      {{"--unicode", "--latin-face", (dir / "notafont.ttf").string()}, "notafont.ttf"},
      {{"--unicode", "--fallback-face", "DejaVu Sans", "--fallback-face", "No Such Face"},
       "no installed face is named \"No Such Face\" for the fallback face (it would be replaced by \""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const Result r = Run({c.args.begin(), c.args.end()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(Listing(work).empty());
  }
  // A bare file name is a family name; the message shows how to name the file.
  fs::copy_file(dir / "notafont.ttf", work / "font.ttf");
  const Result r = Run({"-f", "font.ttf"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no installed face is named \"font.ttf\""), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("; for the file, write ./font.ttf"), std::string::npos) << r.err;
}

// The narrow and the wide cell font of a size lie side by side: their files and their XLFD
// names differ, and mkfontdir lists both.
TEST_F(CliTest, NarrowAndWideCellFontsLieSideBySide) {
  tarvik::LogicalFont face;
  face.Name = "NanumGothicCoding";
  if (!tarvik::MatchFace(face).ExactFamily) GTEST_SKIP() << "NanumGothicCoding is not installed";
  const std::vector<std::string> common{"-q", "-f",   "NanumGothicCoding", "--no-latin", "--unicode", "-s",
                                        "12", "--pcf"};
  const Result narrow = Run(common);
  ASSERT_EQ(narrow.status, 0) << narrow.err;
  std::vector<std::string> wideArgs = common;
  wideArgs.insert(wideArgs.end(), {"--ambiguous", "wide"});
  const Result wide = Run(wideArgs);
  ASSERT_EQ(wide.status, 0) << wide.err;
  const std::string narrowFont = ReadFile(work / "NanumGothicCoding12u.bdf");
  const std::string wideFont = ReadFile(work / "NanumGothicCoding12uw.bdf");
  EXPECT_EQ(Property(narrowFont, "ADD_STYLE_NAME"), "");
  EXPECT_EQ(Property(wideFont, "ADD_STYLE_NAME"), "wide");
  EXPECT_NE(Property(narrowFont, "FONT"), Property(wideFont, "FONT"));
  const std::string fontsDir = ReadFile(work / "fonts.dir");
  EXPECT_NE(fontsDir.find("-nanumgothiccoding-medium-r-normal--16-160-72-72-c-80-iso10646-1"),
            std::string::npos)
      << fontsDir;
  EXPECT_NE(fontsDir.find("-nanumgothiccoding-medium-r-normal-wide-16-160-72-72-c-80-iso10646-1"),
            std::string::npos)
      << fontsDir;
}

TEST_F(CliTest, UnwritableOutputDirectoryLeavesNoFont) {
  std::ofstream(work / "file.txt") << "x";
  const Result r = Run({"--hangul", "-s", "8", "-o", "file.txt/sub"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("file.txt/sub"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Listing(work), std::vector<std::string>{"file.txt"});
}

// A write that fails takes back every working file of the run. The fonts are renamed into
// place only once all are whole: a failed write leaves no font of the run, and a rename that
// fails (a directory where the font goes) leaves the fonts renamed before it, whole, and
// says so.
TEST_F(CliTest, FailureMidRunRemovesTheFilesOfTheRun) {
  struct Case {
    std::string blocker;
    std::vector<std::string> listing;
    std::string made;
  };
  for (const Case& c : {Case{"gulim8h_font.part", {"gulim8h_font.part"}, "no font was made"},
                        Case{"gulim8h.bdf", {"gulim8e.bdf", "gulim8h.bdf"}, "1 font was made before it"}}) {
    SCOPED_TRACE(c.blocker);
    fs::remove_all(work);
    fs::create_directories(work / c.blocker);
    const Result r = Run({"--hangul", "-s", "8"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write " + (work / c.blocker).string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.made), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Listing(work), c.listing);
    EXPECT_TRUE(fs::is_directory(work / c.blocker));
    if (fs::is_regular_file(work / "gulim8e.bdf")) {
      EXPECT_TRUE(ReadFile(work / "gulim8e.bdf").ends_with("ENDFONT\n"));
    }
  }
}

// Each font is written whole by the program itself: a copy of it alone in a directory
// makes its fonts, with no interpreter beside it and no script left.
TEST_F(CliTest, TheFontsNeedNoInterpreter) {
  const fs::path bin = dir / "bin";
  fs::create_directories(bin);
  fs::copy_file(kCli, bin / "tarvik-cli");
  const Result r = Run({"-s", "8-9", "--hangul"}, (bin / "tarvik-cli").string());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Listing(work),
            (std::vector<std::string>{"gulim8e.bdf", "gulim8h.bdf", "gulim9e.bdf", "gulim9h.bdf"}));
}

// fontconfig's configuration is read only for a named face: with none to be had, a font file
// still makes its fonts without a word from fontconfig, while a named face makes it speak.
TEST_F(CliTest, AFontFileNeedsNoFontconfigConfiguration) {
  const std::string noConfig = "FONTCONFIG_FILE=" + (dir / "missing.conf").string();
  Result r = Run(
      {noConfig, kCli, "-q", "-f", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "-s", "9", "--unicode"},
      "env");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("Fontconfig"), std::string::npos) << r.err;
  r = Run({noConfig, kCli, "-q", "-f", "DejaVu Sans", "-s", "9"}, "env");
  EXPECT_NE(r.err.find("Fontconfig"), std::string::npos) << r.err;
}

// On a terminal the progress line is drawn on standard error, unless --quiet.
TEST_F(CliTest, ProgressLineOnlyOnATerminal) {
  if (std::system("command -v script >/dev/null") != 0) GTEST_SKIP() << "no script(1) to fake a terminal";
  auto onTerminal = [&](const std::string& options) {
    const std::string command = "cd " + Quote(work.string()) + " && script -qec " +
                                Quote(Quote(kCli) + " -s 8 " + options + " >/dev/null") + " /dev/null";
    FILE* p = popen(command.c_str(), "r");
    std::string text;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
    EXPECT_EQ(pclose(p), 0);
    return text;
  };
  const std::string shown = onTerminal("");
  EXPECT_NE(shown.find("[1/1] gulim 8 pt Latin  96/96 glyphs"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\r\033[K"), std::string::npos);
  EXPECT_EQ(onTerminal("-q"), "");
  // Sizes written at once share the one line, which counts every file begun.
  const std::string sizes = onTerminal("-s 8-9 --hangul -j 2");
  EXPECT_NE(sizes.find("[4/4] gulim "), std::string::npos) << sizes;
  EXPECT_EQ(sizes.find('\n'), std::string::npos) << sizes;
}

}  // namespace
