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

#include "app/Anchors.h"
#include "app/BitmapViews.h"
#include "app/CanvasView.h"
#include "app/FormHelpers.h"
#include "app/UiFonts.h"
#include "platform/CodePage.h"

using namespace formhelpers;

InspectorPage::InspectorPage(const tarvik::Rasterizer& raster, QWidget* parent) : QWidget(parent) {
  resize(kPageDesignSize);
  anchors_ = new Anchors(this, kPageDesignSize);

  lb_CharTest = NewLabel(this, QStringLiteral("여기에 글자를 입력해 보세요 :"), 8, 8);
  ed_CharTest = new QLineEdit(this);
  ed_CharTest->setGeometry(8, 24, 556, 20);
  anchors_->Add(ed_CharTest, Anchors::Left | Anchors::Top | Anchors::Right);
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
  cb_GlyphZoom->setCurrentIndex(7);
  gv_Glyph->SetZoom(GlyphZoom());
  lb_GlyphZoom->setBuddy(cb_GlyphZoom);
  NameControls();
}

void InspectorPage::BuildInfoGroup() {
  gb_BBXInfo = new QGroupBox(QStringLiteral("BBX Info"), this);
  gb_BBXInfo->setGeometry(8, 56, 265, 209);
  struct Row {
    QLabel** caption;
    const char* captionText;
    QPoint captionAt;
    QLabel** value;
    const char* startText;
    QPoint valueAt;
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
  for (const Row& row : rows) {
    if (row.caption) {
      *row.caption =
          NewLabel(gb_BBXInfo, QString::fromUtf8(row.captionText), row.captionAt.x(), row.captionAt.y());
    }
    *row.value = NewLabel(gb_BBXInfo, QString::fromUtf8(row.startText), row.valueAt.x(), row.valueAt.y());
    if (row.caption) KeepRightOf(*row.value, *row.caption);  // values never touch their colons
  }
}

int InspectorPage::GlyphZoom() const { return cb_GlyphZoom->currentIndex() + kSmallestZoom; }

void InspectorPage::CaptionSizeChoices(const QString& unit, const QString& minText, const QString& maxText) {
  rb_FontMin->setText(QStringLiteral("최소 (") + unit + QStringLiteral(" : ") + minText + u')');
  rb_FontMax->setText(QStringLiteral("최대 (") + unit + QStringLiteral(" : ") + maxText + u')');
}

void InspectorPage::ShowNote(const QString& note) {
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  Memo1->setPlainText(note);
}

void InspectorPage::ShowRecord(const QString& record) {
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setPlainText(record);
  QTextCursor start = Memo1->textCursor();
  start.setPosition(0);
  Memo1->setTextCursor(start);
}

void InspectorPage::HideDiagnosticLabels() {
  for (QLabel* label : {lb_Cell_x2_max0, lb_Cell_x2_max, lb_BBXoff0_x0_max0, lb_BBXoff0_x0_max})
    label->hide();
}

void InspectorPage::SetRunInputsEnabled(bool enabled) {
  ed_CharTest->setEnabled(enabled);
  gb_SelectMaxMin->setEnabled(enabled);
}

void InspectorPage::showEvent(QShowEvent* event) {
  if (!event->spontaneous() && OnShow) OnShow();
  QWidget::showEvent(event);
}

bool InspectorPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ed_CharTest && event->type() == QEvent::KeyPress)
    DeliverKey(*static_cast<QKeyEvent*>(event));
  return QWidget::eventFilter(watched, event);
}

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
