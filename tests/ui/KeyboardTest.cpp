// The window from the keyboard: Tab follows the font page's reading order, Return presses
// the focused button, and every notice answers Return and Escape.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>

#include "Controls.h"
#include "FakeDialogService.h"
#include "KeyInput.h"
#include "TestSupport.h"
#include "app/Dialogs.h"
#include "app/FontSetupPage.h"
#include "app/MainForm.h"
#include "app/ProgressForm.h"
#include "app/SpinEdit.h"

namespace fs = std::filesystem;

namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testsupport::MakeTempDir("tarvik-keys");
    form = std::make_unique<TMainForm>(dialogs);
    form->UseBatchInterpreter("/bin/true");
    ChooseOutputDirectory(*form, dialogs, dir.string());
    form->show();
    QApplication::setActiveWindow(form.get());
  }
  void TearDown() override {
    if (TProgressForm* progress = OpenProgressWindow(*form)) progress->close();
    form.reset();
    fs::remove_all(dir);
  }
  // The control that has the focus after a Tab from `from`.
  static QWidget* TabFrom(QWidget* from) {
    from->setFocus();
    PressKey(from, Qt::Key_Tab);
    return QApplication::focusWidget();
  }

  FakeDialogService dialogs;
  std::unique_ptr<TMainForm> form;
  fs::path dir;
};

// The controls that take the focus in turn: each one's own widget (a spin box's editor).
QWidget* Focusing(QWidget* w) { return w->focusProxy() ? w->focusProxy() : w; }

TEST_F(KeyboardTest, TabVisitsTheFontPageInReadingOrder) {
  FontSetupPage& page = *Find<FontSetupPage>(*form, "TabSheet1");
  // The name, the size and style column, the action column, then the rows under them.
  const QList<QWidget*> expected = {
      page.ed_FontName,     page.rb_Size,        page.se_SizeMin,         page.se_SizeMax,
      page.cb_Encoding,     page.cbx_Bold,       page.cbx_Italic,         page.cbx_ASCII_00_1F,
      page.cb_Hinting,      page.btn_SelectFont, page.cbx_FixedPitchOnly, page.cbx_Alphabet,
      page.cbx_Hangul,      page.cbx_Unicode,    page.btn_SelectSavePath, page.btn_GenerateBDF,
      page.ed_FontTest,     page.sa_Preview,     page.ed_SavePath,        page.cb_Zoom,
      page.btn_OpenFontFile};
  QWidget* at = Focusing(page.ed_FontName);
  at->setFocus();
  QStringList visited{at->objectName()};
  QStringList wanted;
  for (QWidget* w : expected) wanted << Focusing(w)->objectName();
  for (qsizetype i = 1; i < expected.size(); ++i) {
    PressKey(at, Qt::Key_Tab);
    at = QApplication::focusWidget();
    ASSERT_TRUE(at);
    visited << at->objectName();
  }
  EXPECT_EQ(visited, wanted);
  // The height choice and the terminal font's controls join in where they stand when shown.
  page.rb_Height->setChecked(true);  // the height unit: its boxes take the size boxes' turn
  EXPECT_EQ(TabFrom(page.ed_FontName), static_cast<QWidget*>(page.rb_Height))
      << TabFrom(page.ed_FontName)->metaObject()->className() << " "
      << TabFrom(page.ed_FontName)->objectName().toStdString();
  EXPECT_EQ(TabFrom(page.rb_Height), Focusing(page.se_HeightMin));
  page.cbx_Unicode->setChecked(true);
  // The group top to bottom; the clear and remove buttons are disabled while there is
  // nothing to clear or remove.
  const QList<QWidget*> group = {page.sa_Preview,         page.cb_Characters,       page.btn_SelectLatinFace,
                                 page.lw_FallbackFaces,   page.btn_AddFallbackFace, page.rb_AmbiguousNarrow,
                                 page.cbx_DrawLineGlyphs, page.ed_SavePath};
  for (qsizetype i = 1; i < group.size(); ++i)
    EXPECT_EQ(TabFrom(group[i - 1]), static_cast<QWidget*>(group[i])) << group[i]->objectName().toStdString();
}

TEST_F(KeyboardTest, ReturnOnTheFocusedGoButtonStartsARunAndEveryNoticeAnswersReturnAndEscape) {
  Find<SpinEdit>(*form, "se_SizeMax")->SetValue(9);
  QPushButton* go = Find<QPushButton>(*form, "btn_GenerateBDF");
  EXPECT_EQ(go->text(), QString::fromUtf8("BDF 생성(&Go!)")) << "Alt+G";
  dialogs.YesNoAnswers = {true};
  go->setFocus();
  PressKey(go, Qt::Key_Return);
  EXPECT_EQ(dialogs.Questions.size(), 1) << "Return pressed the button";
  TProgressForm* progress = OpenProgressWindow(*form);
  ASSERT_TRUE(progress);
  EXPECT_TRUE(progress->btn_OK->hasFocus() || QApplication::focusWidget() == nullptr);
  // The completion notice: Escape closes it, whatever has the focus in it.
  progress->Memo1->setFocus();
  PressKey(progress, Qt::Key_Escape);
  EXPECT_FALSE(OpenProgressWindow(*form)) << "Escape closed the completion notice";

  // The stopped notice answers Return, the focus given back from the stop button.
  dialogs.YesNoAnswers = {true};
  bool stopped = false;
  QTimer::singleShot(0, [&] {
    TProgressForm* running = OpenProgressWindow(*form);
    if (!running) return;
    running->btn_Stop->click();
    stopped = true;
  });
  Find<SpinEdit>(*form, "se_SizeMax")->SetValue(12);
  go->click();
  progress = OpenProgressWindow(*form);
  ASSERT_TRUE(progress);
  ASSERT_TRUE(stopped);
  EXPECT_TRUE(progress->Label1->text().contains(QString::fromUtf8("중지")))
      << progress->Label1->text().toStdString();
  EXPECT_TRUE(progress->Label1->text().contains(QString::fromStdString(dir.string()))) << "names the folder";
  PressKey(progress, Qt::Key_Return);
  EXPECT_FALSE(OpenProgressWindow(*form)) << "Return closed the stopped notice";

  // A failed run's notice (a folder that is a file) answers Escape.
  const fs::path plain = dir / "plain";
  std::ofstream(plain) << "x";
  ChooseOutputDirectory(*form, dialogs, plain.string());
  dialogs.YesNoAnswers = {true};
  go->click();
  progress = OpenProgressWindow(*form);
  ASSERT_TRUE(progress);
  PressKey(progress, Qt::Key_Escape);
  EXPECT_FALSE(OpenProgressWindow(*form)) << "Escape closed the failed notice";
}

// The message boxes (one OK button) answer Escape as they answer Return.
TEST(NoticeKeysTest, AMessageBoxClosesOnEscape) {
  QtDialogService real;
  for (const int key : {Qt::Key_Escape, Qt::Key_Return}) {
    bool pressed = false;
    auto* timer = new QTimer;
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, key, &pressed] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      timer->stop();
      timer->deleteLater();
      PressKey(box, key);
      pressed = true;
    });
    timer->start();
    real.ShowMessage(nullptr, QStringLiteral("notice"));
    EXPECT_TRUE(pressed) << key;  // exec() returned: the key closed the box
  }
}

}  // namespace
