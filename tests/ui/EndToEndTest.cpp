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
  form->SavePath = dir.string();
  form->InterpreterPath = TARVIK_BATCH_PATH;
  form->TabSheet1->cbx_Hangul->setChecked(true);
  form->TabSheet1->se_SizeMax->SetValue(10);
  form->TabSheet1->cb_Encoding->setCurrentIndex(1);  // the GR form for this run
  dialogs.YesNoAnswers = {true};
  form->btn_GenerateBDFClick();
  ASSERT_TRUE(form->ProgressOpen);
  form->ProgressWindow->btn_OK->click();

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
