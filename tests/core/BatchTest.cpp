#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "run/BatchScript.h"

using namespace tarvik;
namespace fs = std::filesystem;

namespace {

using testsupport::ReadFile;
void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class BatchTest : public ::testing::Test {
 protected:
  fs::path root;
  void SetUp() override {
    char tmpl[] = "/tmp/tarvik-batch-XXXXXX";
    root = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(root); }
  // A header/body pair with binary content, including a byte 0x1A that must not end anything.
  void MakePair(const fs::path& dir, const std::string& stem) {
    WriteFile(dir / (stem + ".bdf"), "STARTFONT 2.1\n\x1A" "CHARS 1\n");
    WriteFile(dir / (stem + "_body.bdf"), "STARTCHAR x\nENDCHAR\nENDFONT\n");
  }
  std::vector<std::string> PairLines(const std::string& stem) {
    return {"copy " + stem + ".bdf+" + stem + "_body.bdf " + stem + ".bdf", "del " + stem + "_body.bdf"};
  }
  int RunScript(const fs::path& dir, const std::vector<std::string>& lines) {
    SaveBatchScript((dir / "a.bat").string(), lines);
    return RunBatchScriptToEnd(TARVIK_BATCH_PATH, (dir / "a.bat").string());
  }
};

}  // namespace

TEST(BatchScriptHead, DriveLettersKeepBothLinesOtherPathsOnlyTheCdLine) {
  EXPECT_EQ(BatchScriptHead("D:\\fonts"), (std::vector<std::string>{"D:", "cd D:\\fonts"}));
  EXPECT_EQ(BatchScriptHead("D:"), (std::vector<std::string>{"D:", "cd \\"}));
  EXPECT_EQ(BatchScriptHead("/home/me/fonts"), (std::vector<std::string>{"cd /home/me/fonts"}));
  EXPECT_EQ(BatchScriptHead("/"), (std::vector<std::string>{"cd /"}));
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
  lines.push_back("del a.bat");
  EXPECT_EQ(RunScript(root, lines), 0);
  EXPECT_EQ(ReadFile(root / "gulim9e.bdf"), "STARTFONT 2.1\n\x1A" "CHARS 1\nSTARTCHAR x\nENDCHAR\nENDFONT\n");
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(root)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"gulim9e.bdf", "gulim9h.bdf"}));
}

TEST_F(BatchTest, DirectoryNamesNeverRunAnything) {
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
  lines.push_back("del f9e_body.bdf");
  for (auto& l : PairLines("f10e")) lines.push_back(l);
  lines.push_back("del a.bat");
  fs::create_directories(root / "blocked" / "inside");
  EXPECT_EQ(RunScript(root, lines), 1);
  EXPECT_EQ(ReadFile(root / "f9e.bdf"), header);
  EXPECT_EQ(ReadFile(root / "f9e_body.bdf"), body);
  EXPECT_FALSE(fs::exists(root / "f10e_body.bdf"));  // the script went on
  for (const auto& e : fs::directory_iterator(root))
    EXPECT_EQ(e.path().filename().string().find("joining"), std::string::npos);  // no temporary left
}

TEST_F(BatchTest, AMissingDirectoryStopsTheScript) {
  MakePair(root, "f9e");
  std::vector<std::string> lines = {"cd " + (root / "gone").string(), "del f9e_body.bdf", "del a.bat"};
  SaveBatchScript((root / "a.bat").string(), lines);
  EXPECT_EQ(RunBatchScriptToEnd(TARVIK_BATCH_PATH, (root / "a.bat").string()), 1);
  EXPECT_TRUE(fs::exists(root / "f9e_body.bdf"));
  EXPECT_TRUE(fs::exists(root / "a.bat"));
}
