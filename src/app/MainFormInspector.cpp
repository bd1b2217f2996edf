// The character inspector: one typed character drawn, measured and encoded.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <cstring>

#include "app/EngineErrors.h"
#include "app/FontSetupPage.h"
#include "app/FormHelpers.h"
#include "app/InspectorPage.h"
#include "app/MainForm.h"
#include "app/SpinEdit.h"
#include "bdf/GlyphEncoder.h"
#include "core/Common.h"
#include "platform/CodePage.h"

using formhelpers::Decimal;
using formhelpers::SetCaption;

namespace {

std::string HexCode(int32_t code, int digits) {
  return "(Hex : " + QStringLiteral("%1").arg(code, digits, 16, QLatin1Char('0')).toUpper().toStdString() +
         ")";
}

// A caption ends at its first zero byte; one byte is a Latin-1 character, two are a
// code-page character.
QString ShownText(const std::string& bytes) {
  const std::string text(bytes.c_str(), std::strlen(bytes.c_str()));
  if (text.size() == 1) return QString::fromLatin1(text.data(), 1);
  return QString::fromStdString(tarvik::Cp949ToUtf8(text));
}

}  // namespace

void TMainForm::ed_CharTestKeyPress(uint8_t& key) {
  LastKey = key;
  Raster.ClearCanvas();
}

void TMainForm::ed_CharTestChange() {
  Raster.ClearCanvas();
  QLineEdit* ed_CharTest = TabSheet3->ed_CharTest;
  const QString text = ed_CharTest->text();
  if (text.isEmpty()) return;

  // The code-page bytes before the caret; a pair of KS X 1001 bytes just before it is
  // the character shown.
  const std::string before = tarvik::Utf8ToCp949(text.left(ed_CharTest->cursorPosition()).toStdString());
  const auto caret = static_cast<int32_t>(before.size());
  IsHangulChar = tarvik::IsKscPair(before.c_str(), caret - 2);

  std::string& record = InspectedRecord;
  try {
    if (IsHangulChar) {
      const auto lead = static_cast<uint8_t>(before[caret - 2]);
      const auto trail = static_cast<uint8_t>(before[caret - 1]);
      InspectedText = before.substr(caret - 2);
      LastGlyph = Raster.RenderHangulGlyph(lead, trail);
      const bool glForm = TabSheet1->cb_Encoding->currentText() == QLatin1String("ksc5601.1987-0");
      const int32_t c1 = glForm ? lead - 0x80 : lead;
      const int32_t c2 = glForm ? trail - 0x80 : trail;
      LastGlyph.CharCode = c1 * 256 + c2;
      HexCodeText = HexCode(LastGlyph.CharCode, 4);
      record = tarvik::EncodeHangulGlyph(LastGlyph, Raster.GetCanvas(), LastGlyph.CharCode);
    } else {
      if (LastKey == 8) return;  // backspace: nothing more to show
      InspectedText = std::string(1, static_cast<char>(LastKey));
      HexCodeText = HexCode(LastKey, 2);
      LastGlyph = Raster.RenderLatinGlyph(LastKey);
      record = tarvik::EncodeLatinGlyph(LastGlyph, Raster.GetCanvas(), LastGlyph.CharCode);
    }
  } catch (const std::exception& error) {
    // A size whose glyphs do not fit the canvas, or a face that cannot be opened.
    TabSheet3->Memo1->setPlainText(KoreanMessageFor(error, QString::fromUtf8("글자를 그리지 못했습니다")));
    return;
  }

  TabSheet3->ShowRecord(QString::fromStdString(record));
  ShowGlyphInfo();
}

void TMainForm::ShowGlyphInfo() {
  InspectorPage& page = *TabSheet3;
  SetCaption(page.lb_Char, ShownText(InspectedText));
  SetCaption(page.lb_Encoding, Decimal(LastGlyph.CharCode));
  SetCaption(page.lb_HexCode, QString::fromStdString(HexCodeText));
  SetCaption(page.lb_SWidth, Decimal(LastGlyph.SWidth));
  SetCaption(page.lb_DWidth, Decimal(LastGlyph.DWidth));
  SetCaption(page.lb_CharWidth, Decimal(LastGlyph.CellWidth));
  SetCaption(page.lb_CharHeight, Decimal(LastGlyph.CellHeight));
  SetCaption(page.lb_BBXWidth, Decimal(LastGlyph.BbxWidth));
  SetCaption(page.lb_BBXHeight, Decimal(LastGlyph.BbxHeight));
  SetCaption(page.lb_BBXoff0_x, Decimal(LastGlyph.BbxXOff));
  SetCaption(page.lb_BBXoff0_y, Decimal(LastGlyph.BbxYOff));
}

void TMainForm::TabSheet3Show() {
  const FontSetupPage& range = *TabSheet1;
  TabSheet3->ed_CharTest->setFocus();
  if (range.rb_Size->isChecked()) {
    TabSheet3->CaptionSizeChoices(QStringLiteral("Size"), range.se_SizeMin->Text(), range.se_SizeMax->Text());
  } else {
    TabSheet3->CaptionSizeChoices(QStringLiteral("Height"), range.se_HeightMin->Text(),
                                  range.se_HeightMax->Text());
  }
  const SpinEdit* size = TabSheet3->rb_FontMin->isChecked() ? range.se_SizeMin : range.se_SizeMax;
  tarvik::SetPointSize(Raster.CanvasFont, size->Value(), ScreenDpi);
}

// In the size unit the canvas font takes the point size, in the height unit the pixel
// height; the probe then measures its end of the range again.
void TMainForm::rb_FontMinClick() {
  const FontSetupPage& range = *TabSheet1;
  if (range.rb_Size->isChecked()) {
    tarvik::SetPointSize(Raster.CanvasFont, range.se_SizeMin->Value(), ScreenDpi);
  } else {
    tarvik::SetPixelHeight(Raster.CanvasFont, range.se_HeightMin->Value());
  }
  TabSheet3->ed_CharTest->setFocus();
  ProbeMinMetrics();
  Raster.ResetExtents();
  Raster.ScanAtCurrentSize(TabSheet3->rb_FontMin->isChecked());
}

void TMainForm::rb_FontMaxClick() {
  const FontSetupPage& range = *TabSheet1;
  if (range.rb_Size->isChecked()) {
    tarvik::SetPointSize(Raster.CanvasFont, range.se_SizeMax->Value(), ScreenDpi);
  } else {
    tarvik::SetPixelHeight(Raster.CanvasFont, range.se_HeightMax->Value());
  }
  TabSheet3->ed_CharTest->setFocus();
  ProbeMaxMetrics();
  Raster.ResetExtents();
  Raster.ScanAtCurrentSize(TabSheet3->rb_FontMin->isChecked());
}
