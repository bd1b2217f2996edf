// The font setup page: choosing the font and its style, the output directory, the
// Hangul warning and the preview text. Dialogs are answered through FakeDialogService.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

#include "FakeDialogService.h"
#include "app/FontSetupPage.h"
#include "app/InspectorPage.h"
#include "app/MainForm.h"
#include "app/SpinEdit.h"
#include "core/MulDiv.h"

namespace {

class FontChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }

  // A fresh window, activated once as the first showing does.
  void Start() {
    form.reset();
    dialogs = FakeDialogService();
    form = std::make_unique<TMainForm>(dialogs);
    ASSERT_EQ(form->ScreenDpi, 96) << "the sizes below are those of 96 pixels per inch";
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(form.get(), &activate);
  }

  static FontChoice Font(const QString& family, int pointSize, bool bold = false, bool italic = false) {
    FontChoice choice;
    choice.family = family;
    choice.pointSize = pointSize;
    choice.pixelHeight = tarvik::MulDiv(pointSize, 96, 72);
    choice.bold = bold;
    choice.italic = italic;
    return choice;
  }

  void Choose(const FontChoice& choice) {
    dialogs.FontAnswers.push_back(choice);
    form->TabSheet1->btn_SelectFont->click();
    ASSERT_EQ(dialogs.Unanswered, 0);
  }

  QStringList SpinTexts() const {
    return {form->TabSheet1->se_SizeMin->Text(), form->TabSheet1->se_SizeMax->Text(),
            form->TabSheet1->se_HeightMin->Text(), form->TabSheet1->se_HeightMax->Text()};
  }

  FakeDialogService dialogs;
  std::unique_ptr<TMainForm> form;
};

TEST_F(FontChoiceTest, TheDialogOpensAtTheDialogFontWithTheFilterAndACancelChangesNothing) {
  TMainForm& f = *form;
  const QStringList spinsBefore = SpinTexts();
  const tarvik::LogicalFont dialogBefore = f.DialogFont;
  const tarvik::LogicalFont canvasBefore = f.Raster.CanvasFont;
  f.TabSheet3->Memo1->setPlainText("kept");

  f.TabSheet1->btn_SelectFont->click();  // no answer queued: cancelled
  ASSERT_EQ(dialogs.FontRequests.size(), 1u);
  const FontChoice& asked = dialogs.FontRequests[0];
  EXPECT_EQ(asked.family, "굴림");
  EXPECT_EQ(asked.pointSize, 9);
  EXPECT_EQ(asked.pixelHeight, 12);
  EXPECT_FALSE(asked.bold || asked.italic || asked.underline || asked.strikeOut);
  EXPECT_EQ(asked.colour, QColor(Qt::black));
  EXPECT_FALSE(dialogs.FixedPitchRequests[0]);

  EXPECT_EQ(SpinTexts(), spinsBefore);
  EXPECT_EQ(f.DialogFont, dialogBefore);
  EXPECT_EQ(f.Raster.CanvasFont, canvasBefore);
  EXPECT_EQ(f.TabSheet1->ed_FontName->text(), "gulim");
  EXPECT_EQ(f.TabSheet1->lb_Pitch->text(), "가변폭");
  EXPECT_EQ(f.TabSheet3->Memo1->toPlainText(), "kept");

  // The fixed-pitch filter goes with the next opening, and comes off again.
  f.TabSheet1->cbx_FixedPitchOnly->click();
  f.TabSheet1->btn_SelectFont->click();
  f.TabSheet1->cbx_FixedPitchOnly->click();
  f.TabSheet1->btn_SelectFont->click();
  EXPECT_EQ(dialogs.FixedPitchRequests, (std::vector<bool>{false, true, false}));
}

// The preset needs more than 5 characters and "Fixed" in exactly that case; it holds
// whatever size was chosen in the dialog.
TEST_F(FontChoiceTest, TheFixedPresetTakesNamesLongerThanFiveThatContainFixed) {
  const struct {
    const char* family;
    bool preset;
  } cases[] = {
      {"Fixed", false},  {"Fixedsys", true}, {"fixedsys", false},       {"FIXEDSYS", false},
      {"MyFixed", true}, {"Fixe d", false},  {"Misc Fixed Wide", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family);
    Start();
    Choose(Font(QString::fromUtf8(c.family), 20));
    TMainForm& f = *form;
    EXPECT_EQ(f.TabSheet1->ed_FontName->text(), QString::fromUtf8(c.family));
    if (c.preset) {
      EXPECT_EQ(SpinTexts(), (QStringList{"12", "12", "16", "16"}));
      EXPECT_EQ(f.TabSheet1->se_SizeMin->MinValue(), 12);
      EXPECT_EQ(f.TabSheet1->se_SizeMax->MinValue(), 12);
      EXPECT_TRUE(f.TabSheet1->cbx_ASCII_00_1F->isChecked());
      EXPECT_EQ(f.LatinGlyphCount, 128);
      EXPECT_EQ(f.Raster.CanvasFont.Height, -16) << "drawn at 12 points";
    } else {
      EXPECT_EQ(SpinTexts(), (QStringList{"20", "20", "27", "27"}));
      EXPECT_EQ(f.TabSheet1->se_SizeMin->MinValue(), 8);
      EXPECT_FALSE(f.TabSheet1->cbx_ASCII_00_1F->isChecked());
      EXPECT_EQ(f.LatinGlyphCount, 96);
      EXPECT_EQ(f.Raster.CanvasFont.Height, -27);
    }
  }
}

// After the preset, or after the user checked the box, an ordinary font unchecks it:
// the count ends at 96 either way, and the preset's lower bound is lifted.
TEST_F(FontChoiceTest, AnOrdinaryChoiceUnchecksTheControlCodesAndLiftsThePresetBound) {
  TMainForm& f = *form;
  Choose(Font("Fixedsys", 9));
  Choose(Font("DejaVu Sans", 9));
  EXPECT_EQ(f.TabSheet1->se_SizeMin->MinValue(), 8);
  EXPECT_EQ(f.TabSheet1->se_SizeMax->MaxValue(), 72);
  EXPECT_EQ(f.TabSheet1->se_SizeMin->Text(), "9") << "a size below the preset's 12 is possible again";
  EXPECT_EQ(f.TabSheet1->se_HeightMin->Text(), "12");
  EXPECT_FALSE(f.TabSheet1->cbx_ASCII_00_1F->isChecked());
  EXPECT_EQ(f.LatinGlyphCount, 96);

  f.TabSheet1->cbx_ASCII_00_1F->click();
  ASSERT_EQ(f.LatinGlyphCount, 128);
  Choose(Font("DejaVu Sans", 10));
  EXPECT_FALSE(f.TabSheet1->cbx_ASCII_00_1F->isChecked());
  EXPECT_EQ(f.LatinGlyphCount, 96);
}

TEST_F(FontChoiceTest, SizesOutsideEightToSeventyTwoAreClampedAndDrawnAtTheClampedSize) {
  const struct {
    int chosen;
    QStringList spins;  // SizeMin, SizeMax, HeightMin, HeightMax afterwards
    int minPixels, maxPixels;
  } cases[] = {
      {6, {"8", "19", "11", "25"}, 11, 25},
      {1, {"8", "19", "11", "25"}, 11, 25},
      {80, {"72", "72", "96", "96"}, 96, 96},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    Start();
    Choose(Font("DejaVu Sans", c.chosen));
    TMainForm& f = *form;
    EXPECT_EQ(SpinTexts(), c.spins);
    EXPECT_EQ(f.Raster.CanvasFont.Height, -c.minPixels);
    EXPECT_EQ(f.TabSheet1->lb_MinFontTest->font().pixelSize(), c.minPixels);
    EXPECT_EQ(f.TabSheet1->lb_MaxFontTest->font().pixelSize(), c.maxPixels);
    EXPECT_EQ(f.TabSheet1->lb_Size->text(), c.spins[0]);
  }

  // Already at the bound, a second choice below it changes no spin box and runs no size
  // handler; the previews and the canvas are still drawn at the bound.
  Start();
  Choose(Font("DejaVu Sans", 8));
  Choose(Font("DejaVu Sans", 5));
  EXPECT_EQ(SpinTexts(), (QStringList{"8", "19", "11", "25"}));
  EXPECT_EQ(form->Raster.CanvasFont.Height, -11);
  EXPECT_EQ(form->TabSheet1->lb_MinFontTest->font().pixelSize(), 11);
}

TEST_F(FontChoiceTest, TheChosenFontReachesThePreviewsTheCanvasAndTheNameBox) {
  TMainForm& f = *form;
  FontChoice choice = Font("DejaVu Sans", 14);
  choice.underline = true;
  choice.strikeOut = true;
  choice.colour = QColor(200, 10, 20);
  Choose(choice);

  for (const tarvik::LogicalFont* font : {&f.MinTestFont, &f.MaxTestFont, &f.Raster.CanvasFont}) {
    EXPECT_EQ(font->Name, "DejaVu Sans");
    EXPECT_TRUE(font->Underline);
    EXPECT_TRUE(font->StrikeOut);
    EXPECT_EQ(font->Color, 0x140AC8u);  // blue-green-red
    EXPECT_EQ(font->CharSet, tarvik::kAnsiCharset) << "a Latin face asks for no Hangul";
  }
  for (QLabel* preview : {f.TabSheet1->lb_MinFontTest, f.TabSheet1->lb_MaxFontTest}) {
    EXPECT_TRUE(preview->font().underline());
    EXPECT_TRUE(preview->font().strikeOut());
    EXPECT_EQ(preview->palette().color(QPalette::WindowText), QColor(200, 10, 20));
  }
  EXPECT_EQ(f.TabSheet1->ed_FontName->text(), "DejaVu Sans");
  EXPECT_EQ(f.TabSheet1->lb_FontName->text(), "DejaVu Sans");
  // The maximum-size preview stands 4 pixels below the minimum-size one, whose font is
  // 22 pixels high at 14 points.
  EXPECT_EQ(f.TabSheet1->lb_MinFontTest->y(), 272);
  EXPECT_EQ(f.TabSheet1->lb_MaxFontTest->y(), 272 + 22 + 4);

  // The next opening starts from that choice.
  f.TabSheet1->btn_SelectFont->click();
  FontChoice expected = choice;
  expected.pointSize = 14;
  EXPECT_EQ(dialogs.FontRequests.back(), expected);
}

TEST_F(FontChoiceTest, KoreanFacesKeepTheHangulCharsetAndWindowsNamesAreRomanised) {
  const struct {
    const char* family;
    const char* name;  // ed_FontName afterwards
    uint8_t charset;
  } cases[] = {
      {"굴림체", "gulimche", tarvik::kHangeulCharset},
      {"NanumGothic", "NanumGothic", tarvik::kHangeulCharset},
      {"Baekmuk Dotum", "Baekmuk Dotum", tarvik::kHangeulCharset},
      {"DejaVu Sans Mono", "DejaVu Sans Mono", tarvik::kAnsiCharset},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family);
    Choose(Font(QString::fromUtf8(c.family), 12));
    EXPECT_EQ(form->TabSheet1->ed_FontName->text(), QString::fromUtf8(c.name));
    EXPECT_EQ(form->DialogFont.CharSet, c.charset);
    EXPECT_EQ(form->Raster.CanvasFont.CharSet, c.charset);
  }
}

// "A" and "i" measured on the probe surface at the maximum size.
TEST_F(FontChoiceTest, ThePitchTestComparesAAndIAtTheMaximumSize) {
  TMainForm& f = *form;
  Choose(Font("DejaVu Sans Mono", 10));
  EXPECT_TRUE(f.FixedPitch);
  EXPECT_EQ(f.TabSheet1->lb_Pitch->text(), "고정폭");
  EXPECT_EQ(tarvik::PointSize(f.Probe.SurfaceFont(), 96), 19) << "the surface holds the maximum size";

  Choose(Font("DejaVu Sans", 10));
  EXPECT_FALSE(f.FixedPitch);
  EXPECT_EQ(f.TabSheet1->lb_Pitch->text(), "가변폭");

  // Only a font choice tests the pitch: a size change keeps the verdict.
  Choose(Font("DejaVu Sans Mono", 10));
  f.TabSheet1->se_SizeMax->SetValue(30);
  f.TabSheet1->cbx_Bold->click();
  EXPECT_TRUE(f.FixedPitch);
}

// A style box's handler runs only when the choice changes its state, and it clears the
// canvas and the memo; upright or italic picks the edge finders.
TEST_F(FontChoiceTest, StyleHandlersRunOnlyForTheBoxesThatChange) {
  TMainForm& f = *form;
  f.TabSheet3->Memo1->setPlainText("marker");
  Choose(Font("DejaVu Sans", 10));
  EXPECT_EQ(f.TabSheet3->Memo1->toPlainText(), "marker") << "no style box changed";
  EXPECT_FALSE(f.Raster.ScanningFindersSelected()) << "upright: the fixed pair";

  Choose(Font("DejaVu Sans", 10, /*bold=*/true, /*italic=*/false));
  EXPECT_TRUE(f.TabSheet3->Memo1->toPlainText().isEmpty()) << "cbx_BoldClick ran";
  EXPECT_TRUE(f.TabSheet1->cbx_Bold->isChecked());
  EXPECT_FALSE(f.TabSheet1->cbx_Italic->isChecked());

  f.TabSheet3->Memo1->setPlainText("marker");
  Choose(Font("DejaVu Sans", 10, /*bold=*/true, /*italic=*/true));
  EXPECT_TRUE(f.TabSheet3->Memo1->toPlainText().isEmpty()) << "cbx_ItalicClick ran";
  EXPECT_TRUE(f.TabSheet1->cbx_Italic->isChecked());
  EXPECT_TRUE(f.Raster.ScanningFindersSelected()) << "italic: the scanning pair";
  for (const tarvik::LogicalFont* font :
       {&f.DialogFont, &f.MinTestFont, &f.MaxTestFont, &f.Raster.CanvasFont}) {
    EXPECT_TRUE(font->Bold && font->Italic);
  }
}

TEST_F(FontChoiceTest, AStyleBoxChangesTheStyleOnlyAndProbesBothEndsAgain) {
  TMainForm& f = *form;
  FontChoice choice = Font("DejaVu Sans Mono", 10);
  choice.underline = true;
  Choose(choice);
  f.Extents.MaxCellRight = 50;
  f.Extents.MinBbxXOff = -3;
  f.TabSheet3->Memo1->setPlainText("marker");
  f.TabSheet1->lb_Ascent->setText("shown before");
  f.Probe.MinMetrics = {};
  f.Probe.MaxMetrics = {};

  f.TabSheet1->cbx_Bold->click();
  for (const tarvik::LogicalFont* font :
       {&f.DialogFont, &f.MinTestFont, &f.MaxTestFont, &f.Raster.CanvasFont}) {
    EXPECT_TRUE(font->Bold);
    EXPECT_TRUE(font->Underline) << "the other style bits stay";
    EXPECT_EQ(font->Name, "DejaVu Sans Mono");
  }
  EXPECT_EQ(f.MaxTestFont.Height, -25) << "face and size stay";
  EXPECT_TRUE(f.TabSheet1->lb_MaxFontTest->font().bold());
  EXPECT_NE(f.Probe.MinMetrics, tarvik::FontMetrics{}) << "probed again";
  EXPECT_NE(f.Probe.MaxMetrics, tarvik::FontMetrics{});
  EXPECT_EQ(f.TabSheet1->lb_Ascent->text(), "shown before") << "the panels wait for the next refresh";
  EXPECT_EQ(f.Extents.MaxCellRight, 0);
  EXPECT_EQ(f.Extents.MinBbxXOff, 0);
  EXPECT_TRUE(f.TabSheet3->Memo1->toPlainText().isEmpty());
  EXPECT_FALSE(f.Raster.ScanningFindersSelected()) << "the edge finders wait for a font choice";

  f.TabSheet1->cbx_Italic->click();
  EXPECT_TRUE(f.Raster.CanvasFont.Italic);
  EXPECT_FALSE(f.Raster.ScanningFindersSelected());
  f.TabSheet1->cbx_Bold->click();
  EXPECT_FALSE(f.Raster.CanvasFont.Bold);
  EXPECT_TRUE(f.Raster.CanvasFont.Italic);
}

TEST_F(FontChoiceTest, TheOutputDirectoryLosesItsTrailingSeparator) {
  const struct {
    const char* chosen;
    const char* savePath;
  } cases[] = {
      {"/home/user/fonts", "/home/user/fonts"},
      {"/home/user/fonts/", "/home/user/fonts"},
      {"/", "/"},
      {"/ab", "/ab"},  // three characters, but no drive root
      {"C:\\", "C:"},
      {"C:/", "C:"},
      {"C:\\Fonts", "C:\\Fonts"},
      {"/tmp/한글 폴더", "/tmp/한글 폴더"},
  };
  TMainForm& f = *form;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    dialogs.DirectoryAnswers.push_back(QString::fromUtf8(c.chosen));
    f.TabSheet1->btn_SelectSavePath->click();
    EXPECT_EQ(f.SavePath, c.savePath);
    EXPECT_EQ(f.TabSheet1->btn_SelectSavePath->toolTip(), QString::fromUtf8(c.savePath));
    EXPECT_EQ(f.dfsBrowseDirectoryDlg1.Selection, QString::fromUtf8(c.chosen));
  }
  EXPECT_EQ(dialogs.DirectoryCaptions.first(), "BDF 파일의 저장 경로 선택");
}

TEST_F(FontChoiceTest, TheChooserOpensAtTheLastChoiceAndACancelKeepsTheDirectory) {
  TMainForm& f = *form;
  const std::string start = f.SavePath;
  dialogs.DirectoryAnswers.push_back("/srv/fonts/");
  f.TabSheet1->btn_SelectSavePath->click();
  f.TabSheet1->btn_SelectSavePath->click();  // cancelled
  f.TabSheet1->btn_SelectSavePath->click();  // cancelled again
  EXPECT_EQ(dialogs.DirectoryStarts, (QStringList{QString::fromStdString(start), "/srv/fonts/", QString()}));
  EXPECT_EQ(f.SavePath, "/srv/fonts");
  EXPECT_EQ(f.TabSheet1->btn_SelectSavePath->toolTip(), "/srv/fonts");
}

TEST_F(FontChoiceTest, CheckingTheHangulBoxWarnsEveryTimeAndKeepsItChecked) {
  TMainForm& f = *form;
  const QString warning =
      "일부 글꼴들은 한글 글꼴을 포함하고 있지 않습니다. (예: Fixed?\?)\n\n"
      "아래의 글꼴 미리보기에서 한글이 제대로 표시되지 않는다면\n\n"
      "이 항목에 체크를 하지 마세요!";
  f.TabSheet1->cbx_Hangul->click();
  EXPECT_TRUE(f.TabSheet1->cbx_Hangul->isChecked());
  f.TabSheet1->cbx_Hangul->click();
  EXPECT_FALSE(f.TabSheet1->cbx_Hangul->isChecked());
  f.TabSheet1->cbx_Hangul->click();
  EXPECT_EQ(dialogs.Messages, (QStringList{warning, warning}));
}

TEST_F(FontChoiceTest, ThePreviewTextGoesToBothPreviews) {
  TMainForm& f = *form;
  f.TabSheet1->ed_FontTest->setText("가나다 xyz");
  EXPECT_EQ(f.TabSheet1->lb_MinFontTest->text(), "가나다 xyz");
  EXPECT_EQ(f.TabSheet1->lb_MaxFontTest->text(), "가나다 xyz");
  const int wide = f.TabSheet1->lb_MaxFontTest->width();
  f.TabSheet1->ed_FontTest->setText("x");
  EXPECT_LT(f.TabSheet1->lb_MaxFontTest->width(), wide) << "the previews size themselves to the text";
}

}  // namespace

// The hinting combo box: "힌팅:" with 글꼴 / 자동 / 없음, in a free spot of the page; its mode
// reaches the previews' probe fonts, the probe surface and the canvas font (so the
// inspector and the writers), and a later font choice keeps it.
TEST_F(FontChoiceTest, TheHintingChoiceReachesEveryFontAndStaysWithTheNextChoice) {
  TMainForm& f = *form;
  FontSetupPage& page = *f.TabSheet1;
  EXPECT_EQ(page.lb_Hinting->text(), "힌팅:");
  ASSERT_EQ(page.cb_Hinting->count(), 3);
  EXPECT_EQ(page.cb_Hinting->itemText(0), "글꼴");
  EXPECT_EQ(page.cb_Hinting->itemText(1), "자동");
  EXPECT_EQ(page.cb_Hinting->itemText(2), "없음");
  EXPECT_EQ(page.cb_Hinting->currentIndex(), 0);
  EXPECT_EQ(f.Raster.CanvasFont.Hinting, tarvik::HintingMode::Font);
  for (QWidget* mine : {static_cast<QWidget*>(page.lb_Hinting), static_cast<QWidget*>(page.cb_Hinting)}) {
    EXPECT_TRUE(page.rect().contains(mine->geometry()));
    for (QObject* child : page.children()) {
      auto* other = qobject_cast<QWidget*>(child);
      if (!other || other == page.lb_Hinting || other == page.cb_Hinting || other->isHidden()) continue;
      EXPECT_FALSE(other->geometry().intersects(mine->geometry()))
          << other->objectName().toStdString() << " " << other->metaObject()->className();
    }
  }

  Choose(Font("NanumGothic", 9));
  f.TabSheet3->Memo1->setPlainText("stale");
  page.cb_Hinting->setCurrentIndex(2);  // 없음
  for (const tarvik::LogicalFont* font :
       {&f.DialogFont, &f.MinTestFont, &f.MaxTestFont, &f.Raster.CanvasFont})
    EXPECT_EQ(font->Hinting, tarvik::HintingMode::None);
  EXPECT_EQ(f.Probe.SurfaceFont().Hinting, tarvik::HintingMode::None);
  EXPECT_TRUE(f.TabSheet3->Memo1->toPlainText().isEmpty());  // the canvas was cleared

  // The canvas draws the unhinted outline: what the engine gives that mode.
  tarvik::LogicalFont unhinted = f.Raster.CanvasFont;
  const tarvik::GlyphImage& want = tarvik::Realize(unhinted)->Glyph("\xB0\xA1");
  unhinted.Hinting = tarvik::HintingMode::Font;
  EXPECT_NE(want.Bits, tarvik::Realize(unhinted)->Glyph("\xB0\xA1").Bits);
  const tarvik::Glyph g = f.Raster.RenderHangulGlyph(0xB0, 0xA1);
  EXPECT_EQ(g.CellWidth, want.Advance);
  int inkPixels = 0, expected = 0;
  for (int r = 0; r < want.Rows; ++r)
    for (int c = 0; c < want.Width; ++c) expected += want.InkAt(r, c);
  for (int y = 0; y < g.CellHeight; ++y)
    for (int x = 0; x < f.Raster.GetCanvas().Width(); ++x) inkPixels += f.Raster.GetCanvas().Row(y)[x] == 0;
  EXPECT_EQ(inkPixels, expected);

  Choose(Font("DejaVu Sans", 12));
  EXPECT_EQ(page.cb_Hinting->currentIndex(), 2);
  EXPECT_EQ(f.Raster.CanvasFont.Hinting, tarvik::HintingMode::None);
  EXPECT_EQ(f.Probe.SurfaceFont().Hinting, tarvik::HintingMode::None);
}
