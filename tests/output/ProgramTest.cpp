// Outside programs run without a shell: what they write and how they end comes back whole.
// The programs are named by path, so that nothing else on PATH can stand in for them.
#include <gtest/gtest.h>

#include <string>

#include "platform/Process.h"

using tarvik::ProcessError;
using tarvik::ProgramResult;
using tarvik::RunProgram;
using tarvik::RunTool;

// Each test starts a real program and compares what comes back. RunProgram returns a non-zero exit
// as data, while RunTool, in the last test, turns it into a ProcessError.
TEST(ProgramTest, OutputErrorsAndStatusComeBackApart) {
  const ProgramResult r = RunProgram("/bin/sh", {"-c", "echo out; echo err >&2; exit 3"});
  EXPECT_EQ(r.output, "out\n");
  EXPECT_EQ(r.errors, "err\n");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.signal, 0);
}

TEST(ProgramTest, ArgumentsReachTheProgramAsTheyAreWithNoShellBetween) {
  const std::string tricky = "a b;$(touch /tmp/tarvik-never)*'\"\n";
  const ProgramResult r = RunProgram("/usr/bin/printf", {"%s|", tricky, "second"});
  // printf repeats its format while arguments remain, so two arguments give two pieces, each
  // closed by a bar.
  EXPECT_EQ(r.output, tricky + "|second|");
}

TEST(ProgramTest, RunsInTheWorkingDirectoryWithNothingOnStandardInput) {
  EXPECT_EQ(RunProgram("/bin/pwd", {}, "/usr/share").output, "/usr/share\n");
  // readlink resolves /proc/self in its own process, so this is the child's standard input, not
  // the test's.
  EXPECT_EQ(RunProgram("/bin/readlink", {"/proc/self/fd/0"}).output, "/dev/null\n");
}

TEST(ProgramTest, LargeOutputOnBothStreamsDoesNotStall) {
  // Both amounts exceed a pipe's usual buffer, and standard output is written first: reading
  // errors to their end before output would leave both sides waiting.
  const ProgramResult r =
      RunProgram("/bin/sh", {"-c", "head -c 3000000 /dev/zero; head -c 2000000 /dev/zero >&2"});
  EXPECT_EQ(r.output.size(), 3000000u);
  EXPECT_EQ(r.errors.size(), 2000000u);
}

TEST(ProgramTest, ToolFailuresNameTheToolAndWhatItSaid) {
  struct Case {
    std::string program;
    std::vector<std::string> args;
    // What the tool said comes from standard error, or from standard output if that is empty; with
    // neither, the ending stands alone without parentheses.
    std::string reason;
  } cases[] = {
      {"tarvik-no-such-tool", {"x"}, "cannot be started: No such file or directory"},
      {"/bin/sh", {"-c", "echo broken font >&2; exit 1"}, "broken font (exited with status 1)"},
      {"/bin/sh", {"-c", "echo only here; exit 2"}, "only here (exited with status 2)"},
      {"/bin/false", {}, "exited with status 1"},
      {"/bin/sh", {"-c", "kill -9 $$"}, "ended by signal 9"},
  };
  for (const Case& c : cases) {
    try {
      RunTool(c.program, c.args);
      // Unlike FAIL, this does not return, so the remaining cases still run.
      ADD_FAILURE() << c.program << " did not fail";
    } catch (const ProcessError& e) {
      EXPECT_EQ(e.Program(), c.program);
      EXPECT_EQ(e.Reason(), c.reason);
      EXPECT_EQ(std::string(e.what()), c.program + ": " + c.reason);
    }
  }
  EXPECT_EQ(RunTool("true", {}).status, 0);
}
