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

#include "FakeDialogService.h"
#include "KeyInput.h"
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
    ASSERT_EQ(form->ScreenDpi, 96);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(form.get(), &activate);
    box = form->TabSheet3->ed_CharTest;
  }

  // A character composed by an input method reaches the box as its committed text.
  void Compose(const QString& text) {
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(box, &commit);
  }

  void Key(int key, const QString& text = {}) { PressKey(box, key, text); }

  bool CanvasHasInk() const {
    for (uint8_t pixel : form->Raster.GetCanvas().Pixels()) {
      if (pixel == tarvik::Canvas::InkIndex) return true;
    }
    return false;
  }

  bool CanvasIsClear() const {
    for (uint8_t pixel : form->Raster.GetCanvas().Pixels()) {
      if (pixel != tarvik::Canvas::OutsideIndex) return false;
    }
    return true;
  }

  Shown Labels() const {
    return {form->TabSheet3->lb_Char->text(), form->TabSheet3->lb_Encoding->text(),
            form->TabSheet3->lb_HexCode->text()};
  }

  FakeDialogService dialogs;
  std::unique_ptr<TMainForm> form;
  QLineEdit* box = nullptr;
};

TEST_F(InspectorTest, ALatinKeyIsShownWithItsCodeRecordAndMeasures) {
  TMainForm& f = *form;
  Key(Qt::Key_A, "A");
  EXPECT_EQ(box->text(), "A");
  EXPECT_EQ(f.LastKey, 'A');
  EXPECT_FALSE(f.IsHangulChar);
  EXPECT_EQ(Labels(), (Shown{"A", "65", "(Hex : 41)"}));
  EXPECT_EQ(f.InspectedText, "A");
  EXPECT_TRUE(CanvasHasInk());

  const std::string& record = f.Writer.GlyphRecord;
  EXPECT_EQ(record.rfind("STARTCHAR char0x41\nENCODING 65\n", 0), 0u) << record;
  EXPECT_TRUE(record.ends_with("\nENDCHAR"));
  EXPECT_EQ(f.TabSheet3->Memo1->toPlainText().toStdString(), record);
  EXPECT_EQ(f.TabSheet3->Memo1->textCursor().position(), 0) << "shown from its first line";
  EXPECT_FALSE(f.TabSheet3->Memo1->textCursor().hasSelection());

  const tarvik::Glyph& r = f.LastGlyph;
  const struct {
    QLabel* label;
    int32_t value;
  } measures[] = {
      {f.TabSheet3->lb_SWidth, r.SWidth},       {f.TabSheet3->lb_DWidth, r.DWidth},
      {f.TabSheet3->lb_CharWidth, r.CellWidth}, {f.TabSheet3->lb_CharHeight, r.CellHeight},
      {f.TabSheet3->lb_BBXWidth, r.BbxWidth},   {f.TabSheet3->lb_BBXHeight, r.BbxHeight},
      {f.TabSheet3->lb_BBXoff0_x, r.BbxXOff},   {f.TabSheet3->lb_BBXoff0_y, r.BbxYOff},
  };
  for (const auto& m : measures) EXPECT_EQ(m.label->text(), QString::number(m.value)) << m.value;
  EXPECT_GT(r.BbxHeight, 0);
  EXPECT_NE(f.TabSheet3->lb_CellWidth->text(), "None");
}

// 가 is B0 A1 in the code page: 0x3021 in the GL form, 0xB0A1 in the GR form.
TEST_F(InspectorTest, HangulIsShownInTheEncodingFormOfTheFontPage) {
  TMainForm& f = *form;
  Compose("가");
  EXPECT_TRUE(f.IsHangulChar);
  EXPECT_EQ(f.InspectedText, "\xB0\xA1");
  EXPECT_EQ(Labels(), (Shown{"가", "12321", "(Hex : 3021)"}));
  EXPECT_EQ(f.Writer.GlyphRecord.rfind("STARTCHAR char0x3021\nENCODING 12321\n", 0), 0u);
  EXPECT_EQ(f.TabSheet3->Memo1->toPlainText().toStdString(), f.Writer.GlyphRecord);
  EXPECT_TRUE(CanvasHasInk());

  f.TabSheet1->cb_Encoding->setCurrentIndex(1);
  box->clear();
  Compose("가");
  EXPECT_EQ(Labels(), (Shown{"가", "45217", "(Hex : B0A1)"}));
  EXPECT_EQ(f.Writer.GlyphRecord.rfind("STARTCHAR char0xB0A1\nENCODING 45217\n", 0), 0u);
}

// The two code-page bytes before the caret decide; otherwise the last key typed.
TEST_F(InspectorTest, TheBytesBeforeTheCaretChooseBetweenThePairAndTheLastKey) {
  TMainForm& f = *form;
  Compose("가");
  Key(Qt::Key_A, "A");  // bytes before the caret: A1 41
  EXPECT_EQ(Labels(), (Shown{"A", "65", "(Hex : 41)"}));

  box->clear();
  Key(Qt::Key_B, "B");
  Compose("가");  // B0 A1 just before the caret, whatever the last key
  EXPECT_EQ(f.LastKey, 'B');
  EXPECT_EQ(Labels(), (Shown{"가", "12321", "(Hex : 3021)"}));

  // At the start of the text P - 2 is negative: the key typed there is shown.
  Key(Qt::Key_Home);
  Key(Qt::Key_X, "x");
  EXPECT_EQ(box->text(), "xB가");
  EXPECT_EQ(box->cursorPosition(), 1);
  EXPECT_FALSE(f.IsHangulChar);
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
  EXPECT_EQ(f.LastKey, 8);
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
  EXPECT_TRUE(f.TabSheet3->Memo1->toPlainText().isEmpty());
  EXPECT_EQ(Labels(), before) << "the labels keep their last values";

  // Nothing left.
  Key(Qt::Key_Backspace);
  EXPECT_TRUE(box->text().isEmpty());
  EXPECT_TRUE(CanvasIsClear());
  EXPECT_TRUE(f.TabSheet3->Memo1->toPlainText().isEmpty());
  EXPECT_EQ(Labels(), before);
}

TEST_F(InspectorTest, BeforeAnyKeyTheLastKeyIsZero) {
  TMainForm& f = *form;
  ASSERT_EQ(f.LastKey, 0);
  box->setText("x");  // a paste with the mouse
  EXPECT_EQ(Labels(), (Shown{"", "0", "(Hex : 00)"}));
  const std::string& record = f.Writer.GlyphRecord;
  EXPECT_EQ(record.rfind("STARTCHAR char0x00\nENCODING 0\n", 0), 0u) << record;
  EXPECT_TRUE(record.ends_with("\nBITMAP\nENDCHAR")) << record;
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
    EXPECT_EQ(f.IsHangulChar, c.pair);
    if (c.pair) {
      EXPECT_EQ(f.TabSheet3->lb_Char->text(), QString::fromUtf8(c.text));
      EXPECT_EQ(f.TabSheet3->lb_HexCode->text(), c.code);
    } else {
      EXPECT_EQ(Labels(), (Shown{"q", "113", "(Hex : 71)"}));
    }
  }
}

TEST_F(InspectorTest, KeysReachTheInspectorAsCodePageBytes) {
  TMainForm& f = *form;
  Key(Qt::Key_Eacute, "é");  // a Latin-1 key: its own byte
  EXPECT_EQ(f.LastKey, 0xE9);
  PressKey(box, Qt::Key_V, QString(QChar(22)), Qt::ControlModifier);  // Ctrl+V: a control character
  EXPECT_EQ(f.LastKey, 22);
  Key(Qt::Key_Delete);
  EXPECT_EQ(f.LastKey, 22) << "Delete is no character key";

  // A key press clears the canvas and the memo before the box changes.
  Key(Qt::Key_A, "A");
  ASSERT_TRUE(CanvasHasInk());
  uint8_t key = 'B';
  f.ed_CharTestKeyPress(key);
  EXPECT_EQ(key, 'B') << "passed on unchanged";
  EXPECT_TRUE(CanvasIsClear());
  EXPECT_TRUE(f.TabSheet3->Memo1->toPlainText().isEmpty());
}

TEST_F(InspectorTest, ShowingThePageCaptionsTheRangeAndSetsTheCanvasSize) {
  TMainForm& f = *form;
  f.show();
  f.PageControl1->setCurrentWidget(f.TabSheet3);
  EXPECT_EQ(f.TabSheet3->rb_FontMin->text(), "최소 (Size : 9)");
  EXPECT_EQ(f.TabSheet3->rb_FontMax->text(), "최대 (Size : 19)");
  EXPECT_EQ(f.Raster.CanvasFont.Height, -12);
  EXPECT_EQ(f.focusWidget(), box);

  f.TabSheet3->rb_FontMax->click();
  f.PageControl1->setCurrentWidget(f.TabSheet1);
  f.TabSheet1->rb_Height->click();
  f.Raster.CanvasFont.Height = -40;
  f.PageControl1->setCurrentWidget(f.TabSheet3);
  EXPECT_EQ(f.TabSheet3->rb_FontMin->text(), "최소 (Height : 12)");
  EXPECT_EQ(f.TabSheet3->rb_FontMax->text(), "최대 (Height : 25)");
  EXPECT_EQ(f.Raster.CanvasFont.Height, -25) << "the point size of the maximum, 19";
  f.TabSheet3->Memo1->setPlainText("kept");
  EXPECT_EQ(f.TabSheet3->Memo1->toPlainText(), "kept") << "showing the page inspects nothing";
}

// In the height unit the minimum ends at its point size, the maximum at its pixel height.
TEST_F(InspectorTest, TheSizeRadioButtonsSetTheCanvasFontAndProbeTheirEnd) {
  TMainForm& f = *form;
  f.TabSheet1->rb_Height->click();
  f.TabSheet1->se_HeightMin->SetValue(14);  // 10.5 points: 11 points, 15 pixels
  ASSERT_EQ(f.TabSheet1->se_SizeMin->Text(), "11");
  f.TabSheet1->se_HeightMax->SetValue(30);
  const struct {
    QRadioButton* button;
    int32_t canvasHeight;
    bool scanAtMinimum;
  } steps[] = {
      {f.TabSheet3->rb_FontMax, -30, false},
      {f.TabSheet3->rb_FontMin, -15, true},
  };
  for (const auto& s : steps) {
    f.Extents.MaxCellRight = 9;
    f.Extents.MinBbxXOff = -9;
    f.Probe.MinMetrics = {};
    f.Probe.MaxMetrics = {};
    s.button->click();
    EXPECT_EQ(f.Raster.CanvasFont.Height, s.canvasHeight);
    EXPECT_EQ(f.ScanAtMinimumSize(), s.scanAtMinimum);
    EXPECT_EQ(f.Extents.MaxCellRight, 0);
    EXPECT_EQ(f.Extents.MinBbxXOff, 0);
    EXPECT_NE(s.scanAtMinimum ? f.Probe.MinMetrics : f.Probe.MaxMetrics, tarvik::FontMetrics{});
    EXPECT_EQ(s.scanAtMinimum ? f.Probe.MaxMetrics : f.Probe.MinMetrics, tarvik::FontMetrics{})
        << "only its own end is probed";
  }

  // In the size unit both take the point size.
  f.TabSheet1->rb_Size->click();
  f.TabSheet3->rb_FontMax->click();
  ASSERT_EQ(f.TabSheet1->se_SizeMax->Text(), "23") << "30 pixels are 22.5 points";
  EXPECT_EQ(f.Raster.CanvasFont.Height, -31) << "23 points";

  // The next change draws at the chosen size: a bigger glyph than at the minimum.
  Compose("가");
  const int32_t atMax = f.LastGlyph.CellHeight;
  f.TabSheet3->rb_FontMin->click();
  box->clear();
  Compose("가");
  EXPECT_GT(atMax, f.LastGlyph.CellHeight);
}

}  // namespace

namespace {

TEST_F(InspectorTest, AGlyphTallerThanTheCanvasIsReportedNotDrawn) {
  form->Probe.MinMetrics.Height = 300;  // more rows to scan than the canvas holds
  Key(Qt::Key_A, "A");
  EXPECT_TRUE(form->TabSheet3->Memo1->toPlainText().startsWith("글자가 그림판보다 커서"));
}

}  // namespace
