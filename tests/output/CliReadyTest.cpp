// tarvik-cli's ready fonts end to end: --pcf opened by a private Xvfb through fonts.dir
// alone, --install and --uninstall in a scratch home, a failing tool, and the options.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <signal.h>

#include <algorithm>

#include "OutputSupport.h"
#include "cli/Options.h"
#include "run/Install.h"
#include "run/ReadyFonts.h"

namespace outputtest {
namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), ::tolower);
  return s;
}

class CliReadyTest : public ScratchTest {
 protected:
  // The environment of a user whose home is the scratch one, with a fontconfig that sees
  // only that user's fonts and DejaVu, and rejects bitmap fonts unless a rule accepts them.
  std::string ScratchHome() {
    WriteFontconfigFile(dir / "fonts.conf", {"/usr/share/fonts/truetype/dejavu"});
    return "env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME=" + Quote((dir / "home").string()) +
           " XDG_CACHE_HOME=" + Quote((dir / "cache").string()) +
           " XDG_DATA_DIRS=" + Quote((dir / "none").string()) +
           " FONTCONFIG_FILE=" + Quote((dir / "fonts.conf").string());
  }
};

TEST_F(CliReadyTest, PcfFontsOpenInAPrivateXServerThroughTheirFontsDirAlone) {
  const fs::path out = dir / "out";
  const auto r =
      Cli({"-f", "DejaVu Sans", "-n", "Tvkpcf", "-s", "9-10", "--hangul", "--pcf", "-o", out.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  const std::vector<std::string> fonts = {"Tvkpcf9e.bdf", "Tvkpcf9h.bdf", "Tvkpcf10e.bdf", "Tvkpcf10h.bdf"};
  for (const std::string& bdf : fonts) {
    const std::string pcf = (out / bdf).replace_extension(".pcf.gz").string();
    EXPECT_NE(r.output.find(pcf + "\tPCF\n"), std::string::npos) << r.output;
  }
  EXPECT_NE(r.output.find((out / "fonts.dir").string() + "\tfonts.dir\n"), std::string::npos);
  EXPECT_EQ(Lines(ReadFile(out / "fonts.dir"))[0], "4") << "the BDF files are not listed";

  const auto x = testsupport::RunCommand(Quote(TARVIK_PCF_IN_XVFB) + " " + Quote(out.string()));
  ASSERT_EQ(x.status, 0) << x.output;
  for (const std::string& bdf : fonts) {
    const std::string name = Lower(BdfHeader(out / bdf).Name);
    const size_t at = x.output.find("name:  " + name + "\n");
    ASSERT_NE(at, std::string::npos) << name << "\n" << x.output;
    const std::string report = x.output.substr(at, x.output.find("name:", at + 1) - at);
    EXPECT_NE(report.find("all chars exist:\tyes"), std::string::npos) << report;
    EXPECT_NE(report.find("ascent:\t\t" + std::to_string(BdfHeader(out / bdf).Ascent) + "\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("descent:\t\t" + std::to_string(BdfHeader(out / bdf).Descent) + "\n"),
              std::string::npos)
        << report;
    // The Hangul font holds all 94 rows of 94 characters.
    if (bdf.find('h') != std::string::npos) {
      EXPECT_NE(report.find("rows:\t\t\t0x21 thru 0x7e"), std::string::npos) << report;
    }
  }
}

// The OTB of a run: one file with every size, found by fontconfig only through the rule, and
// drawn by Pango at every size with every glyph exactly as the Unicode BDF fonts say, on
// one baseline, each glyph's pen where the DWIDTHs before it put it.
TEST_F(CliReadyTest, OtbHoldsEverySizeAndPangoDrawsHangulAsTheBdfSays) {
  const fs::path out = dir / "out";
  const auto r = Cli(
      {"-f", "NanumGothicCoding", "-n", "Tvkotb", "-s", "12-13", "--no-latin", "--otb", "-o", out.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find((out / "Tvkotb.otb").string() + "\tOpenType bitmap\n"), std::string::npos)
      << r.output;
  const std::vector<std::string> unicode = {"Tvkotb12u.bdf", "Tvkotb13u.bdf"};

  // fontconfig sees only this directory, and rejects bitmap fonts without the rule.
  fs::create_directories(dir / "otb");
  fs::rename(out / "Tvkotb.otb", dir / "otb/Tvkotb.otb");
  WriteFontconfigFile(dir / "fonts.conf", {dir / "otb"});
  const std::string env = "XDG_CONFIG_HOME=" + Quote((dir / "config").string()) +
                          " XDG_CACHE_HOME=" + Quote((dir / "cache").string()) +
                          " XDG_DATA_HOME=" + Quote((dir / "data").string()) +
                          " XDG_DATA_DIRS=" + Quote((dir / "none").string()) +
                          " FONTCONFIG_FILE=" + Quote((dir / "fonts.conf").string());
  // The family is the installation's, "Tarvik NAME": never the outline face's.
  const std::string list = env + " fc-list -f '%{family}|%{pixelsize}|%{file}\\n' 'Tarvik Tvkotb'";
  EXPECT_EQ(testsupport::RunCommand(list).output, "");
  fs::create_directories(dir / "config/fontconfig/conf.d");
  std::ofstream(dir / "config/fontconfig/conf.d/75-accept-Tvkotb.conf")
      << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>"
         "<selectfont><acceptfont><pattern><patelt name=\"family\"><string>Tarvik "
         "Tvkotb</string></patelt></pattern>"
         "</acceptfont></selectfont></fontconfig>\n";
  std::string sizes;
  for (const std::string& bdf : unicode)
    sizes += (sizes.empty() ? "" : ",") + std::to_string(BdfHeader(out / bdf).PixelSize);
  EXPECT_EQ(testsupport::RunCommand(list).output,
            "Tarvik Tvkotb|" + sizes + "|" + (dir / "otb/Tvkotb.otb").string() + "\n");

  const std::string utf8 = "한글 ABC 똠";
  const std::u32string text = U"한글 ABC 똠";
  for (const std::string& bdf : unicode) {
    const fs::path png = dir / (bdf + ".png");
    const auto drawn = testsupport::RunCommand(
        env + " pango-view -q --antialias=none --margin=8 --font=" +
        Quote("Tarvik Tvkotb " + std::to_string(BdfHeader(out / bdf).PixelSize) + "px") +
        " --text=" + Quote(utf8) + " -o " + Quote(png.string()));
    ASSERT_EQ(drawn.status, 0) << drawn.output;
    const Picture picture = ReadPngInk(png);
    const std::map<uint32_t, BdfGlyph> glyphs = ReadBdfGlyphs(out / bdf);
    std::vector<int> advances;
    EXPECT_EQ(MatchGlyphsInOrder(picture, glyphs, text, advances), "") << bdf << "\n"
                                                                       << Show(CropToInk(picture));
    // From one inked glyph to the next, the pen moves by the DWIDTHs between them (a
    // space's included).
    std::vector<int> dwidths;
    int sum = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const BdfGlyph& g = glyphs.at(static_cast<uint32_t>(text[i]));
      if (i > 0 && !InkOf(g).ink.empty()) {
        dwidths.push_back(sum);
        sum = 0;
      }
      sum += g.Advance;
    }
    EXPECT_EQ(advances, dwidths) << bdf;
  }
}

// The wide cell font (NAMEsizeuw.bdf) is installed beside the narrow one, as a family of its own.
TEST_F(CliReadyTest, TheWideCellFontInstallsAsAFamilyOfItsOwn) {
  const std::string env = ScratchHome();
  const fs::path target = dir / "home/.local/share/fonts/tarvik/Tvkwide";
  for (const char* ambiguous : {"narrow", "wide"}) {
    const auto r = Cli({"-f", "DejaVu Sans Mono", "-n", "Tvkwide", "-s", "10", "--ambiguous", ambiguous,
                        "--install", "-o", (dir / "out").string()},
                       env);
    ASSERT_EQ(r.status, 0) << r.output;
  }
  EXPECT_TRUE(fs::exists(target / "Tvkwide10u.otb"));
  EXPECT_TRUE(fs::exists(target / "Tvkwide10uw.otb"));
  EXPECT_TRUE(fs::exists(target / "Tvkwide10uw.ttf"));
  EXPECT_EQ(testsupport::RunCommand(env + " fc-list -f '%{family}|%{file}\\n' 'Tarvik Tvkwide Wide'").output,
            "Tarvik Tvkwide Wide|" + (target / "Tvkwide10uw.otb").string() + "\n");
  EXPECT_EQ(Lines(testsupport::RunCommand(env + " fc-list 'Tarvik Tvkwide'").output).size(), 1u);
  const auto bad = Cli({"--uninstall", "Tvkwide", "--style", "heavy"}, env);
  EXPECT_EQ(bad.status, 2) << bad.output;
  EXPECT_EQ(Cli({"-f", "DejaVu Sans", "--style", "bold"}, env).status, 2);
  EXPECT_EQ(Cli({"--uninstall", "Tvkwide", "--style", "regular"}, env).status, 0);
  EXPECT_FALSE(fs::exists(target));
}

TEST_F(CliReadyTest, InstallThenUninstallInAScratchHome) {
  const std::string env = ScratchHome();
  const fs::path target = dir / "home/.local/share/fonts/tarvik/Tvkcli";
  const fs::path x11 = dir / "home/.local/share/tarvik/x11-fonts/Tvkcli";  // where fontconfig does not look
  const auto r =
      Cli({"-f", "DejaVu Sans", "-n", "Tvkcli", "-s", "10", "--install", "-o", (dir / "out").string()}, env);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("Installed into " + target.string()), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("xset +fp " + x11.string() + "; xset fp rehash\n"), std::string::npos) << r.output;
  EXPECT_TRUE(fs::exists(x11 / "Tvkcli10e.pcf.gz"));
  EXPECT_TRUE(fs::exists(x11 / "fonts.dir"));
  EXPECT_TRUE(fs::exists(dir / "home/.config/fontconfig/conf.d/75-tarvik-Tvkcli.conf"));
  // --install writes the Unicode font too: its PCF and the OTB made of it are installed, and
  // fontconfig sees the OTB alone, under the installed family. The output directory holds
  // the BDF fonts only.
  EXPECT_TRUE(fs::exists(target / "Tvkcli10u.otb"));
  EXPECT_EQ(testsupport::RunCommand(env + " fc-list -f '%{family}|%{file}\\n' 'Tarvik Tvkcli'").output,
            "Tarvik Tvkcli|" + (target / "Tvkcli10u.otb").string() + "\n");
  EXPECT_EQ(testsupport::RunCommand(env + " fc-list Tvkcli").output, "");
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir / "out")) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  EXPECT_EQ(out, (std::vector<std::string>{"Tvkcli10e.bdf", "Tvkcli10u.bdf"}));

  const auto u = Cli({"--uninstall", "Tvkcli"}, env);
  EXPECT_EQ(u.status, 0) << u.output;
  EXPECT_NE(u.output.find("xset -fp " + x11.string()), std::string::npos) << u.output;
  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(fs::exists(dir / "home/.local/share/tarvik"));
  EXPECT_FALSE(fs::exists(target.parent_path()));
  EXPECT_FALSE(fs::exists(dir / "home/.config/fontconfig/conf.d/75-tarvik-Tvkcli.conf"));
  EXPECT_EQ(testsupport::RunCommand(env + " fc-list 'Tarvik Tvkcli'").output, "");

  const auto again = Cli({"--uninstall", "Tvkcli"}, env);
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.output.find("nothing is installed for \"Tvkcli\""), std::string::npos) << again.output;
}

// A tool that fails is a working failure that names it and what it said; the BDF fonts stay.
// The tools run while the run still holds the output directory.
TEST_F(CliReadyTest, AFailingToolNamesItselfAndTheFontsStay) {
  fs::create_directories(dir / "bin");
  std::ofstream(dir / "bin/bdftopcf")
      << "#!/bin/sh\nif flock -n . true; then echo free; else echo held; fi >../lock\n"
         "echo 'no room for the glyphs' >&2\nexit 3\n";
  fs::permissions(dir / "bin/bdftopcf", fs::perms::owner_all);
  const auto r =
      Cli({"-f", "DejaVu Sans", "-n", "Tvkfail", "-s", "10", "--pcf", "-o", (dir / "out").string()},
          "PATH=" + Quote((dir / "bin").string()) + ":\"$PATH\"");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(
      r.output.find("tarvik-cli: bdftopcf: no room for the glyphs (exited with status 3); the fonts written "
                    "so far stay in " +
                    (dir / "out").string()),
      std::string::npos)
      << r.output;
  EXPECT_TRUE(fs::exists(dir / "out/Tvkfail10e.bdf"));
  EXPECT_FALSE(fs::exists(dir / "out/Tvkfail10e.pcf.gz"));
  EXPECT_EQ(ReadFile(dir / "lock"), "held\n");
}

// What the tools or the install could only fail at after the fonts were written is refused
// before the first file: a family name whose XLFD names would be too long, an install
// without a home; an uninstall of a name too long says so.
TEST_F(CliReadyTest, LateFailuresAreRefusedBeforeAnythingIsWritten) {
  const std::string home = ScratchHome();
  const std::string noHome = "env -u HOME -u XDG_DATA_HOME -u XDG_CONFIG_HOME";
  struct Case {
    std::vector<std::string> args;
    std::string env;
    int status;
    std::string says;
  };
  const std::vector<Case> cases = {
      {{"-n", std::string(193, 'A'), "--otb"},
       home,
       2,
       "too long for an OpenType bitmap font: 193 characters"},
      {{"-n", std::string(200, 'A'), "--install"}, home, 2, "too long for an OpenType bitmap font"},
      // Installed fonts carry "Tarvik " before the name.
      {{"-n", std::string(186, 'A'), "--install"}, home, 2, "186 characters, at most 185"},
      {{"-n", "Tvkhome", "--install"}, noHome, 1, "no directory to install into"},
      {{"--uninstall", std::string(201, 'A')}, home, 1, "too long to install: 201 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    std::vector<std::string> args = {"-f", "DejaVu Sans", "-s", "9", "-o", (dir / "out").string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = Cli(args, c.env);
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(dir / "out"));
  }
  // The longest name allowed is made and wrapped.
  const auto longest = Cli({"-f", "DejaVu Sans", "-b", "-i", "-s", "9", "--no-latin", "--otb", "-n",
                            std::string(192, 'A'), "-o", (dir / "out").string()});
  EXPECT_EQ(longest.status, 0) << longest.output;
}

// The output directory's absolute path, here the current directory with a line break in
// its name, is checked as the -o text is: the run is refused before anything is written, and
// nothing outside is deleted.
TEST_F(CliReadyTest, ALineBreakInTheCurrentDirectoryIsRefusedAndDeletesNothing) {
  fs::create_directories(dir / "t/x");
  std::ofstream(dir / "t/x/victim") << "precious";
  const fs::path work = dir / "t" / "x\ndel victim";
  fs::create_directories(work);
  const auto r = Cli({"-f", "DejaVu Sans", "-s", "9", "-n", "Tvkcd"}, "cd " + Quote(work.string()) + " &&");
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("control character"), std::string::npos) << r.output;
  EXPECT_EQ(ReadFile(dir / "t/x/victim"), "precious");
  EXPECT_TRUE(fs::is_empty(work));
}

// Links planted at the working names of the tools and of the program, in the output
// directory, are never written through: the tools write into a directory of their own.
TEST_F(CliReadyTest, LinksAtWorkingNamesAreNeverWrittenThrough) {
  const fs::path out = dir / "out";
  fs::create_directories(out);
  std::ofstream(dir / "outside") << "untouched";
  for (const std::string name : {"fonts.dir.part", "fonts.dir", "Tvkl.otb.part", "Tvkl.otb.wrapped.part",
                                 "Tvkl10e.pcf.gz.part", "Tvkl10u.pcf.gz.part", "Tvkl.otb"})
    fs::create_symlink(dir / "outside", out / name);
  const auto r = Cli({"-f", "DejaVu Sans", "-n", "Tvkl", "-s", "10", "--pcf", "--otb", "-o", out.string()});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(ReadFile(dir / "outside"), "untouched");
  for (const char* name : {"fonts.dir", "Tvkl.otb"}) EXPECT_FALSE(fs::is_symlink(out / name)) << name;
  EXPECT_EQ(Lines(ReadFile(out / "fonts.dir")).size(), 3u);
  for (const auto& e : fs::directory_iterator(out))
    EXPECT_EQ(e.path().filename().string().rfind(".tarvik-work-", 0), std::string::npos) << e.path();
}

std::string Utf8(const std::u32string& text) {
  std::string out;
  for (const char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// A cell font with characters above U+FFFF: bdftopcf leaves them out of the PCF (exiting 0),
// and the run says which, exactly those its BDF font holds there. Any other warning of
// bdftopcf's fails the run.
TEST_F(CliReadyTest, WhatAPcfLeavesOutIsSaidAndAnyOtherToolWarningFails) {
  const std::string mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  const std::u32string above = CharactersAboveBmp(mono);
  if (above.empty()) GTEST_SKIP() << "DejaVu Sans Mono maps nothing above U+FFFF";
  std::ofstream(dir / "chars.txt") << Utf8(U"A" + above);
  const fs::path out = dir / "out";
  const auto r =
      Cli({"-f", "DejaVu Sans Mono", "--latin-face", "DejaVu Sans Mono", "--no-latin", "--unicode", "--chars",
           (dir / "chars.txt").string(), "-n", "Tvkwide", "-s", "10", "--pcf", "-o", out.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  std::vector<char32_t> held;
  for (const BdfGlyph& glyph : tarvik::ReadBdfFont((out / "Tvkwide10u.bdf").string()).Glyphs)
    if (glyph.Code > 0xFFFF) held.push_back(glyph.Code);
  ASSERT_FALSE(held.empty());
  const std::string said =
      "the PCF fonts of Tvkwide10u.bdf leave out " + std::to_string(held.size()) +
      (held.size() == 1 ? " character" : " characters") +
      " above U+FFFF, which PCF cannot hold (the BDF font has them): " + tarvik::CharacterRanges(held) + "\n";
  EXPECT_NE(r.output.find("tarvik-cli: warning: " + said), std::string::npos) << r.output;
  EXPECT_TRUE(fs::exists(out / "Tvkwide10u.pcf.gz"));

  // bdftopcf warning of anything else, exiting 0, is a failure naming what it said.
  fs::create_directories(dir / "bin");
  std::ofstream(dir / "bin/bdftopcf")
      << "#!/bin/sh\necho 'BDF Error on line 9: odd number of characters' >&2\n"
         "exec /usr/bin/bdftopcf \"$@\" 2>/dev/null\n";
  fs::permissions(dir / "bin/bdftopcf", fs::perms::owner_all);
  const auto warned = Cli({"-f", "DejaVu Sans", "-n", "Tvkwarn", "-s", "10", "--pcf", "-o", out.string()},
                          "PATH=" + Quote((dir / "bin").string()) + ":\"$PATH\"");
  EXPECT_EQ(warned.status, 1) << warned.output;
  EXPECT_NE(
      warned.output.find("bdftopcf: BDF Error on line 9: odd number of characters (exited with status 0, "
                         "but a warning is taken as a failure)"),
      std::string::npos)
      << warned.output;
  EXPECT_FALSE(fs::exists(out / "Tvkwarn10e.pcf.gz"));
}

// The files of a directory tree, by their paths below it, with their bytes.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> files;
  if (!fs::exists(root)) return files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    files[fs::relative(e.path(), root).string()] = e.is_regular_file() ? ReadFile(e.path()) : "<dir>";
  return files;
}

// A signal at every phase of a run (writing, joining, each ready step, the install) and of
// an uninstall: the run stops at its next safe point, says so and ends by that signal, and the
// earlier fonts and installation are whole: as they were, or (fonts already remade before the
// phase) wholly new. The program's test-only hold keeps it in the phase until the signal.
TEST_F(CliReadyTest, EverySignalAtEveryPhaseStopsTheRunAndLeavesTheEarlierStateWhole) {
  const std::string env = ScratchHome();
  const fs::path out = dir / "out", installed = dir / "home/.local/share/fonts/tarvik/Tvkstop";
  const fs::path rule = dir / "home/.config/fontconfig/conf.d/75-tarvik-Tvkstop.conf";
  const std::vector<std::string> base = {"-f",        "DejaVu Sans", "-n",        "Tvkstop", "-s",
                                         "10-11",     "--unicode",   "--pcf",     "--otb",   "--ttf",
                                         "--install", "-o",          out.string()};
  std::vector<std::string> first = base;
  first.insert(first.end(), {"--hinting", "none"});  // the fonts remade differ from these
  ASSERT_EQ(Cli(first, env).status, 0);
  const auto fonts = Tree(out), installation = Tree(installed);
  const std::string ruleText = ReadFile(rule);
  ASSERT_FALSE(installation.empty());

  struct Phase {
    std::string name;
    bool uninstall;
    bool fontsAsTheyWere;  // the stop comes before any BDF font is remade ("join": once the
                           // fonts written whole are renamed into place)
  } phases[] = {{"write", false, true},    {"join", false, false}, {"pcf", false, false},
                {"otb", false, false},     {"ttf", false, false},  {"install", false, false},
                {"uninstall", true, false}};
  for (const Phase& phase : phases) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
      SCOPED_TRACE(phase.name + " " + std::to_string(sig));
      const fs::path held = dir / "held", err = dir / "err";
      fs::remove(held);
      std::string command =
          "cd " + Quote(dir.string()) + " && " + env + " TARVIK_TEST_HOLD_PHASE=" + phase.name +
          " TARVIK_TEST_HOLD_FILE=" + Quote(held.string()) + " " + Quote(TARVIK_CLI_PATH) + " -q";
      for (const std::string& a : phase.uninstall ? std::vector<std::string>{"--uninstall", "Tvkstop"} : base)
        command += " " + Quote(a);
      // Waits for the hold's file, never for a time.
      command += " </dev/null >/dev/null 2>" + Quote(err.string()) + " & pid=$!; n=0; while [ ! -e " +
                 Quote(held.string()) + " ] && [ $n -lt 6000 ]; do sleep 0.01; n=$((n+1)); done; kill -" +
                 std::to_string(sig) + " $pid; wait $pid 2>/dev/null; echo status=$?";
      const auto r = testsupport::RunCommand(command);
      EXPECT_NE(r.output.find("status=" + std::to_string(128 + sig)), std::string::npos)
          << r.output << ReadFile(err);
      EXPECT_NE(ReadFile(err).find("tarvik-cli: stopped by signal " + std::to_string(sig)), std::string::npos)
          << ReadFile(err);
      // Compared whole, not printed: the fonts are megabytes.
      EXPECT_TRUE(Tree(installed) == installation);
      EXPECT_EQ(ReadFile(rule), ruleText);
      const auto now = Tree(out);
      if (phase.fontsAsTheyWere) {
        EXPECT_TRUE(now == fonts);
      } else {
        // The same files, no working file or private directory among them; each BDF whole.
        std::vector<std::string> names, earlier;
        for (const auto& [name, bytes] : now) names.push_back(name);
        for (const auto& [name, bytes] : fonts) earlier.push_back(name);
        EXPECT_EQ(names, earlier);
        for (const auto& [name, bytes] : now) {
          if (!name.ends_with(".bdf")) continue;
          EXPECT_EQ(
              testsupport::BdftopcfComplaints(
                  testsupport::RunCommand("bdftopcf -o /dev/null " + Quote((out / name).string())).output),
              "")
              << name;
        }
      }
    }
  }
}

TEST(CliReadyOptionsTest, ReadyOptionsAndTheirMistakes) {
  using tarvik::cli::Options;
  using tarvik::cli::ParseOptions;
  const auto pcf = ParseOptions({"--pcf"});
  ASSERT_TRUE(pcf.ok()) << pcf.Error;
  EXPECT_TRUE(pcf.Parsed.Pcf && !pcf.Parsed.Otb && !pcf.Parsed.Install && !pcf.Parsed.Unicode);
  // The OTB is made of the Unicode fonts: asking for it, or for an installation, writes them.
  for (const char* option : {"--otb", "--install"}) {
    const auto r = ParseOptions({"--no-latin", option});
    ASSERT_TRUE(r.ok()) << option << ": " << r.Error;
    EXPECT_TRUE(r.Parsed.Unicode) << option;
  }
  const auto uninstall = ParseOptions({"--uninstall=gulim"});
  ASSERT_TRUE(uninstall.ok()) << uninstall.Error;
  EXPECT_EQ(uninstall.Parsed.Asked, Options::Action::Uninstall);
  EXPECT_EQ(uninstall.Parsed.Uninstall, "gulim");

  const std::pair<std::vector<std::string>, std::string> mistakes[] = {
      {{"--uninstall"}, "--uninstall needs a value"},
      {{"--uninstall", "../x"}, "--uninstall: \"../x\" cannot be a family name"},
      {{"--uninstall", ""}, "--uninstall: the family name is empty"},
      {{"--install", "--uninstall", "gulim"}, "--install and --uninstall cannot be used together"},
      {{"--pcf=yes"}, "--pcf takes no value"},
  };
  for (const auto& [args, error] : mistakes) {
    const auto r = ParseOptions(args);
    EXPECT_EQ(r.Error.substr(0, error.size()), error) << r.Error;
  }
}

}  // namespace
}  // namespace outputtest
