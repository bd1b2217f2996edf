// The character inspector: one typed character drawn, measured and encoded.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <cstring>
#include <optional>

#include "app/BitmapViews.h"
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

void TMainForm::ed_CharTestKeyPress(uint8_t& key) { LastKey = key; }

namespace {

// The character just before the caret (the first one when the caret stands at the start).
std::optional<char32_t> CharacterBeforeCaret(const QString& text, int caret) {
  const QList<uint> chars = text.left(caret > 0 ? caret : 1).toUcs4();
  if (chars.isEmpty()) return std::nullopt;
  return static_cast<char32_t>(chars.back());
}

QString UnicodeName(char32_t code) {
  return QStringLiteral("U+%1").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

// The character before the caret, whatever brought it there (keys, an input method, a
// paste): its Unicode code point, its KS X 1001 code in the page's form where it has one,
// and the record the Unicode font writes for it, drawn magnified.
void TMainForm::ed_CharTestChange() {
  InspectorPage& page = *TabSheet3;
  QLineEdit* ed_CharTest = page.ed_CharTest;
  const QString text = ed_CharTest->text();
  // The character and everything its glyph is drawn with: a change of face, style, size,
  // hinting or code form draws it again.
  const tarvik::LogicalFont& face = Raster.CanvasFont;
  const QString key = text + QChar(0) + QString::number(ed_CharTest->cursorPosition()) + QChar(0) +
                      QString::fromStdString(face.Name) + QChar(0) + QString::fromStdString(LatinFaceName) +
                      QStringLiteral("/%1/%2/%3/%4/%5/%6/%7/%8")
                          .arg(face.Bold)
                          .arg(face.Italic)
                          .arg(static_cast<int>(face.Hinting))
                          .arg(face.Height)
                          .arg(TabSheet1->se_SizeMin->Value())
                          .arg(TabSheet1->se_SizeMax->Value())
                          .arg(page.rb_FontMin->isChecked())
                          .arg(TabSheet1->cb_Encoding->currentIndex());
  if (key == InspectedKey) return;
  InspectedKey = key;
  Raster.ClearCanvas();
  page.gv_Glyph->Clear();
  const std::optional<char32_t> found = CharacterBeforeCaret(text, ed_CharTest->cursorPosition());
  if (!found) {
    // An empty field shows nothing of the character it held.
    InspectedCode = 0;
    InspectedText.clear();
    HexCodeText = "(None)";
    InspectedSample = {};
    ShowGlyphInfo(false);
    return;
  }
  const char32_t code = *found;
  InspectedCode = code;
  InspectedText = QString::fromUcs4(&code, 1).toStdString();

  // Its code in the Latin or the Hangul font, and its glyph drawn on the canvas as those
  // fonts draw it (the cell measures come from there).
  const std::optional<std::string> pair = code > 0xFF ? tarvik::EncodeCp949Pair(code) : std::nullopt;
  const bool ksc = pair && tarvik::IsKscPair(pair->c_str(), 0);
  bool drawn = false;
  try {
    if (code <= 0xFF) {
      HexCodeText =
          "(Latin-1 : " +
          QStringLiteral("%1").arg(static_cast<uint>(code), 2, 16, QLatin1Char('0')).toUpper().toStdString() +
          ")";
      LastGlyph = Raster.RenderLatinGlyph(static_cast<uint8_t>(code));
      drawn = true;
    } else if (ksc) {
      const auto lead = static_cast<uint8_t>((*pair)[0]);
      const auto trail = static_cast<uint8_t>((*pair)[1]);
      const bool glForm = TabSheet1->cb_Encoding->currentIndex() == 0;
      const int32_t ksCode = (glForm ? lead - 0x80 : lead) * 256 + (glForm ? trail - 0x80 : trail);
      HexCodeText = "(KS X 1001 : " +
                    QStringLiteral("%1").arg(ksCode, 4, 16, QLatin1Char('0')).toUpper().toStdString() + ")";
      LastGlyph = Raster.RenderHangulGlyph(lead, trail);
      drawn = true;
    } else {
      HexCodeText = "(KS X 1001에 없음)";
    }
  } catch (const std::exception&) {
    // The record below says why, as the run would.
  }
  const int size = page.rb_FontMin->isChecked() ? TabSheet1->RunSizeMin() : TabSheet1->RunSizeMax();
  try {
    InspectedSample = tarvik::SampleGlyphs(SampleRequest(), size, std::u32string(1, code));
  } catch (const std::exception& error) {
    InspectedSample = {};
    page.ShowNote(KoreanMessageFor(error, QString::fromUtf8("글자를 그리지 못했습니다")));
    ShowGlyphInfo(drawn);
    return;
  }
  if (const tarvik::SampleGlyph* glyph = InspectedSample.Find(code)) {
    QString record = QString::fromStdString(glyph->Record);
    // The canvas keeps its size; the record and the magnified glyph hold the whole glyph.
    if (drawn && Raster.GlyphOutgrewCanvas())
      record = QString::fromUtf8(
                   "※ 이 글자는 그림판(%1×%2 픽셀)보다 커서 그림판에는 일부만 그려집니다. 아래 "
                   "기록과 확대 그림은 글자 전체입니다.\n\n")
                   .arg(Raster.GetCanvas().Width())
                   .arg(Raster.GetCanvas().Height()) +
               record;
    page.ShowRecord(record);
    page.gv_Glyph->ShowGlyph(*glyph, InspectedSample.Ascent, InspectedSample.Descent);
  } else {
    page.ShowNote(
        QString::fromUtf8("%1 글자는 이 글꼴의 유니코드 글꼴에 들어가지 않습니다 (글꼴에 없거나 유니코드 "
                          "글꼴이 담지 않는 글자입니다).")
            .arg(UnicodeName(code)));
  }
  ShowGlyphInfo(drawn);
}

void TMainForm::ShowGlyphInfo(bool drawn) {
  InspectorPage& page = *TabSheet3;
  const tarvik::SampleGlyph* glyph = InspectedSample.Find(InspectedCode);
  const auto number = [glyph](int32_t tarvik::SampleGlyph::*field) {
    return glyph ? Decimal(glyph->*field) : QStringLiteral("-");
  };
  SetCaption(page.lb_Char,
             InspectedText.empty() ? QStringLiteral("-") : QString::fromStdString(InspectedText));
  SetCaption(page.lb_Encoding, InspectedText.empty() ? QStringLiteral("None") : UnicodeName(InspectedCode));
  // The cell is measured only where the Latin or the Hangul font draws the character.
  if (!drawn) {
    SetCaption(page.lb_CellWidth, QStringLiteral("-"));
    SetCaption(page.lb_CellHeight, QStringLiteral("-"));
  }
  SetCaption(page.lb_HexCode, QString::fromStdString(HexCodeText));
  page.lb_HexCode->move(page.lb_Encoding->geometry().right() + 6, page.lb_HexCode->y());
  SetCaption(page.lb_SWidth, number(&tarvik::SampleGlyph::SWidth));
  SetCaption(page.lb_DWidth, number(&tarvik::SampleGlyph::DWidth));
  SetCaption(page.lb_CharWidth, drawn ? Decimal(LastGlyph.CellWidth) : QStringLiteral("-"));
  SetCaption(page.lb_CharHeight, drawn ? Decimal(LastGlyph.CellHeight) : QStringLiteral("-"));
  SetCaption(page.lb_BBXWidth, number(&tarvik::SampleGlyph::Width));
  SetCaption(page.lb_BBXHeight, number(&tarvik::SampleGlyph::Height));
  SetCaption(page.lb_BBXoff0_x, number(&tarvik::SampleGlyph::XOff));
  SetCaption(page.lb_BBXoff0_y, number(&tarvik::SampleGlyph::YOff));
}

void TMainForm::cb_GlyphZoomChange() { TabSheet3->gv_Glyph->SetZoom(TabSheet3->GlyphZoom()); }

void TMainForm::TabSheet3Show() {
  const FontSetupPage& range = *TabSheet1;
  TabSheet3->ed_CharTest->setFocus();
  if (range.rb_Size->isChecked()) {
    TabSheet3->CaptionSizeChoices(QStringLiteral("Size"), range.se_SizeMin->Text(), range.se_SizeMax->Text());
  } else {
    TabSheet3->CaptionSizeChoices(QStringLiteral("Height"), range.se_HeightMin->Text(),
                                  range.se_HeightMax->Text());
  }
  const bool min = TabSheet3->rb_FontMin->isChecked();
  if (range.MakesPixelSizes())
    tarvik::SetPixelHeight(Raster.CanvasFont, min ? range.RunSizeMin() : range.RunSizeMax());
  else
    tarvik::SetPointSize(Raster.CanvasFont, (min ? range.se_SizeMin : range.se_SizeMax)->Value(), ScreenDpi);
  // The face, style, size or hinting may have changed since the character was drawn.
  if (!RunInProgress) ed_CharTestChange();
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
  InspectedKey.clear();
  ed_CharTestChange();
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
  InspectedKey.clear();
  ed_CharTestChange();
}
