// The one run driver: sizes at once and sizes in turn write the same files, names, order and
// script; a stop and a failure leave what they promise.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "TestSupport.h"
#include "bdf/BdfFont.h"
#include "platform/TextEngine.h"
#include "platform/TextFile.h"
#include "run/FaceChecks.h"
#include "run/GenerationRun.h"
#include "run/GlyphSample.h"
#include "run/TestHold.h"

using namespace tarvik;
namespace fs = std::filesystem;

namespace {

RunRequest Request(const fs::path& dir) {
  RunRequest r = testsupport::NanumRequest(dir, 9, 12);
  r.Latin = true;
  r.Hangul = true;
  r.Unicode = true;
  r.Font.Characters = U"가각ABC똠";
  return r;
}

// What a run leaves: every file's bytes, the fonts in order with their names, the script.
struct Outcome {
  std::map<std::string, std::string> files;
  std::vector<std::string> fonts;
  std::vector<std::string> script;
  std::vector<std::string> begun;    // what the sink heard: "file/total size kind"
  std::vector<std::string> written;  // the names the sink heard as the fonts ended, sorted
  std::vector<std::string> headers;  // the FONT lines of the headers, sorted
};

struct Recorder : ProgressSink {
  std::vector<std::string> begun;
  int32_t glyphs = 0;
  void FileBegun(int32_t file, int32_t total, int32_t size, FontKind kind) override {
    begun.push_back(std::to_string(file) + "/" + std::to_string(total) + " " + std::to_string(size) + " " +
                    std::to_string(static_cast<int>(kind)));
  }
  void GlyphWritten() override { ++glyphs; }
  std::vector<std::string> written;
  void FontWritten(const std::string& name) override { written.push_back(name); }
};

Outcome RunAndRead(RunRequest request) {
  Recorder sink;
  GenerationRun run(request, sink);
  run.WriteFonts();
  Outcome o;
  for (const std::string& name : testsupport::Listing(request.Font.Directory))
    o.files[name] = testsupport::ReadFile(fs::path(request.Font.Directory) / name);
  for (const FontFiles& font : run.Fonts())
    o.fonts.push_back(fs::path(font.Font).filename().string() + " " + font.Name);
  o.script = run.ScriptLines();
  o.begun = sink.begun;
  o.written = sink.written;
  std::sort(o.written.begin(), o.written.end());
  for (const FontFiles& font : run.Fonts())
    if (fs::exists(font.Header)) o.headers.push_back(ReadBdfFont(font.Header, false).Name);
  std::sort(o.headers.begin(), o.headers.end());
  return o;
}

class GenerationRunTest : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override { dir = testsupport::MakeTempDir("tarvik-run"); }
  void TearDown() override { fs::remove_all(dir); }
  NullProgress quiet_;
};

TEST_F(GenerationRunTest, SizesAtOnceAndInTurnWriteTheSameFontsInTheSameOrder) {
  struct Mode {
    const char* name;
    int threads;
    bool atOnce;
  } modes[] = {{"in turn, one thread", 1, false}, {"in turn, glyph workers", 3, false}, {"at once", 3, true}};
  std::vector<Outcome> outcomes;
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.name);
    const fs::path out = dir / std::to_string(outcomes.size());
    fs::create_directories(out);
    RunRequest r = Request(out);
    r.Threads = m.threads;
    r.SizesAtOnce = m.atOnce;
    outcomes.push_back(RunAndRead(r));
    EXPECT_EQ(outcomes.back().fonts.size(), 12u);
    EXPECT_EQ(outcomes.back().files.size(), 24u) << "two halves a font";
    // The sink hears each font's name as its header holds it, once the font is written.
    EXPECT_EQ(outcomes.back().written, outcomes.back().headers);
    EXPECT_EQ(outcomes.back().written.size(), 12u);
  }
  const Outcome& first = outcomes.front();
  EXPECT_EQ(first.fonts.front(), "Nanum9e.bdf -MS Windows-Nanum-medium-r-normal--12-90-72-72-p-67-iso8859-1");
  EXPECT_EQ(first.script.front(), "cd " + (dir / "0").string());
  EXPECT_EQ(first.script.back(), "del a.bat");
  EXPECT_EQ(first.begun.front(), "1/12 9 0");
  for (size_t i = 1; i < outcomes.size(); ++i) {
    SCOPED_TRACE(modes[i].name);
    EXPECT_EQ(outcomes[i].fonts, first.fonts);
    EXPECT_EQ(outcomes[i].files, first.files);
    std::vector<std::string> script = outcomes[i].script;
    script.front() = first.script.front();  // each wrote into a directory of its own
    EXPECT_EQ(script, first.script);
    EXPECT_EQ(outcomes[i].begun.size(), 12u) << "every file begun is heard once";
  }
}

// A stop keeps the finished fonts (they can still be joined) and takes away the halves of the
// one it cut short; a failure takes away everything it wrote.
TEST_F(GenerationRunTest, AStopKeepsFinishedFontsAndAFailureKeepsNothing) {
  struct StopAfter : ProgressSink {
    StopRequest& stop;
    int32_t left;
    StopAfter(StopRequest& s, int32_t n) : stop(s), left(n) {}
    void GlyphWritten() override {
      if (--left == 0) stop.Ask();
    }
  };
  for (const bool atOnce : {false, true}) {
    SCOPED_TRACE(atOnce);
    const fs::path out = dir / (atOnce ? "once" : "turn");
    fs::create_directories(out);
    RunRequest r = Request(out);
    r.Threads = atOnce ? 2 : 1;
    r.SizesAtOnce = atOnce;
    r.Unicode = false;
    StopRequest stop;
    StopAfter sink(stop, 96 + 100);  // into the first Hangul font
    GenerationRun run(r, sink, &stop);
    EXPECT_THROW(run.WriteFonts(), RunCancelled);
    ASSERT_FALSE(run.Fonts().empty());
    for (const FontFiles& font : run.Fonts()) {
      EXPECT_EQ(fs::exists(font.Body), font.Finished) << font.Body;
      EXPECT_EQ(fs::exists(font.Header), font.Finished) << font.Header;
    }
    EXPECT_FALSE(run.FinishedFonts().empty());
  }
  // A directory that is a file: the first font fails, nothing stays.
  RunRequest r = Request(dir / "plainfile");
  std::ofstream(dir / "plainfile") << "x";
  NullProgress sink;
  GenerationRun run(r, sink);
  EXPECT_THROW(run.WriteFonts(), IoError);
  EXPECT_EQ(testsupport::Listing(dir), std::vector<std::string>({"once", "plainfile", "turn"}));
}

// TARVIK_TEST_HOLD="N:PATH" keeps a run before its Nth font while PATH exists, the fonts before
// it finished: the hold lets the run go on when PATH goes, and a stop during it ends the run.
TEST_F(GenerationRunTest, ATestHoldKeepsTheRunBeforeItsNthFont) {
  const fs::path hold = dir / "hold";
  struct Holder : Recorder {
    fs::path hold;
    StopRequest* stop = nullptr;  // asked when held, else the hold's file is removed
    int32_t heldAfter = -1;       // the fonts begun when the hold was first heard
    bool heldFileMade = false;
    void Held() override {
      if (heldAfter >= 0) return;
      heldAfter = static_cast<int32_t>(begun.size());
      heldFileMade = fs::exists(hold.string() + ".held");
      if (stop)
        stop->Ask();
      else
        fs::remove(hold);
    }
  };
  setenv(kTestHoldVariable, ("3:" + hold.string()).c_str(), 1);
  for (const bool stopWhenHeld : {true, false}) {
    SCOPED_TRACE(stopWhenHeld);
    const fs::path out = dir / (stopWhenHeld ? "stop" : "release");
    fs::create_directories(out);
    std::ofstream(hold).close();
    RunRequest r = Request(out);
    r.Unicode = false;
    StopRequest stop;
    Holder sink;
    sink.hold = hold;
    sink.stop = stopWhenHeld ? &stop : nullptr;
    GenerationRun run(r, sink, &stop);
    if (stopWhenHeld) {
      EXPECT_THROW(run.WriteFonts(), RunCancelled);
      EXPECT_EQ(run.Fonts().size(), 2u);  // the third font was never begun
    } else {
      run.WriteFonts();
      EXPECT_EQ(run.Fonts().size(), 8u);
    }
    EXPECT_EQ(sink.heldAfter, 2);
    EXPECT_TRUE(sink.heldFileMade);
    EXPECT_EQ(run.FinishedFonts().size(), run.Fonts().size());
  }
  unsetenv(kTestHoldVariable);

  // Anything but "N:PATH" with N from 1 holds nothing.
  for (const char* value : {"", "3", ":x", "x:y", "0:x", "2:", "-1:x", "1234567:x"})
    EXPECT_FALSE(TestHold(value).Active()) << value;
  EXPECT_TRUE(TestHold("2:/some/file").Active());
}

// A pixel size is drawn at exactly that em, in every kind: the fonts are those of the same em
// asked for in points at 72 dpi, under names that say "px" (a cell font's point field is its
// em, its pixel field the cell's height).
TEST_F(GenerationRunTest, PixelSizesAreDrawnAtExactlyTheirEm) {
  for (const char* face : {"NanumGothic", "NanumGothicCoding"}) {
    SCOPED_TRACE(face);
    const fs::path px = dir / face / "px", pt = dir / face / "pt";
    fs::create_directories(px);
    fs::create_directories(pt);
    RunRequest pixels = Request(px);
    pixels.Face.Name = face;
    pixels.Font.FixedPitch = std::string(face) == "NanumGothicCoding";  // its Unicode font: a cell font
    pixels.Font.PixelSizes = true;
    pixels.SizeMin = 14;  // no point size reaches 14 or 18 pixels at 96 dpi
    pixels.SizeMax = 18;
    pixels.Dpi = 96;  // has no part in it
    RunRequest points = pixels;
    points.Font.Directory = pt.string();
    points.Font.PixelSizes = false;
    points.Dpi = 72;
    const Outcome a = RunAndRead(pixels), b = RunAndRead(points);
    ASSERT_EQ(a.files.size(), 30u);
    for (int size = 14; size <= 18; ++size) {
      for (const char kind : {'e', 'h', 'u'}) {
        const std::string stem = "Nanum" + std::to_string(size);
        for (const char* half : {"_body.part", "_head.part"}) {
          SCOPED_TRACE(stem + "px" + kind + half);
          ASSERT_EQ(a.files.count(stem + "px" + kind + half), 1u);
          const std::string& made = a.files.at(stem + "px" + kind + half);
          const std::string& reference = b.files.at(stem + kind + half);
          const bool cell = kind == 'u' && pixels.Font.FixedPitch, head = std::string(half) == "_head.part";
          // The cell font's header gives ten times the em as its POINT_SIZE, not its cell's height.
          if (!cell || !head) {
            EXPECT_TRUE(made == reference);
          }
          const std::string point = "\nPOINT_SIZE " + std::to_string(size * 10) + "\n";
          const std::string pixel = "\nPIXEL_SIZE " + std::to_string(size) + "\n";
          if (head) {
            EXPECT_NE(made.find(cell ? point : pixel), std::string::npos);
          }
        }
      }
    }
    EXPECT_EQ(a.fonts.front(), "Nanum14pxe.bdf " + b.fonts.front().substr(b.fonts.front().find(' ') + 1));
  }
}

// Fonts written whole are the halves joined, byte for byte, under the finished names alone;
// a stop before the last font is whole leaves an earlier font of the same name as it was and
// no working file.
TEST_F(GenerationRunTest, WholeFontsAreTheJoinedHalvesAndAStopLeavesEarlierFontsAsTheyWere) {
  const fs::path halvesDir = dir / "halves";
  fs::create_directories(halvesDir);
  RunRequest halves = Request(halvesDir);
  halves.Threads = 3;
  const Outcome joined = RunAndRead(halves);
  for (const bool atOnce : {false, true}) {
    SCOPED_TRACE(atOnce);
    const fs::path out = dir / (atOnce ? "once" : "turn");
    fs::create_directories(out);
    RunRequest r = Request(out);
    r.Threads = 3;
    r.SizesAtOnce = atOnce;
    r.WholeFonts = true;
    const Outcome whole = RunAndRead(r);
    EXPECT_EQ(whole.fonts, joined.fonts);
    ASSERT_EQ(whole.files.size(), 12u) << "the fonts alone";
    for (const auto& [name, bytes] : whole.files) {
      const std::string stem = name.substr(0, name.size() - 4);
      EXPECT_EQ(bytes, joined.files.at(stem + "_head.part") + joined.files.at(stem + "_body.part")) << name;
    }
    // Streamed into its file a piece at a time, the header's room foreseen from the first
    // glyphs (a header that then grows or shrinks moves the body), a font is the same.
    for (const size_t piece : {size_t{1}, size_t{700}, size_t{20000}}) {
      SCOPED_TRACE(piece);
      StreamWholeFontsInPiecesForTest(piece);
      const fs::path streamedDir = dir / (out.filename().string() + "-piece" + std::to_string(piece));
      fs::create_directories(streamedDir);
      RunRequest streamed = r;
      streamed.Font.Directory = streamedDir.string();
      const Outcome pieces = RunAndRead(streamed);
      StreamWholeFontsInPiecesForTest(0);
      EXPECT_EQ(pieces.files, whole.files);
    }

    // Asks for a stop as the last font begins: the others are begun or whole by then, and
    // none is renamed into place before the last is whole.
    struct StopAfter : ProgressSink {
      StopRequest& stop;
      int32_t left;
      StopAfter(StopRequest& s, int32_t n) : stop(s), left(n) {}
      void FileBegun(int32_t, int32_t, int32_t, FontKind) override {
        if (--left == 0) stop.Ask();
      }
    };
    const auto earlier = whole.files;
    r.Font.Encoding = HangulEncoding::GR;  // fonts that differ from the earlier ones
    StopRequest stop;
    StopAfter sink(stop, static_cast<int32_t>(earlier.size()));
    GenerationRun run(r, sink, &stop);
    EXPECT_THROW(run.WriteFonts(), RunCancelled);
    EXPECT_TRUE(run.FinishedFonts().empty());
    std::map<std::string, std::string> now;
    for (const std::string& name : testsupport::Listing(out)) now[name] = testsupport::ReadFile(out / name);
    EXPECT_EQ(now, earlier);
  }
}

// A cell font streamed into its file a piece at a time is the cell font written at once.
TEST_F(GenerationRunTest, ACellFontStreamedInPiecesIsTheSame) {
  std::map<std::string, std::string> once;
  for (const size_t piece : {size_t{0}, size_t{1}, size_t{300}}) {
    SCOPED_TRACE(piece);
    const fs::path out = dir / std::to_string(piece);
    fs::create_directories(out);
    RunRequest r = Request(out);
    r.Face.Name = "NanumGothicCoding";  // fixed pitch: its Unicode font is a cell font
    r.Latin = r.Hangul = false;
    r.SizeMin = r.SizeMax = 12;
    r.Font.Characters = U"가각ABC똠─│┌┐";
    r.Threads = 2;
    r.WholeFonts = true;
    StreamWholeFontsInPiecesForTest(piece);
    const Outcome o = RunAndRead(r);
    StreamWholeFontsInPiecesForTest(0);
    ASSERT_EQ(o.files.size(), 1u);
    if (piece == 0)
      once = o.files;
    else
      EXPECT_EQ(o.files, once);
  }
}

// Fonts drawn in memory are the fonts a run writes, glyph for glyph, each handed on once, and
// no file is made; the sample the window shows is taken from them, with the record of its
// character as the written font holds it.
TEST_F(GenerationRunTest, FontsDrawnInMemoryAreTheWrittenFontsAndMakeNoFile) {
  RunRequest r = Request(dir);
  r.SizeMin = 11;
  r.WholeFonts = true;
  r.Threads = 2;
  GenerationRun written(r, quiet_);
  written.WriteFonts();
  const std::vector<std::string> files = testsupport::Listing(dir);
  ASSERT_EQ(files.size(), 6u);

  for (const bool atOnce : {false, true}) {
    SCOPED_TRACE(atOnce);
    RunRequest m = r;
    m.SizesAtOnce = atOnce;
    m.Font.Directory = (dir / "none").string();  // never made
    GenerationRun memory(m, quiet_);
    std::mutex mutex;
    std::map<std::string, BdfFont> fonts;
    memory.SetFontSink([&](const BdfFont& font, const FontFiles& f) {
      const std::lock_guard<std::mutex> lock(mutex);
      EXPECT_TRUE(fonts.emplace(fs::path(f.Font).filename().string(), font).second) << "once";
    });
    memory.WriteToMemory(true);
    memory.WriteFonts();
    EXPECT_FALSE(fs::exists(dir / "none"));
    EXPECT_EQ(testsupport::Listing(dir), files);
    ASSERT_EQ(fonts.size(), files.size());
    for (const std::string& name : files) {
      SCOPED_TRACE(name);
      const BdfFont file = ReadBdfFont((dir / name).string());
      const BdfFont& drawn = fonts.at(name);
      EXPECT_EQ(std::tie(drawn.Name, drawn.PixelSize, drawn.Ascent, drawn.Descent),
                std::tie(file.Name, file.PixelSize, file.Ascent, file.Descent));
      ASSERT_EQ(drawn.Glyphs.size(), file.Glyphs.size());
      for (size_t i = 0; i < file.Glyphs.size(); ++i) {
        const BdfGlyph &a = drawn.Glyphs[i], &b = file.Glyphs[i];
        ASSERT_EQ(std::tie(a.Code, a.Advance, a.Width, a.Height, a.XOff, a.YOff, a.Rows),
                  std::tie(b.Code, b.Advance, b.Width, b.Height, b.XOff, b.YOff, b.Rows))
            << static_cast<uint32_t>(b.Code);
      }
    }
  }

  // The window's sample of one character at 12 points: its glyph and its record as written.
  const std::string unicode = testsupport::ReadFile(dir / "Nanum12u.bdf");
  const GlyphSample sample = SampleGlyphs(r, 12, U"똠");
  const SampleGlyph* glyph = sample.Find(U'똠');
  ASSERT_TRUE(glyph);
  EXPECT_NE(unicode.find(glyph->Record + "\n"), std::string::npos) << glyph->Record;
  EXPECT_EQ(glyph->Record.rfind("STARTCHAR ", 0), 0u);
  EXPECT_NE(glyph->Record.find("\nSWIDTH " + std::to_string(glyph->SWidth) + " 0\n"), std::string::npos);
  // A letter's record too: its name is in the font's own short form.
  const GlyphSample letter = SampleGlyphs(r, 12, U"A");
  ASSERT_TRUE(letter.Find(U'A'));
  EXPECT_NE(unicode.find("\n" + letter.Find(U'A')->Record + "\n"), std::string::npos)
      << letter.Find(U'A')->Record;
  const BdfFont file = ReadBdfFont((dir / "Nanum12u.bdf").string());
  EXPECT_EQ(std::tie(sample.Ascent, sample.Descent), std::tie(file.Ascent, file.Descent));
  for (const BdfGlyph& g : file.Glyphs) {
    if (g.Code != U'똠') continue;
    EXPECT_EQ(std::tie(glyph->DWidth, glyph->Width, glyph->Height, glyph->XOff, glyph->YOff),
              std::tie(g.Advance, g.Width, g.Height, g.XOff, g.YOff));
    for (int32_t y = 0; y < g.Height; ++y)
      for (int32_t x = 0; x < g.Width; ++x) ASSERT_EQ(glyph->Ink(x, y), g.Ink(x, y)) << x << "," << y;
  }
  EXPECT_EQ(testsupport::Listing(dir), files) << "the sample writes nothing";
}

TEST(RunRequest, FaultsInTheOrderTheyAreChecked) {
  struct Case {
    const char* what;
    void (*change)(RunRequest&);
    RequestFault fault;
  } cases[] = {
      {"good", [](RunRequest&) {}, RequestFault::None},
      {"no kind", [](RunRequest& r) { r.Latin = r.Hangul = r.Unicode = false; }, RequestFault::NoKind},
      {"no name", [](RunRequest& r) { r.Font.Family.clear(); }, RequestFault::FamilyEmpty},
      {"blank first", [](RunRequest& r) { r.Font.Family = " a"; }, RequestFault::FamilyLeadingSpace},
      {"Korean name", [](RunRequest& r) { r.Font.Family = "나눔"; }, RequestFault::FamilyBadCharacter},
      {"dot", [](RunRequest& r) { r.Font.Family = "a.b"; }, RequestFault::FamilyBadCharacter},
      {"too small", [](RunRequest& r) { r.SizeMin = 7; }, RequestFault::SizeRange},
      {"too large", [](RunRequest& r) { r.SizeMax = 73; }, RequestFault::SizeRange},
      {"upside down", [](RunRequest& r) { r.SizeMin = 12, r.SizeMax = 11; }, RequestFault::SizeRange},
      {"pixel sizes", [](RunRequest& r) { r.Font.PixelSizes = true, r.SizeMin = 6, r.SizeMax = 96; },
       RequestFault::None},
      {"pixel size too small", [](RunRequest& r) { r.Font.PixelSizes = true, r.SizeMin = 5; },
       RequestFault::PixelSizeRange},
      {"pixel size too large", [](RunRequest& r) { r.Font.PixelSizes = true, r.SizeMax = 97; },
       RequestFault::PixelSizeRange},
      {"line break", [](RunRequest& r) { r.Font.Directory = "/tmp/a\ndel x"; },
       RequestFault::DirectoryControlCharacter},
      {"no threads", [](RunRequest& r) { r.Threads = 0; }, RequestFault::Threads},
      {"kind before name",
       [](RunRequest& r) {
         r.Latin = r.Hangul = r.Unicode = false;
         r.Font.Family.clear();
       },
       RequestFault::NoKind},
  };
  for (const Case& c : cases) {
    RunRequest r = Request("/tmp");
    c.change(r);
    EXPECT_EQ(CheckRequest(r), c.fault) << c.what;
    EXPECT_EQ(RequestFaultText(c.fault).empty(), c.fault == RequestFault::None) << c.what;
  }
}

}  // namespace

namespace {

// A kind whose table the face lacks most of is found before the run: DejaVu Sans has none of
// the 2,350 KS X 1001 syllables; the Korean faces have them all, and every face has ASCII.
TEST(CoverageTest, AFaceWithoutMostOfAKindsCharactersIsFound) {
  const auto lacking = [](const char* family, uint8_t charset) {
    LogicalFont font;
    font.Name = family;
    font.Height = -16;
    font.CharSet = charset;
    return CheckCoverage(*Realize(font), /*latin=*/true, /*hangul=*/true);
  };
  const std::vector<KindShortfall> dejavu = lacking("DejaVu Sans", kAnsiCharset);
  ASSERT_EQ(dejavu.size(), 1u);
  EXPECT_EQ(dejavu[0].Type, KindShortfall::Kind::Hangul);
  EXPECT_EQ(dejavu[0].Present, 0);
  EXPECT_EQ(dejavu[0].Total, 2350);
  EXPECT_TRUE(lacking("Baekmuk Gulim", kHangeulCharset).empty());
  EXPECT_TRUE(lacking("NanumGothic", kHangeulCharset).empty());
}

}  // namespace
