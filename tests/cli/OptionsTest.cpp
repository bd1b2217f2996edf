/*
 * Pins the behaviour of ParseOptions, which turns a list of command-line arguments into either a
 * filled Options or an error text, and of the two helpers that deal with font family names. The
 * tests are table driven: each row is parsed on its own, so no state passes from one row to the
 * next. Accepted rows are judged by a predicate on the parsed options, rejected rows by a piece of
 * the expected message. The message texts are therefore part of what is tested, and rewording one
 * in the parser means changing its row here.
 */
#include <gtest/gtest.h>

#include <functional>

#include "cli/Options.h"

using namespace tarvik::cli;

namespace {

// Taking the vector by value lets a test pass a braced list directly. The list holds the arguments
// alone, without a program name in front: a lone "stray" must be reported as unexpected, not
// skipped.
ParseResult Parse(std::vector<std::string> args) { return ParseOptions(args); }

TEST(OptionsTest, DefaultsAreTheWindowsStartState) {
  const ParseResult r = Parse({});
  // Stops the test on failure, since the fields checked below mean little after a failed parse.
  ASSERT_TRUE(r.ok()) << r.Error;
  const Options& o = r.Parsed;
  EXPECT_EQ(o.Asked, Options::Action::Run);
  EXPECT_EQ(o.Face, "굴림");
  // Face has a value even when no option was given, so this flag is what separates the default
  // from a face named with -f.
  EXPECT_FALSE(o.FaceGiven);
  // Five flags share one expectation, so a failure shows that one of them is set but not which.
  EXPECT_FALSE(o.Bold || o.Italic || o.Hangul || o.ControlCodes || o.Quiet);
  EXPECT_TRUE(o.Latin);
  EXPECT_EQ(o.SizeMin, 9);
  EXPECT_EQ(o.SizeMax, 19);
  EXPECT_EQ(o.Encoding, 0);
  // An unset name differs from an empty one: without -n the optional stays empty, while -n with an
  // empty string is an error.
  EXPECT_FALSE(o.Name.has_value());
  EXPECT_EQ(o.OutputDir, ".");
  EXPECT_EQ(o.Dpi, 96);
  EXPECT_EQ(o.Hinting, tarvik::HintingMode::Font);
  EXPECT_EQ(o.Jobs, 0);  // one thread per core
}

TEST(OptionsTest, SpellingsOfEveryOption) {
  struct Case {
    // Must hold at least one argument, because the failure messages read args[0].
    std::vector<std::string> args;
    // Each lambda has its own type; std::function gives them a common one so they fit in one
    // array. A predicate checks just the fields it names, so a row says nothing about side effects
    // on others.
    std::function<bool(const Options&)> holds;
  };
  // Short options can be bundled, and one that takes a value uses the rest of its bundle or else
  // the next argument: -qj3 gives 3 jobs, -bs 14 gives size 14. Pixel heights become points as
  // pixels * 72 / dpi, rounded: at 96 dpi, 11 pixels are 8.25 and give 8, and 96 pixels give 72,
  // the two ends of the point range. The conversion has to wait until all arguments are read,
  // otherwise -p 20 followed by --dpi 72 would give 15 instead of 20.
  const Case cases[] = {
      {{"-f", "DejaVu Sans"}, [](const Options& o) { return o.Face == "DejaVu Sans" && o.FaceGiven; }},
      {{"--face=/x/y.ttf"}, [](const Options& o) { return o.Face == "/x/y.ttf"; }},
      {{"-b"}, [](const Options& o) { return o.Bold && !o.Italic; }},
      {{"--italic"}, [](const Options& o) { return o.Italic && !o.Bold; }},
      {{"-bi"}, [](const Options& o) { return o.Bold && o.Italic; }},
      {{"-s", "12"}, [](const Options& o) { return o.SizeMin == 12 && o.SizeMax == 12; }},
      {{"-s8-72"}, [](const Options& o) { return o.SizeMin == 8 && o.SizeMax == 72; }},
      {{"--sizes=10-11"}, [](const Options& o) { return o.SizeMin == 10 && o.SizeMax == 11; }},
      {{"-bs", "14"}, [](const Options& o) { return o.Bold && o.SizeMin == 14; }},
      {{"-s", "9", "-s", "10"}, [](const Options& o) { return o.SizeMin == 10; }},  // the last one counts
      // Heights pick the point size they round to: 14 px is 10.5 pt, so 11.
      {{"-p", "14-20"}, [](const Options& o) { return o.SizeMin == 11 && o.SizeMax == 15; }},
      {{"--pixels", "11-96"}, [](const Options& o) { return o.SizeMin == 8 && o.SizeMax == 72; }},
      {{"--dpi", "72", "-p", "20"}, [](const Options& o) { return o.SizeMin == 20 && o.Dpi == 72; }},
      {{"-p", "20", "--dpi", "72"}, [](const Options& o) { return o.SizeMin == 20; }},  // order-free
      // Pixel sizes are themselves the sizes, whatever they would round to; a point is a pixel.
      {{"--pixel-sizes", "9-30"},
       [](const Options& o) { return o.PixelSizes && o.SizeMin == 9 && o.SizeMax == 30 && o.Dpi == 72; }},
      {{"--pixel-sizes=14"},
       [](const Options& o) { return o.PixelSizes && o.SizeMin == 14 && o.SizeMax == 14; }},
      {{"--pixel-sizes", "6-96"}, [](const Options& o) { return o.SizeMin == 6 && o.SizeMax == 96; }},
      {{"-p", "14"}, [](const Options& o) { return !o.PixelSizes; }},
      {{"--jobs", "1"}, [](const Options& o) { return o.Jobs == 1; }},
      {{"-qj3"}, [](const Options& o) { return o.Quiet && o.Jobs == 3; }},
      {{"--no-latin", "--hangul"}, [](const Options& o) { return !o.Latin && o.Hangul; }},
      {{"--no-latin", "--latin"}, [](const Options& o) { return o.Latin && !o.Hangul; }},
      {{"--no-latin", "--unicode"}, [](const Options& o) { return !o.Latin && !o.Hangul && o.Unicode; }},
      {{"--unicode", "--chars", "t.txt"},
       [](const Options& o) { return o.Unicode && o.Chars == std::vector<std::string>{"t.txt"}; }},
      {{"--unicode", "--chars", "jamo", "--chars=t.txt", "--chars", "jamo"},
       [](const Options& o) {
         // Repeated --chars options add up, in command-line order and with duplicates kept, unlike
         // a repeated -s, where the later value replaces the earlier.
         return o.Chars == std::vector<std::string>{"jamo", "t.txt", "jamo"};
       }},
      {{"--ttf"}, [](const Options& o) { return o.Ttf && o.Unicode && o.Latin && !o.Otb; }},
      {{"--ttf", "--chars", "ascii"}, [](const Options& o) { return o.Ttf && o.Chars.size() == 1; }},
      {{"--unicode", "--latin-face", "DejaVu Sans Mono", "--ambiguous", "wide", "--box-drawing=face"},
       [](const Options& o) {
         return o.LatinFace == "DejaVu Sans Mono" && o.Ambiguous == tarvik::AmbiguousWidth::Wide &&
                o.BoxDrawing == tarvik::LineGlyphSource::Face;
       }},
      {{"--embedded-bitmaps", "ignore"}, [](const Options& o) { return !o.EmbeddedBitmaps; }},
      {{"--embedded-bitmaps=use"}, [](const Options& o) { return o.EmbeddedBitmaps; }},
      {{"--unicode", "--fallback-face", "DejaVu Sans", "--fallback-face=PowerlineSymbols"},
       [](const Options& o) {
         // Both spellings append to the same list, and the comparison also fixes the order of the
         // faces.
         return o.FallbackFaces == std::vector<std::string>{"DejaVu Sans", "PowerlineSymbols"};
       }},
      {{"--unicode", "--ambiguous=narrow", "--box-drawing", "drawn"},
       [](const Options& o) {
         // LatinFace stays unset unless its option is given, even when the other width and line
         // options are.
         return !o.LatinFace && o.Ambiguous == tarvik::AmbiguousWidth::Narrow &&
                o.BoxDrawing == tarvik::LineGlyphSource::Drawn;
       }},
      {{"--control-codes"}, [](const Options& o) { return o.ControlCodes; }},
      {{"--encoding", "1"}, [](const Options& o) { return o.Encoding == 1; }},
      {{"--encoding=0"}, [](const Options& o) { return o.Encoding == 0; }},
      {{"--hinting", "auto"}, [](const Options& o) { return o.Hinting == tarvik::HintingMode::Auto; }},
      {{"--hinting=none"}, [](const Options& o) { return o.Hinting == tarvik::HintingMode::None; }},
      {{"--hinting", "font"}, [](const Options& o) { return o.Hinting == tarvik::HintingMode::Font; }},
      {{"-n", "Foo9"}, [](const Options& o) { return o.Name == "Foo9"; }},
      {{"-o", "out dir"}, [](const Options& o) { return o.OutputDir == "out dir"; }},
      {{"-qo", "d"}, [](const Options& o) { return o.Quiet && o.OutputDir == "d"; }},
      {{"-q", "--"}, [](const Options& o) { return o.Quiet; }},
  };
  for (const Case& c : cases) {
    const ParseResult r = Parse(c.args);
    // A failed parse ends the whole test here, so later rows are not run until this one is mended.
    ASSERT_TRUE(r.ok()) << c.args[0] << ": " << r.Error;
    EXPECT_TRUE(c.holds(r.Parsed)) << c.args[0];
  }
}

TEST(OptionsTest, HelpAndVersionStopTheParse) {
  EXPECT_EQ(Parse({"-h"}).Parsed.Asked, Options::Action::Help);
  // The parse ends at --help, so the unknown option after it is never reported.
  EXPECT_EQ(Parse({"--help", "--bogus"}).Parsed.Asked, Options::Action::Help);
  EXPECT_EQ(Parse({"-V"}).Parsed.Asked, Options::Action::Version);
  // 99 lies above the limit of 72 points and would be an error in a normal run.
  EXPECT_EQ(Parse({"-s", "99", "--version"}).Error, "");  // a range is checked only for a run
  EXPECT_FALSE(Parse({"--bogus", "--help"}).ok());        // in order: the error comes first
}

TEST(OptionsTest, UsageErrorsSayWhy) {
  struct Case {
    std::vector<std::string> args;
    // Matched as a substring, so a row may give only the start of a message. It must not be empty,
    // as an empty text is found in every string.
    std::string reason;
  };
  // A missing value is reported under the long name even when the short option was typed: -s
  // yields "--sizes needs a value". After "--" a plain argument is still refused. The dpi rows
  // show both directions of the conversion: 72 points at 192 dpi are 72 * 192 / 72 = 192 pixels,
  // and 11 pixels at 480 dpi are 1.65, reported as 2 points.
  const Case cases[] = {
      {{"-x"}, "unknown option '-x'"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--bold=yes"}, "--bold takes no value"},
      {{"-s"}, "--sizes needs a value"},
      {{"--name"}, "--name needs a value"},
      {{"stray"}, "unexpected argument 'stray'"},
      {{"--", "stray"}, "unexpected argument 'stray'"},
      {{"-s", "7"}, "point size 7 is outside 8 to 72"},
      {{"-s", "9-73"}, "point size 73 is outside 8 to 72"},
      {{"-s", "12-9"}, "reversed range 12-9"},
      {{"-s", "abc"}, "--sizes takes MIN or MIN-MAX, not 'abc'"},
      {{"-s", "9-"}, "--sizes takes MIN or MIN-MAX"},
      {{"-s", "+9"}, "--sizes takes MIN or MIN-MAX"},
      {{"-s", "9-10-11"}, "--sizes takes MIN or MIN-MAX"},
      {{"-p", "10"}, "pixel height 10 is outside 11 to 96"},
      {{"-p", "20-12"}, "reversed range 20-12"},
      {{"-s", "9", "-p", "12"}, "--sizes and --pixels cannot be used together"},
      {{"--pixel-sizes", "5"}, "pixel size 5 is outside 6 to 96"},
      {{"--pixel-sizes", "30-9"}, "reversed range 30-9"},
      {{"--pixel-sizes", "9-97"}, "pixel size 97 is outside 6 to 96"},
      {{"-s", "9", "--pixel-sizes", "12"}, "--pixel-sizes and --sizes cannot be used together"},
      {{"--pixel-sizes", "12", "-p", "12"}, "--pixel-sizes and --pixels cannot be used together"},
      {{"--pixel-sizes", "12", "--dpi", "96"}, "--pixel-sizes draws each font at exactly its pixels per em"},
      {{"--encoding", "2"}, "--encoding takes 0 (GL form) or 1 (GR form), not '2'"},
      {{"--hinting", "Auto"}, "--hinting takes font, auto or none, not 'Auto'"},
      {{"--embedded-bitmaps", "off"}, "--embedded-bitmaps takes use or ignore, not 'off'"},
      {{"--hinting"}, "--hinting needs a value"},
      {{"--dpi", "0"}, "--dpi takes a resolution from 24 to 480"},
      {{"--dpi", "96x"}, "--dpi takes a resolution"},
      {{"--jobs", "0"}, "--jobs takes a number of threads from 1 to 256, not '0'"},
      {{"-j", "two"}, "--jobs takes a number of threads"},
      {{"--jobs"}, "--jobs needs a value"},
      // Point sizes reach up to the window's largest height, 96 pixels.
      {{"--dpi", "192", "-s", "9-72"}, "72 points at 192 dpi are 192 pixels; the largest height is 96"},
      {{"--dpi", "480", "-p", "11"}, "11 pixels at 480 dpi are 2 points, outside 8 to 72"},
      {{"--dpi", "24", "-p", "96"}, "96 pixels at 24 dpi are 288 points, outside 8 to 72"},
      {{"--no-latin"}, "nothing to write: --no-latin needs --hangul or --unicode"},
      {{"--chars", "t.txt"}, "--chars limits the Unicode font: it needs --unicode"},
      {{"--unicode", "--chars="}, "--chars needs a UTF-8 text file"},
      {{"-f", ""}, "--face needs a family name or a font file"},
      {{"-o", ""}, "--output needs a directory"},
      // The window's checks of the family name, in its order.
      {{"-n", ""}, "the family name is empty"},
      {{"-n", " Font"}, "the family name must not start with a space"},
      {{"-n", "My Font"}, "\"My Font\" cannot be a family name"},
      {{"-n", "font-1"}, "\"font-1\" cannot be a family name"},
      {{"-n", "굴림"}, "\"굴림\" cannot be a family name"},
  };
  for (const Case& c : cases) {
    const ParseResult r = Parse(c.args);
    // A command line that is wrongly accepted fails here too, because its error text does not
    // contain the reason. The second argument is printed as well, since many rows share the same
    // first one.
    EXPECT_NE(r.Error.find(c.reason), std::string::npos)
        << "args " << c.args[0] << (c.args.size() > 1 ? " " + c.args[1] : "") << " gave: " << r.Error;
  }
}

// A face that matches a known Korean name as a whole gets its romanised form; from any other,
// everything but ASCII letters and digits is dropped. So "Nanum-Gothic_2" loses its hyphen and
// underscore, and a purely Korean name outside the known ones ends up empty, which callers must
// expect.
TEST(OptionsTest, DefaultFamilyNameRomanisesThenKeepsLettersAndDigits) {
  const std::pair<std::string, std::string> cases[] = {
      {"굴림", "gulim"},
      {"굴림체", "gulimche"},
      {"돋움", "dotum"},
      {"돋움체", "dotumche"},
      {"바탕", "batang"},
      {"바탕체", "batangche"},
      {"궁서", "gungseo"},
      {"궁서체", "gungseoche"},
      {"DejaVu Sans", "DejaVuSans"},
      {"Baekmuk Gulim", "BaekmukGulim"},
      {"Nanum-Gothic_2", "NanumGothic2"},
      {"나눔고딕", ""},
      {"굴림 Pro", "Pro"},  // only the eight whole names are romanised
  };
  for (const auto& [face, family] : cases) EXPECT_EQ(DefaultFamilyName(face), family) << face;
  // One name from the romanised set and one Korean name outside it: being written in Hangul is not
  // enough to count.
  EXPECT_TRUE(IsWindowsKoreanFamily("궁서체"));
  EXPECT_FALSE(IsWindowsKoreanFamily("나눔고딕"));
}

}  // namespace
