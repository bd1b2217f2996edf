#include "app/MainForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <memory>
#include <set>

#include "Controls.h"
#include "FakeDialogService.h"
#include "KeyInput.h"
#include "app/AboutPage.h"
#include "app/BitmapViews.h"
#include "app/CanvasView.h"
#include "app/FontSetupPage.h"
#include "app/InspectorPage.h"
#include "app/SpinEdit.h"
#include "app/UiFonts.h"
#include "core/Version.h"
#include "platform/FontMatcher.h"

namespace {

class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TMainForm>(dialogs);
    ASSERT_EQ(Find<SpinEdit>(*form, "se_HeightMax")->Text(), "25")
        << "the expected sizes below are those of 96 pixels per inch";
  }

  void Activate() { ::Activate(*form); }

  // The probe font at a pixel height: the window's "굴림".
  static tarvik::LogicalFont Gulim(int pixels) {
    tarvik::LogicalFont font;
    font.Name = "굴림";
    font.CharSet = tarvik::kHangeulCharset;
    font.Height = -pixels;
    return font;
  }

  // The inspector's picture as it is drawn on the screen.
  QImage Picture() const { return Find<CanvasView>(*form, "Image1")->grab().toImage(); }

  // The colours of the picture's pixels, each once.
  std::set<QRgb> PictureColours() const {
    const QImage picture = Picture();
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) colours.insert(picture.pixel(x, y) & 0xFFFFFF);
    return colours;
  }

  // Types `text` into the inspector's box, as an input method delivers it.
  void Inspect(const QString& text) {
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(Find<QLineEdit>(*form, "ed_CharTest"), &commit);
  }

  QList<QLabel*> ValueLabels() const {
    const TMainForm& f = *form;
    return {Find<QLabel>(f, "lb_FontName"),         Find<QLabel>(f, "lb_Size"),
            Find<QLabel>(f, "lb_Ascent"),           Find<QLabel>(f, "lb_Descent"),
            Find<QLabel>(f, "lb_Height"),           Find<QLabel>(f, "lb_InternalLeading"),
            Find<QLabel>(f, "lb_ExternalLeading"),  Find<QLabel>(f, "lb_AveCharWidth"),
            Find<QLabel>(f, "lb_MaxCharWidth"),     Find<QLabel>(f, "lb_Size2"),
            Find<QLabel>(f, "lb_Ascent2"),          Find<QLabel>(f, "lb_Descent2"),
            Find<QLabel>(f, "lb_Height2"),          Find<QLabel>(f, "lb_InternalLeading2"),
            Find<QLabel>(f, "lb_ExternalLeading2"), Find<QLabel>(f, "lb_AveCharWidth2"),
            Find<QLabel>(f, "lb_MaxCharWidth2")};
  }

  FakeDialogService dialogs;
  std::unique_ptr<TMainForm> form;
};

TEST_F(MainFormTest, StartsOnTheFontPageWithTheDefaultsAndNothingProbed) {
  const TMainForm& f = *form;
  EXPECT_EQ(f.windowTitle(), "Tarvik " TARVIK_VERSION "판");
  ASSERT_EQ(Find<QTabWidget>(f, "PageControl1")->count(), 3);
  EXPECT_EQ(Find<QTabWidget>(f, "PageControl1")->widget(0), Find<FontSetupPage>(f, "TabSheet1"));
  EXPECT_EQ(Find<QTabWidget>(f, "PageControl1")->widget(1), Find<InspectorPage>(f, "TabSheet3"));
  EXPECT_EQ(Find<QTabWidget>(f, "PageControl1")->widget(2), Find<AboutPage>(f, "TabSheet4"));
  EXPECT_EQ(Find<QTabWidget>(f, "PageControl1")->tabText(0), "글꼴 선택하기");
  EXPECT_EQ(Find<QTabWidget>(f, "PageControl1")->tabText(1), "글자 상세정보");
  EXPECT_EQ(Find<QTabWidget>(f, "PageControl1")->tabText(2), "Tarvik은...");
  EXPECT_EQ(Find<QTabWidget>(f, "PageControl1")->currentWidget(), Find<FontSetupPage>(f, "TabSheet1"));

  EXPECT_EQ(Find<QLineEdit>(f, "ed_FontName")->text(), "gulim");
  EXPECT_EQ(Find<SpinEdit>(f, "se_SizeMin")->Text(), "9");
  EXPECT_EQ(Find<SpinEdit>(f, "se_SizeMax")->Text(), "19");
  EXPECT_EQ(Find<SpinEdit>(f, "se_HeightMin")->Text(), "12");
  EXPECT_EQ(Find<SpinEdit>(f, "se_HeightMax")->Text(), "25");
  EXPECT_FALSE(Find<QCheckBox>(f, "cbx_ASCII_00_1F")->isChecked()) << "96 Latin glyphs";
  EXPECT_EQ(Find<QLabel>(f, "lb_MinFontTest")->text(), "다람쥐 헌 쳇바퀴에 타고파 The quick fox 0123");
  EXPECT_EQ(Find<QLabel>(f, "lb_MaxFontTest")->text(), "다람쥐 헌 쳇바퀴에 타고파 The quick fox 0123");

  for (QLabel* label : {Find<QLabel>(f, "lb_Cell_x2_max0"), Find<QLabel>(f, "lb_Cell_x2_max"),
                        Find<QLabel>(f, "lb_BBXoff0_x0_max0"), Find<QLabel>(f, "lb_BBXoff0_x0_max")}) {
    EXPECT_TRUE(label->isHidden()) << label->text().toStdString();
  }
  for (QLabel* label : ValueLabels()) EXPECT_EQ(label->text(), "None");
  EXPECT_EQ(Find<QLabel>(f, "lb_Pitch")->text(), "가변폭");
  EXPECT_TRUE(dialogs.Messages.isEmpty());
  Activate();

  // The dialog font ends at 9 points: the font dialog opens there.
  Click(f, "btn_SelectFont");
  ASSERT_EQ(dialogs.FontRequests.size(), 1u);
  EXPECT_EQ(dialogs.FontRequests[0].PointSize, 9);
  EXPECT_EQ(dialogs.FontRequests[0].PixelHeight, 12);

  // The scanning edge finders serve until a font is chosen: the hidden label of the right
  // cell edge, which only a scan writes, is written by the first glyph drawn.
  QLabel* scannedRight = Find<QLabel>(f, "lb_Cell_x2_max");
  const QString unscanned = scannedRight->text();
  PressKey(Find<QLineEdit>(f, "ed_CharTest"), Qt::Key_A, "A");
  EXPECT_NE(scannedRight->text(), unscanned);

  // The size and height boxes are linked from the start: each change moves the other unit.
  Find<SpinEdit>(f, "se_SizeMin")->SetValue(10);
  EXPECT_EQ(Find<SpinEdit>(f, "se_HeightMin")->Text(), "13");
  Click(f, "rb_Height");
  Find<SpinEdit>(f, "se_HeightMax")->SetValue(30);
  EXPECT_EQ(Find<SpinEdit>(f, "se_SizeMax")->Text(), "23");
}

TEST_F(MainFormTest, StartUpMakesTheCanvasAtThePictureSizeAndTheOutputDirectoryIsTarvikInTheHomeFolder) {
  const TMainForm& f = *form;
  EXPECT_EQ(Find<CanvasView>(f, "Image1")->size(), QSize(264, 198));
  EXPECT_EQ(PictureColours(), std::set<QRgb>{0xC0C0C0}) << "cleared, silver";

  // The canvas font is the dialog font as the layout has it: "굴림", 12 pixels, Hangul,
  // drawn in black on the white cell.
  Inspect("가");
  EXPECT_EQ(PictureColours(), (std::set<QRgb>{0x000000, 0xFFFFFF, 0xC0C0C0}));
  EXPECT_EQ(Find<QLabel>(f, "lb_CharHeight")->text(), "12");
  EXPECT_EQ(Find<QLabel>(f, "lb_CharWidth")->text(), "12");

  // Never the program's own folder, which an installed program cannot write; shown on the page.
  const QString home = QDir::homePath() + QStringLiteral("/Tarvik");
  EXPECT_EQ(Find<QPushButton>(f, "btn_SelectSavePath")->toolTip(), home);
  EXPECT_EQ(Find<QLineEdit>(f, "ed_SavePath")->text(), home);
  EXPECT_NE(home, QCoreApplication::applicationDirPath());
  Click(f, "btn_SelectSavePath");  // the folder browser opens there, or in the home folder before it exists
  EXPECT_EQ(dialogs.DirectoryStarts, QStringList{QDir(home).exists() ? home : QDir::homePath()});
}

// "굴림" resolves to Baekmuk Gulim; its measures at 12 pixels (9 points), 25 pixels (19
// points) and 40 pixels (30 points).
const QStringList kGulimAt9{"9", "3", "12", "0", "0", "12", "12"};
const QStringList kGulimAt19{"19", "7", "26", "0", "0", "25", "25"};
const QStringList kGulimAt30{"30", "11", "41", "0", "0", "40", "41"};

TEST_F(MainFormTest, ActivationProbesTheFaceAtBothEndsOfTheRangeAndFillsThePanels) {
  Activate();
  const TMainForm& f = *form;
  const FontSetupPage& page = *Find<FontSetupPage>(f, "TabSheet1");
  EXPECT_EQ(ShownMetrics(f, Panel::Min), kGulimAt9);
  EXPECT_EQ(ShownMetrics(f, Panel::Max), kGulimAt19);

  const struct {
    QLabel* label;
    const char* text;
  } shown[] = {
      {page.lb_Size, "9"},
      {page.lb_Ascent, "9"},
      {page.lb_Descent, "3"},
      {page.lb_Height, "12"},
      {page.lb_InternalLeading, "0"},
      {page.lb_ExternalLeading, "0"},
      {page.lb_AveCharWidth, "12"},
      {page.lb_MaxCharWidth, "12"},
      {page.lb_Size2, "19"},
      {page.lb_Ascent2, "19"},
      {page.lb_Descent2, "7"},
      {page.lb_Height2, "26"},
      {page.lb_InternalLeading2, "0"},
      {page.lb_ExternalLeading2, "0"},
      {page.lb_AveCharWidth2, "25"},
      {page.lb_MaxCharWidth2, "25"},
  };
  for (const auto& s : shown) EXPECT_EQ(s.label->text(), s.text) << "expected " << s.text;
  EXPECT_EQ(page.lb_FontName->text(), "Baekmuk Gulim");
  EXPECT_EQ(page.lb_Pitch->text(), "가변폭");

  // The previews are drawn in the fonts measured; the canvas font follows the minimum size.
  EXPECT_EQ(page.lb_MinFontTest->font(), ToQFont(Gulim(12))) << "9 points";
  EXPECT_EQ(page.lb_MaxFontTest->font(), ToQFont(Gulim(25))) << "19 points";
  Inspect("가");
  EXPECT_EQ(Find<QLabel>(f, "lb_CharHeight")->text(), "12");
  EXPECT_EQ(page.lb_MinFontTest->font().pixelSize(), 12);
  EXPECT_EQ(page.lb_MaxFontTest->font().pixelSize(), 25);
}

TEST_F(MainFormTest, EveryActivationProbesAgain) {
  Activate();
  Find<SpinEdit>(*form, "se_SizeMax")->SetValue(30);
  Find<QLabel>(*form, "lb_Ascent")->setText("stale");
  Activate();
  EXPECT_EQ(ShownMetrics(*form, Panel::Min), kGulimAt9);
  EXPECT_EQ(ShownMetrics(*form, Panel::Max), kGulimAt30);
  EXPECT_EQ(Find<QLabel>(*form, "lb_Size2")->text(), "30");
}

// The family name box takes the chosen face's name; only the eight Korean names of the
// usual faces are written in Latin letters, exactly as they are spelled.
TEST_F(MainFormTest, RomanizeFaceNameReplacesOnlyTheEightKoreanNamesExactly) {
  const struct {
    const char* typed;
    const char* after;
  } cases[] = {
      {"굴림", "gulim"},
      {"굴림체", "gulimche"},
      {"돋움", "dotum"},
      {"돋움체", "dotumche"},
      {"바탕", "batang"},
      {"바탕체", "batangche"},
      {"궁서", "gungseo"},
      {"궁서체", "gungseoche"},
      {"굴림 ", "굴림 "},
      {" 굴림", " 굴림"},
      {"굴림체체", "굴림체체"},
      {"Gulim", "Gulim"},
      {"gulim", "gulim"},
      {"DejaVu Sans", "DejaVuSans"},  // any other face: its Latin name, letters and digits only
      {"", ""},
  };
  for (const auto& c : cases) {
    FontChoice chosen;
    chosen.Family = QString::fromUtf8(c.typed);
    chosen.PointSize = 9;
    chosen.PixelHeight = 12;
    dialogs.FontAnswers.push_back(chosen);
    Click(*form, "btn_SelectFont");
    EXPECT_EQ(Find<QLineEdit>(*form, "ed_FontName")->text(), QString::fromUtf8(c.after))
        << "\"" << c.typed << "\"";
  }
}

TEST_F(MainFormTest, ResizingKeepsTheInspectedRecordAndPicture) {
  Find<QTabWidget>(*form, "PageControl1")->setCurrentWidget(Find<InspectorPage>(*form, "TabSheet3"));
  form->show();
  const QSize imageBefore = Find<CanvasView>(*form, "Image1")->size();
  Inspect("가");
  ASSERT_FALSE(Find<QPlainTextEdit>(*form, "TabSheet3/Memo1")->toPlainText().isEmpty());
  ASSERT_TRUE(PictureColours().contains(0x000000));

  form->resize(form->width() + 40, form->height() + 60);
  QCoreApplication::processEvents();

  EXPECT_TRUE(Find<QPlainTextEdit>(*form, "TabSheet3/Memo1")->toPlainText().startsWith("STARTCHAR"));
  EXPECT_TRUE(PictureColours().contains(0x000000));
  EXPECT_TRUE(Find<GlyphView>(*form, "gv_Glyph")->HasGlyph());
  EXPECT_EQ(Find<CanvasView>(*form, "Image1")->width(), imageBefore.width())
      << "the picture never grows in width";
  EXPECT_EQ(Find<CanvasView>(*form, "Image1")->height(), imageBefore.height() + 60);
}

TEST_F(MainFormTest, ThePictureShowsTheCanvasInItsPaletteColours) {
  Find<QTabWidget>(*form, "PageControl1")->setCurrentWidget(Find<InspectorPage>(*form, "TabSheet3"));
  form->show();  // showing resizes the window, which clears the canvas
  Inspect("가");
  // The glyph's cell at the origin, 40 columns in: its ink black on white, the rest silver.
  const QImage shown = Picture();
  const int cellWidth = Find<QLabel>(*form, "lb_CharWidth")->text().toInt();
  const int cellHeight = Find<QLabel>(*form, "lb_CharHeight")->text().toInt();
  ASSERT_GT(cellWidth, 0);
  EXPECT_EQ(shown.pixel(10, 10) & 0xFFFFFF, 0xC0C0C0u);
  EXPECT_EQ(shown.pixel(40 + cellWidth + 10, cellHeight / 2) & 0xFFFFFF, 0xC0C0C0u);
  EXPECT_EQ(shown.pixel(40, cellHeight + 10) & 0xFFFFFF, 0xC0C0C0u);
  std::set<QRgb> inCell;
  for (int y = 0; y < cellHeight; ++y)
    for (int x = 40; x < 40 + cellWidth; ++x) inCell.insert(shown.pixel(x, y) & 0xFFFFFF);
  EXPECT_EQ(inCell, (std::set<QRgb>{0x000000, 0xFFFFFF}));
}

TEST_F(MainFormTest, DeleteNeverTakesCharactersOutOfTheSpinBoxes) {
  for (SpinEdit* spin : {Find<SpinEdit>(*form, "se_SizeMin"), Find<SpinEdit>(*form, "se_SizeMax"),
                         Find<SpinEdit>(*form, "se_HeightMin"), Find<SpinEdit>(*form, "se_HeightMax")}) {
    spin->setEnabled(true);
    const QString before = spin->Text();
    spin->Editor()->setCursorPosition(0);
    PressKey(spin->Editor(), Qt::Key_Delete);
    EXPECT_EQ(spin->Text(), before);
  }
  // Other keys pass unchanged.
  QLineEdit* editor = Find<SpinEdit>(*form, "se_HeightMin")->Editor();
  editor->setCursorPosition(0);
  PressKey(editor, Qt::Key_Right);
  EXPECT_EQ(editor->cursorPosition(), 1);
}

TEST_F(MainFormTest, TheUnitRadioButtonsEnableThePairOfTheirUnit) {
  TMainForm& f = *form;
  EXPECT_TRUE(Find<SpinEdit>(f, "se_SizeMin")->isEnabled());
  EXPECT_TRUE(Find<SpinEdit>(f, "se_SizeMax")->isEnabled());
  EXPECT_FALSE(Find<SpinEdit>(f, "se_HeightMin")->isEnabled());
  EXPECT_FALSE(Find<SpinEdit>(f, "se_HeightMax")->isEnabled());

  Find<QRadioButton>(f, "rb_Height")->click();
  EXPECT_FALSE(Find<SpinEdit>(f, "se_SizeMin")->isEnabled());
  EXPECT_FALSE(Find<SpinEdit>(f, "se_SizeMax")->isEnabled());
  EXPECT_TRUE(Find<SpinEdit>(f, "se_HeightMin")->isEnabled());
  EXPECT_TRUE(Find<SpinEdit>(f, "se_HeightMax")->isEnabled());

  Find<QRadioButton>(f, "rb_Size")->click();
  EXPECT_TRUE(Find<SpinEdit>(f, "se_SizeMin")->isEnabled());
  EXPECT_FALSE(Find<SpinEdit>(f, "se_HeightMax")->isEnabled());
}

// Every control on the pages carries a name of its own, the one the layout gives it, so
// that tests and tools find it; a control added without one is caught here.
TEST_F(MainFormTest, EveryControlOfThePagesHasANameOfItsOwn) {
  QStringList names;
  for (const char* pageName : {"TabSheet1", "TabSheet3", "TabSheet4"}) {
    QList<QWidget*> controls;
    for (QObject* child : Find<QWidget>(*form, pageName)->children()) {
      auto* control = qobject_cast<QWidget*>(child);
      if (!control) continue;
      controls << control;
      // The controls inside group boxes and panels, not those inside a memo.
      if (qobject_cast<QGroupBox*>(control) || control->metaObject()->className() == QByteArray("QFrame")) {
        for (QObject* inner : control->children()) {
          if (auto* innerControl = qobject_cast<QWidget*>(inner)) controls << innerControl;
        }
      }
    }
    for (const QWidget* control : controls) {
      EXPECT_FALSE(control->objectName().isEmpty())
          << pageName << ": a " << control->metaObject()->className() << " at " << control->x() << ","
          << control->y();
      names << control->objectName();
    }
  }
  EXPECT_GT(names.size(), 100);
  const qsizetype all = names.size();
  names.removeDuplicates();
  EXPECT_EQ(names.size(), all) << "each name once";
  EXPECT_EQ(Find<QPushButton>(*form, "btn_GenerateBDF")->text(), "BDF 생성(&Go!)");
}

TEST(UiFontsTest, KoreanFaceNamesBecomeTheInstalledKoreanFace) {
  tarvik::LogicalFont gulim;
  gulim.Name = "굴림";
  gulim.Height = -12;
  gulim.CharSet = tarvik::kHangeulCharset;
  const QFont font = UiFont("굴림", 12);
  EXPECT_EQ(font.family(), QString::fromStdString(tarvik::MatchFace(gulim).Family));
  EXPECT_EQ(QFontInfo(font).family(), font.family()) << "Qt knows the face itself";
  EXPECT_EQ(font.pixelSize(), 12);
  EXPECT_TRUE(QFontMetrics(font).inFont(QChar(u'굴')));

  gulim.Height = -25;
  gulim.Bold = true;
  gulim.Underline = true;
  const QFont preview = ToQFont(gulim);
  EXPECT_EQ(preview.pixelSize(), 25);
  EXPECT_TRUE(preview.bold());
  EXPECT_TRUE(preview.underline());
  EXPECT_FALSE(preview.italic());
  EXPECT_EQ(ToQColor(5986878), QColor(62, 90, 91));
}

}  // namespace
