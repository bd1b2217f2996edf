#include "app/MainForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <memory>

#include "FakeDialogService.h"
#include "KeyInput.h"
#include "app/AboutPage.h"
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
    ASSERT_EQ(form->ScreenDpi, 96) << "the expected sizes below are those of 96 pixels per inch";
  }

  void Activate() {
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(form.get(), &activate);
  }

  // The probe font at a pixel height: the window's "굴림".
  static tarvik::LogicalFont Gulim(int pixels) {
    tarvik::LogicalFont font;
    font.Name = "굴림";
    font.CharSet = tarvik::kHangeulCharset;
    font.Height = -pixels;
    return font;
  }

  bool CanvasIsAll(uint8_t index) const {
    for (uint8_t pixel : form->Raster.GetCanvas().Pixels()) {
      if (pixel != index) return false;
    }
    return true;
  }

  QList<QLabel*> ValueLabels() const {
    const TMainForm& f = *form;
    return {f.TabSheet1->lb_FontName,         f.TabSheet1->lb_Size,
            f.TabSheet1->lb_Ascent,           f.TabSheet1->lb_Descent,
            f.TabSheet1->lb_Height,           f.TabSheet1->lb_InternalLeading,
            f.TabSheet1->lb_ExternalLeading,  f.TabSheet1->lb_AveCharWidth,
            f.TabSheet1->lb_MaxCharWidth,     f.TabSheet1->lb_Size2,
            f.TabSheet1->lb_Ascent2,          f.TabSheet1->lb_Descent2,
            f.TabSheet1->lb_Height2,          f.TabSheet1->lb_InternalLeading2,
            f.TabSheet1->lb_ExternalLeading2, f.TabSheet1->lb_AveCharWidth2,
            f.TabSheet1->lb_MaxCharWidth2};
  }

  FakeDialogService dialogs;
  std::unique_ptr<TMainForm> form;
};

TEST_F(MainFormTest, StartsOnTheFontPageWithTheDefaultsAndNothingProbed) {
  const TMainForm& f = *form;
  EXPECT_EQ(f.windowTitle(), "Tarvik " TARVIK_VERSION "판");
  ASSERT_EQ(f.PageControl1->count(), 3);
  EXPECT_EQ(f.PageControl1->widget(0), f.TabSheet1);
  EXPECT_EQ(f.PageControl1->widget(1), f.TabSheet3);
  EXPECT_EQ(f.PageControl1->widget(2), f.TabSheet4);
  EXPECT_EQ(f.PageControl1->tabText(0), "글꼴 선택하기");
  EXPECT_EQ(f.PageControl1->tabText(1), "글자 상세정보");
  EXPECT_EQ(f.PageControl1->tabText(2), "Tarvik은...");
  EXPECT_EQ(f.PageControl1->currentWidget(), f.TabSheet1);

  EXPECT_EQ(f.TabSheet1->ed_FontName->text(), "gulim");
  EXPECT_EQ(f.TabSheet1->se_SizeMin->Text(), "9");
  EXPECT_EQ(f.TabSheet1->se_SizeMax->Text(), "19");
  EXPECT_EQ(f.TabSheet1->se_HeightMin->Text(), "12");
  EXPECT_EQ(f.TabSheet1->se_HeightMax->Text(), "25");
  EXPECT_EQ(tarvik::PixelHeight(f.DialogFont), 12) << "the dialog font ends at 9 points";
  EXPECT_TRUE(f.SizeChangeArmed);
  EXPECT_TRUE(f.HeightChangeArmed);
  EXPECT_EQ(f.LatinGlyphCount, 96);
  EXPECT_EQ(f.ResolutionX, 72);
  EXPECT_EQ(f.ResolutionY, 72);
  EXPECT_TRUE(f.Raster.ScanningFindersSelected());
  EXPECT_EQ(f.TabSheet1->lb_MinFontTest->text(), "한글ABCD");
  EXPECT_EQ(f.TabSheet1->lb_MaxFontTest->text(), "한글ABCD");

  for (QLabel* label : {f.TabSheet3->lb_Cell_x2_max0, f.TabSheet3->lb_Cell_x2_max,
                        f.TabSheet3->lb_BBXoff0_x0_max0, f.TabSheet3->lb_BBXoff0_x0_max}) {
    EXPECT_TRUE(label->isHidden()) << label->text().toStdString();
  }
  for (QLabel* label : ValueLabels()) EXPECT_EQ(label->text(), "None");
  EXPECT_EQ(f.TabSheet1->lb_Pitch->text(), "가변폭");
  EXPECT_EQ(f.Probe.MinMetrics, tarvik::FontMetrics{});
  EXPECT_EQ(f.Probe.MaxMetrics, tarvik::FontMetrics{});
  EXPECT_TRUE(f.Probe.FaceName.empty());
  EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(MainFormTest, StartUpMakesTheCanvasAtThePictureSizeAndTheOutputDirectoryIsTheProgramsOwn) {
  const TMainForm& f = *form;
  ASSERT_TRUE(f.Raster.HasCanvas());
  EXPECT_EQ(f.Raster.GetCanvas().Width(), 264);
  EXPECT_EQ(f.Raster.GetCanvas().Height(), 198);
  EXPECT_TRUE(CanvasIsAll(tarvik::Canvas::OutsideIndex));

  // The canvas font is the dialog font as the layout has it: "굴림", 12 pixels, Hangul.
  EXPECT_EQ(f.Raster.CanvasFont.Name, "굴림");
  EXPECT_EQ(f.Raster.CanvasFont.Height, -12);
  EXPECT_EQ(f.Raster.CanvasFont.CharSet, tarvik::kHangeulCharset);
  EXPECT_EQ(f.Raster.CanvasFont.Color, 0u);

  const QString programDir = QCoreApplication::applicationDirPath();
  EXPECT_EQ(QString::fromStdString(f.SavePath), programDir);
  EXPECT_FALSE(f.SavePath.size() > 1 && f.SavePath.back() == '/');
  EXPECT_EQ(f.TabSheet1->btn_SelectSavePath->toolTip(), programDir);
  EXPECT_EQ(f.dfsBrowseDirectoryDlg1.Selection, programDir);
}

// "굴림" resolves to Baekmuk Gulim; its measures at 12 pixels (9 points), 25 pixels (19
// points) and 40 pixels (30 points).
constexpr tarvik::FontMetrics kGulimAt9{9, 3, 12, 0, 0, 12, 12};
constexpr tarvik::FontMetrics kGulimAt19{19, 7, 26, 0, 0, 25, 25};
constexpr tarvik::FontMetrics kGulimAt30{30, 11, 41, 0, 0, 40, 41};

TEST_F(MainFormTest, ActivationProbesTheFaceAtBothEndsOfTheRangeAndFillsThePanels) {
  Activate();
  const TMainForm& f = *form;
  const FontSetupPage& page = *f.TabSheet1;
  EXPECT_EQ(f.Probe.MinMetrics, kGulimAt9);
  EXPECT_EQ(f.Probe.MaxMetrics, kGulimAt19);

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

  // The canvas font follows the minimum size; the probe surface is left at the maximum.
  EXPECT_EQ(f.Raster.CanvasFont.Height, -12);
  EXPECT_EQ(f.Probe.SurfaceFont(), Gulim(25)) << "19 points";
  EXPECT_EQ(f.MinTestFont, Gulim(12)) << "9 points";
  EXPECT_EQ(page.lb_MinFontTest->font().pixelSize(), 12);
  EXPECT_EQ(page.lb_MaxFontTest->font().pixelSize(), 25);
}

TEST_F(MainFormTest, EveryActivationProbesAgain) {
  Activate();
  form->TabSheet1->se_SizeMax->SetValue(30);
  form->Probe.MinMetrics = {};
  Activate();
  EXPECT_EQ(form->Probe.MinMetrics, kGulimAt9);
  EXPECT_EQ(form->Probe.MaxMetrics, kGulimAt30);
  EXPECT_EQ(form->TabSheet1->lb_Size2->text(), "30");
}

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
      {"DejaVu Sans", "DejaVu Sans"},
      {"", ""},
  };
  for (const auto& c : cases) {
    form->TabSheet1->ed_FontName->setText(QString::fromUtf8(c.typed));
    form->RomanizeFaceName();
    EXPECT_EQ(form->TabSheet1->ed_FontName->text(), QString::fromUtf8(c.after)) << "\"" << c.typed << "\"";
  }
}

TEST_F(MainFormTest, ResizingEmptiesTheGlyphMemoAndClearsTheCanvasToSilver) {
  form->PageControl1->setCurrentWidget(form->TabSheet3);
  form->show();
  const QSize imageBefore = form->TabSheet3->Image1->size();
  form->TabSheet3->Memo1->setPlainText("STARTCHAR C0041");
  tarvik::Canvas& canvas = form->Raster.GetCanvas();
  canvas.Fill(40, 0, 60, 20, tarvik::Canvas::CellIndex);
  canvas.Fill(45, 5, 50, 15, tarvik::Canvas::InkIndex);

  form->resize(form->width() + 40, form->height() + 60);
  QCoreApplication::processEvents();

  EXPECT_TRUE(form->TabSheet3->Memo1->toPlainText().isEmpty());
  EXPECT_TRUE(CanvasIsAll(tarvik::Canvas::OutsideIndex));
  EXPECT_EQ(canvas.Width(), 264) << "the canvas keeps the size it was made with";
  EXPECT_EQ(canvas.Height(), 198);
  EXPECT_EQ(form->TabSheet3->Image1->width(), imageBefore.width()) << "the picture never grows in width";
  EXPECT_EQ(form->TabSheet3->Image1->height(), imageBefore.height() + 60);
}

TEST_F(MainFormTest, ThePictureShowsTheCanvasInItsPaletteColours) {
  form->PageControl1->setCurrentWidget(form->TabSheet3);
  form->show();  // showing resizes the window, which clears the canvas
  tarvik::Canvas& canvas = form->Raster.GetCanvas();
  canvas.Fill(40, 0, 60, 20, tarvik::Canvas::CellIndex);
  canvas.Fill(45, 5, 50, 15, tarvik::Canvas::InkIndex);
  const QImage shown = form->TabSheet3->Image1->grab().toImage();
  EXPECT_EQ(shown.pixel(10, 10) & 0xFFFFFF, 0xC0C0C0u);
  EXPECT_EQ(shown.pixel(55, 2) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(shown.pixel(47, 10) & 0xFFFFFF, 0x000000u);
}

TEST_F(MainFormTest, DeleteNeverTakesCharactersOutOfTheSpinBoxes) {
  for (SpinEdit* spin : {form->TabSheet1->se_SizeMin, form->TabSheet1->se_SizeMax,
                         form->TabSheet1->se_HeightMin, form->TabSheet1->se_HeightMax}) {
    spin->setEnabled(true);
    const QString before = spin->Text();
    spin->Editor()->setCursorPosition(0);
    PressKey(spin->Editor(), Qt::Key_Delete);
    EXPECT_EQ(spin->Text(), before);
  }
  int key = Qt::Key_A;
  form->se_HeightMinKeyDown(key, Qt::NoModifier);
  EXPECT_EQ(key, Qt::Key_A) << "other keys pass unchanged";
}

TEST_F(MainFormTest, TheUnitRadioButtonsEnableThePairOfTheirUnit) {
  TMainForm& f = *form;
  EXPECT_TRUE(f.TabSheet1->se_SizeMin->isEnabled());
  EXPECT_TRUE(f.TabSheet1->se_SizeMax->isEnabled());
  EXPECT_FALSE(f.TabSheet1->se_HeightMin->isEnabled());
  EXPECT_FALSE(f.TabSheet1->se_HeightMax->isEnabled());

  f.TabSheet1->rb_Height->click();
  EXPECT_FALSE(f.TabSheet1->se_SizeMin->isEnabled());
  EXPECT_FALSE(f.TabSheet1->se_SizeMax->isEnabled());
  EXPECT_TRUE(f.TabSheet1->se_HeightMin->isEnabled());
  EXPECT_TRUE(f.TabSheet1->se_HeightMax->isEnabled());

  f.TabSheet1->rb_Size->click();
  EXPECT_TRUE(f.TabSheet1->se_SizeMin->isEnabled());
  EXPECT_FALSE(f.TabSheet1->se_HeightMax->isEnabled());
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
