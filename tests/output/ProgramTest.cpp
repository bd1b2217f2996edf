// Outside programs run without a shell: what they write and how they end comes back whole.
// The programs are named by path, so that nothing else on PATH can stand in for them.
#include <gtest/gtest.h>

#include <string>

#include "platform/Process.h"

using tarvik::ProcessError;
using tarvik::ProgramResult;
using tarvik::RunProgram;
using tarvik::RunTool;

TEST(ProgramTest, OutputErrorsAndStatusComeBackApart) {
  const ProgramResult r = RunProgram("/bin/sh", {"-c", "echo out; echo err >&2; exit 3"});
  EXPECT_EQ(r.Output, "out\n");
  EXPECT_EQ(r.Errors, "err\n");
  EXPECT_EQ(r.Status, 3);
  EXPECT_EQ(r.Signal, 0);
}

TEST(ProgramTest, ArgumentsReachTheProgramAsTheyAreWithNoShellBetween) {
  const std::string tricky = "a b;$(touch /tmp/tarvik-never)*'\"\n";
  const ProgramResult r = RunProgram("/usr/bin/printf", {"%s|", tricky, "second"});
  EXPECT_EQ(r.Output, tricky + "|second|");
}

TEST(ProgramTest, RunsInTheWorkingDirectoryWithNothingOnStandardInput) {
  EXPECT_EQ(RunProgram("/bin/pwd", {}, "/usr/share").Output, "/usr/share\n");
  EXPECT_EQ(RunProgram("/bin/readlink", {"/proc/self/fd/0"}).Output, "/dev/null\n");
}

TEST(ProgramTest, LargeOutputOnBothStreamsDoesNotStall) {
  const ProgramResult r =
      RunProgram("/bin/sh", {"-c", "head -c 3000000 /dev/zero; head -c 2000000 /dev/zero >&2"});
  EXPECT_EQ(r.Output.size(), 3000000u);
  EXPECT_EQ(r.Errors.size(), 2000000u);
}

TEST(ProgramTest, ToolFailuresNameTheToolAndWhatItSaid) {
  struct Case {
    std::string program;
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {"tarvik-no-such-tool", {"x"}, "cannot be started: No such file or directory"},
      {"/bin/sh", {"-c", "echo broken font >&2; exit 1"}, "broken font (exited with status 1)"},
      {"/bin/sh", {"-c", "echo only here; exit 2"}, "only here (exited with status 2)"},
      {"/bin/false", {}, "exited with status 1"},
      {"/bin/sh", {"-c", "kill -9 $$"}, "ended by signal 9"},
      // A warning with status 0 may mean less output than was asked for.
      {"/bin/sh",
       {"-c", "echo out; echo left out a glyph >&2"},
       "left out a glyph (exited with status 0, but a warning is taken as a failure)"},
  };
  for (const Case& c : cases) {
    try {
      RunTool(c.program, c.args);
      ADD_FAILURE() << c.program << " did not fail";
    } catch (const ProcessError& e) {
      EXPECT_EQ(e.Program(), c.program);
      EXPECT_EQ(e.Reason(), c.reason);
      EXPECT_EQ(std::string(e.what()), c.program + ": " + c.reason);
    }
  }
  EXPECT_EQ(RunTool("true", {}).Status, 0);
}

// Lines the caller knows (and reports itself) pass; any other line beside them fails the tool.
TEST(ProgramTest, KnownWarningsPassAndAnyOtherLineFails) {
  const tarvik::KnownWarning known = [](std::string_view line) { return line.starts_with("known:"); };
  const ProgramResult r = RunTool("/bin/sh", {"-c", "echo known: a >&2; echo known: b >&2"}, {}, known);
  EXPECT_EQ(r.Errors, "known: a\nknown: b\n");
  try {
    RunTool("/bin/sh", {"-c", "echo known: a >&2; echo strange >&2"}, {}, known);
    ADD_FAILURE() << "an unknown warning passed";
  } catch (const ProcessError& e) {
    EXPECT_EQ(e.Reason(), "strange (exited with status 0, but a warning is taken as a failure)");
  }
}
