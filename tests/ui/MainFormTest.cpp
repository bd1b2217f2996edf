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

#include "KeyInput.h"
#include "app/CanvasView.h"
#include "app/SpinEdit.h"
#include "app/UiFonts.h"
#include "core/Version.h"
#include "platform/FontMatcher.h"
#include "platform/TextEngine.h"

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

  // The probe font at a point size: the window's "굴림" at 96 pixels per inch.
  static tarvik::LogicalFont Gulim(int pointSize) {
    tarvik::LogicalFont font;
    font.Name = "굴림";
    font.CharSet = tarvik::kHangeulCharset;
    tarvik::SetPointSize(font, pointSize, 96);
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
    return {f.lb_FontName,          f.lb_Size,           f.lb_Ascent,          f.lb_Descent,
            f.lb_Height,            f.lb_InternalLeading, f.lb_ExternalLeading, f.lb_AveCharWidth,
            f.lb_MaxCharWidth,      f.lb_Size2,          f.lb_Ascent2,         f.lb_Descent2,
            f.lb_Height2,           f.lb_InternalLeading2, f.lb_ExternalLeading2,
            f.lb_AveCharWidth2,     f.lb_MaxCharWidth2};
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

  EXPECT_EQ(f.ed_FontName->text(), "gulim");
  EXPECT_EQ(f.se_SizeMin->Text(), "9");
  EXPECT_EQ(f.se_SizeMax->Text(), "19");
  EXPECT_EQ(f.se_HeightMin->Text(), "12");
  EXPECT_EQ(f.se_HeightMax->Text(), "25");
  EXPECT_EQ(tarvik::PixelHeight(f.DialogFont), 12) << "the dialog font ends at 9 points";
  EXPECT_TRUE(f.SizeChangeArmed);
  EXPECT_TRUE(f.HeightChangeArmed);
  EXPECT_EQ(f.LatinGlyphCount, 96);
  EXPECT_EQ(f.ResolutionX, 72);
  EXPECT_EQ(f.ResolutionY, 72);
  EXPECT_TRUE(f.Raster.ScanningFindersSelected());
  EXPECT_EQ(f.lb_MinFontTest->text(), "한글ABCD");
  EXPECT_EQ(f.lb_MaxFontTest->text(), "한글ABCD");

  for (QLabel* label : {f.lb_Cell_x2_max0, f.lb_Cell_x2_max, f.lb_BBXoff0_x0_max0,
                        f.lb_BBXoff0_x0_max}) {
    EXPECT_TRUE(label->isHidden()) << label->text().toStdString();
  }
  for (QLabel* label : ValueLabels()) EXPECT_EQ(label->text(), "None");
  EXPECT_EQ(f.lb_Pitch->text(), "가변폭");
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
  EXPECT_EQ(f.btn_SelectSavePath->toolTip(), programDir);
  EXPECT_EQ(f.dfsBrowseDirectoryDlg1.Selection, programDir);
}

TEST_F(MainFormTest, ActivationProbesTheFaceAtBothEndsOfTheRangeAndFillsThePanels) {
  Activate();
  const TMainForm& f = *form;
  const tarvik::TextMetric atMin = tarvik::Realize(Gulim(9))->Metrics();
  const tarvik::TextMetric atMax = tarvik::Realize(Gulim(19))->Metrics();
  EXPECT_EQ(f.Probe.MinMetrics, tarvik::MetricsOf(atMin));
  EXPECT_EQ(f.Probe.MaxMetrics, tarvik::MetricsOf(atMax));

  EXPECT_EQ(f.lb_Size->text(), "9");
  EXPECT_EQ(f.lb_Size2->text(), "19");
  const struct {
    QLabel* label;
    int32_t value;
  } shown[] = {
      {f.lb_Ascent, atMin.tmAscent},
      {f.lb_Descent, atMin.tmDescent},
      {f.lb_Height, atMin.tmHeight},
      {f.lb_InternalLeading, atMin.tmInternalLeading},
      {f.lb_ExternalLeading, atMin.tmExternalLeading},
      {f.lb_AveCharWidth, atMin.tmAveCharWidth},
      {f.lb_MaxCharWidth, atMin.tmMaxCharWidth},
      {f.lb_Ascent2, atMax.tmAscent},
      {f.lb_Descent2, atMax.tmDescent},
      {f.lb_Height2, atMax.tmHeight},
      {f.lb_InternalLeading2, atMax.tmInternalLeading},
      {f.lb_ExternalLeading2, atMax.tmExternalLeading},
      {f.lb_AveCharWidth2, atMax.tmAveCharWidth},
      {f.lb_MaxCharWidth2, atMax.tmMaxCharWidth},
  };
  for (const auto& s : shown) {
    EXPECT_EQ(s.label->text(), QString::number(s.value)) << "expected " << s.value;
  }
  const std::string faceName = tarvik::FaceNameFromBuffer(tarvik::Realize(Gulim(19))->FaceName());
  EXPECT_EQ(f.lb_FontName->text(), QString::fromStdString(faceName));
  EXPECT_EQ(f.lb_Pitch->text(), "가변폭");

  // The canvas font follows the minimum size; the probe surface is left at the maximum.
  EXPECT_EQ(f.Raster.CanvasFont.Height, -12);
  EXPECT_EQ(f.Probe.SurfaceFont(), Gulim(19));
  EXPECT_EQ(f.MinTestFont, Gulim(9));
  EXPECT_EQ(f.lb_MinFontTest->font().pixelSize(), 12);
  EXPECT_EQ(f.lb_MaxFontTest->font().pixelSize(), 25);
}

TEST_F(MainFormTest, EveryActivationProbesAgain) {
  Activate();
  form->se_SizeMax->SetValue(30);
  form->Probe.MinMetrics = {};
  Activate();
  EXPECT_EQ(form->Probe.MinMetrics, tarvik::MetricsOf(tarvik::Realize(Gulim(9))->Metrics()));
  EXPECT_EQ(form->Probe.MaxMetrics, tarvik::MetricsOf(tarvik::Realize(Gulim(30))->Metrics()));
  EXPECT_EQ(form->lb_Size2->text(), "30");
}

TEST_F(MainFormTest, RomanizeFaceNameReplacesOnlyTheEightKoreanNamesExactly) {
  const struct {
    const char* typed;
    const char* after;
  } cases[] = {
      {"굴림", "gulim"},       {"굴림체", "gulimche"},     {"돋움", "dotum"},
      {"돋움체", "dotumche"},  {"바탕", "batang"},         {"바탕체", "batangche"},
      {"궁서", "gungseo"},     {"궁서체", "gungseoche"},   {"굴림 ", "굴림 "},
      {" 굴림", " 굴림"},      {"굴림체체", "굴림체체"},   {"Gulim", "Gulim"},
      {"gulim", "gulim"},      {"DejaVu Sans", "DejaVu Sans"}, {"", ""},
  };
  for (const auto& c : cases) {
    form->ed_FontName->setText(QString::fromUtf8(c.typed));
    form->RomanizeFaceName();
    EXPECT_EQ(form->ed_FontName->text(), QString::fromUtf8(c.after)) << "\"" << c.typed << "\"";
  }
}

TEST_F(MainFormTest, ResizingEmptiesTheGlyphMemoAndClearsTheCanvasToSilver) {
  form->PageControl1->setCurrentWidget(form->TabSheet3);
  form->show();
  const QSize imageBefore = form->Image1->size();
  form->Memo1->setPlainText("STARTCHAR C0041");
  tarvik::Canvas& canvas = form->Raster.GetCanvas();
  canvas.Fill(40, 0, 60, 20, tarvik::Canvas::CellIndex);
  canvas.Fill(45, 5, 50, 15, tarvik::Canvas::InkIndex);

  form->resize(form->width() + 40, form->height() + 60);
  QCoreApplication::processEvents();

  EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
  EXPECT_TRUE(CanvasIsAll(tarvik::Canvas::OutsideIndex));
  EXPECT_EQ(canvas.Width(), 264) << "the canvas keeps the size it was made with";
  EXPECT_EQ(canvas.Height(), 198);
  EXPECT_EQ(form->Image1->width(), imageBefore.width()) << "the picture never grows in width";
  EXPECT_EQ(form->Image1->height(), imageBefore.height() + 60);
}

TEST_F(MainFormTest, ThePictureShowsTheCanvasInItsPaletteColours) {
  form->PageControl1->setCurrentWidget(form->TabSheet3);
  form->show();  // showing resizes the window, which clears the canvas
  tarvik::Canvas& canvas = form->Raster.GetCanvas();
  canvas.Fill(40, 0, 60, 20, tarvik::Canvas::CellIndex);
  canvas.Fill(45, 5, 50, 15, tarvik::Canvas::InkIndex);
  const QImage shown = form->Image1->grab().toImage();
  EXPECT_EQ(shown.pixel(10, 10) & 0xFFFFFF, 0xC0C0C0u);
  EXPECT_EQ(shown.pixel(55, 2) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(shown.pixel(47, 10) & 0xFFFFFF, 0x000000u);
}

TEST_F(MainFormTest, DeleteNeverTakesCharactersOutOfTheSpinBoxes) {
  for (SpinEdit* spin : {form->se_SizeMin, form->se_SizeMax, form->se_HeightMin, form->se_HeightMax}) {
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
  EXPECT_TRUE(f.se_SizeMin->isEnabled());
  EXPECT_TRUE(f.se_SizeMax->isEnabled());
  EXPECT_FALSE(f.se_HeightMin->isEnabled());
  EXPECT_FALSE(f.se_HeightMax->isEnabled());

  f.rb_Height->click();
  EXPECT_FALSE(f.se_SizeMin->isEnabled());
  EXPECT_FALSE(f.se_SizeMax->isEnabled());
  EXPECT_TRUE(f.se_HeightMin->isEnabled());
  EXPECT_TRUE(f.se_HeightMax->isEnabled());

  f.rb_Size->click();
  EXPECT_TRUE(f.se_SizeMin->isEnabled());
  EXPECT_FALSE(f.se_HeightMax->isEnabled());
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
