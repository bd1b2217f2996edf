// The character inspector: which character a change of the box shows, its code in both
// forms, its record in the memo and its measures in the labels; the size radio buttons.
#include <gtest/gtest.h>

#include <QApplication>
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
#include "app/CanvasView.h"
#include "app/FontSetupPage.h"
#include "app/InspectorPage.h"
#include "app/MainForm.h"
#include "app/SpinEdit.h"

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

  // The numbers on the record's line that starts with `key`.
  QStringList RecordLine(const QString& key) const {
    for (const QString& line : Record().split(u'\n'))
      if (line.startsWith(key + u' ')) return line.mid(key.size() + 1).split(u' ');
    return {};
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
  EXPECT_EQ(Labels(), (Shown{"A", "65", "(Hex : 41)"}));
  EXPECT_TRUE(CanvasHasInk());

  const QString record = Record();
  EXPECT_TRUE(record.startsWith("STARTCHAR char0x41\nENCODING 65\n")) << record.toStdString();
  EXPECT_TRUE(record.endsWith("\nENDCHAR"));
  QPlainTextEdit* memo = Find<QPlainTextEdit>(f, "TabSheet3/Memo1");
  EXPECT_EQ(memo->textCursor().position(), 0) << "shown from its first line";
  EXPECT_FALSE(memo->textCursor().hasSelection());

  // The measures in the labels are those of the record.
  const QStringList swidth = RecordLine("SWIDTH"), dwidth = RecordLine("DWIDTH"), bbx = RecordLine("BBX");
  ASSERT_EQ(bbx.size(), 4) << record.toStdString();
  EXPECT_EQ(Text("lb_SWidth"), swidth.value(0));
  EXPECT_EQ(Text("lb_DWidth"), dwidth.value(0));
  EXPECT_EQ(Text("lb_BBXWidth"), bbx[0]);
  EXPECT_EQ(Text("lb_BBXHeight"), bbx[1]);
  EXPECT_EQ(Text("lb_BBXoff0_x"), bbx[2]);
  EXPECT_EQ(Text("lb_BBXoff0_y"), bbx[3]);
  EXPECT_GT(bbx[1].toInt(), 0);
  EXPECT_GT(Text("lb_CharWidth").toInt(), 0);
  EXPECT_GT(Text("lb_CharHeight").toInt(), 0);
  EXPECT_NE(Text("lb_CellWidth"), "None");
}

// 가 is B0 A1 in the code page: 0x3021 in the GL form, 0xB0A1 in the GR form.
TEST_F(InspectorTest, HangulIsShownInTheEncodingFormOfTheFontPage) {
  TMainForm& f = *form;
  Compose("가");
  EXPECT_EQ(Labels(), (Shown{"가", "12321", "(Hex : 3021)"}));
  EXPECT_TRUE(Record().startsWith("STARTCHAR char0x3021\nENCODING 12321\n"));
  EXPECT_TRUE(CanvasHasInk());

  Find<QComboBox>(f, "cb_Encoding")->setCurrentIndex(1);
  box->clear();
  Compose("가");
  EXPECT_EQ(Labels(), (Shown{"가", "45217", "(Hex : B0A1)"}));
  EXPECT_TRUE(Record().startsWith("STARTCHAR char0xB0A1\nENCODING 45217\n"));
}

// The two code-page bytes before the caret decide; otherwise the last key typed.
TEST_F(InspectorTest, TheBytesBeforeTheCaretChooseBetweenThePairAndTheLastKey) {
  Compose("가");
  Key(Qt::Key_A, "A");  // bytes before the caret: A1 41
  EXPECT_EQ(Labels(), (Shown{"A", "65", "(Hex : 41)"}));

  box->clear();
  Key(Qt::Key_B, "B");
  Compose("가");  // B0 A1 just before the caret, whatever the last key
  EXPECT_EQ(Labels(), (Shown{"가", "12321", "(Hex : 3021)"}));

  // At the start of the text P - 2 is negative: the key typed there is shown.
  Key(Qt::Key_Home);
  Key(Qt::Key_X, "x");
  EXPECT_EQ(box->text(), "xB가");
  EXPECT_EQ(box->cursorPosition(), 1);
  EXPECT_EQ(Labels(), (Shown{"x", "120", "(Hex : 78)"}));

  // One character in: the caret after the first byte, still no pair.
  box->setText("가");
  box->setCursorPosition(0);
  Key(Qt::Key_Z, "z");
  EXPECT_EQ(Labels(), (Shown{"z", "122", "(Hex : 7A)"}));
}

TEST_F(InspectorTest, BackspaceShowsTheHangulLeftBeforeTheCaretOrNothing) {
  TMainForm& f = *form;
  Compose("가");
  Compose("나");
  Key(Qt::Key_Backspace);
  EXPECT_EQ(box->text(), "가");
  EXPECT_EQ(Labels(), (Shown{"가", "12321", "(Hex : 3021)"}));
  EXPECT_TRUE(CanvasHasInk());

  // Before the caret a Latin character: the backspace ends the inspection.
  box->clear();
  Key(Qt::Key_A, "A");
  Compose("나");
  const Shown before = Labels();
  Key(Qt::Key_Backspace);
  EXPECT_EQ(box->text(), "A");
  EXPECT_TRUE(CanvasIsClear());
  EXPECT_TRUE(Find<QPlainTextEdit>(f, "TabSheet3/Memo1")->toPlainText().isEmpty());
  EXPECT_EQ(Labels(), before) << "the labels keep their last values";

  // Nothing left.
  Key(Qt::Key_Backspace);
  EXPECT_TRUE(box->text().isEmpty());
  EXPECT_TRUE(CanvasIsClear());
  EXPECT_TRUE(Find<QPlainTextEdit>(f, "TabSheet3/Memo1")->toPlainText().isEmpty());
  EXPECT_EQ(Labels(), before);
}

TEST_F(InspectorTest, BeforeAnyKeyTheLastKeyIsZero) {
  box->setText("x");  // a paste with the mouse
  EXPECT_EQ(Labels(), (Shown{"", "0", "(Hex : 00)"}));
  const QString record = Record();
  EXPECT_TRUE(record.startsWith("STARTCHAR char0x00\nENCODING 0\n")) << record.toStdString();
  EXPECT_TRUE(record.endsWith("\nBITMAP\nENDCHAR")) << record.toStdString();
  box->setText("x한");  // a pasted pair still shows: C7 D1
  EXPECT_EQ(Labels(), (Shown{"한", "18257", "(Hex : 4751)"}));
}

// Every KS X 1001 pair is taken; the code page's other two-byte characters and the
// characters it cannot hold fall back to the last key.
TEST_F(InspectorTest, OnlyKsX1001PairsTakeTheTwoBytePath) {
  const struct {
    const char* text;
    bool pair;
    const char* code;  // GL form, when a pair
  } cases[] = {
      {"★", true, "(Hex : 215A)"},   // symbol, A1 DA
      {"一", true, "(Hex : 6C69)"},  // Hanja, EC E9
      {"ㄱ", true, "(Hex : 2421)"},  // compatibility jamo, A4 A1
      {"똠", false, nullptr},        // 8C 63: a lead byte below A1
      {"갂", false, nullptr},        // 81 41
      {"😀", false, nullptr},         // not in the code page: '?'
      {"é", false, nullptr},         // not in the code page: '?'
  };
  TMainForm& f = *form;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    box->clear();
    Key(Qt::Key_Q, "q");
    box->clear();
    Compose(QString::fromUtf8(c.text));
    if (c.pair) {
      EXPECT_EQ(Find<QLabel>(f, "lb_Char")->text(), QString::fromUtf8(c.text));
      EXPECT_EQ(Find<QLabel>(f, "lb_HexCode")->text(), c.code);
    } else {
      EXPECT_EQ(Labels(), (Shown{"q", "113", "(Hex : 71)"}));
    }
  }
}

TEST_F(InspectorTest, KeysReachTheInspectorAsCodePageBytes) {
  // A text without a pair before the caret shows the last key's byte.
  const auto lastKey = [this] {
    box->setText(box->text() == "x" ? "y" : "x");
    return Labels();
  };
  Key(Qt::Key_Eacute, "é");  // a Latin-1 key: its own byte
  EXPECT_EQ(lastKey().hex, "(Hex : E9)");
  PressKey(box, Qt::Key_V, QString(QChar(22)), Qt::ControlModifier);  // Ctrl+V: a control character
  EXPECT_EQ(lastKey().hex, "(Hex : 16)");
  Key(Qt::Key_Delete);
  EXPECT_EQ(lastKey().decimal, "22") << "Delete is no character key";

  // A key press clears the canvas and the memo before the box changes; Escape leaves
  // the box as it was.
  box->clear();
  Key(Qt::Key_A, "A");
  ASSERT_TRUE(CanvasHasInk());
  Key(Qt::Key_Escape, QString(QChar(27)));
  EXPECT_EQ(box->text(), "A") << "passed on unchanged";
  EXPECT_TRUE(CanvasIsClear());
  EXPECT_TRUE(Record().isEmpty());
  EXPECT_EQ(lastKey().decimal, "27");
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
  const auto extentsStartedAgain = [&] {
    widest->setText("marker");
    box->clear();
    Key(Qt::Key_W, "W");
    return widest->text() != "marker";
  };
  // Twice round: the second time each end's glyphs were drawn before, so only a new
  // start of the extents makes the next one the widest again.
  for (int round = 0; round < 2; ++round) {
    for (const auto& s : steps) {
      SCOPED_TRACE(s.cellHeight);
      s.button->click();
      EXPECT_TRUE(s.button->isChecked());
      EXPECT_TRUE(extentsStartedAgain());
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
  math.family = "DejaVu Math TeX Gyre";
  math.pointSize = 72;
  math.pixelHeight = 96;
  dialogs.FontAnswers.push_back(math);
  Click(*form, "btn_SelectFont");
  ASSERT_EQ(Find<SpinEdit>(*form, "se_SizeMin")->Text(), "72");
  Activate(*form);
  ASSERT_GT(Find<QLabel>(*form, "lb_Height")->text().toInt(), 198)
      << "the face's lines are taller than the canvas (DejaVu Math TeX Gyre, fonts-dejavu-extra)";
  Key(Qt::Key_A, "A");
  EXPECT_TRUE(
      Find<QPlainTextEdit>(*form, "TabSheet3/Memo1")->toPlainText().startsWith("글자가 그림판보다 커서"));
}

}  // namespace
