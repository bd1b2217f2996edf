// Outside programs run without a shell: what they write and how they end comes back whole.
#include <gtest/gtest.h>

#include <string>

#include "platform/Program.h"

using tarvik::ProgramResult;
using tarvik::RunProgram;
using tarvik::RunTool;
using tarvik::ToolError;

TEST(ProgramTest, OutputErrorsAndStatusComeBackApart) {
  const ProgramResult r = RunProgram({"sh", "-c", "echo out; echo err >&2; exit 3"});
  EXPECT_EQ(r.output, "out\n");
  EXPECT_EQ(r.errors, "err\n");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.signal, 0);
}

TEST(ProgramTest, ArgumentsReachTheProgramAsTheyAreWithNoShellBetween) {
  const std::string tricky = "a b;$(touch /tmp/tarvik-never)*'\"\n";
  const ProgramResult r = RunProgram({"printf", "%s|", tricky, "second"});
  EXPECT_EQ(r.output, tricky + "|second|");
}

TEST(ProgramTest, RunsInTheWorkingDirectoryWithNothingOnStandardInput) {
  EXPECT_EQ(RunProgram({"pwd"}, "/usr/share").output, "/usr/share\n");
  EXPECT_EQ(RunProgram({"cat"}).output, "");
}

TEST(ProgramTest, LargeOutputOnBothStreamsDoesNotStall) {
  const ProgramResult r =
      RunProgram({"sh", "-c", "head -c 3000000 /dev/zero; head -c 2000000 /dev/zero >&2"});
  EXPECT_EQ(r.output.size(), 3000000u);
  EXPECT_EQ(r.errors.size(), 2000000u);
}

TEST(ProgramTest, ToolFailuresNameTheToolAndWhatItSaid) {
  struct Case {
    std::vector<std::string> argv;
    std::string tool, message;
  } cases[] = {
      {{"tarvik-no-such-tool", "x"}, "tarvik-no-such-tool", "cannot be started: No such file or directory"},
      {{"sh", "-c", "echo broken font >&2; exit 1"}, "sh", "broken font (exited with status 1)"},
      {{"sh", "-c", "echo only here; exit 2"}, "sh", "only here (exited with status 2)"},
      {{"false"}, "false", "exited with status 1"},
      {{"sh", "-c", "kill -9 $$"}, "sh", "ended by signal 9"},
  };
  for (const Case& c : cases) {
    try {
      RunTool(c.argv);
      ADD_FAILURE() << c.argv[0] << " did not fail";
    } catch (const ToolError& e) {
      EXPECT_EQ(e.Tool(), c.tool);
      EXPECT_EQ(e.Message(), c.message);
      EXPECT_EQ(std::string(e.what()), c.tool + ": " + c.message);
    }
  }
  EXPECT_EQ(RunTool({"true"}).status, 0);
}
