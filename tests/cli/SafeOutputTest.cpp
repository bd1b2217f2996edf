// tarvik-cli under faults and hostile input: a re-run that is killed, fails or meets a full
// disk leaves every earlier font whole; the script cannot leave its directory; planted
// links are not followed; two runs into one directory never report a broken font as made;
// broken faces end the run with a message. Fonts are checked with bdftopcf.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "bdf/BdfFont.h"
#include "platform/TextFile.h"
#include "run/GenerationRun.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::ReadFile;

extern char** environ;

namespace {

const std::string kCli = TARVIK_CLI_PATH;

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct Result {
  int status = -1;  // exit status, or 128 + the signal that ended it
  std::string err;
};

int StatusOf(int raw) {
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
}

// tarvik-cli started without a shell, its standard error going to a file.
class CliProcess {
 public:
  CliProcess(const std::vector<std::string>& args, const fs::path& errFile) : errFile_(errFile) {
    std::vector<std::string> all{kCli};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&pid_, kCli.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~CliProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
  }
  bool Started() const { return pid_ > 0; }
  void Signal(int sig) { kill(pid_, sig); }
  // Waits for the end, at most a minute: a run that hangs is killed and fails the test.
  Result Wait() {
    int raw = 0;
    for (int waited = 0; waitpid(pid_, &raw, WNOHANG) == 0; waited += 10) {
      if (waited == 60000) {
        ADD_FAILURE() << "tarvik-cli did not end within a minute";
        kill(pid_, SIGKILL);
      }
      std::this_thread::sleep_for(10ms);
    }
    pid_ = -1;
    return {StatusOf(raw), ReadFile(errFile_)};
  }

 private:
  pid_t pid_ = -1;
  fs::path errFile_;
};

// The finished fonts of a directory: name and bytes.
std::map<std::string, std::string> Fonts(const fs::path& d) {
  std::map<std::string, std::string> fonts;
  for (const auto& e : fs::directory_iterator(d))
    if (e.path().extension() == ".bdf") fonts[e.path().filename().string()] = ReadFile(e.path());
  return fonts;
}

using testsupport::Listing;

// Waits until no process holds the directory's lock (an interpreter left running by a
// killed run finishes its join first).
bool WaitForLock(const fs::path& d) {
  for (int i = 0; i < 200; ++i) {
    if (tarvik::DirectoryLock(d.string()).Held()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

// Where a table of a font file begins, from its table directory; 0 when it has none.
std::streamoff TableStart(std::fstream& f, const char* tag) {
  auto read16 = [&](std::streamoff at) {
    unsigned char b[2];
    f.seekg(at);
    f.read(reinterpret_cast<char*>(b), 2);
    return static_cast<uint32_t>(b[0] << 8 | b[1]);
  };
  const uint32_t tables = read16(4);
  for (uint32_t i = 0; i < tables; ++i) {
    const std::streamoff record = 12 + 16 * static_cast<std::streamoff>(i);
    char name[4];
    f.seekg(record);
    f.read(name, 4);
    if (std::string(name, 4) == tag)
      return static_cast<std::streamoff>(read16(record + 8) << 16 | read16(record + 10));
  }
  return 0;
}

// Overwrites the first `count` bytes of a table with 0xFF.
void SpoilTable(const fs::path& font, const char* tag, size_t count) {
  std::fstream f(font, std::ios::in | std::ios::out | std::ios::binary);
  const std::streamoff start = TableStart(f, tag);
  ASSERT_NE(start, 0) << tag;
  f.seekp(start);
  f.write(std::string(count, '\xFF').data(), static_cast<std::streamsize>(count));
}

// A copy of an installed face with one 16-bit field of a table set to `value`.
void PatchTable(const fs::path& font, const char* tag, size_t offset, uint16_t value) {
  std::fstream f(font, std::ios::in | std::ios::out | std::ios::binary);
  const std::streamoff start = TableStart(f, tag);
  ASSERT_NE(start, 0) << "no table " << tag << " in " << font;
  const unsigned char bytes[2] = {static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
  f.seekp(start + static_cast<std::streamoff>(offset));
  f.write(reinterpret_cast<const char*>(bytes), 2);
}

// Swaps where two tables of a font file are (their offsets, lengths and checksums): each tag
// then names the other's bytes.
void SwapTableRecords(const fs::path& font, const std::string& a, const std::string& b) {
  std::fstream f(font, std::ios::in | std::ios::out | std::ios::binary);
  std::map<std::string, std::streamoff> records;
  f.seekg(4);
  const int tables = f.get() << 8 | f.get();
  for (int i = 0; i < tables; ++i) {
    char tag[4];
    f.seekg(12 + 16 * i);
    f.read(tag, 4);
    records[std::string(tag, 4)] = 12 + 16 * i;
  }
  ASSERT_TRUE(records.count(a) && records.count(b));
  char first[12], second[12];
  f.seekg(records[a] + 4);
  f.read(first, 12);
  f.seekg(records[b] + 4);
  f.read(second, 12);
  f.seekp(records[a] + 4);
  f.write(second, 12);
  f.seekp(records[b] + 4);
  f.write(first, 12);
}

class SafeOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testsupport::MakeTempDir("tarvik-safe");
    out = dir / "fonts";
  }
  void TearDown() override { fs::remove_all(dir); }

  Result Run(const std::vector<std::string>& args) {
    CliProcess p(args, dir / "err");
    EXPECT_TRUE(p.Started());
    return p.Wait();
  }

  bool BdftopcfAccepts(const fs::path& font) {
    const auto r = testsupport::RunCommand("bdftopcf -o " + Quote((dir / "check.pcf").string()) + " " +
                                           Quote(font.string()));
    return r.status == 0 && testsupport::BdftopcfComplaints(r.output).empty();
  }

  // Every font of the earlier run is still there, as it was or as a complete new font,
  // and bdftopcf accepts every .bdf in the directory.
  void ExpectEarlierFontsWhole(const std::map<std::string, std::string>& earlier) {
    const auto now = Fonts(out);
    for (const auto& [name, bytes] : earlier) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(now.count(name));
      if (now.at(name) != bytes) {
        EXPECT_TRUE(now.at(name).ends_with("ENDFONT\n"));
      }
    }
    for (const auto& [name, bytes] : now) EXPECT_TRUE(BdftopcfAccepts(out / name)) << name;
  }

  fs::path dir, out;
};

}  // namespace

// A re-run (GR codes this time, so that replaced fonts differ) killed at several moments.
TEST_F(SafeOutputTest, AKilledRerunLeavesEveryEarlierFontWholeOrReplaced) {
  const std::vector<std::string> first{"--hangul", "-s", "8-14", "-q", "-o", out.string()};
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(Run(first).status, 0);
  const auto took = std::chrono::steady_clock::now() - start;
  const auto earlier = Fonts(out);
  ASSERT_EQ(earlier.size(), 14u);
  std::vector<std::string> again = first;
  again.insert(again.end(), {"--encoding", "1"});
  for (const double moment : {0.05, 0.25, 0.5, 0.75, 0.95}) {
    SCOPED_TRACE(moment);
    {
      CliProcess rerun(again, dir / "err");
      std::this_thread::sleep_for(std::chrono::duration_cast<std::chrono::milliseconds>(took * moment));
      rerun.Signal(SIGKILL);
      rerun.Wait();
    }
    ASSERT_TRUE(WaitForLock(out));
    ExpectEarlierFontsWhole(earlier);
  }
}

// Stopped by SIGTERM or SIGINT while it certainly runs (held before its third font by the
// test hold), the run takes its working files away with it.
TEST_F(SafeOutputTest, AnInterruptedRerunRemovesItsWorkingFiles) {
  const std::vector<std::string> first{"--hangul", "-s", "8-12", "-q", "-o", out.string()};
  ASSERT_EQ(Run(first).status, 0);
  const auto earlier = Fonts(out);
  const auto listing = Listing(out);
  const fs::path hold = dir / "hold", held = dir / "hold.held";
  setenv("TARVIK_TEST_HOLD", ("3:" + hold.string()).c_str(), 1);
  for (const int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    std::ofstream(hold).close();
    fs::remove(held);
    CliProcess rerun(first, dir / "err");
    for (int waited = 0; !fs::exists(held) && waited < 60000; waited += 10) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(fs::exists(held)) << "the run did not reach the hold";
    rerun.Signal(sig);
    const Result r = rerun.Wait();
    ASSERT_TRUE(WaitForLock(out));
    EXPECT_EQ(r.status, 128 + sig) << r.err;
    EXPECT_EQ(Listing(out), listing);
    ExpectEarlierFontsWhole(earlier);
  }
  unsetenv("TARVIK_TEST_HOLD");
}

// A full disk: a small tmpfs in a mount namespace of our own.
TEST_F(SafeOutputTest, AFullDiskLeavesEveryEarlierFontWhole) {
  if (testsupport::RunCommand("unshare -r -m true").status != 0)
    GTEST_SKIP() << "no mount namespace for a tmpfs";
  const fs::path mount = dir / "small";
  const fs::path saved = dir / "saved";
  fs::create_directories(mount);
  const std::string d = Quote(mount.string()), o = Quote((mount / "fonts").string());
  const std::string script = "set -u; mount -t tmpfs -o size=4m tmpfs " + d + " || exit 99; " + Quote(kCli) +
                             " --hangul -s 8-9 -q -o " + o + " >/dev/null || exit 98; " + "cp -a " + o + " " +
                             Quote(saved.string()) + "; " +
                             // Fill the disk, then give back less than one Hangul font needs.
                             "dd if=/dev/zero of=" + d + "/filler bs=64k 2>/dev/null; truncate -s -600K " +
                             d + "/filler; " + Quote(kCli) + " --hangul -s 8-9 --encoding 1 -q -o " + o +
                             " >/dev/null 2>" + Quote((dir / "err").string()) + "; echo status=$?; ls -A " +
                             o + "; " + "for f in " + o + "/*.bdf; do cmp -s \"$f\" " +
                             Quote(saved.string()) +
                             "/$(basename \"$f\") || echo CHANGED $f; "
                             "bdftopcf -o /dev/null \"$f\" >/dev/null 2>&1 || echo REJECTED $f; done";
  const auto r = testsupport::RunCommand("unshare -r -m sh -c " + Quote(script));
  ASSERT_NE(r.output.find("status="), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("status=1\n"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("CHANGED"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("REJECTED"), std::string::npos) << r.output;
  // Only the earlier fonts stay: no working file, no script.
  EXPECT_EQ(r.output.substr(r.output.find('\n') + 1), "gulim8e.bdf\ngulim8h.bdf\ngulim9e.bdf\ngulim9h.bdf\n");
  EXPECT_NE(ReadFile(dir / "err").find("No space left on device"), std::string::npos)
      << ReadFile(dir / "err");
}

// A face whose text is far taller than the drawing canvas at the larger sizes is written
// whole at every size: the canvas bounds no font.
TEST_F(SafeOutputTest, AFaceTallerThanTheCanvasIsWrittenAtEverySize) {
  const fs::path tall = dir / "Tall.ttf";
  fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", tall);
  PatchTable(tall, "OS/2", 74, 24576);  // usWinAscent: twelve em squares
  const Result r = Run({"-f", tall.string(), "-n", "Tall", "-s", "39-40", "-q", "-o", out.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The whole font, to ENDFONT, as the program's BDF reader reads it.
  const std::string text = ReadFile(out / "Tall40e.bdf");
  const tarvik::BdfRecords font = tarvik::ParseBdfRecords(text, "Tall40e.bdf");
  EXPECT_EQ(font.Header.Ascent, 12 * 53);  // twelve ems of 53 pixels
  EXPECT_EQ(font.Records.size(), 96u);
  EXPECT_EQ(font.Chars, 96);
}

// A line break in the directory's name would have become script lines of its own.
TEST_F(SafeOutputTest, ControlCharactersInTheDirectoryNameAreAUsageError) {
  fs::create_directories(dir / "work");
  std::ofstream(dir / "precious.txt") << "keep me";
  for (const std::string& name :
       {"nl\ndel " + (dir / "precious.txt").string(), "nl\ncopy a+b " + (dir / "precious.txt").string(),
        std::string("tab\there"), std::string("cr\rx")}) {
    SCOPED_TRACE(name);
    const Result r = Run({"-s", "9", "-o", (dir / "work" / name).string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("control character"), std::string::npos) << r.err;
    EXPECT_TRUE(Listing(dir / "work").empty());
  }
  EXPECT_EQ(ReadFile(dir / "precious.txt"), "keep me");
}

// Links planted at every name the run uses are replaced, their targets left alone.
TEST_F(SafeOutputTest, PlantedLinksAreReplacedNeverWrittenThrough) {
  fs::create_directories(out);
  const std::vector<std::string> names{"gulim9e_font.part", "gulim9e.bdf"};
  for (const std::string& name : names) {
    std::ofstream(dir / (name + ".target")) << "untouched";
    fs::create_symlink(dir / (name + ".target"), out / name);
  }
  const Result r = Run({"-s", "9", "-q", "-o", out.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  for (const std::string& name : names) EXPECT_EQ(ReadFile(dir / (name + ".target")), "untouched") << name;
  EXPECT_FALSE(fs::is_symlink(out / "gulim9e.bdf"));
  EXPECT_TRUE(BdftopcfAccepts(out / "gulim9e.bdf"));
  EXPECT_EQ(Listing(out), std::vector<std::string>{"gulim9e.bdf"});
}

// Two runs into one directory, staggered: the second is refused while the first holds the
// directory, and no run ever exits 0 with a font that bdftopcf rejects.
TEST_F(SafeOutputTest, TwoRunsIntoOneDirectoryNeverReportABrokenFontAsMade) {
  for (const auto delay : {0ms, 20ms, 60ms, 150ms, 300ms}) {
    SCOPED_TRACE(delay.count());
    fs::remove_all(out);
    CliProcess a({"--hangul", "-s", "8-9", "-q", "-o", out.string()}, dir / "err-a");
    std::this_thread::sleep_for(delay);
    CliProcess b({"-f", "DejaVu Sans", "--hangul", "-s", "8-9", "-q", "-o", out.string()}, dir / "err-b");
    for (Result r : {a.Wait(), b.Wait()}) {
      if (r.status == 0) continue;
      EXPECT_EQ(r.status, 1) << r.err;
      EXPECT_NE(r.err.find("another run is writing into"), std::string::npos) << r.err;
    }
    ASSERT_TRUE(WaitForLock(out));
    for (const auto& [name, bytes] : Fonts(out)) EXPECT_TRUE(BdftopcfAccepts(out / name)) << name;
    for (const std::string& name : Listing(out)) EXPECT_TRUE(name.ends_with(".bdf")) << name;
  }
}

// On a POSIX path a backslash is part of a name: the fonts go inside "bs\".
TEST_F(SafeOutputTest, ATrailingBackslashBelongsToTheDirectoryName) {
  fs::create_directories(dir / "work");
  const Result r = Run({"-s", "9", "-q", "-o", (dir / "work" / "bs\\").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Listing(dir / "work"), std::vector<std::string>{"bs\\"});
  EXPECT_EQ(Listing(dir / "work" / "bs\\"), std::vector<std::string>{"gulim9e.bdf"});
}

// Broken and unusable faces end the run with a message; no font is made of them.
TEST_F(SafeOutputTest, BrokenFacesExitOneWithAMessage) {
  const fs::path nanum = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
  if (!fs::exists(nanum)) GTEST_SKIP() << "NanumGothic is not installed";
  const fs::path truncated = dir / "truncated.ttf", damaged = dir / "damaged.ttf", fifo = dir / "fifo.ttf";
  fs::copy_file(nanum, truncated);
  fs::resize_file(truncated, 300 * 1024);
  fs::copy_file(nanum, damaged);
  {
    // Every table record but the first points past the end of the file.
    std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
    for (int i = 1; i < 12; ++i) {
      f.seekp(12 + 16 * i + 8);
      f.write("\x7f\xff\xff\x00", 4);
    }
  }
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const fs::path spoiled = dir / "spoiled.ttf";  // whole tables, garbage glyph outlines
  fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", spoiled);
  SpoilTable(spoiled, "glyf", 65536);
  // Hints that give negative advances at the larger sizes.
  const fs::path swapped = dir / "swapped.ttf";
  fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", swapped);
  SwapTableRecords(swapped, "cvt ", "hmtx");
  // A table cut short whose tag holds NUL bytes: the message shows the whole tag.
  const fs::path nulTag = dir / "nultag.ttf";
  fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", nulTag);
  {
    std::fstream f(nulTag, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(12 + 16);
    f.write("\0TS\0", 4);
    f.seekp(12 + 16 + 8);
    f.write("\x7f\xff\xff\x00", 4);
  }
  struct Case {
    fs::path face;
    std::vector<std::string> extra;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {truncated, {"--hangul"}, "truncated.ttf is damaged"},
      {damaged, {"--hangul"}, "damaged.ttf"},
      {fifo, {}, "not a regular file"},
      // A Latin face that is a FIFO would hang the font matcher: refused before it is opened.
      {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
       {"--unicode", "--latin-face", fifo.string()},
       "the Latin face's font file " + fifo.string() + " is not a regular file"},
      {spoiled, {"--jobs", "1"}, "in the font face \"DejaVu Sans\" cannot be loaded"},
      {spoiled, {"--jobs", "3", "--unicode"}, "in the font face \"DejaVu Sans\" cannot be loaded"},
      {spoiled,
       {"--jobs", "2", "-s", "9-14", "--hangul"},
       "in the font face \"DejaVu Sans\" cannot be loaded"},
      {nulTag, {}, "its table \"\\x00TS\\x00\" cannot be read whole"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    fs::remove_all(out);
    std::vector<std::string> args{"-f", c.face.string(), "-n", "Broken", "-s", "9", "-q", "-o", out.string()};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const Result r = Run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    for (const std::string& name : Listing(out)) ADD_FAILURE() << "left behind: " << name;
  }
  // Hints that give negative advances: every glyph's box is its ink, so the fonts hold them
  // as FreeType draws them (a negative DWIDTH too), and bdftopcf takes every font silently.
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{"--jobs", "1", "-s", "19", "--unicode"},
        std::vector<std::string>{"--jobs", "2", "-s", "17-20", "--hangul"}}) {
    fs::remove_all(out);
    std::vector<std::string> args{"-f", swapped.string(), "-n", "Broken", "-q", "-o", out.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const Result r = Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    for (const std::string& name : Listing(out)) EXPECT_TRUE(BdftopcfAccepts(out / name)) << name;
  }
}

// Damages a TrueType face's metrics in place: an em of `unitsPerEm` units and every advance
// `advance` units (head.unitsPerEm, each long metric of hmtx).
void DamageMetrics(const fs::path& font, uint16_t unitsPerEm, uint16_t advance) {
  std::fstream f(font, std::ios::in | std::ios::out | std::ios::binary);
  const auto u16 = [&](std::streamoff at) {
    f.seekg(at);
    const int hi = f.get();
    return static_cast<uint32_t>(hi << 8 | f.get());
  };
  const auto u32 = [&](std::streamoff at) { return u16(at) << 16 | u16(at + 2); };
  const auto put16 = [&](std::streamoff at, uint16_t v) {
    f.seekp(at);
    f.put(static_cast<char>(v >> 8));
    f.put(static_cast<char>(v & 0xFF));
  };
  std::map<std::string, std::streamoff> offsets;
  const uint32_t tables = u16(4);
  for (uint32_t i = 0; i < tables; ++i) {
    char tag[4];
    f.seekg(12 + 16 * static_cast<std::streamoff>(i));
    f.read(tag, 4);
    offsets[std::string(tag, 4)] = u32(12 + 16 * static_cast<std::streamoff>(i) + 8);
  }
  ASSERT_TRUE(offsets.count("head") && offsets.count("hhea") && offsets.count("hmtx"));
  put16(offsets["head"] + 18, unitsPerEm);
  const uint32_t metrics = u16(offsets["hhea"] + 34);
  for (uint32_t i = 0; i < metrics; ++i) put16(offsets["hmtx"] + 4 * static_cast<std::streamoff>(i), advance);
  put16(offsets["hhea"] + 10, advance);  // advanceWidthMax
}

// A face whose damaged metrics would make a cell font's cell thousands of pixels wide and
// high is refused before anything is written, as the one face and as the Latin face.
TEST_F(SafeOutputTest, ADamagedFaceThatWouldGiveAHugeCellIsRefused) {
  const fs::path mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  if (!fs::exists(mono)) GTEST_SKIP() << "DejaVu Sans Mono is not installed";
  const fs::path damaged = dir / "damaged-mono.ttf";
  fs::copy_file(mono, damaged);
  DamageMetrics(damaged, 16, 8000);
  const std::vector<std::vector<std::string>> cases = {
      {"-f", damaged.string(), "--no-latin", "--unicode"},
      {"-f", "DejaVu Sans", "--latin-face", damaged.string(), "--unicode"},
  };
  for (const std::vector<std::string>& c : cases) {
    SCOPED_TRACE(c[1] + " " + c[3]);
    fs::remove_all(out);
    std::vector<std::string> args{"-n", "Damaged", "-s", "12", "-q", "-o", out.string()};
    args.insert(args.end(), c.begin(), c.end());
    const Result r = Run(args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("would give a cell of"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the metrics are damaged"), std::string::npos) << r.err;
    for (const std::string& name : Listing(out)) ADD_FAILURE() << "left behind: " << name;
  }
}

// A face with bitmaps only (a PCF font made here from a font of our own): sizes without
// a strike are refused with the sizes it has.
TEST_F(SafeOutputTest, ABitmapFaceIsRefusedAtSizesItHasNoStrikeFor) {
  ASSERT_EQ(Run({"-s", "12", "-q", "-o", (dir / "src").string()}).status, 0);
  const fs::path otb = dir / "strike.pcf";
  ASSERT_EQ(testsupport::RunCommand("bdftopcf -o " + Quote(otb.string()) + " " +
                                    Quote((dir / "src" / "gulim12e.bdf").string()))
                .status,
            0);
  const Result r = Run({"-f", otb.string(), "-n", "Strike", "-s", "20", "-q", "-o", out.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no bitmaps at"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("16"), std::string::npos) << r.err;  // its one strike, in pixels
  EXPECT_TRUE(Listing(out).empty());
  EXPECT_EQ(Run({"-f", otb.string(), "-n", "Strike", "-s", "12", "-q", "-o", out.string()}).status, 0);
}

// A family name whose working names would not fit the file system is a usage error; one
// that fits is made whole (the join's temporary name does not grow with it).
TEST_F(SafeOutputTest, ANameTooLongForTheFileSystemIsAUsageError) {
  const Result r = Run({"-n", std::string(250, 'a'), "-s", "9", "-q", "-o", out.string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("too long"), std::string::npos) << r.err;
  EXPECT_TRUE(Listing(out).empty());
  // The wide cell font's names carry a "w" more.
  const Result wide = Run({"-f", "DejaVu Sans Mono", "--unicode", "--ambiguous", "wide", "-n",
                           std::string(242, 'a'), "-s", "72", "-q", "-o", out.string()});
  EXPECT_EQ(wide.status, 2) << wide.err;
  EXPECT_NE(wide.err.find(std::string(242, 'a') + "72uw_head.part would have 256 characters"),
            std::string::npos)
      << wide.err;
  EXPECT_TRUE(Listing(out).empty());
  const std::string fits(240, 'a');
  EXPECT_EQ(Run({"-n", fits, "-s", "9", "-q", "-o", out.string()}).status, 0);
  EXPECT_EQ(Listing(out), std::vector<std::string>{fits + "9e.bdf"});
  EXPECT_TRUE(BdftopcfAccepts(out / (fits + "9e.bdf")));
}

TEST_F(SafeOutputTest, HangulAskedOfAFaceWithoutHangulIsWarnedAbout) {
  const Result r = Run({"-f", "DejaVu Sans", "--hangul", "-s", "9", "-q", "-o", out.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("warning: DejaVu Sans has no Hangul"), std::string::npos) << r.err;
  const Result latin = Run({"-f", "DejaVu Sans", "-s", "9", "-q", "-o", out.string()});
  EXPECT_EQ(latin.err, "");
}

// Under an address-space limit, threads asked for beyond what fits are not started: the run
// says how many it uses and makes every font (a thread that cannot have its arena and stack
// would end the run with nothing made).
TEST_F(SafeOutputTest, ThreadsAreBoundedByTheMemoryTheProcessMayTake) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
  const auto r = testsupport::RunCommand("(ulimit -v 524288 && " + Quote(kCli) +
                                         " -s 57-72 --hangul --unicode -j 16 -q -o " + Quote(out.string()) +
                                         " >/dev/null)");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("warning: -j 16: only "), std::string::npos) << r.output;
  EXPECT_EQ(Fonts(out).size(), 3u * 16u);
}

// What a killed run left (its halves, the working names of its tools, a private directory)
// is removed by the next run into the directory, which says so; a user's own file with a
// like name stays.
TEST_F(SafeOutputTest, TheNextRunRemovesWhatAKilledRunLeftAndSaysSo) {
  ASSERT_EQ(Run({"-s", "9", "-q", "-o", out.string()}).status, 0);
  for (const std::string name : {"gulim9e_head.part", "gulim30h_body.part", "gulim9e.pcf.gz.part",
                                 "gulim-16px.ttf.part", "notes.part", "gulim9u_head.part.txt"})
    std::ofstream(out / name) << "12345";
  fs::create_directories(out / ".tarvik-work-Ab12Cd");
  std::ofstream(out / ".tarvik-work-Ab12Cd" / "gulim9u.bdf") << "x";
  const Result r = Run({"-s", "9", "-q", "-o", out.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(
      r.err.find("removed 4 working files (20 bytes) and 1 private directories that a killed run left in " +
                 out.string()),
      std::string::npos)
      << r.err;
  EXPECT_EQ(Listing(out), (std::vector<std::string>{"gulim9e.bdf", "gulim9u_head.part.txt", "notes.part"}));
  // Nothing left: the next run says nothing.
  EXPECT_EQ(Run({"-s", "9", "-q", "-o", out.string()}).err, "");
}

// A join that failed (an I/O error at its rename) keeps its halves and script; the next run
// joins them first and says so, instead of replacing the script and orphaning them.
TEST_F(SafeOutputTest, AFailedJoinsHalvesAreJoinedByTheNextRun) {
  // A run of the window's kind: halves and a script, whose join of gulim9e fails.
  tarvik::RunRequest r;
  r.Face.Name = "Baekmuk Gulim";
  r.Face.CharSet = tarvik::kHangeulCharset;
  r.Font.Family = "gulim";
  r.Font.Directory = out.string();
  r.SizeMin = 9;
  r.SizeMax = 10;
  fs::create_directories(out);
  tarvik::ProgressSink quiet;
  tarvik::GenerationRun halves(r, quiet);
  halves.WriteFonts();
  const std::string script = halves.SaveScript();
  const char* asan = getenv("ASAN_OPTIONS");
  const std::string asanOptions =
      std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "verify_asan_link_order=0";
  const auto join = testsupport::RunCommand(
      "TARVIK_FAULT_CALLS=rename TARVIK_FAULT_PATH=gulim9e.bdf TARVIK_FAULT_AT=1 LD_PRELOAD=" +
      Quote(TARVIK_IO_FAULT) + " ASAN_OPTIONS=" + Quote(asanOptions) + " " + Quote(TARVIK_BATCH_PATH) + " " +
      Quote(script) + " 2>&1");
  ASSERT_NE(join.status, 0) << join.output;
  ASSERT_EQ(Listing(out),
            (std::vector<std::string>{"a.bat", "gulim10e.bdf", "gulim9e_body.part", "gulim9e_head.part"}));

  const Result next = Run({"-s", "11", "-q", "-o", out.string()});
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_NE(next.err.find("finished the joins that an earlier run left (" + (out / "a.bat").string() + ")"),
            std::string::npos)
      << next.err;
  EXPECT_EQ(Listing(out), (std::vector<std::string>{"gulim10e.bdf", "gulim11e.bdf", "gulim9e.bdf"}));
  EXPECT_TRUE(BdftopcfAccepts(out / "gulim9e.bdf"));
}
