/*
 * Builds the page that inspects one character: the one before the caret in ed_CharTest, shown with
 * its codes, its font record and a magnified glyph. Text, caret, font, size and canvas changes
 * lead to DrawCharacter, which compares a key of everything drawn with the last one and stops when
 * nothing differs. Otherwise it renders on the shared raster_ for the cell measures, takes a
 * sample from the run's own code for the record, and ends in ShowGlyphInfo, which fills the
 * labels. The rasterizer's reports come back through the short methods at the end. MakeCanvas
 * sizes the canvas from Image1, so it needs the constructed page.
 */
#include "app/InspectorPage.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QTextCursor>
#include <string>

#include <optional>

#include "app/Anchors.h"
#include "app/BitmapViews.h"
#include "app/CanvasView.h"
#include "app/EngineErrors.h"
#include "app/FormHelpers.h"
#include "app/InspectedFont.h"
#include "app/UiFonts.h"
#include "core/Common.h"
#include "platform/CodePage.h"

using namespace formhelpers;

// Creates the controls first and connects the signals last, so that setting start values here,
// such as the checked size or the zoom, runs no handler and draws nothing.
InspectorPage::InspectorPage(tarvik::Rasterizer& raster, InspectedFont& font, QWidget* parent)
    : QWidget(parent), raster_(raster), font_(font) {
  resize(kPageDesignSize);
  anchors_ = new Anchors(this, kPageDesignSize);

  lb_CharTest = NewLabel(this, QStringLiteral("여기에 글자를 입력해 보세요 :"), 8, 8);
  ed_CharTest = new QLineEdit(this);
  ed_CharTest->setGeometry(8, 24, 556, 20);
  anchors_->Add(ed_CharTest, Anchors::Left | Anchors::Top | Anchors::Right);
  // The filter lets eventFilter see each key press before the field handles it.
  ed_CharTest->installEventFilter(this);

  BuildInfoGroup();

  gb_SelectMaxMin = new QGroupBox(QStringLiteral("글꼴 크기 선택"), this);
  gb_SelectMaxMin->setGeometry(280, 56, 281, 81);
  rb_FontMin = NewRadioButton(gb_SelectMaxMin, QStringLiteral("최소"), {16, 24, 196, 17}, true);
  rb_FontMax = NewRadioButton(gb_SelectMaxMin, QStringLiteral("최대"), {16, 48, 196, 17}, false);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setGeometry(280, 144, 283, 326);
  Memo1->setFont(UiFont("굴림체", 13));
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  anchors_->Add(Memo1, Anchors::Left | Anchors::Top | Anchors::Right | Anchors::Bottom);

  Image1 = new CanvasView(raster, this);
  Image1->setGeometry(9, 272, 264, 198);
  anchors_->Add(Image1, Anchors::Left | Anchors::Top | Anchors::Bottom);
  // Image1 stays hidden behind the magnified glyph that takes its place, but its geometry still
  // counts: MakeCanvas reads the canvas size from it.
  Image1->hide();
  gv_Glyph = new GlyphView(this);
  gv_Glyph->setGeometry(Image1->geometry());
  anchors_->Add(gv_Glyph, Anchors::Left | Anchors::Top | Anchors::Bottom);
  // The zoom stands in the size group, right of the two sizes.
  lb_GlyphZoom = NewLabel(gb_SelectMaxMin, QStringLiteral("확대"), 218, 24);
  cb_GlyphZoom = new QComboBox(gb_SelectMaxMin);
  for (int zoom = kSmallestZoom; zoom <= kLargestZoom; ++zoom)
    cb_GlyphZoom->addItem(QStringLiteral("%1x").arg(zoom));
  cb_GlyphZoom->setGeometry(216, 44, 57, 21);
  // Index 7 is the eighth entry, a zoom of kSmallestZoom + 7. The view is given it by hand in the
  // next line because the combo box is not connected yet.
  cb_GlyphZoom->setCurrentIndex(7);
  gv_Glyph->SetZoom(GlyphZoom());
  lb_GlyphZoom->setBuddy(cb_GlyphZoom);
  // Runs after the last control is made, because the name table takes the pointers by value.
  NameControls();

  connect(ed_CharTest, &QLineEdit::textChanged, this, [this] { DrawCharacter(); });
  connect(ed_CharTest, &QLineEdit::cursorPositionChanged, this, [this] { DrawCharacter(); });
  connect(cb_GlyphZoom, &QComboBox::currentIndexChanged, this, [this] { gv_Glyph->SetZoom(GlyphZoom()); });
  // A radio button's click handler runs when it becomes the checked one.
  connect(rb_FontMin, &QRadioButton::toggled, this, [this](bool on) {
    // Switching sizes toggles both buttons, one off and one on. Only the one going on acts, so a
    // switch measures and draws once.
    if (on) EndChosen(/*min=*/true);
  });
  connect(rb_FontMax, &QRadioButton::toggled, this, [this](bool on) {
    if (on) EndChosen(/*min=*/false);
  });
}

// Makes the caption and value labels from a table. Each row holds the addresses of the label
// fields, so the loop fills the members themselves; positions are relative to the group box.
void InspectorPage::BuildInfoGroup() {
  gb_BBXInfo = new QGroupBox(QStringLiteral("BBX Info"), this);
  gb_BBXInfo->setGeometry(8, 56, 265, 209);
  struct Row {
    QLabel** Caption;
    const char* CaptionText;
    QPoint CaptionAt;
    QLabel** Value;
    const char* StartText;
    QPoint ValueAt;
  };
  const Row rows[] = {
      {&lb_Char0, "Char :", {16, 24}, &lb_Char, "-", {56, 24}},
      {&lb_Encoding0, "Encoding :", {16, 40}, &lb_Encoding, "None", {88, 40}},
      {nullptr, "", {}, &lb_HexCode, "(None)", {128, 40}},
      {&lb_CellWidth0, "Cell Width :", {16, 56}, &lb_CellWidth, "None", {96, 56}},
      {&lb_CellHeight0, "Cell Height :", {16, 72}, &lb_CellHeight, "None", {96, 72}},
      {&lb_SWidth0, "SWIDTH :", {16, 96}, &lb_SWidth, "None", {80, 96}},
      {&lb_DWidth0, "DWIDTH :", {16, 112}, &lb_DWidth, "None", {80, 112}},
      {&lb_CharWidth0, "Char Width :", {128, 96}, &lb_CharWidth, "None", {208, 96}},
      {&lb_CharHeight0, "Char Height :", {128, 112}, &lb_CharHeight, "None", {208, 112}},
      {&lb_BBXWidth0, "BBX Width :", {16, 136}, &lb_BBXWidth, "None", {96, 136}},
      {&lb_BBXHeight0, "BBX Height :", {16, 152}, &lb_BBXHeight, "None", {96, 152}},
      {&lb_BBXoff0_x0, "BBX off0 x :", {16, 168}, &lb_BBXoff0_x, "None", {96, 168}},
      {&lb_BBXoff0_y0, "BBX off0 y :", {16, 184}, &lb_BBXoff0_y, "None", {96, 184}},
      {&lb_Cell_x2_max0, "cell_x2_max :", {131, 136}, &lb_Cell_x2_max, "lb_Cell_x2_max", {217, 136}},
      {&lb_BBXoff0_x0_max0,
       "bbx_off0x_max :",
       {133, 152},
       &lb_BBXoff0_x0_max,
       "lb_BBXoff0_x0_max",
       {236, 152}},
  };
  // A row without a caption makes only its value label. That is lb_HexCode, which follows the
  // encoding value and is moved along with it by ShowGlyphInfo.
  for (const Row& row : rows) {
    if (row.Caption) {
      *row.Caption =
          NewLabel(gb_BBXInfo, QString::fromUtf8(row.CaptionText), row.CaptionAt.x(), row.CaptionAt.y());
    }
    *row.Value = NewLabel(gb_BBXInfo, QString::fromUtf8(row.StartText), row.ValueAt.x(), row.ValueAt.y());
    if (row.Caption) KeepRightOf(*row.Value, *row.Caption);  // values never touch their colons
  }
}

// Relies on the combo box holding every zoom from kSmallestZoom upwards in steps of one, so that
// the index is the distance from the smallest zoom.
int InspectorPage::GlyphZoom() const { return cb_GlyphZoom->currentIndex() + kSmallestZoom; }

void InspectorPage::CaptionSizeChoices(const QString& unit, const QString& minText, const QString& maxText) {
  rb_FontMin->setText(QStringLiteral("최소 (") + unit + QStringLiteral(" : ") + minText + u')');
  rb_FontMax->setText(QStringLiteral("최대 (") + unit + QStringLiteral(" : ") + maxText + u')');
}

// Shows a message in place of a record. Notes and records share Memo1, so both methods set the
// wrap mode each time: sentences wrap to the width, while record lines must stay unbroken.
void InspectorPage::ShowNote(const QString& note) {
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  Memo1->setPlainText(note);
}

void InspectorPage::ShowRecord(const QString& record) {
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setPlainText(record);
  // Leaves the caret at position 0, so that a long record is seen from its first line.
  QTextCursor start = Memo1->textCursor();
  start.setPosition(0);
  Memo1->setTextCursor(start);
}

// Hides the captions together with their values; ExtentsGrew goes on writing to the hidden values.
void InspectorPage::HideDiagnosticLabels() {
  for (QLabel* label : {lb_Cell_x2_max0, lb_Cell_x2_max, lb_BBXoff0_x0_max0, lb_BBXoff0_x0_max})
    label->hide();
}

// Disables the inputs for the length of a run and remembers it in runGoesOn_. FontChanged,
// CanvasResized and PageShown test that flag before drawing. The handlers of the field and the
// radio buttons do not, and rely on those controls being disabled.
void InspectorPage::SetRunInputsEnabled(bool enabled) {
  ed_CharTest->setEnabled(enabled);
  gb_SelectMaxMin->setEnabled(enabled);
  runGoesOn_ = !enabled;
}

void InspectorPage::showEvent(QShowEvent* event) {
  // Spontaneous show events come from the window system, for example when a minimized window is
  // restored. They change nothing on the page, so only a show by the program refreshes it.
  if (!event->spontaneous()) PageShown();
  QWidget::showEvent(event);
}

bool InspectorPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ed_CharTest && event->type() == QEvent::KeyPress)
    DeliverKey(*static_cast<QKeyEvent*>(event));
  // The key is only watched, not consumed: the base class's answer lets it go on to the field,
  // which then edits its text as usual.
  return QWidget::eventFilter(watched, event);
}

// Turns a key press into bytes and hands them to OnCharTestKeyPress one at a time. Backspace and
// Enter get fixed control bytes, and Delete reports nothing. A single character up to U+00FF goes
// out as its own value, so é is the one byte E9; other text goes through CP949, so 가 gives two
// calls, B0 and then A1.
void InspectorPage::DeliverKey(const QKeyEvent& keyEvent) {
  std::string bytes;
  if (keyEvent.key() == Qt::Key_Backspace) {
    bytes = "\b";
  } else if (keyEvent.key() == Qt::Key_Return || keyEvent.key() == Qt::Key_Enter) {
    bytes = "\r";
  } else if (keyEvent.key() != Qt::Key_Delete) {
    const QString text = keyEvent.text();
    if (text.size() == 1 && text[0].unicode() <= 0xFF) {
      bytes = std::string(1, static_cast<char>(text[0].unicode()));  // a Latin-1 key
    } else {
      bytes = tarvik::Utf8ToCp949(text.toStdString());
    }
  }
  for (char byte : bytes) {
    // char may be signed, so the cast keeps bytes from 0x80 up in the range 128 to 255.
    uint8_t key = static_cast<uint8_t>(byte);
    if (OnCharTestKeyPress) OnCharTestKeyPress(key);
  }
}

// Every control carries its name, so that tools and tests find it as the layout calls it.
void InspectorPage::NameControls() {
  NameObjects({{lb_CharTest, "lb_CharTest"},
               {ed_CharTest, "ed_CharTest"},
               {gb_BBXInfo, "gb_BBXInfo"},
               {lb_Char0, "lb_Char0"},
               {lb_Char, "lb_Char"},
               {lb_Encoding0, "lb_Encoding0"},
               {lb_Encoding, "lb_Encoding"},
               {lb_HexCode, "lb_HexCode"},
               {lb_CellWidth0, "lb_CellWidth0"},
               {lb_CellWidth, "lb_CellWidth"},
               {lb_CellHeight0, "lb_CellHeight0"},
               {lb_CellHeight, "lb_CellHeight"},
               {lb_SWidth0, "lb_SWidth0"},
               {lb_SWidth, "lb_SWidth"},
               {lb_DWidth0, "lb_DWidth0"},
               {lb_DWidth, "lb_DWidth"},
               {lb_CharWidth0, "lb_CharWidth0"},
               {lb_CharWidth, "lb_CharWidth"},
               {lb_CharHeight0, "lb_CharHeight0"},
               {lb_CharHeight, "lb_CharHeight"},
               {lb_BBXWidth0, "lb_BBXWidth0"},
               {lb_BBXWidth, "lb_BBXWidth"},
               {lb_BBXHeight0, "lb_BBXHeight0"},
               {lb_BBXHeight, "lb_BBXHeight"},
               {lb_BBXoff0_x0, "lb_BBXoff0_x0"},
               {lb_BBXoff0_x, "lb_BBXoff0_x"},
               {lb_BBXoff0_y0, "lb_BBXoff0_y0"},
               {lb_BBXoff0_y, "lb_BBXoff0_y"},
               {lb_Cell_x2_max0, "lb_Cell_x2_max0"},
               {lb_Cell_x2_max, "lb_Cell_x2_max"},
               {lb_BBXoff0_x0_max0, "lb_BBXoff0_x0_max0"},
               {lb_BBXoff0_x0_max, "lb_BBXoff0_x0_max"},
               {gb_SelectMaxMin, "gb_SelectMaxMin"},
               {rb_FontMin, "rb_FontMin"},
               {rb_FontMax, "rb_FontMax"},
               {Memo1, "Memo1"},
               {Image1, "Image1"},
               {gv_Glyph, "gv_Glyph"},
               {lb_GlyphZoom, "lb_GlyphZoom"},
               {cb_GlyphZoom, "cb_GlyphZoom"}});
}

// ---- Drawing the character ----

namespace {

// The character just before the caret (the first one when the caret stands at the start).
std::optional<char32_t> CharacterBeforeCaret(const QString& text, int caret) {
  // With "AB" and the caret at 1 this takes "A"; at 0 it also takes "A", and an empty text gives
  // no character. toUcs4 joins a surrogate pair before the caret into one code point, so a
  // character beyond U+FFFF is found whole.
  const QList<uint> chars = text.left(caret > 0 ? caret : 1).toUcs4();
  if (chars.isEmpty()) return std::nullopt;
  return static_cast<char32_t>(chars.back());
}

QString UnicodeName(char32_t code) {
  // Four digits are the least, not the most: 0x41 becomes U+0041 and 0x1F600 becomes U+1F600.
  return QStringLiteral("U+%1").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

// Gives the rasterizer a canvas of Image1's present size.
void InspectorPage::MakeCanvas() {
  raster_.SetCanvasSettings({Image1->width(), Image1->height(), rb_FontMin->isChecked()});
  raster_.ClearCanvas();
  raster_.CanvasFont.Color = 0;
}

void InspectorPage::FontChanged() {
  if (!runGoesOn_) DrawCharacter();
}

void InspectorPage::CanvasResized() {
  raster_.ClearCanvas();
  raster_.CanvasFont.Color = 0;
  // The canvas stays 8 bits per pixel: nothing to set.
  inspectedKey_.clear();
  if (!ed_CharTest->text().isEmpty() && !runGoesOn_) DrawCharacter();
}

// The character before the caret, whatever brought it there (keys, an input method, a
// paste): its Unicode code point, its KS X 1001 code in the page's form where it has one,
// and the record the Unicode font writes for it, drawn magnified.
void InspectorPage::DrawCharacter() {
  const QString text = ed_CharTest->text();
  const InspectedRange range = font_.Range();
  // The character and everything its glyph is drawn with: a change of face, style, size,
  // hinting or code form draws it again.
  const tarvik::LogicalFont& face = raster_.CanvasFont;
  // One keystroke can fire both textChanged and cursorPositionChanged; equal keys make the second
  // call do nothing. The zero characters keep neighbouring parts from running together. The arg
  // calls apply only to the last literal, so a percent sign in the text or a face name is left
  // alone.
  const QString key = text + QChar(0) + QString::number(ed_CharTest->cursorPosition()) + QChar(0) +
                      QString::fromStdString(face.Name) + QChar(0) + QString::fromStdString(range.LatinFace) +
                      QStringLiteral("/%1/%2/%3/%4/%5/%6/%7/%8")
                          .arg(face.Bold)
                          .arg(face.Italic)
                          .arg(static_cast<int>(face.Hinting))
                          .arg(face.Height)
                          .arg(range.SizeMin)
                          .arg(range.SizeMax)
                          .arg(rb_FontMin->isChecked())
                          .arg(range.GlCodes ? 0 : 1);
  if (key == inspectedKey_) return;
  // Stored before the drawing, so a character that fails is not tried again until a part of the
  // key changes or the key is cleared.
  inspectedKey_ = key;
  // Clearing comes before anything is written to Memo1, because CanvasCleared empties that box.
  raster_.ClearCanvas();
  gv_Glyph->Clear();
  const std::optional<char32_t> found = CharacterBeforeCaret(text, ed_CharTest->cursorPosition());
  if (!found) {
    // An empty field shows nothing of the character it held.
    inspectedCode_ = 0;
    inspectedText_.clear();
    hexCodeText_ = "(None)";
    inspectedSample_ = {};
    ShowGlyphInfo(false);
    return;
  }
  const char32_t code = *found;
  inspectedCode_ = code;
  inspectedText_ = QString::fromUcs4(&code, 1).toStdString();

  // Its code in the Latin or the Hangul font, and its glyph drawn on the canvas as those
  // fonts draw it (the cell measures come from there).
  const std::optional<std::string> pair = code > 0xFF ? tarvik::EncodeCp949Pair(code) : std::nullopt;
  // CP949 also has pairs outside KS X 1001, so having a pair is not enough; those characters take
  // the last branch and are not drawn on the canvas.
  const bool ksc = pair && tarvik::IsKscPair(pair->c_str(), 0);
  // Set only after a render call returns. If one throws, this stays false, and ShowGlyphInfo shows
  // dashes instead of the measures lastGlyph_ still holds from an earlier character.
  bool drawn = false;
  try {
    if (code <= 0xFF) {
      hexCodeText_ =
          "(Latin-1 : " +
          QStringLiteral("%1").arg(static_cast<uint>(code), 2, 16, QLatin1Char('0')).toUpper().toStdString() +
          ")";
      lastGlyph_ = raster_.RenderLatinGlyph(static_cast<uint8_t>(code));
      drawn = true;
    } else if (ksc) {
      const auto lead = static_cast<uint8_t>((*pair)[0]);
      const auto trail = static_cast<uint8_t>((*pair)[1]);
      const bool glForm = range.GlCodes;
      // The GL form takes 0x80 off both bytes. For 가, the pair B0 A1 becomes 30 21 and shows as
      // 3021; with GlCodes off it shows as B0A1.
      const int32_t ksCode = (glForm ? lead - 0x80 : lead) * 256 + (glForm ? trail - 0x80 : trail);
      hexCodeText_ = "(KS X 1001 : " +
                     QStringLiteral("%1").arg(ksCode, 4, 16, QLatin1Char('0')).toUpper().toStdString() + ")";
      lastGlyph_ = raster_.RenderHangulGlyph(lead, trail);
      drawn = true;
    } else {
      hexCodeText_ = "(KS X 1001에 없음)";
    }
  } catch (const std::exception&) {
    // The record below says why, as the run would.
  }
  // The sample uses the size a run would write at the chosen end, not the canvas font's height.
  const int size = rb_FontMin->isChecked() ? range.RunMin : range.RunMax;
  try {
    inspectedSample_ = tarvik::SampleGlyphs(font_.SampleRequest(), size, std::u32string(1, code));
  } catch (const std::exception& error) {
    // Dropping the previous sample makes Find come back empty, so the labels show dashes instead
    // of another character's numbers. The cell measures still appear if the canvas drawing
    // succeeded.
    inspectedSample_ = {};
    ShowNote(KoreanMessageFor(error, QString::fromUtf8("글자를 그리지 못했습니다")));
    ShowGlyphInfo(drawn);
    return;
  }
  if (const tarvik::SampleGlyph* glyph = inspectedSample_.Find(code)) {
    // The size warning goes in front of the record and is considered only when this call drew on
    // the canvas. On a canvas of Image1's laid-out size it would name 264×198 pixels.
    QString record = QString::fromStdString(glyph->Record);
    // The canvas keeps its size; the record and the magnified glyph hold the whole glyph.
    if (drawn && raster_.GlyphOutgrewCanvas())
      record = QString::fromUtf8(
                   "※ 이 글자는 그림판(%1×%2 픽셀)보다 커서 그림판에는 일부만 그려집니다. 아래 "
                   "기록과 확대 그림은 글자 전체입니다.\n\n")
                   .arg(raster_.GetCanvas().Width())
                   .arg(raster_.GetCanvas().Height()) +
               record;
    ShowRecord(record);
    gv_Glyph->ShowGlyph(*glyph, inspectedSample_.Ascent, inspectedSample_.Descent);
  } else {
    ShowNote(
        QString::fromUtf8("%1 글자는 이 글꼴의 유니코드 글꼴에 들어가지 않습니다 (글꼴에 없거나 유니코드 "
                          "글꼴이 담지 않는 글자입니다).")
            .arg(UnicodeName(code)));
  }
  ShowGlyphInfo(drawn);
}

// Fills the labels from two sources: the sample gives the SWIDTH, DWIDTH and BBX values, and
// lastGlyph_ gives the character's width and height. Either can be missing without the other, and
// its labels then show a dash.
void InspectorPage::ShowGlyphInfo(bool drawn) {
  const tarvik::SampleGlyph* glyph = inspectedSample_.Find(inspectedCode_);
  const auto number = [glyph](int32_t tarvik::SampleGlyph::*field) {
    return glyph ? Decimal(glyph->*field) : QStringLiteral("-");
  };
  // The empty text, not the code 0, marks that no character is inspected.
  SetCaption(lb_Char, inspectedText_.empty() ? QStringLiteral("-") : QString::fromStdString(inspectedText_));
  SetCaption(lb_Encoding, inspectedText_.empty() ? QStringLiteral("None") : UnicodeName(inspectedCode_));
  // The cell is measured only where the Latin or the Hangul font draws the character.
  if (!drawn) {
    // When the character was drawn these two labels are left alone, because CellMeasured writes
    // them.
    SetCaption(lb_CellWidth, QStringLiteral("-"));
    SetCaption(lb_CellHeight, QStringLiteral("-"));
  }
  SetCaption(lb_HexCode, QString::fromStdString(hexCodeText_));
  // Must follow the new encoding caption, whose width decides the place: if that label starts at
  // 88 and is 40 wide, its right edge is 127 and the hex code moves to 133.
  lb_HexCode->move(lb_Encoding->geometry().right() + 6, lb_HexCode->y());
  SetCaption(lb_SWidth, number(&tarvik::SampleGlyph::SWidth));
  SetCaption(lb_DWidth, number(&tarvik::SampleGlyph::DWidth));
  SetCaption(lb_CharWidth, drawn ? Decimal(lastGlyph_.CellWidth) : QStringLiteral("-"));
  SetCaption(lb_CharHeight, drawn ? Decimal(lastGlyph_.CellHeight) : QStringLiteral("-"));
  SetCaption(lb_BBXWidth, number(&tarvik::SampleGlyph::Width));
  SetCaption(lb_BBXHeight, number(&tarvik::SampleGlyph::Height));
  SetCaption(lb_BBXoff0_x, number(&tarvik::SampleGlyph::XOff));
  SetCaption(lb_BBXoff0_y, number(&tarvik::SampleGlyph::YOff));
}

// Brings the page up to date with settings that may have changed while it was hidden: the captions
// of the two sizes, then the canvas font's height, then the character.
void InspectorPage::PageShown() {
  const InspectedRange range = font_.Range();
  ed_CharTest->setFocus();
  CaptionSizeChoices(range.PointSizes ? QStringLiteral("Size") : QStringLiteral("Height"), range.MinText,
                     range.MaxText);
  const bool min = rb_FontMin->isChecked();
  // The height is set before DrawCharacter because it is part of the key; a changed size is then
  // noticed and drawn. When a run works in pixel sizes, RunMin and RunMax are pixel heights and
  // need no resolution; otherwise the point size is converted with Dpi.
  if (range.PixelSizes)
    tarvik::SetPixelHeight(raster_.CanvasFont, min ? range.RunMin : range.RunMax);
  else
    tarvik::SetPointSize(raster_.CanvasFont, min ? range.SizeMin : range.SizeMax, range.Dpi);
  // The face, style, size or hinting may have changed since the character was drawn.
  if (!runGoesOn_) DrawCharacter();
}

// In the size unit the canvas font takes the point size, in the height unit the pixel
// height; the probe then measures its end of the range again.
void InspectorPage::EndChosen(bool min) {
  const InspectedRange range = font_.Range();
  // The choice follows the pair of boxes that takes input, whereas PageShown goes by whether a run
  // writes pixel sizes.
  if (range.PointSizes) {
    tarvik::SetPointSize(raster_.CanvasFont, min ? range.SizeMin : range.SizeMax, range.Dpi);
  } else {
    tarvik::SetPixelHeight(raster_.CanvasFont, min ? range.HeightMin : range.HeightMax);
  }
  ed_CharTest->setFocus();
  font_.MeasureEnd(min);
  // The old extents are dropped before the scan, so that those of the other end do not mix with
  // what is found for this one.
  raster_.ResetExtents();
  raster_.ScanAtCurrentSize(rb_FontMin->isChecked());
  // Forces a fresh drawing after the measuring and scanning, even if the key would come out the
  // same.
  inspectedKey_.clear();
  DrawCharacter();
}

// ---- What the rasterizer reports ----

void InspectorPage::CanvasCleared() { Memo1->clear(); }

// Writes the cell labels as soon as the rasterizer reports a measure; ShowGlyphInfo replaces them
// with dashes if the character turns out not to be drawn.
void InspectorPage::CellMeasured(int32_t cellColumns, int32_t cellHeight) {
  SetCaption(lb_CellWidth, Decimal(cellColumns));
  SetCaption(lb_CellHeight, Decimal(cellHeight));
}

// The hidden diagnostic labels: a new right cell edge found by a scan, counted from the
// origin, and a new most negative x offset.
void InspectorPage::ExtentsGrew(const tarvik::RunningExtents& extents, const tarvik::ExtentsGrowth& growth) {
  // Each label changes only when its own flag is set, so the other keeps its last value.
  if (growth.CellRightScanned) SetCaption(lb_Cell_x2_max, Decimal(extents.WidthFromOrigin()));
  if (growth.MinBbxXOff) SetCaption(lb_BBXoff0_x0_max, Decimal(extents.MinBbxXOff));
}

// update() only schedules a repaint, so several canvas changes in a row are painted together once
// control returns to the event loop.
void InspectorPage::CanvasChanged() { Image1->update(); }
