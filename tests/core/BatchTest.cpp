/*
 * Checks the small command scripts that join a font's header and body files, from the text of
 * their lines to the files left on disk after the interpreter at TARVIK_BATCH_PATH has run them.
 * Most tests build lines with BatchScriptHead plus copy and del lines, save them as a.bat in a
 * temporary directory and run that script. RunScript gives the plain exit code, while
 * RunInterpreter gives the raw wait status and the output, so exit code 1 reads as 1 in the first
 * and as 1 << 8 in the second. The line parser, TextFileWriter and the path helpers are tested
 * directly, without starting the interpreter.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

#include "TestSupport.h"
#include "platform/BatchInterpreter.h"
#include "platform/BatchLines.h"
#include "platform/TextFile.h"
#include "run/BatchScript.h"

using namespace tarvik;
namespace fs = std::filesystem;

namespace {

using testsupport::ReadFile;
// Binary mode keeps CR, LF and 0x1A bytes as given. The unnamed stream is destroyed at the end of
// the statement, so the file is closed before the next step reads it or runs a script on it. A
// failed open or write is not reported here.
void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Gives each test a directory of its own, made before and removed after it, so that scripts, locks
// and leftovers of one test cannot reach another.
class BatchTest : public ::testing::Test {
 protected:
  fs::path root;
  void SetUp() override { root = testsupport::MakeTempDir("tarvik-batch"); }
  void TearDown() override { fs::remove_all(root); }
  // A header/body pair with binary content, including a byte 0x1A that must not end anything.
  void MakePair(const fs::path& dir, const std::string& stem) {
    // The literal is split after \x1A because a hex escape takes as many hex digits as follow:
    // joined to "CHARS", it would swallow the C.
    WriteFile(dir / (stem + ".bdf"),
              "STARTFONT 2.1\n\x1A"
              "CHARS 1\n");
    WriteFile(dir / (stem + "_body.bdf"), "STARTCHAR x\nENDCHAR\nENDFONT\n");
  }
  // The header file is both the first source and the target, so the join has to read it before
  // replacing it, and only the body is left to delete. For "f9e" the lines are "copy
  // f9e.bdf+f9e_body.bdf f9e.bdf" and "del f9e_body.bdf".
  std::vector<std::string> PairLines(const std::string& stem) {
    return {"copy " + stem + ".bdf+" + stem + "_body.bdf " + stem + ".bdf", "del " + stem + "_body.bdf"};
  }
  // The script is saved inside the directory it works on, since the interpreter refuses a cd to
  // any other. The name has to stay a.bat, because callers end their lines with "del a.bat" to
  // have the script remove itself.
  int RunScript(const fs::path& dir, const std::vector<std::string>& lines) {
    SaveBatchScript((dir / "a.bat").string(), lines);
    return RunBatchScriptToEnd(TARVIK_BATCH_PATH, (dir / "a.bat").string());
  }
};

}  // namespace

TEST(BatchScriptHead, DriveLettersKeepBothLinesOtherPathsOnlyTheCdLine) {
  EXPECT_EQ(BatchScriptHead("D:\\fonts"), (std::vector<std::string>{"D:", "cd D:\\fonts"}));
  // A bare drive has no directory part, so the cd line names the root.
  EXPECT_EQ(BatchScriptHead("D:"), (std::vector<std::string>{"D:", "cd \\"}));
  EXPECT_EQ(BatchScriptHead("/home/me/fonts"), (std::vector<std::string>{"cd /home/me/fonts"}));
  EXPECT_EQ(BatchScriptHead("/"), (std::vector<std::string>{"cd /"}));
  // A line break in the path would end the cd line and start one of its own: no cd line.
  EXPECT_EQ(BatchScriptHead("/home/me/x\ndel victim"), std::vector<std::string>{});
  // A lone carriage return counts as a line break too, and a path holding one gives no lines at
  // all.
  EXPECT_EQ(BatchScriptHead("/home/me/x\rdel victim"), std::vector<std::string>{});
}

TEST(BatchLines, WhatARunWritesReadsBackAsTheSameCommands) {
  using Command = BatchLine::Command;
  // A drive path gives two head lines, so the copy line below has index 2 and the first del line
  // index 3.
  std::vector<std::string> lines = BatchScriptHead("D:\\fonts");
  lines.push_back(BatchCopyLine("f9e_head.part", "f9e_body.part", "f9e.bdf"));
  lines.push_back(BatchDelLine("f9e_head.part"));
  lines.push_back(BatchDelLine("a.bat"));
  const std::string text = BatchScriptText(lines);
  EXPECT_EQ(
      text,
      "D:\r\ncd D:\\fonts\r\ncopy f9e_head.part+f9e_body.part f9e.bdf\r\ndel f9e_head.part\r\ndel a.bat\r\n");
  // An assertion rather than an expectation: the checks below rely on these indices meaning the
  // same lines.
  ASSERT_EQ(SplitBatchScript(text), lines);
  EXPECT_EQ(ParseBatchLine(lines[0]).Kind, Command::Drive);
  EXPECT_EQ(ParseBatchLine(lines[1]).Kind, Command::Cd);
  EXPECT_EQ(ParseBatchLine(lines[1]).Directory, "D:\\fonts");
  EXPECT_EQ(ParseBatchLine(BatchScriptHead("D:")[1]).Directory, "\\");
  const BatchLine copy = ParseBatchLine(lines[2]);
  EXPECT_EQ(copy.Kind, Command::Copy);
  // The operands come in a fixed order: first source, second source, target.
  EXPECT_EQ(copy.Files, (std::vector<std::string>{"f9e_head.part", "f9e_body.part", "f9e.bdf"}));
  const BatchLine del = ParseBatchLine(lines[3]);
  EXPECT_EQ(del.Kind, Command::Del);
  EXPECT_EQ(del.Files, std::vector<std::string>{"f9e_head.part"});
}

TEST(BatchLines, LinesOfOtherShapesAreToldApart) {
  using Command = BatchLine::Command;
  // Command words are matched in lower case and need a space after them, and a control character
  // decides the kind before the command does. A copy or del with bad operands keeps its kind but
  // gets no files: in "del a b/c" the good name "a" is dropped along with the bad one.
  const std::vector<std::pair<std::string, Command>> cases = {
      {"", Command::Blank},
      {"D:x", Command::Unknown},
      {"1:", Command::Unknown},
      {"COPY a+b c", Command::Unknown},
      {"copya+b c", Command::Unknown},
      {"cd", Command::Unknown},
      {"del\tx", Command::ControlCharacter},
      {"copy a+b c\x7f", Command::ControlCharacter},
      {"copy a+b", Command::Copy},      // no target
      {"copy a+b c d", Command::Copy},  // two targets
      {"copy +b c", Command::Copy},     // an empty source
      {"copy a+b .", Command::Copy},    //
      {"del ", Command::Del},           // nothing to delete
      {"del a b/c", Command::Del},      //
  };
  for (const auto& [line, command] : cases) {
    const BatchLine read = ParseBatchLine(line);
    EXPECT_EQ(read.Kind, command) << line;
    EXPECT_TRUE(read.Files.empty()) << line;  // operands only of a well-formed copy or del
  }
  // Line ends: LF or CR LF; an empty line stays, nothing follows the last line end.
  EXPECT_EQ(SplitBatchScript("a\r\nb\n\r\n\nc"), (std::vector<std::string>{"a", "b", "", "", "c"}));
  // A final line end closes its line and opens no empty one after it.
  EXPECT_EQ(SplitBatchScript("a\r\n"), std::vector<std::string>{"a"});
  EXPECT_TRUE(SplitBatchScript("").empty());
}

TEST_F(BatchTest, ScriptLinesEndInCrLf) {
  SaveBatchScript((root / "a.bat").string(), {"cd /x", "del a.bat"});
  EXPECT_EQ(ReadFile(root / "a.bat"), "cd /x\r\ndel a.bat\r\n");
}

TEST_F(BatchTest, JoinsInBinaryAndRemovesBodiesAndItself) {
  MakePair(root, "gulim9e");
  MakePair(root, "gulim9h");
  std::vector<std::string> lines = BatchScriptHead(root.string());
  for (const char* stem : {"gulim9e", "gulim9h"})
    for (auto& l : PairLines(stem)) lines.push_back(l);
  // Comes last because the script deletes itself by name, once both joins are done.
  lines.push_back("del a.bat");
  EXPECT_EQ(RunScript(root, lines), 0);
  // The 0x1A byte is still in the middle and the body follows it, which a text-mode copy that
  // stops at that byte would not give.
  EXPECT_EQ(ReadFile(root / "gulim9e.bdf"),
            "STARTFONT 2.1\n\x1A"
            "CHARS 1\nSTARTCHAR x\nENDCHAR\nENDFONT\n");
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(root)) left.push_back(e.path().filename().string());
  // directory_iterator gives entries in no particular order, so the names are sorted before the
  // comparison. The exact list also shows that no body, script or temporary file is left.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"gulim9e.bdf", "gulim9h.bdf"}));
}

TEST_F(BatchTest, DirectoryNamesNeverRunAnything) {
  // Each name would break or start a command if it reached a shell unquoted or badly quoted. It
  // goes into both the cd line and the script's own path, so both ways are covered.
  for (const std::string name : {"my fonts", "it's \"quoted\"", "a&b;c", "$(touch PWNED)", "`touch PWNED`"}) {
    SCOPED_TRACE(name);
    const fs::path dir = root / name;
    fs::create_directories(dir);
    MakePair(dir, "f9e");
    std::vector<std::string> lines = BatchScriptHead(dir.string());
    for (auto& l : PairLines("f9e")) lines.push_back(l);
    lines.push_back("del a.bat");
    EXPECT_EQ(RunScript(dir, lines), 0);
    EXPECT_TRUE(fs::exists(dir / "f9e.bdf"));
    EXPECT_FALSE(fs::exists(dir / "f9e_body.bdf"));
    EXPECT_FALSE(fs::exists(dir / "a.bat"));
  }
  // A touch that did run would leave its file in the current directory of whatever ran it:
  // somewhere under root for the interpreter, or the test's own directory, which the next line
  // checks.
  for (const auto& e : fs::recursive_directory_iterator(root)) EXPECT_NE(e.path().filename(), "PWNED");
  EXPECT_FALSE(fs::exists("PWNED"));
}

TEST_F(BatchTest, AFailedJoinLosesNoByteAndKeepsTheBody) {
  MakePair(root, "f9e");
  MakePair(root, "f10e");
  const std::string header = ReadFile(root / "f9e.bdf"), body = ReadFile(root / "f9e_body.bdf");
  // The target of the first join is taken by a directory: the rename over it fails.
  std::vector<std::string> lines = BatchScriptHead(root.string());
  lines.push_back("copy f9e.bdf+f9e_body.bdf blocked");
  // Follows the failed copy, so the interpreter has to skip it: carrying it out would delete the
  // body that was never joined.
  lines.push_back("del f9e_body.bdf");
  for (auto& l : PairLines("f10e")) lines.push_back(l);
  lines.push_back("del a.bat");
  fs::create_directories(root / "blocked" / "inside");
  // One failed join makes the exit code 1 even though the f10e join after it succeeds.
  EXPECT_EQ(RunScript(root, lines), 1);
  EXPECT_EQ(ReadFile(root / "f9e.bdf"), header);
  EXPECT_EQ(ReadFile(root / "f9e_body.bdf"), body);
  EXPECT_FALSE(fs::exists(root / "f10e_body.bdf"));  // the script went on
  for (const auto& e : fs::directory_iterator(root))
    EXPECT_EQ(e.path().filename().string().find("joining"), std::string::npos);  // no temporary left
}

TEST_F(BatchTest, AMissingDirectoryStopsTheScript) {
  MakePair(root, "f9e");
  // The cd line is written by hand to name a directory that does not exist. Both del lines name
  // files that do exist next to the script, so going on after the failed cd would show.
  std::vector<std::string> lines = {"cd " + (root / "gone").string(), "del f9e_body.bdf", "del a.bat"};
  SaveBatchScript((root / "a.bat").string(), lines);
  EXPECT_EQ(RunBatchScriptToEnd(TARVIK_BATCH_PATH, (root / "a.bat").string()), 1);
  EXPECT_TRUE(fs::exists(root / "f9e_body.bdf"));
  EXPECT_TRUE(fs::exists(root / "a.bat"));
}

namespace {

// Runs the interpreter as a program, with its standard error; `args` are passed as they are.
testsupport::CommandResult RunInterpreter(const std::string& args) {
  // The result's status is a raw wait status with the exit code in its second byte: exit code 1 is
  // 1 << 8, or 256.
  return testsupport::RunCommand(std::string(TARVIK_BATCH_PATH) + " " + args);
}

// Single quotes keep spaces and shell characters in the path literal. The path itself must hold no
// single quote, which would end the quoting early.
std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

}  // namespace

TEST_F(BatchTest, LinesThatWouldLeaveTheDirectoryAreRefusedAndDoNothing) {
  const fs::path outside = root / "outside";
  fs::create_directories(outside);
  WriteFile(outside / "precious.txt", "keep me");
  const fs::path dir = root / "out";
  fs::create_directories(dir);
  MakePair(dir, "f9e");
  const std::string precious = (outside / "precious.txt").string();
  struct Case {
    const char* what;
    std::string line;
  };
  // Each line must be refused with a single line of output, as the counts below rely on it. The
  // NUL case gives its length because a plain C string would end at the NUL and become an ordinary
  // del: "del " is 4 bytes, the name 12, the NUL 1 and ".keep" 5, together 22.
  const std::vector<Case> cases = {
      {"absolute del", "del " + precious},
      {"relative del", "del ../outside/precious.txt"},
      {"backslash del", "del ..\\outside\\precious.txt"},
      {"dot-dot del", "del .."},
      {"copy to an absolute target", "copy f9e.bdf+f9e_body.bdf " + precious},
      {"copy from outside", "copy ../outside/precious.txt+f9e_body.bdf stolen.bdf"},
      {"copy with three sources", "copy f9e.bdf+f9e_body.bdf+x y"},
      {"cd after the first copy", "cd " + outside.string()},
      {"a NUL cuts no name short", std::string("del f9e_body.bdf\0.keep", 22)},
      {"a carriage return inside", "del f9e_body.bdf\rx"},
      {"unknown command", "rm -rf /"},
  };
  std::vector<std::string> lines = BatchScriptHead(dir.string());
  // A valid join first, so that the cd among the cases comes after a copy, and so that the
  // finished font can show whether a later refused copy changed it.
  lines.push_back("copy f9e.bdf+f9e_body.bdf f9e.bdf");
  for (const Case& c : cases) lines.push_back(c.line);
  lines.push_back("del precious.txt");  // would act in the directory moved to, if the cd had run
  SaveBatchScript((dir / "a.bat").string(), lines);
  const auto result = RunInterpreter(Quoted(dir / "a.bat"));
  EXPECT_NE(result.status, 0);
  // One report for each refused line; precious.txt, missing here, is already what del wants.
  size_t refused = 0;
  // Moving on by one from each match makes the next search start past it, so the loop counts the
  // occurrences and ends when find gives npos.
  for (size_t at = 0; (at = result.output.find("refused", at)) != std::string::npos; ++at) ++refused;
  EXPECT_EQ(refused, cases.size()) << result.output;
  // As many line ends as cases: together with the count above, this leaves no room for a message
  // about the last del, whose file is missing.
  EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), static_cast<long>(cases.size()))
      << result.output;
  EXPECT_EQ(ReadFile(outside / "precious.txt"), "keep me");
  EXPECT_TRUE(fs::exists(dir / "f9e_body.bdf"));  // the NUL and CR lines deleted nothing
  EXPECT_FALSE(fs::exists(dir / "stolen.bdf"));
  EXPECT_EQ(ReadFile(dir / "f9e.bdf"),
            "STARTFONT 2.1\n\x1A"
            "CHARS 1\nSTARTCHAR x\nENDCHAR\nENDFONT\n");
}

TEST_F(BatchTest, ADirectoryAnUnreadableFileOrNoScriptIsAnError) {
  WriteFile(root / "locked.bat", "del x\r\n");
  fs::permissions(root / "locked.bat", fs::perms::none);
  // The superuser may read a file whatever its permission bits say, so the locked script can only
  // be expected to fail for other users.
  const bool rootUser = geteuid() == 0;
  // Exit code 2 stands for a wrong command line, here no script or a lock descriptor that is not a
  // number; exit code 1 stands for a script that cannot be read or run.
  EXPECT_EQ(RunInterpreter("").status, 2 << 8);
  EXPECT_EQ(RunInterpreter("--lock-fd=x " + Quoted(root / "locked.bat")).status, 2 << 8);
  const auto dir = RunInterpreter(Quoted(root));
  EXPECT_EQ(dir.status, 1 << 8);
  EXPECT_NE(dir.output.find("directory"), std::string::npos) << dir.output;
  EXPECT_EQ(RunInterpreter(Quoted(root / "missing.bat")).status, 1 << 8);
  if (!rootUser) {
    EXPECT_EQ(RunInterpreter(Quoted(root / "locked.bat")).status, 1 << 8);
  }
}

TEST_F(BatchTest, LinksAtTheTargetAreReplacedAndLinkedSourcesRefused) {
  const fs::path outside = root / "outside";
  fs::create_directories(outside);
  WriteFile(outside / "target.txt", "untouched");
  const fs::path dir = root / "out";
  fs::create_directories(dir);
  WriteFile(dir / "f9e_head.bdf", "HEAD\n");
  WriteFile(dir / "f9e_body.bdf", "BODY\n");
  // The target name is a link out of the directory. The join has to replace the link itself;
  // writing through it would overwrite target.txt.
  fs::create_symlink(outside / "target.txt", dir / "f9e.bdf");
  // Here the link is a source: following it would copy the text of an outside file into the font.
  fs::create_symlink(outside / "target.txt", dir / "f10e_head.bdf");
  WriteFile(dir / "f10e_body.bdf", "BODY\n");
  std::vector<std::string> lines = BatchScriptHead(dir.string());
  for (const char* stem : {"f9e", "f10e"}) {
    const std::string s = stem;
    lines.push_back("copy " + s + "_head.bdf+" + s + "_body.bdf " + s + ".bdf");
    lines.push_back("del " + s + "_head.bdf");
    lines.push_back("del " + s + "_body.bdf");
  }
  // The f9e join succeeds and the f10e join is refused, which makes the exit code 1 and keeps the
  // f10e body from being deleted.
  EXPECT_EQ(RunScript(dir, lines), 1);
  EXPECT_EQ(ReadFile(outside / "target.txt"), "untouched");
  EXPECT_FALSE(fs::is_symlink(dir / "f9e.bdf"));
  EXPECT_EQ(ReadFile(dir / "f9e.bdf"), "HEAD\nBODY\n");
  EXPECT_FALSE(fs::exists(dir / "f10e.bdf"));  // a linked source is not read
  EXPECT_TRUE(fs::exists(dir / "f10e_body.bdf"));
}

TEST_F(BatchTest, AnotherRunsLockStopsTheScriptBeforeItDoesAnythingUnlessHandedOn) {
  MakePair(root, "f9e");
  std::vector<std::string> lines = BatchScriptHead(root.string());
  for (auto& l : PairLines("f9e")) lines.push_back(l);
  // These lines have no "del a.bat", so the same script is still there for the second run below.
  SaveBatchScript((root / "a.bat").string(), lines);
  DirectoryLock lock(root.string());
  ASSERT_TRUE(lock.Held());
  // A second lock on the directory fails even within the same process. The temporary object is
  // destroyed at once, and that must not release the first lock, as the busy run below shows.
  EXPECT_FALSE(DirectoryLock(root.string()).Held());  // one holder at a time

  const auto busy = RunInterpreter(Quoted(root / "a.bat"));
  EXPECT_EQ(busy.status, 1 << 8);
  EXPECT_NE(busy.output.find("another run is writing into"), std::string::npos) << busy.output;
  EXPECT_TRUE(fs::exists(root / "f9e_body.bdf"));

  // The holder hands its descriptor on: the interpreter carries the lock on and joins.
  const int fd = lock.Descriptor();
  // Clears the close-on-exec flag, so the descriptor stays open under the same number in the
  // program started next. Without this the number passed with --lock-fd would name nothing there.
  fcntl(fd, F_SETFD, 0);
  const auto handed = RunInterpreter("--lock-fd=" + std::to_string(fd) + " " + Quoted(root / "a.bat"));
  EXPECT_EQ(handed.status, 0) << handed.output;
  EXPECT_FALSE(fs::exists(root / "f9e_body.bdf"));
  // A descriptor of some other directory hands nothing on.
  MakePair(root, "f10e");
  SaveBatchScript((root / "a.bat").string(), {"cd " + root.string(), "del f10e_body.bdf"});
  DirectoryLock elsewhere("/");
  fcntl(elsewhere.Descriptor(), F_SETFD, 0);
  // The descriptor is open and valid but belongs to "/", so the interpreter has to compare it with
  // the script's directory rather than take its presence as proof of the lock.
  EXPECT_EQ(
      RunInterpreter("--lock-fd=" + std::to_string(elsewhere.Descriptor()) + " " + Quoted(root / "a.bat"))
          .status,
      1 << 8);
  EXPECT_TRUE(fs::exists(root / "f10e_body.bdf"));
}

TEST_F(BatchTest, TemporariesOfAKilledJoinAreClearedByTheNextScript) {
  MakePair(root, "f9e");
  // The name is built from the shared prefix, by which the interpreter finds leftovers: no line of
  // the script names this file.
  WriteFile(root / (std::string(kJoinTempPrefix) + "Ab12Cd34"), "half a font");
  std::vector<std::string> lines = BatchScriptHead(root.string());
  for (auto& l : PairLines("f9e")) lines.push_back(l);
  EXPECT_EQ(RunScript(root, lines), 0);
  EXPECT_FALSE(fs::exists(root / (std::string(kJoinTempPrefix) + "Ab12Cd34")));
}

// The script acts only in the directory that holds it: every cd elsewhere stops it before
// it does anything, and the del after it never runs.
TEST_F(BatchTest, ACdToAnyOtherDirectoryStopsTheScript) {
  const fs::path dir = root / "out" / "sub";
  fs::create_directories(dir);
  // A file of the same name lies in the script's directory and in the two above it, so a del
  // carried out after a wrong cd into either would be noticed.
  WriteFile(root / "out" / "victim", "keep me");
  WriteFile(root / "victim", "keep me");
  WriteFile(dir / "victim", "mine");
  struct Case {
    std::string cd;
    bool allowed;
  };
  // The last allowed case reaches the script's directory through "..", so the directories are
  // compared and not the spelling of their paths. The "C:" line put before each cd is accepted and
  // changes nothing.
  const std::vector<Case> cases = {
      {"cd " + (root / "out").string(), false},
      {"cd ..", false},
      {"cd \\", false},
      {"cd /", false},
      {"cd " + dir.string(), true},
      {"cd .", true},
      {"cd " + (dir / ".." / "sub").string(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cd);
    std::vector<std::string> lines = {"C:", c.cd, "del victim"};
    SaveBatchScript((dir / "a.bat").string(), lines);
    const auto result = RunInterpreter(Quoted(dir / "a.bat"));
    EXPECT_EQ(result.status, c.allowed ? 0 : 1 << 8) << result.output;
    EXPECT_EQ(fs::exists(dir / "victim"), !c.allowed);
    EXPECT_EQ(ReadFile(root / "out" / "victim"), "keep me");
    EXPECT_EQ(ReadFile(root / "victim"), "keep me");
    if (!c.allowed) {
      EXPECT_NE(result.output.find("not the directory that holds the script"), std::string::npos);
    }
    // An allowed case has just deleted this file, so it is put back for the next one.
    WriteFile(dir / "victim", "mine");
  }
}

// A stale script (its run was killed while joining) never joins the halves that a later run
// began: they are newer than the script, and the finished font stays as it was.
TEST_F(BatchTest, AStaleScriptDoesNotJoinHalvesWrittenAfterIt) {
  MakePair(root, "f9e");
  WriteFile(root / "f9e.bdf", "GOOD FONT\n");
  WriteFile(root / "f9e_head.bdf", "HEAD\n");
  SaveBatchScript((root / "a.bat").string(), {"copy f9e_head.bdf+f9e_body.bdf f9e.bdf", "del f9e_head.bdf",
                                              "del f9e_body.bdf", "del a.bat"});
  // Dating the script five seconds back makes both halves clearly newer than it, whatever the
  // resolution of the file system's times, and needs no waiting.
  const auto past = fs::last_write_time(root / "a.bat") - std::chrono::seconds(5);
  fs::last_write_time(root / "a.bat", past);  // written well before the halves below
  WriteFile(root / "f9e_body.bdf", "TRUNC");  // the next run, killed while writing
  const auto result = RunInterpreter(Quoted(root / "a.bat"));
  EXPECT_EQ(result.status, 1 << 8);
  EXPECT_NE(result.output.find("belongs to another run"), std::string::npos) << result.output;
  EXPECT_EQ(ReadFile(root / "f9e.bdf"), "GOOD FONT\n");
  EXPECT_TRUE(fs::exists(root / "f9e_body.bdf"));
  EXPECT_TRUE(fs::exists(root / "a.bat"));  // a failed join keeps the script, as it says
}

// Scripts no run could have written are refused whole, briefly, and nothing is done.
TEST_F(BatchTest, ScriptsTooLargeOrWithOverlongLinesAreRefusedWhole) {
  WriteFile(root / "victim", "keep me");
  // Both texts begin with a valid del line, so the victim survives only if the whole script is
  // checked before its first line runs. The first text holds 2 << 20 line ends, 2 MiB against the
  // limit of 1 MiB; the second line of the other is 5 + 10000 + 4 = 10009 bytes long.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"del victim\r\n" + std::string(2 << 20, '\n'), "larger than 1 MiB"},
      {"del victim\r\ncopy " + std::string(10000, 'a') + "+b c\r\n", "line 2 is longer than 8192 bytes"},
  };
  for (const auto& [text, why] : cases) {
    SCOPED_TRACE(why);
    WriteFile(root / "a.bat", text);
    const auto result = RunInterpreter(Quoted(root / "a.bat"));
    EXPECT_EQ(result.status, 1 << 8);
    EXPECT_NE(result.output.find(why), std::string::npos) << result.output.substr(0, 400);
    // Keeps the message from repeating the overlong line, which alone would be more than 400
    // bytes.
    EXPECT_LT(result.output.size(), 400u);
    EXPECT_EQ(ReadFile(root / "victim"), "keep me");
  }
}

TEST(TextFileWriter, CreatesAnewWhereALinkWasPlantedAndLeavesItsTargetAlone) {
  const fs::path dir = testsupport::MakeTempDir("tarvik-textfile");
  WriteFile(dir / "target.txt", "untouched");
  fs::create_symlink(dir / "target.txt", dir / "f9e_body.bdf");
  // This link points to a file that does not exist: creating the output through it would make
  // "nowhere" appear, which is checked at the end.
  fs::create_symlink(dir / "nowhere", dir / "dangling.bdf");
  for (const char* name : {"f9e_body.bdf", "dangling.bdf"}) {
    TextFileWriter file((dir / name).string());
    file.WriteLine("ENDFONT");
    // Closed before the file is read back, so that nothing is still waiting in a buffer.
    file.Close();
    EXPECT_FALSE(fs::is_symlink(dir / name));
    EXPECT_EQ(ReadFile(dir / name), "ENDFONT\n");
  }
  EXPECT_EQ(ReadFile(dir / "target.txt"), "untouched");
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  fs::create_directories(dir / "taken");
  // A directory cannot be replaced the way a link is, so the constructor itself throws.
  EXPECT_THROW(TextFileWriter((dir / "taken").string()), IoError);
  fs::remove_all(dir);
}

TEST(PosixPaths, OnlyTheSlashSeparates) {
  // On a POSIX path a backslash is an ordinary character of a name, so a slash is still added
  // after it. Paths that begin with a drive letter are the exception: there the backslash
  // separates, and a bare "D:" gets one.
  EXPECT_EQ(JoinPath("/tmp/bs\\", "f9e.bdf"), "/tmp/bs\\/f9e.bdf");
  EXPECT_EQ(JoinPath("/tmp/", "f9e.bdf"), "/tmp/f9e.bdf");
  EXPECT_EQ(JoinPath("D:\\fonts\\", "f9e.bdf"), "D:\\fonts\\f9e.bdf");
  EXPECT_EQ(JoinPath("D:", "f9e.bdf"), "D:\\f9e.bdf");
  EXPECT_EQ(BareFileName("/tmp/bs\\/f9e.bdf"), "f9e.bdf");
  EXPECT_EQ(BareFileName("/tmp/a\\b.bdf"), "a\\b.bdf");
  EXPECT_EQ(BareFileName("D:\\fonts\\f9e.bdf"), "f9e.bdf");
  // After a drive letter the colon ends the directory part even when no backslash follows.
  EXPECT_EQ(BareFileName("C:f9e.bdf"), "f9e.bdf");
  EXPECT_TRUE(HoldsControlCharacter("nl\ndel x"));
  // The length is given so that the string holds the NUL and the "b" after it instead of ending at
  // "a".
  EXPECT_TRUE(HoldsControlCharacter(std::string("a\0b", 3)));
  EXPECT_TRUE(HoldsControlCharacter("tab\there"));
  // The Korean letters are UTF-8 bytes above 0x7F, which are negative where char is signed; a
  // plain comparison with the space character would take them for control characters.
  EXPECT_FALSE(HoldsControlCharacter("글꼴 fonts/ok\\"));
}

// A script stopped part-way (its first font joined, its halves deleted) and run again
// completes what is left and deletes itself; a join with only one half gone is still a
// failure, and keeps the script.
TEST_F(BatchTest, AStoppedScriptRunAgainCompletesWhatIsLeftAndRemovesItself) {
  // The halves have names of their own, unlike those of MakePair, so an older finished font can
  // lie beside them until a join replaces it.
  auto pair = [&](const std::string& stem) {
    WriteFile(root / (stem + "_head.part"), "STARTFONT 2.1\nCHARS 1\n");
    WriteFile(root / (stem + "_body.part"), "STARTCHAR x\nENDCHAR\nENDFONT\n");
  };
  auto lines = [&](const std::vector<std::string>& stems) {
    std::vector<std::string> l = BatchScriptHead(root.string());
    for (const std::string& s : stems) {
      l.push_back("copy " + s + "_head.part+" + s + "_body.part " + s + ".bdf");
      l.push_back("del " + s + "_head.part");
      l.push_back("del " + s + "_body.part");
    }
    l.push_back("del a.bat");
    return l;
  };
  const std::string whole = "STARTFONT 2.1\nCHARS 1\nSTARTCHAR x\nENDCHAR\nENDFONT\n";
  // The state a stop after the first font leaves: f9e joined, f10e's halves and the script kept.
  WriteFile(root / "f9e.bdf", whole);
  pair("f10e");
  // For f9e both halves are gone and the font is there, which counts as already joined; its del
  // lines find nothing to delete and that is no failure either. So the exit code is 0 and the
  // script goes on to f10e and to its own deletion.
  EXPECT_EQ(RunScript(root, lines({"f9e", "f10e"})), 0);
  EXPECT_EQ(testsupport::Listing(root), (std::vector<std::string>{"f10e.bdf", "f9e.bdf"}));
  EXPECT_EQ(ReadFile(root / "f10e.bdf"), whole);
  EXPECT_EQ(ReadFile(root / "f9e.bdf"), whole);

  // Only the body of f11e is there: its join fails, the body and the script stay.
  WriteFile(root / "f11e.bdf", "old");
  WriteFile(root / "f11e_body.part", "STARTCHAR x\nENDCHAR\nENDFONT\n");
  // With the head missing and the body present, the old f11e.bdf must not be taken for the result
  // of this join, so the run fails and the del lines leave the body and the script.
  EXPECT_NE(RunScript(root, lines({"f11e"})), 0);
  EXPECT_EQ(ReadFile(root / "f11e.bdf"), "old");
  EXPECT_TRUE(fs::exists(root / "f11e_body.part"));
  EXPECT_TRUE(fs::exists(root / "a.bat"));
}
