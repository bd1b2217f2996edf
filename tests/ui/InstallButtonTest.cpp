// The completion notice's "내 글꼴로 설치" with a scratch home: the run's fonts are installed
// where fontconfig finds them, and the window says in Korean where they went.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "Controls.h"
#include "FakeDialogService.h"
#include "TestSupport.h"
#include "app/FontSetupPage.h"
#include "app/MainForm.h"
#include "app/ProgressForm.h"
#include "app/SpinEdit.h"
#include "platform/TextFile.h"
#include "run/Install.h"

namespace fs = std::filesystem;

TEST(InstallButton, InstallsTheRunsFontsForTheUserAndSaysWhere) {
  const fs::path dir = testsupport::MakeTempDir("tarvik-install-button");
  const fs::path out = dir / "out";
  fs::create_directories(out);
  FakeDialogService dialogs;
  auto form = std::make_unique<TMainForm>(dialogs);
  form->UseBatchInterpreter(TARVIK_BATCH_PATH);
  ChooseOutputDirectory(*form, dialogs, out.string());
  Find<QLineEdit>(*form, "ed_FontName")->setText("Tvkwin");
  Find<SpinEdit>(*form, "se_SizeMax")->SetValue(10);
  Find<QCheckBox>(*form, "cbx_Unicode")->setChecked(true);
  dialogs.YesNoAnswers = {true};
  Click(*form, "btn_GenerateBDF");
  TProgressForm* progress = OpenProgressWindow(*form);
  ASSERT_TRUE(progress);
  ASSERT_TRUE(progress->btn_Install->isVisibleTo(progress));
  EXPECT_EQ(progress->btn_Install->text(), QString::fromUtf8("내 글꼴로 설치"));

  // From here the user's home is a scratch one, and fontconfig sees only its fonts.
  const fs::path home = dir / "home";
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_CONFIG_HOME");
  setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
  setenv("XDG_DATA_DIRS", (dir / "none").c_str(), 1);
  setenv("FONTCONFIG_FILE", (dir / "fonts.conf").c_str(), 1);
  std::ofstream(dir / "fonts.conf")
      << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
         "<dir prefix=\"xdg\">fonts</dir><cachedir prefix=\"xdg\">fontconfig</cachedir>\n"
         "<include ignore_missing=\"yes\" prefix=\"xdg\">fontconfig/conf.d</include>\n"
         "<selectfont><rejectfont><pattern><patelt name=\"scalable\"><bool>false</bool></patelt></pattern>"
         "</rejectfont></selectfont>\n</fontconfig>\n";

  const fs::path target = home / ".local/share/fonts/tarvik/Tvkwin";
  {
    // Another run that holds the output directory (once the join has let it go): nothing
    // is made or installed, and the window says why.
    std::optional<tarvik::DirectoryLock> other;
    for (int i = 0; i < 200 && !(other && other->Held()); ++i) {
      other.reset();
      other.emplace(out.string());
      if (!other->Held()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(other->Held());
    progress->btn_Install->click();
    ASSERT_FALSE(dialogs.Messages.isEmpty());
    EXPECT_TRUE(
        dialogs.Messages.back().startsWith(QString::fromUtf8("다른 작업이 이 폴더에 BDF를 쓰고 있습니다")))
        << dialogs.Messages.back().toStdString();
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(fs::exists(out / "Tvkwin.otb"));
  }

  progress->btn_Install->click();  // waits for the join, then installs
  ASSERT_FALSE(dialogs.Messages.isEmpty());
  const QString said = dialogs.Messages.back();
  EXPECT_TRUE(said.startsWith(QString::fromUtf8("글꼴을 ") + QString::fromStdString(target.string()) +
                              QString::fromUtf8("에 설치하였습니다.")))
      << said.toStdString();
  EXPECT_TRUE(said.contains(QString::fromUtf8("PCF 글꼴 4개와 GTK·Qt 프로그램용 OTB 글꼴 2개")))
      << said.toStdString();
  EXPECT_TRUE(said.contains(QString::fromUtf8("TrueType 글꼴 2개도 설치하였습니다"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QString::fromUtf8("글꼴 이름: Tarvik Tvkwin"))) << said.toStdString();
  const fs::path x11 = home / ".local/share/tarvik/x11-fonts/Tvkwin";
  EXPECT_TRUE(said.contains(QStringLiteral("xset +fp ") + QString::fromStdString(x11.string())))
      << said.toStdString();
  for (const char* file : {"Tvkwin9u.otb", "Tvkwin10u.otb", "Tvkwin9u.ttf", "Tvkwin10u.ttf"})
    EXPECT_TRUE(fs::exists(target / file)) << file;
  for (const char* file :
       {"Tvkwin9e.pcf.gz", "Tvkwin10e.pcf.gz", "Tvkwin9u.pcf.gz", "Tvkwin10u.pcf.gz", "fonts.dir"})
    EXPECT_TRUE(fs::exists(x11 / file)) << file;
  EXPECT_TRUE(fs::exists(home / ".config/fontconfig/conf.d/75-tarvik-Tvkwin.conf"));
  // fontconfig sees the OTB of each size, and none of the PCF fonts (they are for the X server).
  const auto listed = testsupport::RunCommand("fc-list -f '%{family}|%{pixelsize}\\n' 'Tarvik Tvkwin'");
  std::vector<std::string> sizes = testsupport::Lines(listed.output);
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<std::string>{"Tarvik Tvkwin|12", "Tarvik Tvkwin|13"})) << listed.output;

  // A second install, held by the test's gate before its first font: the window goes on
  // (the timer runs), the progress window is busy with its stop button, and 중지 stops the
  // install with the first one whole.
  std::map<std::string, std::string> before;
  for (const auto& e : fs::directory_iterator(target))
    before[e.path().filename()] = testsupport::ReadFile(e.path());
  const fs::path gate = dir / "hold";
  std::ofstream(gate) << "";
  setenv("TARVIK_TEST_HOLD_INSTALL", gate.c_str(), 1);
  bool sawBusy = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!progress->Running()) return;
    sawBusy = progress->btn_Stop->isVisible() && progress->ProgressBar1->maximum() == 0 &&
              !progress->btn_Install->isVisible() && !progress->btn_OK->isVisible();
    watch.stop();
    progress->btn_Stop->click();
  });
  watch.start(0);
  const qsizetype messages = dialogs.Messages.size();
  progress->btn_Install->click();
  unsetenv("TARVIK_TEST_HOLD_INSTALL");
  EXPECT_TRUE(sawBusy) << "the window ran while the install was held";
  EXPECT_EQ(dialogs.Messages.size(), messages) << "a stop is no error";
  EXPECT_TRUE(progress->Label1->text().contains(QString::fromUtf8("설치를 중지하였습니다")))
      << progress->Label1->text().toStdString();
  EXPECT_TRUE(progress->btn_OK->isVisible() && progress->btn_Install->isVisible());
  std::map<std::string, std::string> after;
  for (const auto& e : fs::directory_iterator(target))
    after[e.path().filename()] = testsupport::ReadFile(e.path());
  EXPECT_EQ(after, before) << "the first install stays whole";

  tarvik::UninstallFonts("Tvkwin");
  EXPECT_FALSE(fs::exists(target));
  progress->btn_OK->click();
  form.reset();
  fs::remove_all(dir);
}

// After a run of the wide cell font ("넓게"), the button installs it, as the family of its own.
TEST(InstallButton, InstallsTheWideCellFontAsItsOwnFamily) {
  const fs::path dir = testsupport::MakeTempDir("tarvik-install-wide");
  const fs::path out = dir / "out";
  fs::create_directories(out);
  const fs::path home = dir / "home";
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_CONFIG_HOME");
  setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
  FakeDialogService dialogs;
  auto form = std::make_unique<TMainForm>(dialogs);
  form->show();  // the cell font's choices are clicked
  Activate(*form);
  form->UseBatchInterpreter(TARVIK_BATCH_PATH);
  ChooseOutputDirectory(*form, dialogs, out.string());
  Find<QLineEdit>(*form, "ed_FontName")->setText("Tvkwide");
  Find<QCheckBox>(*form, "cbx_Alphabet")->setChecked(false);
  Find<QCheckBox>(*form, "cbx_Unicode")->click();  // shows the cell font's choices
  // A cell font: the Latin face DejaVu Sans Mono beside the Korean face.
  FontChoice latin;
  latin.Family = QStringLiteral("DejaVu Sans Mono");
  latin.PointSize = 12;
  dialogs.FontAnswers.push_back(latin);
  Click(*form, "btn_SelectLatinFace");
  Click(*form, "rb_AmbiguousWide");
  Find<SpinEdit>(*form, "se_SizeMin")->SetValue(9);
  Find<SpinEdit>(*form, "se_SizeMax")->SetValue(9);
  dialogs.YesNoAnswers = {true};
  Click(*form, "btn_GenerateBDF");
  TProgressForm* progress = OpenProgressWindow(*form);
  ASSERT_TRUE(progress);
  // The install waits for the join of the run's halves, which the window leaves to its script.
  progress->btn_Install->click();
  ASSERT_TRUE(fs::exists(out / "Tvkwide9uw.bdf"));
  ASSERT_FALSE(dialogs.Messages.isEmpty());
  const QString said = dialogs.Messages.back();
  EXPECT_TRUE(said.contains(QString::fromUtf8("글꼴 이름: Tarvik Tvkwide Wide"))) << said.toStdString();
  const fs::path target = home / ".local/share/fonts/tarvik/Tvkwide";
  EXPECT_TRUE(fs::exists(target / "Tvkwide9uw.otb"));
  EXPECT_TRUE(fs::exists(target / "Tvkwide9uw.ttf"));
  EXPECT_TRUE(fs::exists(home / ".local/share/tarvik/x11-fonts/Tvkwide/Tvkwide9uw.pcf.gz"));
  tarvik::UninstallFonts("Tvkwide");
  EXPECT_FALSE(fs::exists(target));
  progress->btn_OK->click();
  form.reset();
  fs::remove_all(dir);
}
