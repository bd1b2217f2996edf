// The character inspector: which character a change of the box shows, its code in both
// forms, its record in the memo and its measures in the labels; the size radio buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <memory>
#include <set>

#include "Controls.h"
#include "FakeDialogService.h"
#include "KeyInput.h"
#include "app/BitmapViews.h"
#include "app/CanvasView.h"
#include "app/FontSetupPage.h"
#include "app/InspectorPage.h"
#include "app/MainForm.h"
#include "app/SpinEdit.h"
#include "bdf/BdfFont.h"

namespace {

// What the labels say about the inspected character.
struct Shown {
  QString character, decimal, hex;
  bool operator==(const Shown&) const = default;
  friend void PrintTo(const Shown& s, std::ostream* out) {
    *out << '{' << s.character.toStdString() << ", " << s.decimal.toStdString() << ", " << s.hex.toStdString()
         << '}';
  }
};

class InspectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TMainForm>(dialogs);
    ASSERT_EQ(Find<SpinEdit>(*form, "se_HeightMax")->Text(), "25") << "96 pixels per inch";
    DeliverFirstResize(*form);
    Activate(*form);
    box = Find<QLineEdit>(*form, "ed_CharTest");
  }

  // A character composed by an input method reaches the box as its committed text.
  void Compose(const QString& text) {
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(box, &commit);
  }

  void Key(int key, const QString& text = {}) { PressKey(box, key, text); }

  // The colours of the inspector's picture, each once.
  std::set<QRgb> PictureColours() const {
    const QImage picture = Find<CanvasView>(*form, "Image1")->grab().toImage();
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) colours.insert(picture.pixel(x, y) & 0xFFFFFF);
    return colours;
  }
  bool CanvasHasInk() const { return PictureColours().contains(0x000000); }
  bool CanvasIsClear() const { return PictureColours() == std::set<QRgb>{0xC0C0C0}; }

  QString Record() const { return Find<QPlainTextEdit>(*form, "TabSheet3/Memo1")->toPlainText(); }

  // The glyph of the record shown, below any note (a blank line ends a note), as the
  // program's BDF reader reads it; a shown text that is no record fails the test.
  tarvik::BdfGlyph RecordGlyph() const {
    const std::string text = Record().toStdString();
    const size_t note = text.rfind("\n\n");
    try {
      return tarvik::ParseBdfRecord(note == std::string::npos ? text : text.substr(note + 2), "record").Glyph;
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << "\n" << text;
      return {};
    }
  }

  // The cell height of 가 drawn on the canvas: the height of the canvas font's text.
  QString CellHeightOfGa() {
    box->clear();
    Compose("가");
    return Text("lb_CharHeight");
  }

  QString Text(const char* label) const { return Find<QLabel>(*form, label)->text(); }

  Shown Labels() const {
    return {Find<QLabel>(*form, "lb_Char")->text(), Find<QLabel>(*form, "lb_Encoding")->text(),
            Find<QLabel>(*form, "lb_HexCode")->text()};
  }

  FakeDialogService dialogs;
  std::unique_ptr<TMainForm> form;
  QLineEdit* box = nullptr;
};

TEST_F(InspectorTest, ALatinKeyIsShownWithItsCodeRecordAndMeasures) {
  TMainForm& f = *form;
  Key(Qt::Key_A, "A");
  EXPECT_EQ(box->text(), "A");
  EXPECT_EQ(Labels(), (Shown{"A", "U+0041", "(Latin-1 : 41)"}));
  EXPECT_TRUE(CanvasHasInk());

  // The record as the Unicode font writes it.
  const QString record = Record();
  EXPECT_TRUE(record.startsWith("STARTCHAR ")) << record.toStdString();
  EXPECT_TRUE(record.contains("\nENCODING 65\n")) << record.toStdString();
  EXPECT_TRUE(record.endsWith("\nENDCHAR"));
  QPlainTextEdit* memo = Find<QPlainTextEdit>(f, "TabSheet3/Memo1");
  EXPECT_EQ(memo->textCursor().position(), 0) << "shown from its first line";
  EXPECT_FALSE(memo->textCursor().hasSelection());

  // The measures in the labels are those of the record.
  const tarvik::BdfGlyph glyph = RecordGlyph();
  EXPECT_EQ(glyph.Code, U'A');
  EXPECT_EQ(Text("lb_SWidth"), QString::number(glyph.SWidth));
  EXPECT_EQ(Text("lb_DWidth"), QString::number(glyph.Advance));
  EXPECT_EQ(Text("lb_BBXWidth"), QString::number(glyph.Width));
  EXPECT_EQ(Text("lb_BBXHeight"), QString::number(glyph.Height));
  EXPECT_EQ(Text("lb_BBXoff0_x"), QString::number(glyph.XOff));
  EXPECT_EQ(Text("lb_BBXoff0_y"), QString::number(glyph.YOff));
  EXPECT_GT(glyph.Height, 0);
  EXPECT_GT(Text("lb_CharWidth").toInt(), 0);
  EXPECT_GT(Text("lb_CharHeight").toInt(), 0);
  EXPECT_NE(Text("lb_CellWidth"), "None");
}

// 가 is U+AC00, B0 A1 in the code page: 0x3021 in the GL form, 0xB0A1 in the GR form.
TEST_F(InspectorTest, HangulIsShownByCodePointWithItsKsCodeInTheFormOfTheFontPage) {
  TMainForm& f = *form;
  Compose("가");
  EXPECT_EQ(Labels(), (Shown{"가", "U+AC00", "(KS X 1001 : 3021)"}));
  EXPECT_TRUE(Record().contains("\nENCODING 44032\n")) << Record().toStdString();
  EXPECT_TRUE(CanvasHasInk());

  Find<QComboBox>(f, "cb_Encoding")->setCurrentIndex(1);
  box->clear();
  Compose("가");
  EXPECT_EQ(Labels(), (Shown{"가", "U+AC00", "(KS X 1001 : B0A1)"}));
}

// Whatever brought the text there (keys, an input method, a paste, the caret moved), the
// character just before the caret is the one shown.
TEST_F(InspectorTest, TheCharacterBeforeTheCaretIsShownWhateverBroughtIt) {
  Compose("가");
  Key(Qt::Key_A, "A");
  EXPECT_EQ(Labels().character, "A");

  box->setText("x한");  // a paste with the mouse
  EXPECT_EQ(Labels(), (Shown{"한", "U+D55C", "(KS X 1001 : 4751)"}));
  box->setCursorPosition(1);
  EXPECT_EQ(Labels().character, "x");
  box->setCursorPosition(0);
  EXPECT_EQ(Labels().character, "x") << "at the start: the first character";

  QApplication::clipboard()->setText("똠");
  box->setCursorPosition(static_cast<int>(box->text().size()));
  PressKey(box, Qt::Key_V, QString(QChar(22)), Qt::ControlModifier);
  ASSERT_EQ(box->text(), "x한똠");
  EXPECT_EQ(Labels(), (Shown{"똠", "U+B620", "(KS X 1001에 없음)"})) << "not code 22 of Ctrl+V";
  EXPECT_TRUE(Record().contains("\nENCODING 46624\n")) << "the Unicode font holds it";
}

TEST_F(InspectorTest, BackspaceShowsTheCharacterLeftBeforeTheCaretOrNothing) {
  TMainForm& f = *form;
  Compose("가");
  Compose("나");
  Key(Qt::Key_Backspace);
  EXPECT_EQ(box->text(), "가");
  EXPECT_EQ(Labels().character, "가");
  EXPECT_TRUE(CanvasHasInk());

  box->clear();
  Key(Qt::Key_A, "A");
  Compose("나");
  Key(Qt::Key_Backspace);
  EXPECT_EQ(Labels().character, "A");

  // Nothing left.
  Key(Qt::Key_Backspace);
  EXPECT_TRUE(box->text().isEmpty());
  EXPECT_TRUE(CanvasIsClear());
  EXPECT_TRUE(Find<QPlainTextEdit>(f, "TabSheet3/Memo1")->toPlainText().isEmpty());
  EXPECT_FALSE(Find<GlyphView>(f, "gv_Glyph")->HasGlyph());
}

// Any character the face has: its code point, its KS X 1001 code where one exists, and the
// record where the Unicode font holds it.
TEST_F(InspectorTest, AnyCharacterIsShownWithItsCodesAndTheUnicodeFontsRecord) {
  const struct {
    const char* text;
    const char* codes;     // lb_Encoding, lb_HexCode
    const char* encoding;  // in the record; nullptr: the Unicode font does not hold it
  } cases[] = {
      {"★", "U+2605 (KS X 1001 : 215A)", "9733"},    // symbol, A1 DA
      {"一", "U+4E00 (KS X 1001 : 6C69)", "19968"},  // Hanja
      {"ㄱ", "U+3131 (KS X 1001 : 2421)", "12593"},  // compatibility jamo
      {"똠", "U+B620 (KS X 1001에 없음)", "46624"},  // a syllable KS X 1001 leaves out
      {"갂", "U+AC02 (KS X 1001에 없음)", "44034"}, {"😀", "U+1F600 (KS X 1001에 없음)", nullptr},
      {"é", "U+00E9 (Latin-1 : E9)", nullptr},  // Baekmuk Gulim has no é
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    box->clear();
    Compose(QString::fromUtf8(c.text));
    const Shown shown = Labels();
    EXPECT_EQ(shown.character, QString::fromUtf8(c.text));
    EXPECT_EQ(shown.decimal + u' ' + shown.hex, QString::fromUtf8(c.codes));
    if (c.encoding) {
      EXPECT_TRUE(Record().contains(QStringLiteral("\nENCODING %1\n").arg(c.encoding)))
          << Record().toStdString();
      EXPECT_TRUE(Find<GlyphView>(*form, "gv_Glyph")->HasGlyph());
    } else {
      EXPECT_TRUE(Record().contains("유니코드 글꼴에 들어가지 않습니다")) << Record().toStdString();
      EXPECT_FALSE(Find<GlyphView>(*form, "gv_Glyph")->HasGlyph());
    }
  }
}

TEST_F(InspectorTest, ShowingThePageCaptionsTheRangeAndSetsTheCanvasSize) {
  TMainForm& f = *form;
  f.show();
  Find<QTabWidget>(f, "PageControl1")->setCurrentWidget(Find<InspectorPage>(f, "TabSheet3"));
  EXPECT_EQ(Find<QRadioButton>(f, "rb_FontMin")->text(), "최소 (Size : 9)");
  EXPECT_EQ(Find<QRadioButton>(f, "rb_FontMax")->text(), "최대 (Size : 19)");
  EXPECT_EQ(f.focusWidget(), box);
  EXPECT_EQ(CellHeightOfGa(), "12") << "9 points, 12 pixels";

  Find<QRadioButton>(f, "rb_FontMax")->click();
  Find<QTabWidget>(f, "PageControl1")->setCurrentWidget(Find<FontSetupPage>(f, "TabSheet1"));
  Find<QRadioButton>(f, "rb_Height")->click();
  Activate(f);  // the font page's refresh puts the canvas font back at the minimum size
  Find<QTabWidget>(f, "PageControl1")->setCurrentWidget(Find<InspectorPage>(f, "TabSheet3"));
  EXPECT_EQ(Find<QRadioButton>(f, "rb_FontMin")->text(), "최소 (Height : 12)");
  EXPECT_EQ(Find<QRadioButton>(f, "rb_FontMax")->text(), "최대 (Height : 25)");
  EXPECT_EQ(CellHeightOfGa(), "26") << "the point size of the maximum, 19: 25 pixels";
  Find<QPlainTextEdit>(f, "TabSheet3/Memo1")->setPlainText("kept");
  EXPECT_EQ(Find<QPlainTextEdit>(f, "TabSheet3/Memo1")->toPlainText(), "kept")
      << "showing the page inspects nothing";
}

// In the height unit the minimum ends at its point size, the maximum at its pixel height.
TEST_F(InspectorTest, TheSizeRadioButtonsSetTheCanvasFontAndProbeTheirEnd) {
  TMainForm& f = *form;
  Find<QRadioButton>(f, "rb_Height")->click();
  Find<SpinEdit>(f, "se_HeightMin")->SetValue(14);  // 10.5 points: 11 points, 15 pixels
  ASSERT_EQ(Find<SpinEdit>(f, "se_SizeMin")->Text(), "11");
  Find<SpinEdit>(f, "se_HeightMax")->SetValue(30);
  const struct {
    QRadioButton* button;
    const char* cellHeight;  // of 가 at the end's size
  } steps[] = {
      {Find<QRadioButton>(f, "rb_FontMax"), "30"},  // 30 pixels
      {Find<QRadioButton>(f, "rb_FontMin"), "15"},  // 15 pixels
  };
  // The hidden label of the widest cell is written whenever a glyph is wider than all
  // drawn since the running extents last started again.
  QLabel* widest = Find<QLabel>(f, "lb_Cell_x2_max");
  // The click draws the inspected character again at its size.
  const auto extentsStartedAgain = [&](QRadioButton* button) {
    widest->setText("marker");
    button->click();
    if (box->text().isEmpty()) Key(Qt::Key_W, "W");
    return widest->text() != "marker";
  };
  // Twice round: the second time each end's glyphs were drawn before, so only a new
  // start of the extents makes the next one the widest again.
  for (int round = 0; round < 2; ++round) {
    for (const auto& s : steps) {
      SCOPED_TRACE(s.cellHeight);
      EXPECT_TRUE(extentsStartedAgain(s.button));
      EXPECT_TRUE(s.button->isChecked());
      EXPECT_EQ(CellHeightOfGa(), s.cellHeight);
    }
  }

  // In the size unit both take the point size.
  Find<QRadioButton>(f, "rb_Size")->click();
  Find<QRadioButton>(f, "rb_FontMax")->click();
  ASSERT_EQ(Find<SpinEdit>(f, "se_SizeMax")->Text(), "23") << "30 pixels are 22.5 points";
  const int atMax = CellHeightOfGa().toInt();
  EXPECT_EQ(atMax, 31) << "23 points, 31 pixels";

  // The next change draws at the chosen size: a bigger glyph than at the minimum.
  Find<QRadioButton>(f, "rb_FontMin")->click();
  EXPECT_GT(atMax, CellHeightOfGa().toInt());
}

}  // namespace

namespace {

TEST_F(InspectorTest, AGlyphTallerThanTheCanvasIsReportedNotDrawn) {
  // The math face's lines are more than twice its size high: at 72 points, 96 pixels,
  // more rows to scan than the canvas holds.
  FontChoice math;
  math.Family = "DejaVu Math TeX Gyre";
  math.PointSize = 72;
  math.PixelHeight = 96;
  dialogs.FontAnswers.push_back(math);
  Click(*form, "btn_SelectFont");
  ASSERT_EQ(Find<SpinEdit>(*form, "se_SizeMin")->Text(), "72");
  Activate(*form);
  ASSERT_GT(Find<QLabel>(*form, "lb_Height")->text().toInt(), 198)
      << "the face's lines are taller than the canvas (DejaVu Math TeX Gyre, fonts-dejavu-extra)";
  Key(Qt::Key_A, "A");
  const QString memo = Find<QPlainTextEdit>(*form, "TabSheet3/Memo1")->toPlainText();
  EXPECT_TRUE(memo.contains("그림판")) << memo.toStdString();
}

}  // namespace

namespace {

// The canvas keeps its 264 × 198 pixels; a glyph larger than it is said to be, and its record
// and magnified picture hold all of it (UnPilgi's ð at 72 points reaches more than the
// canvas's 40 columns left of the origin).
TEST_F(InspectorTest, AGlyphLargerThanTheCanvasIsSaidToBeAndRecordedWhole) {
  TMainForm& f = *form;
  dialogs.FontFileAnswers.push_back("/usr/share/fonts/truetype/unfonts-core/UnPilgi.ttf");
  Click(f, "btn_OpenFontFile");
  ASSERT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Messages.join(u'\n').toStdString();
  Find<SpinEdit>(f, "se_SizeMax")->SetValue(72);
  Find<SpinEdit>(f, "se_SizeMin")->SetValue(72);
  Compose(QString::fromUtf8("ð"));
  const QString note = QString::fromUtf8("그림판(264×198 픽셀)보다 커서");
  EXPECT_TRUE(Record().startsWith(QString::fromUtf8("※ "))) << Record().toStdString();
  EXPECT_TRUE(Record().contains(note));
  const tarvik::BdfGlyph glyph = RecordGlyph();
  EXPECT_EQ(glyph.Code, U'ð');
  EXPECT_LT(glyph.XOff, -40);
  EXPECT_EQ(Text("lb_BBXoff0_x"), QString::number(glyph.XOff));
  EXPECT_EQ(Find<CanvasView>(f, "Image1")->grab().size(), QSize(264, 198));

  box->clear();
  Find<SpinEdit>(f, "se_SizeMin")->SetValue(9);
  Compose("A");
  EXPECT_TRUE(Record().startsWith("STARTCHAR ")) << "a glyph that fits says nothing more";
}

// What a window shows of `text` typed on its inspector page after `face` was chosen.
struct Inspected {
  QString record, cellWidth, charWidth;
  bool operator==(const Inspected&) const = default;
  friend void PrintTo(const Inspected& i, std::ostream* out) {
    *out << i.record.left(120).toStdString() << " cell " << i.cellWidth.toStdString() << " char "
         << i.charWidth.toStdString();
  }
};
Inspected ShownNow(const QWidget& form) {
  return {Find<QPlainTextEdit>(form, "TabSheet3/Memo1")->toPlainText(),
          Find<QLabel>(form, "lb_CellWidth")->text(), Find<QLabel>(form, "lb_CharWidth")->text()};
}
FontChoice FaceAt12(const char* family) {
  FontChoice choice;
  choice.Family = QString::fromUtf8(family);
  choice.PointSize = 12;
  choice.PixelHeight = 16;
  return choice;
}
Inspected InAFreshWindow(const char* family, const QString& text, bool bold) {
  FakeDialogService dialogs;
  TMainForm form(dialogs);
  form.show();
  dialogs.FontAnswers.push_back(FaceAt12(family));
  Click(form, "btn_SelectFont");
  if (bold) Find<QCheckBox>(form, "cbx_Bold")->setChecked(true);
  Find<QTabWidget>(form, "PageControl1")->setCurrentIndex(1);
  Find<QLineEdit>(form, "ed_CharTest")->setText(text);
  return ShownNow(form);
}

// The inspector follows the face and the style chosen after the character was typed: its
// record and measures are those a window that had them from the start shows.
TEST(InspectorFollowsTest, AFaceOrStyleChosenLaterDrawsTheCharacterAgain) {
  FakeDialogService dialogs;
  TMainForm form(dialogs);
  form.show();
  auto* pages = Find<QTabWidget>(form, "PageControl1");
  dialogs.FontAnswers.push_back(FaceAt12("NanumGothic"));
  Click(form, "btn_SelectFont");
  pages->setCurrentIndex(1);
  Find<QLineEdit>(form, "ed_CharTest")->setText(QString::fromUtf8("é"));
  const Inspected nanum = ShownNow(form);
  EXPECT_EQ(nanum, InAFreshWindow("NanumGothic", QString::fromUtf8("é"), false));

  pages->setCurrentIndex(0);
  dialogs.FontAnswers.push_back(FaceAt12("Baekmuk Gulim"));
  Click(form, "btn_SelectFont");
  pages->setCurrentIndex(1);
  const Inspected baekmuk = ShownNow(form);
  EXPECT_NE(baekmuk.record, nanum.record);
  EXPECT_EQ(baekmuk, InAFreshWindow("Baekmuk Gulim", QString::fromUtf8("é"), false));

  pages->setCurrentIndex(0);
  Find<QCheckBox>(form, "cbx_Bold")->setChecked(true);
  pages->setCurrentIndex(1);
  EXPECT_EQ(ShownNow(form), InAFreshWindow("Baekmuk Gulim", QString::fromUtf8("é"), true));
}

// A character drawn without the canvas (☃, in neither the Latin nor the Hangul font) keeps
// nothing of the one before it; an emptied box keeps nothing at all.
TEST_F(InspectorTest, NoMeasureOfAnEarlierCharacterStays) {
  Compose(QString::fromUtf8("é"));
  ASSERT_NE(Text("lb_CellWidth"), "-");
  box->clear();
  Compose(QString::fromUtf8("☃"));
  for (const char* label : {"lb_CellWidth", "lb_CellHeight", "lb_CharWidth", "lb_CharHeight"})
    EXPECT_EQ(Text(label), "-") << label;
  box->clear();
  EXPECT_EQ(Labels(), (Shown{"-", "None", "(None)"}));
  for (const char* label : {"lb_SWidth", "lb_DWidth", "lb_BBXWidth", "lb_BBXHeight", "lb_CellWidth"})
    EXPECT_EQ(Text(label), "-") << label;
  EXPECT_TRUE(Record().isEmpty());
}

}  // namespace
