// The font setup page: choosing the font and its style, the output directory, the
// Hangul warning and the preview text. Dialogs are answered through FakeDialogService.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>
#include <memory>

#include "Controls.h"
#include "FakeDialogService.h"
#include "KeyInput.h"
#include "TestSupport.h"
#include "app/CanvasView.h"
#include "app/FontSetupPage.h"
#include "app/InspectorPage.h"
#include "app/MainForm.h"
#include "app/SpinEdit.h"
#include "core/MulDiv.h"
#include "platform/TextEngine.h"

namespace {

class FontChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }

  // A fresh window, activated once as the first showing does.
  void Start() {
    form.reset();
    dialogs = FakeDialogService();
    form = std::make_unique<TMainForm>(dialogs);
    ASSERT_EQ(Find<SpinEdit>(*form, "se_HeightMax")->Text(), "25") << "the sizes below are those of 96 dpi";
    DeliverFirstResize(*form);
    Activate(*form);
  }

  // Types `text` into the inspector's box (a key press for a Latin letter, the committed
  // text of an input method otherwise) and counts the black pixels of the picture.
  int InkShownFor(const QString& text) {
    QLineEdit* box = Find<QLineEdit>(*form, "ed_CharTest");
    box->clear();
    if (text.size() == 1 && text[0].unicode() < 0x80) {
      PressKey(box, text[0].toUpper().unicode(), text);
    } else {
      QInputMethodEvent commit;
      commit.setCommitString(text);
      QApplication::sendEvent(box, &commit);
    }
    const QImage picture = Find<CanvasView>(*form, "Image1")->grab().toImage();
    int ink = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) ink += (picture.pixel(x, y) & 0xFFFFFF) == 0;
    return ink;
  }

  // The inked pixels of the glyph the engine draws for code-page `bytes` in `font`.
  static int InkOf(const tarvik::LogicalFont& font, const char* bytes) {
    const tarvik::GlyphImage& glyph = tarvik::Realize(font)->Glyph(bytes);
    int ink = 0;
    for (int r = 0; r < glyph.Rows; ++r)
      for (int c = 0; c < glyph.Width; ++c) ink += glyph.InkAt(r, c);
    return ink;
  }

  // Whether the canvas finds the cell edges by scanning (the pair for italic faces): only
  // a scan writes the hidden label of the widest cell, here for the first glyph after a
  // font or style change started the running extents again.
  bool ScansCellEdges() {
    QLabel* widest = Find<QLabel>(*form, "lb_Cell_x2_max");
    widest->setText("marker");
    InkShownFor("W");
    return widest->text() != "marker";
  }

  // The preview labels' fonts, which are the fonts the probe measures at the two ends.
  QList<QFont> PreviewFonts() const {
    return {Find<QLabel>(*form, "lb_MinFontTest")->font(), Find<QLabel>(*form, "lb_MaxFontTest")->font()};
  }

  static FontChoice Font(const QString& family, int pointSize, bool bold = false, bool italic = false) {
    FontChoice choice;
    choice.Family = family;
    choice.PointSize = pointSize;
    choice.PixelHeight = tarvik::MulDiv(pointSize, 96, 72);
    choice.Bold = bold;
    choice.Italic = italic;
    return choice;
  }

  void Choose(const FontChoice& choice) {
    dialogs.FontAnswers.push_back(choice);
    Find<QPushButton>(*form, "btn_SelectFont")->click();
    ASSERT_EQ(dialogs.Unanswered, 0);
  }

  QStringList SpinTexts() const {
    return {Find<SpinEdit>(*form, "se_SizeMin")->Text(), Find<SpinEdit>(*form, "se_SizeMax")->Text(),
            Find<SpinEdit>(*form, "se_HeightMin")->Text(), Find<SpinEdit>(*form, "se_HeightMax")->Text()};
  }

  FakeDialogService dialogs;
  std::unique_ptr<TMainForm> form;
};

TEST_F(FontChoiceTest, TheDialogOpensAtTheDialogFontWithTheFilterAndACancelChangesNothing) {
  TMainForm& f = *form;
  const QStringList spinsBefore = SpinTexts();
  const QList<QFont> previewsBefore = PreviewFonts();
  const int inkBefore = InkShownFor("가");
  Find<QPlainTextEdit>(f, "TabSheet3/Memo1")->setPlainText("kept");

  Find<QPushButton>(f, "btn_SelectFont")->click();  // no answer queued: cancelled
  ASSERT_EQ(dialogs.FontRequests.size(), 1u);
  const FontChoice asked = dialogs.FontRequests[0];
  EXPECT_EQ(asked.Family, "굴림");
  EXPECT_EQ(asked.PointSize, 9);
  EXPECT_EQ(asked.PixelHeight, 12);
  EXPECT_FALSE(asked.Bold || asked.Italic || asked.Underline || asked.StrikeOut);
  EXPECT_EQ(asked.Colour, QColor(Qt::black));
  EXPECT_FALSE(dialogs.FixedPitchRequests[0]);

  EXPECT_EQ(SpinTexts(), spinsBefore);
  EXPECT_EQ(PreviewFonts(), previewsBefore);
  EXPECT_EQ(Find<QLineEdit>(f, "ed_FontName")->text(), "gulim");
  EXPECT_EQ(Find<QLabel>(f, "lb_Pitch")->text(), "가변폭");
  EXPECT_EQ(Find<QPlainTextEdit>(f, "TabSheet3/Memo1")->toPlainText(), "kept");

  // The fixed-pitch filter goes with the next opening, and comes off again.
  Find<QCheckBox>(f, "cbx_FixedPitchOnly")->click();
  Find<QPushButton>(f, "btn_SelectFont")->click();
  Find<QCheckBox>(f, "cbx_FixedPitchOnly")->click();
  Find<QPushButton>(f, "btn_SelectFont")->click();
  EXPECT_EQ(dialogs.FixedPitchRequests, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(dialogs.FontRequests.back(), asked) << "the dialog font stays";
  EXPECT_EQ(InkShownFor("가"), inkBefore) << "the canvas font stays";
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
    EXPECT_EQ(Find<QLineEdit>(f, "ed_FontName")->text(), QString::fromUtf8(c.family).remove(u' '))
        << "letters and digits only";
    if (c.preset) {
      EXPECT_EQ(SpinTexts(), (QStringList{"12", "12", "16", "16"}));
      EXPECT_EQ(Find<SpinEdit>(f, "se_SizeMin")->MinValue(), 12);
      EXPECT_EQ(Find<SpinEdit>(f, "se_SizeMax")->MinValue(), 12);
      EXPECT_TRUE(Find<QCheckBox>(f, "cbx_ASCII_00_1F")->isChecked());
      EXPECT_EQ(Find<QLabel>(f, "lb_MinFontTest")->font().pixelSize(), 16) << "drawn at 12 points";
    } else {
      EXPECT_EQ(SpinTexts(), (QStringList{"20", "20", "27", "27"}));
      EXPECT_EQ(Find<SpinEdit>(f, "se_SizeMin")->MinValue(), 8);
      EXPECT_FALSE(Find<QCheckBox>(f, "cbx_ASCII_00_1F")->isChecked());
      EXPECT_EQ(Find<QLabel>(f, "lb_MinFontTest")->font().pixelSize(), 27);
    }
  }
}

// After the preset, or after the user checked the box, an ordinary font unchecks it:
// the count ends at 96 either way, and the preset's lower bound is lifted.
TEST_F(FontChoiceTest, AnOrdinaryChoiceUnchecksTheControlCodesAndLiftsThePresetBound) {
  TMainForm& f = *form;
  Choose(Font("Fixedsys", 9));
  Choose(Font("DejaVu Sans", 9));
  EXPECT_EQ(Find<SpinEdit>(f, "se_SizeMin")->MinValue(), 8);
  EXPECT_EQ(Find<SpinEdit>(f, "se_SizeMax")->MaxValue(), 72);
  EXPECT_EQ(Find<SpinEdit>(f, "se_SizeMin")->Text(), "9") << "a size below the preset's 12 is possible again";
  EXPECT_EQ(Find<SpinEdit>(f, "se_HeightMin")->Text(), "12");
  EXPECT_FALSE(Find<QCheckBox>(f, "cbx_ASCII_00_1F")->isChecked());

  Find<QCheckBox>(f, "cbx_ASCII_00_1F")->click();
  ASSERT_TRUE(Find<QCheckBox>(f, "cbx_ASCII_00_1F")->isChecked());
  Choose(Font("DejaVu Sans", 10));
  EXPECT_FALSE(Find<QCheckBox>(f, "cbx_ASCII_00_1F")->isChecked());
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
    EXPECT_EQ(Find<QLabel>(f, "lb_MinFontTest")->font().pixelSize(), c.minPixels);
    EXPECT_EQ(Find<QLabel>(f, "lb_MaxFontTest")->font().pixelSize(), c.maxPixels);
    EXPECT_EQ(Find<QLabel>(f, "lb_Size")->text(), c.spins[0]);
  }

  // Already at the bound, a second choice below it changes no spin box and runs no size
  // handler; the previews and the canvas are still drawn at the bound.
  Start();
  Choose(Font("DejaVu Sans", 8));
  Choose(Font("DejaVu Sans", 5));
  EXPECT_EQ(SpinTexts(), (QStringList{"8", "19", "11", "25"}));
  EXPECT_EQ(Find<QLabel>(*form, "lb_MinFontTest")->font().pixelSize(), 11);
}

TEST_F(FontChoiceTest, TheChosenFontReachesThePreviewsTheCanvasAndTheNameBox) {
  TMainForm& f = *form;
  FontChoice choice = Font("DejaVu Sans", 14);
  choice.Underline = true;
  choice.StrikeOut = true;
  choice.Colour = QColor(200, 10, 20);
  Choose(choice);

  for (QLabel* preview : {Find<QLabel>(f, "lb_MinFontTest"), Find<QLabel>(f, "lb_MaxFontTest")}) {
    EXPECT_EQ(preview->font().family(), "DejaVu Sans") << "a Latin face asks for no Hangul";
    EXPECT_TRUE(preview->font().underline());
    EXPECT_TRUE(preview->font().strikeOut());
    EXPECT_EQ(preview->palette().color(QPalette::WindowText), QColor(200, 10, 20));
  }
  EXPECT_EQ(Find<QLineEdit>(f, "ed_FontName")->text(), "DejaVuSans") << "a name Generate takes";
  EXPECT_EQ(Find<QLabel>(f, "lb_FontName")->text(), "DejaVu Sans");
  // The maximum-size preview stands 4 pixels below the minimum-size one, whose font is
  // 22 pixels high at 14 points.
  EXPECT_EQ(Find<QLabel>(f, "lb_MinFontTest")->y(), 272);
  EXPECT_EQ(Find<QLabel>(f, "lb_MaxFontTest")->y(), 272 + 22 + 4);

  // The next opening starts from that choice.
  Find<QPushButton>(f, "btn_SelectFont")->click();
  FontChoice expected = choice;
  expected.PointSize = 14;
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
      {"Baekmuk Dotum", "BaekmukDotum", tarvik::kHangeulCharset},
      {"백묵 돋움", "BaekmukDotum", tarvik::kHangeulCharset},  // the face's Latin name from fontconfig
      {"나눔고딕코딩", "NanumGothicCoding", tarvik::kHangeulCharset},
      {"DejaVu Sans Mono", "DejaVuSansMono", tarvik::kAnsiCharset},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family);
    Choose(Font(QString::fromUtf8(c.family), 12));
    EXPECT_EQ(Find<QLineEdit>(*form, "ed_FontName")->text(), QString::fromUtf8(c.name));
    // A Hangul face is drawn with its Hangul; a Latin face is drawn as itself.
    for (const QFont& preview : PreviewFonts()) {
      EXPECT_EQ(QFontMetrics(preview).inFont(QChar(u'가')), c.charset == tarvik::kHangeulCharset);
      if (c.charset == tarvik::kAnsiCharset) {
        EXPECT_EQ(preview.family(), QString::fromUtf8(c.family));
      }
    }
    // The face's own name stays in sight beside the family name (a Windows name: the face
    // that stands in for it).
    if (QString::fromUtf8(c.family) != "굴림체") {
      EXPECT_EQ(Find<QLabel>(*form, "lb_FontName")->text(), QString::fromUtf8(c.family));
    }
  }
  // A Korean name chosen in the dialog is written under its Latin name.
  Choose(Font(QString::fromUtf8("나눔고딕코딩"), 12));
  dialogs.YesNoAnswers.push_back(true);
  const std::string dir = testsupport::MakeTempDir("tarvik-korean-name").string();
  ChooseOutputDirectory(*form, dialogs, dir);
  form->UseBatchInterpreter("/bin/true");
  Click(*form, "btn_GenerateBDF");
  EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Messages.join(u'\n').toStdString();
  EXPECT_TRUE(std::filesystem::exists(dir + "/NanumGothicCoding12e_body.part"))
      << testsupport::Listing(dir).size() << " files";
  if (TProgressForm* progress = OpenProgressWindow(*form)) progress->close();
  std::filesystem::remove_all(dir);
}

// "A" and "i" measured on the probe surface at the maximum size.
TEST_F(FontChoiceTest, ThePitchTestComparesAAndIAtTheMaximumSize) {
  TMainForm& f = *form;
  Choose(Font("DejaVu Sans Mono", 10));
  EXPECT_EQ(Find<QLabel>(f, "lb_Pitch")->text(), "고정폭");

  Choose(Font("DejaVu Sans", 10));
  EXPECT_EQ(Find<QLabel>(f, "lb_Pitch")->text(), "가변폭");

  // Only a font choice tests the pitch: a size change keeps the verdict.
  Choose(Font("DejaVu Sans Mono", 10));
  Find<SpinEdit>(f, "se_SizeMax")->SetValue(30);
  Find<QCheckBox>(f, "cbx_Bold")->click();
  Activate(f);  // the panels show the verdict again
  EXPECT_EQ(Find<QLabel>(f, "lb_Pitch")->text(), "고정폭");
}

// A style box's handler runs only when the choice changes its state, and it clears the
// canvas and the memo; upright or italic picks the edge finders.
TEST_F(FontChoiceTest, StyleHandlersRunOnlyForTheBoxesThatChange) {
  TMainForm& f = *form;
  Find<QPlainTextEdit>(f, "TabSheet3/Memo1")->setPlainText("marker");
  Choose(Font("DejaVu Sans", 10));
  EXPECT_EQ(Find<QPlainTextEdit>(f, "TabSheet3/Memo1")->toPlainText(), "marker") << "no style box changed";
  EXPECT_FALSE(ScansCellEdges()) << "upright: the fixed pair";

  Choose(Font("DejaVu Sans", 10, /*bold=*/true, /*italic=*/false));
  EXPECT_TRUE(Find<QPlainTextEdit>(f, "TabSheet3/Memo1")->toPlainText().isEmpty()) << "cbx_BoldClick ran";
  EXPECT_TRUE(Find<QCheckBox>(f, "cbx_Bold")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>(f, "cbx_Italic")->isChecked());

  Find<QPlainTextEdit>(f, "TabSheet3/Memo1")->setPlainText("marker");
  Choose(Font("DejaVu Sans", 10, /*bold=*/true, /*italic=*/true));
  EXPECT_TRUE(Find<QPlainTextEdit>(f, "TabSheet3/Memo1")->toPlainText().isEmpty()) << "cbx_ItalicClick ran";
  EXPECT_TRUE(Find<QCheckBox>(f, "cbx_Italic")->isChecked());
  for (const QFont& preview : PreviewFonts()) EXPECT_TRUE(preview.bold() && preview.italic());
  EXPECT_TRUE(ScansCellEdges()) << "italic: the scanning pair";
  Click(f, "btn_SelectFont");
  EXPECT_TRUE(dialogs.FontRequests.back().Bold && dialogs.FontRequests.back().Italic);
}

// Chosen italic, the face is measured with the scanning edge finders; a style box keeps
// them until the next font choice.
TEST_F(FontChoiceTest, AStyleBoxChangesTheStyleOnlyAndProbesBothEndsAgain) {
  TMainForm& f = *form;
  FontChoice choice = Font("DejaVu Sans Mono", 10, /*bold=*/false, /*italic=*/true);
  choice.Underline = true;
  Choose(choice);
  ASSERT_TRUE(ScansCellEdges());
  Find<QPlainTextEdit>(f, "TabSheet3/Memo1")->setPlainText("marker");
  Find<QLabel>(f, "lb_Ascent")->setText("shown before");

  Find<QCheckBox>(f, "cbx_Bold")->click();
  for (const QFont& preview : PreviewFonts()) {
    EXPECT_TRUE(preview.bold());
    EXPECT_TRUE(preview.underline() && preview.italic()) << "the other style bits stay";
    EXPECT_EQ(preview.family(), "DejaVu Sans Mono");
  }
  EXPECT_EQ(Find<QLabel>(f, "lb_MaxFontTest")->font().pixelSize(), 25) << "face and size stay";
  EXPECT_EQ(Find<QLabel>(f, "lb_Ascent")->text(), "shown before") << "the panels wait for the next refresh";
  EXPECT_TRUE(Find<QPlainTextEdit>(f, "TabSheet3/Memo1")->toPlainText().isEmpty());
  EXPECT_TRUE(ScansCellEdges()) << "the running extents start again; the edge finders wait for a font choice";

  Find<QCheckBox>(f, "cbx_Italic")->click();
  for (const QFont& preview : PreviewFonts()) EXPECT_FALSE(preview.italic());
  EXPECT_TRUE(ScansCellEdges());
  Find<QCheckBox>(f, "cbx_Bold")->click();
  for (const QFont& preview : PreviewFonts()) EXPECT_FALSE(preview.bold() || preview.italic());
  Activate(f);
  EXPECT_NE(Find<QLabel>(f, "lb_Ascent")->text(), "shown before") << "the next refresh shows the numbers";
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
    Find<QPushButton>(f, "btn_SelectSavePath")->click();
    EXPECT_EQ(Find<QPushButton>(f, "btn_SelectSavePath")->toolTip(), QString::fromUtf8(c.savePath));
  }
  // Each opening of the browser starts at the output folder, or the nearest folder above it
  // that exists (the home folder for a name that is not a path).
  Click(f, "btn_SelectSavePath");
  ASSERT_EQ(dialogs.DirectoryStarts.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const QString start = dialogs.DirectoryStarts[i + 1];
    const QString path = QString::fromUtf8(cases[i].savePath);
    EXPECT_TRUE(QFileInfo(start).isDir()) << start.toStdString();
    EXPECT_TRUE(path.startsWith(start) || (QDir::isRelativePath(path) && start == QDir::homePath()))
        << start.toStdString() << " for " << cases[i].savePath;
  }
  EXPECT_EQ(dialogs.DirectoryCaptions.first(), "BDF 파일의 저장 경로 선택");
}

// The chooser opens at the output folder, or at the nearest folder above it that exists.
TEST_F(FontChoiceTest, TheChooserOpensAtTheOutputFolderAndACancelKeepsTheDirectory) {
  TMainForm& f = *form;
  const QString shown = Find<QPushButton>(f, "btn_SelectSavePath")->toolTip();
  const QString start = QDir(shown).exists() ? shown : QDir::homePath();
  const QString made = QDir::tempPath();
  dialogs.DirectoryAnswers.push_back(made + "/");
  Find<QPushButton>(f, "btn_SelectSavePath")->click();
  Find<QPushButton>(f, "btn_SelectSavePath")->click();  // cancelled
  dialogs.DirectoryAnswers.push_back("/srv/fonts/");
  Find<QPushButton>(f, "btn_SelectSavePath")->click();
  Find<QPushButton>(f, "btn_SelectSavePath")->click();  // cancelled again
  const QString above = QDir("/srv").exists() ? "/srv" : "/";
  EXPECT_EQ(dialogs.DirectoryStarts, (QStringList{start, made, made, above}));
  EXPECT_EQ(Find<QPushButton>(f, "btn_SelectSavePath")->toolTip(), "/srv/fonts");
  EXPECT_EQ(Find<QLineEdit>(f, "ed_SavePath")->text(), "/srv/fonts");
}

TEST_F(FontChoiceTest, CheckingTheHangulBoxWarnsEveryTimeAndKeepsItChecked) {
  TMainForm& f = *form;
  const QString warning =
      "일부 글꼴들은 한글 글꼴을 포함하고 있지 않습니다. (예: Fixed?\?)\n\n"
      "아래의 글꼴 미리보기에서 한글이 제대로 표시되지 않는다면\n\n"
      "이 항목에 체크를 하지 마세요!";
  Find<QCheckBox>(f, "cbx_Hangul")->click();
  EXPECT_TRUE(Find<QCheckBox>(f, "cbx_Hangul")->isChecked());
  Find<QCheckBox>(f, "cbx_Hangul")->click();
  EXPECT_FALSE(Find<QCheckBox>(f, "cbx_Hangul")->isChecked());
  Find<QCheckBox>(f, "cbx_Hangul")->click();
  EXPECT_EQ(dialogs.Messages, (QStringList{warning, warning}));
}

TEST_F(FontChoiceTest, ThePreviewTextGoesToBothPreviews) {
  TMainForm& f = *form;
  Find<QLineEdit>(f, "ed_FontTest")->setText("가나다 xyz");
  EXPECT_EQ(Find<QLabel>(f, "lb_MinFontTest")->text(), "가나다 xyz");
  EXPECT_EQ(Find<QLabel>(f, "lb_MaxFontTest")->text(), "가나다 xyz");
  const int wide = Find<QLabel>(f, "lb_MaxFontTest")->width();
  Find<QLineEdit>(f, "ed_FontTest")->setText("x");
  EXPECT_LT(Find<QLabel>(f, "lb_MaxFontTest")->width(), wide) << "the previews size themselves to the text";
}

}  // namespace

// The hinting combo box: "힌팅:" with 글꼴 / 자동 / 없음, in a free spot of the page; its mode
// reaches the previews' probe fonts, the probe surface and the canvas font (so the
// inspector and the writers), and a later font choice keeps it.
TEST_F(FontChoiceTest, TheHintingChoiceReachesEveryFontAndStaysWithTheNextChoice) {
  TMainForm& f = *form;
  FontSetupPage& page = *Find<FontSetupPage>(f, "TabSheet1");
  EXPECT_EQ(page.lb_Hinting->text(), "힌팅:");
  ASSERT_EQ(page.cb_Hinting->count(), 6);
  EXPECT_EQ(page.cb_Hinting->itemText(0), "글꼴");
  EXPECT_EQ(page.cb_Hinting->itemText(1), "자동");
  EXPECT_EQ(page.cb_Hinting->itemText(2), "없음");
  EXPECT_EQ(page.cb_Hinting->itemText(5), "없음,윤곽");
  EXPECT_TRUE(page.EmbeddedBitmaps());
  page.cb_Hinting->setCurrentIndex(4);
  EXPECT_FALSE(page.EmbeddedBitmaps());
  EXPECT_EQ(page.Hinting(), tarvik::HintingMode::Auto);
  page.cb_Hinting->setCurrentIndex(0);
  EXPECT_EQ(page.cb_Hinting->currentIndex(), 0);
  tarvik::LogicalFont gulim;  // the canvas font at start
  gulim.Name = "굴림";
  gulim.Height = -12;
  gulim.CharSet = tarvik::kHangeulCharset;
  EXPECT_EQ(InkShownFor("가"), InkOf(gulim, "\xB0\xA1")) << "drawn with the face's hints";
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
  Find<QPlainTextEdit>(f, "TabSheet3/Memo1")->setPlainText("stale");
  page.cb_Hinting->setCurrentIndex(2);                                               // 없음
  EXPECT_TRUE(Find<QPlainTextEdit>(f, "TabSheet3/Memo1")->toPlainText().isEmpty());  // the canvas was cleared

  // The canvas draws the unhinted outline: what the engine gives that mode.
  tarvik::LogicalFont unhinted;
  unhinted.Name = "NanumGothic";
  unhinted.Height = -12;
  unhinted.CharSet = tarvik::kHangeulCharset;
  unhinted.Hinting = tarvik::HintingMode::None;
  const tarvik::GlyphImage& want = tarvik::Realize(unhinted)->Glyph("\xB0\xA1");
  tarvik::LogicalFont hinted = unhinted;
  hinted.Hinting = tarvik::HintingMode::Font;
  ASSERT_NE(want.Bits, tarvik::Realize(hinted)->Glyph("\xB0\xA1").Bits);
  EXPECT_EQ(InkShownFor("가"), InkOf(unhinted, "\xB0\xA1"));
  EXPECT_EQ(Find<QLabel>(f, "lb_CharWidth")->text(), QString::number(want.Advance));

  Choose(Font("DejaVu Sans", 12));
  EXPECT_EQ(page.cb_Hinting->currentIndex(), 2);
  tarvik::LogicalFont dejaVu;
  dejaVu.Name = "DejaVu Sans";
  dejaVu.Height = -16;
  dejaVu.CharSet = tarvik::kAnsiCharset;
  dejaVu.Hinting = tarvik::HintingMode::None;
  EXPECT_EQ(InkShownFor("A"), InkOf(dejaVu, "A")) << "still unhinted";
}
