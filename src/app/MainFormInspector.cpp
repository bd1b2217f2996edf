// The character inspector: one typed character drawn, measured and encoded.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextCursor>
#include <cstring>

#include "app/FormHelpers.h"
#include "app/MainForm.h"
#include "app/SpinEdit.h"
#include "bdf/GlyphEncoder.h"
#include "core/Common.h"
#include "platform/Canvas.h"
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
  const QString text = ed_CharTest->text();
  if (text.isEmpty()) return;

  // The code-page bytes before the caret; a pair of KS X 1001 bytes just before it is
  // the character shown.
  const std::string before = tarvik::Utf8ToCp949(text.left(ed_CharTest->cursorPosition()).toStdString());
  const auto caret = static_cast<int32_t>(before.size());
  IsHangulChar = tarvik::IsKscPair(before.c_str(), caret - 2);

  std::string& record = Writer.GlyphRecord;
  try {
    if (IsHangulChar) {
      const auto lead = static_cast<uint8_t>(before[caret - 2]);
      const auto trail = static_cast<uint8_t>(before[caret - 1]);
      InspectedText = before.substr(caret - 2);
      LastGlyph = Raster.RenderHangulGlyph(lead, trail);
      const bool glForm = cb_Encoding->currentText() == QLatin1String("ksc5601.1987-0");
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
    Memo1->setPlainText(dynamic_cast<const tarvik::CanvasRowError*>(&error)
                            ? QString::fromUtf8("글자가 그림판보다 커서 그릴 수 없습니다. 더 작은 크기를 고르세요.")
                            : QString::fromUtf8("글자를 그리지 못했습니다: ") + QString::fromStdString(error.what()));
    return;
  }

  Memo1->setPlainText(QString::fromStdString(record));
  QTextCursor start = Memo1->textCursor();
  start.setPosition(0);
  Memo1->setTextCursor(start);
  ShowGlyphInfo();
}

void TMainForm::ShowGlyphInfo() {
  SetCaption(lb_Char, ShownText(InspectedText));
  SetCaption(lb_Encoding, Decimal(LastGlyph.CharCode));
  SetCaption(lb_HexCode, QString::fromStdString(HexCodeText));
  SetCaption(lb_SWidth, Decimal(LastGlyph.SWidth));
  SetCaption(lb_DWidth, Decimal(LastGlyph.DWidth));
  SetCaption(lb_CharWidth, Decimal(LastGlyph.CellWidth));
  SetCaption(lb_CharHeight, Decimal(LastGlyph.CellHeight));
  SetCaption(lb_BBXWidth, Decimal(LastGlyph.BbxWidth));
  SetCaption(lb_BBXHeight, Decimal(LastGlyph.BbxHeight));
  SetCaption(lb_BBXoff0_x, Decimal(LastGlyph.BbxXOff));
  SetCaption(lb_BBXoff0_y, Decimal(LastGlyph.BbxYOff));
}

void TMainForm::TabSheet3Show() {
  ed_CharTest->setFocus();
  if (rb_Size->isChecked()) {
    rb_FontMin->setText(QStringLiteral("최소 (Size : ") + se_SizeMin->Text() + u')');
    rb_FontMax->setText(QStringLiteral("최대 (Size : ") + se_SizeMax->Text() + u')');
  } else {
    rb_FontMin->setText(QStringLiteral("최소 (Height : ") + se_HeightMin->Text() + u')');
    rb_FontMax->setText(QStringLiteral("최대 (Height : ") + se_HeightMax->Text() + u')');
  }
  const SpinEdit* size = rb_FontMin->isChecked() ? se_SizeMin : se_SizeMax;
  tarvik::SetPointSize(Raster.CanvasFont, size->Value(), ScreenDpi);
}

// In the size unit the canvas font takes the point size, in the height unit the pixel
// height; the probe then measures its end of the range again.
void TMainForm::rb_FontMinClick() {
  if (rb_Size->isChecked()) {
    tarvik::SetPointSize(Raster.CanvasFont, se_SizeMin->Value(), ScreenDpi);
  } else {
    tarvik::SetPixelHeight(Raster.CanvasFont, se_HeightMin->Value());
  }
  ed_CharTest->setFocus();
  ProbeMinMetrics();
  Raster.ResetExtents();
}

void TMainForm::rb_FontMaxClick() {
  if (rb_Size->isChecked()) {
    tarvik::SetPointSize(Raster.CanvasFont, se_SizeMax->Value(), ScreenDpi);
  } else {
    tarvik::SetPixelHeight(Raster.CanvasFont, se_HeightMax->Value());
  }
  ed_CharTest->setFocus();
  ProbeMaxMetrics();
  Raster.ResetExtents();
}
