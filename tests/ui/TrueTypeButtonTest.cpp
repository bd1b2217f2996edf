// The completion notice's "TrueType로 저장": the TrueType font of each Unicode font lands in
// the output directory, and the window says in Korean where; a run without a Unicode font
// is told why there is none.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "Controls.h"
#include "FakeDialogService.h"
#include "TestSupport.h"
#include "app/FontSetupPage.h"
#include "app/MainForm.h"
#include "app/ProgressForm.h"
#include "app/SpinEdit.h"

namespace fs = std::filesystem;

TEST(TrueTypeButton, SavesATrueTypeFontOfEachUnicodeFontAndSaysWhere) {
  const fs::path dir = testsupport::MakeTempDir("tarvik-truetype-button");
  for (const bool unicode : {true, false}) {
    const fs::path out = dir / (unicode ? "unicode" : "latin");
    fs::create_directories(out);
    FakeDialogService dialogs;
    auto form = std::make_unique<TMainForm>(dialogs);
    form->UseBatchInterpreter(TARVIK_BATCH_PATH);
    ChooseOutputDirectory(*form, dialogs, out.string());
    Find<QLineEdit>(*form, "ed_FontName")->setText("Tvkttf");
    Find<SpinEdit>(*form, "se_SizeMax")->SetValue(10);
    Find<QCheckBox>(*form, "cbx_Unicode")->setChecked(unicode);
    dialogs.YesNoAnswers = {true};
    Click(*form, "btn_GenerateBDF");
    TProgressForm* progress = OpenProgressWindow(*form);
    ASSERT_TRUE(progress);
    ASSERT_TRUE(progress->btn_TrueType->isVisibleTo(progress));
    EXPECT_EQ(progress->btn_TrueType->text(), QString::fromUtf8("TrueType로 저장"));
    EXPECT_FALSE(progress->btn_TrueType->geometry().intersects(progress->btn_Install->geometry()));

    // The fonts are made off the window's thread: the count steps through them meanwhile.
    QStringList counts;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      const QString shown = progress->lb_BDFCount->text();
      if (progress->Running() && (counts.isEmpty() || counts.back() != shown)) counts << shown;
    });
    watch.start(0);
    progress->btn_TrueType->click();  // waits for the join, then saves
    watch.stop();
    if (unicode) {
      EXPECT_EQ(counts.value(0), "0 / 2");
      EXPECT_FALSE(counts.isEmpty()) << "the window ran while the fonts were made";
    }
    EXPECT_FALSE(progress->Running());
    ASSERT_FALSE(dialogs.Messages.isEmpty());
    const QString said = dialogs.Messages.back();
    if (unicode) {
      // 9 and 10 points at 96 dpi are 12 and 13 pixels.
      EXPECT_TRUE(said.startsWith(QString::fromUtf8("TrueType 글꼴 2개를 저장하였습니다:")))
          << said.toStdString();
      for (const char* file : {"Tvkttf-12px.ttf", "Tvkttf-13px.ttf"}) {
        EXPECT_TRUE(fs::exists(out / file)) << file;
        EXPECT_TRUE(said.contains(QString::fromStdString((out / file).string()))) << said.toStdString();
      }
    } else {
      EXPECT_TRUE(said.startsWith(QString::fromUtf8("TrueType 글꼴은 유니코드 글꼴에서 만들어집니다")))
          << said.toStdString();
      for (const auto& e : fs::directory_iterator(out)) EXPECT_NE(e.path().extension(), ".ttf") << e.path();
    }
    progress->btn_OK->click();
    form.reset();
  }
  fs::remove_all(dir);
}
