// The steps every front end takes: checks that say what stops a run and write nothing, the
// output directory made, held and tidied, and a join that cannot start leaving its script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "TestSupport.h"
#include "platform/TextEngine.h"
#include "run/BatchScript.h"
#include "run/RunFlow.h"

using namespace tarvik;
namespace fs = std::filesystem;

namespace {

// Every test here starts from this request, and the expected file names follow from it: a run
// writes one font, whose halves are Nanum9e_head.part and Nanum9e_body.part.
RunRequest Request(const fs::path& dir) { return testsupport::NanumRequest(dir, 9, 9); }

// Each test works in its own temporary directory, removed whole afterwards, so no script, lock or
// half-written font from one test can reach the next.
class RunFlowTest : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override { dir = testsupport::MakeTempDir("tarvik-flow"); }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(RunFlowTest, EachCheckSaysWhatStopsTheRunAndWritesNothing) {
  // This file and the one below are the two entries the directory holds before any check runs. The
  // count of 2 in the loop means that the check added nothing to them.
  std::ofstream(dir / "plain-file").put('x');
  const std::string unopenable = (dir / "not-a-font.ttf").string();
  std::ofstream(unopenable) << "no font";
  // One row spoils a single thing in a request that is otherwise in order, then runs only the step
  // that should notice it.
  struct Case {
    const char* name;
    std::function<void(RunRequest&)> change;
    std::function<RunFault(RunFlow&)> check;
    RunFault::Kind kind;
  } cases[] = {
      {"no kind", [](RunRequest& r) { r.Latin = false; }, [](RunFlow& f) { return f.CheckRequest(); },
       RunFault::Kind::Request},
      {"a face that does not open", [&](RunRequest& r) { r.Face.Name = unopenable; },
       [](RunFlow& f) { return f.CheckFace(); }, RunFault::Kind::FaceUnopened},
      {"a family too long for a file name", [](RunRequest& r) { r.Font.Family = std::string(300, 'a'); },
       [](RunFlow& f) { return f.CheckFileNames(); }, RunFault::Kind::Face},
      {"a file where the directory should be",
       [&](RunRequest& r) { r.Font.Directory = (dir / "plain-file").string(); },
       [](RunFlow& f) { return f.MakeDirectory(); }, RunFault::Kind::DirectoryUnusable},
      {"a directory under a file",
       [&](RunRequest& r) { r.Font.Directory = (dir / "plain-file/sub").string(); },
       [](RunFlow& f) { return f.MakeDirectory(); }, RunFault::Kind::DirectoryUnusable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new request for each row keeps one row's damage out of the next. The change comes before
    // the flow is built, so the flow sees the spoiled request from its start.
    RunRequest r = Request(dir);
    c.change(r);
    RunFlow flow(r);
    const RunFault fault = c.check(flow);
    EXPECT_EQ(fault.Type, c.kind);
    // A fault converts to true when something stops the run, which is why a step that succeeds is
    // written as EXPECT_FALSE further down.
    EXPECT_TRUE(fault);
    EXPECT_EQ(testsupport::Listing(dir.string()).size(), 2u) << "nothing written";
  }
  // What each fault is about, for the front end to word.
  RunRequest r = Request(dir);
  r.Latin = false;
  EXPECT_EQ(RunFlow(r).CheckRequest().Request, RequestFault::NoKind);
  r = Request(dir);
  r.Font.Family = std::string(300, 'a');
  // 300 letters are more than the 255 bytes that common Linux file systems allow in one name. The
  // fault carries both the longest name and the limit it passed.
  const RunFault tooLong = RunFlow(r).CheckFileNames();
  EXPECT_EQ(tooLong.Face.Type, FaceFault::Kind::NameTooLong);
  EXPECT_GT(tooLong.Face.LongestName.size(), tooLong.Face.Limit);
  r = Request(dir / "plain-file");
  EXPECT_EQ(RunFlow(r).MakeDirectory().Path, (dir / "plain-file").string());
  // A request in order passes every check.
  RunFlow good(Request(dir));
  EXPECT_FALSE(good.CheckRequest());
  EXPECT_FALSE(good.CheckFace());
  EXPECT_FALSE(good.CheckFileNames());
}

TEST_F(RunFlowTest, TheDirectoryIsMadeHeldForOneRunAndTidiedOfWhatKilledRunsLeft) {
  // Neither level exists yet, so MakeDirectory has to create the parent as well.
  const fs::path out = dir / "a" / "b";
  RunFlow first(Request(out));
  EXPECT_FALSE(first.MakeDirectory());
  EXPECT_TRUE(fs::is_directory(out));
  EXPECT_FALSE(first.LockDirectory());
  EXPECT_TRUE(first.DirectoryLocked());
  EXPECT_NE(first.LockDescriptor(), -1);

  // Both flows live in one process, so the lock has to tell two flows apart, not just two
  // processes.
  RunFlow second(Request(out));
  const RunFault busy = second.LockDirectory();
  EXPECT_EQ(busy.Type, RunFault::Kind::DirectoryBusy);
  EXPECT_EQ(busy.Path, out.string());
  EXPECT_EQ(second.LockDescriptor(), -1);
  EXPECT_FALSE(second.TidyDirectory()) << "nothing is tidied without the lock";

  // Only the lock holder may tidy, so the first flow does it. The unfinished half goes and is
  // counted in Left(), while a file that no run would write is left alone.
  std::ofstream(out / "Nanum9e_body.part") << "half";
  std::ofstream(out / "keep.txt") << "the user's";
  EXPECT_FALSE(first.TidyDirectory());
  EXPECT_EQ(first.Left().Files, 1u);
  EXPECT_EQ(testsupport::Listing(out.string()), std::vector<std::string>{"keep.txt"});

  // A directory that cannot be opened is said so; nothing is held.
  RunFlow missing(Request(dir / "missing"));
  EXPECT_EQ(missing.LockDirectory().Type, RunFault::Kind::DirectoryUnusable);
  EXPECT_FALSE(missing.DirectoryLocked());
}

TEST_F(RunFlowTest, AKeptScriptThatCannotBeFinishedRefusesTheRun) {
  {
    // The inner block closes the stream, so the whole script is on disk before the flow reads it.
    // Binary mode keeps the CR LF ending as written.
    std::ofstream script(dir / kScriptName, std::ios::binary);
    // Neither Gone9e half exists, so running this kept join again has to fail.
    script << "copy Gone9e_head.part+Gone9e_body.part Gone9e.bdf\r\n";
  }
  RunFlow flow(Request(dir));
  // The lock must be held first: without it TidyDirectory does nothing and reports no fault, and
  // the checks below would fail for the wrong reason.
  ASSERT_FALSE(flow.LockDirectory());
  const RunFault fault = flow.TidyDirectory();
  EXPECT_EQ(fault.Type, RunFault::Kind::KeptScript);
  EXPECT_EQ(fault.Path, (dir / kScriptName).string());
  EXPECT_FALSE(fault.Reason.empty()) << "what the interpreter said";
  EXPECT_TRUE(fs::exists(dir / kScriptName)) << "the script stays";
}

// The fonts are written; a join whose interpreter cannot start leaves the halves and the
// script for a join by hand; RemoveWorkingFiles takes every working file away.
TEST_F(RunFlowTest, AJoinThatCannotStartKeepsItsScriptAndTheHalves) {
  RunFlow flow(Request(dir));
  ASSERT_FALSE(flow.LockDirectory());
  EXPECT_TRUE(flow.FinishedFonts().empty()) << "before the write";
  NullProgress progress;
  flow.WriteFonts(progress);
  ASSERT_EQ(flow.FinishedFonts().size(), 1u);
  // Nothing creates this path, so the process cannot start. That arrives as an exception, not as a
  // RunFault like the earlier steps.
  EXPECT_THROW(flow.StartJoin((dir / "no-interpreter").string()), ProcessError);
  // The comparison depends on order: in byte order the capital N comes before the small a.
  EXPECT_EQ(testsupport::Listing(dir.string()),
            (std::vector<std::string>{"Nanum9e_body.part", "Nanum9e_head.part", "a.bat"}));
  // The script does not count as a working file, so only the two halves go.
  flow.RemoveWorkingFiles();
  EXPECT_EQ(testsupport::Listing(dir.string()), std::vector<std::string>{"a.bat"});
}

}  // namespace
