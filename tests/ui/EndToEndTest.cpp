// A whole run through the window, with the real interpreter, then the fonts in an X server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "Controls.h"
#include "FakeDialogService.h"
#include "TestSupport.h"
#include "app/FontSetupPage.h"
#include "app/MainForm.h"
#include "app/ProgressForm.h"
#include "app/SpinEdit.h"

namespace fs = std::filesystem;

TEST(EndToEnd, FontsOfARunOpenInAnXServer) {
  const fs::path dir = testsupport::MakeTempDir("tarvik-e2e");
  FakeDialogService dialogs;
  auto form = std::make_unique<TMainForm>(dialogs);
  form->UseBatchInterpreter(TARVIK_BATCH_PATH);
  ChooseOutputDirectory(*form, dialogs, dir.string());
  Find<QCheckBox>(*form, "cbx_Hangul")->setChecked(true);
  Find<SpinEdit>(*form, "se_SizeMax")->SetValue(10);
  Find<QComboBox>(*form, "cb_Encoding")->setCurrentIndex(1);  // the GR form for this run
  dialogs.YesNoAnswers = {true};
  Click(*form, "btn_GenerateBDF");
  TProgressForm* progress = OpenProgressWindow(*form);
  ASSERT_TRUE(progress);
  progress->btn_OK->click();

  // The interpreter runs on its own; its last line deletes the script.
  for (int i = 0; i < 600 && fs::exists(dir / "a.bat"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"gulim10e.bdf", "gulim10h.bdf", "gulim9e.bdf", "gulim9h.bdf"}));

  const std::string command = std::string(TARVIK_X_CHECK) + " " + dir.string() + " " + TARVIK_XDRAW;
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  fs::remove_all(dir);
}
