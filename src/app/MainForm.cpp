#include "app/MainForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>

#include "app/AboutText.h"
#include "app/Anchors.h"
#include "app/CanvasView.h"
#include "app/FormHelpers.h"
#include "app/GifAnimator.h"
#include "app/SpinEdit.h"
#include "app/UiFonts.h"
#include "core/Version.h"
#include "platform/CodePage.h"

namespace {

constexpr int kWindowWidth = 587;
constexpr int kWindowHeight = 589;
constexpr int kTitleStripHeight = 41;
// The client sizes the positions of the controls were laid out for; anchored controls
// keep their distances to the right and bottom edges of these.
constexpr QSize kTitleStripDesignSize(579, kTitleStripHeight);
constexpr QSize kPageDesignSize(571, 476);
// pn_AppInfo's colour word, blue-green-red.
constexpr uint32_t kTitleStripColour = 5986878;

const QString kNone = QStringLiteral("None");

QLabel* NewLabel(QWidget* parent, const QString& text, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->move(x, y);
  label->adjustSize();
  return label;
}


QCheckBox* NewCheckBox(QWidget* parent, const QString& text, QRect geometry, bool checked = false) {
  auto* box = new QCheckBox(text, parent);
  box->setGeometry(geometry);
  box->setChecked(checked);
  return box;
}

QRadioButton* NewRadioButton(QWidget* parent, const QString& text, QRect geometry, bool checked) {
  auto* button = new QRadioButton(text, parent);
  button->setGeometry(geometry);
  button->setChecked(checked);
  return button;
}

QPushButton* NewButton(QWidget* parent, const QString& text, QRect geometry) {
  auto* button = new QPushButton(text, parent);
  button->setGeometry(geometry);
  return button;
}

SpinEdit* NewSpinEdit(QWidget* parent, QRect geometry, int min, int max, int value,
                      bool editorEnabled, int maxLength, bool enabled) {
  auto* spin = new SpinEdit(parent);
  spin->setGeometry(geometry);
  spin->SetMinValue(min);
  spin->SetMaxValue(max);
  spin->SetValue(value);
  spin->SetEditorEnabled(editorEnabled);
  spin->SetMaxLength(maxLength);
  spin->setEnabled(enabled);
  return spin;
}

// A caption label and its value label, in one row of an information panel.
struct LabelPair {
  QLabel*& caption;
  QLabel*& value;
  const char* text;
};

void BuildInfoRows(QGroupBox* group, std::initializer_list<LabelPair> rows, int valueX) {
  int y = 20;
  for (const LabelPair& row : rows) {
    row.caption = NewLabel(group, QString::fromUtf8(row.text), 16, y);
    row.value = NewLabel(group, kNone, valueX, y);
    y += 16;
  }
}

void Underline(QLabel* label) {
  QFont font = label->font();
  font.setUnderline(true);
  label->setFont(font);
}

QPlainTextEdit* NewMemo(QWidget* parent, QRect geometry, const QStringList& lines) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setGeometry(geometry);
  memo->setPlainText(lines.join(u'\n'));
  return memo;
}

// The directory of the program file, as the output directory starts.
std::string ProgramDirectory() {
  QString dir = QCoreApplication::applicationDirPath();
  while (dir.size() > 1 && dir.endsWith(u'/')) dir.chop(1);
  return dir.toStdString();
}

}  // namespace

using formhelpers::Decimal;
using formhelpers::SetCaption;

DialogService& TMainForm::DefaultDialogs() {
  static QtDialogService service;
  return service;
}

TMainForm::TMainForm(DialogService& dialogs) : Raster(*this, Probe), dialogs_(dialogs) {
  setWindowTitle(QStringLiteral("Tarvik " TARVIK_VERSION "판"));
  resize(kWindowWidth, kWindowHeight);
  setFont(UiFont("굴림", 12));
  ScreenDpi = qRound(screen()->logicalDotsPerInchY());

  DialogFont.Name = "굴림";
  DialogFont.Height = -12;
  DialogFont.CharSet = tarvik::kHangeulCharset;
  // The previews start with the window's own font.
  MinTestFont = DialogFont;
  MaxTestFont = DialogFont;
  dfsBrowseDirectoryDlg1.Caption = QStringLiteral("BDF 파일의 저장 경로 선택");

  BuildTitleStrip();
  PageControl1 = new QTabWidget(this);
  PageControl1->setGeometry(0, kTitleStripHeight, kWindowWidth, kWindowHeight - kTitleStripHeight);
  PageControl1->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { width: 100px; height: 30px; }"));
  PageControl1->tabBar()->setCursor(Qt::PointingHandCursor);
  TabSheet1 = new QWidget;
  TabSheet3 = new QWidget;
  TabSheet4 = new QWidget;
  PageControl1->addTab(TabSheet1, QStringLiteral("글꼴 선택하기"));
  PageControl1->addTab(TabSheet3, QStringLiteral("글자 상세정보"));
  PageControl1->addTab(TabSheet4, QStringLiteral("Tarvik은..."));
  for (QWidget* page : {TabSheet1, TabSheet3, TabSheet4}) page->resize(kPageDesignSize);
  BuildFontPage();
  BuildInspectorPage();
  BuildAboutPage();
  ConnectHandlers();
  FormCreate();
}

TMainForm::~TMainForm() = default;

void TMainForm::BuildTitleStrip() {
  pn_AppInfo = new QFrame(this);
  pn_AppInfo->setGeometry(0, 0, kWindowWidth, kTitleStripHeight);
  pn_AppInfo->setFrameStyle(QFrame::Panel | QFrame::Raised);
  pn_AppInfo->setAutoFillBackground(true);
  QPalette palette = pn_AppInfo->palette();
  palette.setColor(QPalette::Window, ToQColor(kTitleStripColour));
  palette.setColor(QPalette::WindowText, Qt::white);
  pn_AppInfo->setPalette(palette);
  titleAnchors_ = new Anchors(pn_AppInfo, kTitleStripDesignSize);

  lb_AppName = NewLabel(pn_AppInfo, QStringLiteral("◀ Tarvik " TARVIK_VERSION "판 (updated : 2002-04-10  12:23 pm)"),
                        16, 16);
  Label1 = NewLabel(pn_AppInfo, QStringLiteral("● ") + kHomePage, 0, 16);
  Label1->move(432 + 136 - Label1->width(), 16);  // its right edge stays where the layout has it
  titleAnchors_->Add(Label1, Anchors::Top | Anchors::Right);
}

void TMainForm::BuildFontPage() {
  QWidget* page = TabSheet1;
  fontPageAnchors_ = new Anchors(page, kPageDesignSize);

  lb_ChangeFontName = NewLabel(page, QStringLiteral("글꼴명 : 영문으로 적어야 합니다."), 8, 8);
  ed_FontName = new QLineEdit(page);
  ed_FontName->setGeometry(8, 24, 201, 23);

  gb_PitchInfo = new QGroupBox(QStringLiteral("글꼴 기본 정보"), page);
  gb_PitchInfo->setGeometry(8, 56, 201, 64);
  lb_FontName0 = NewLabel(gb_PitchInfo, QStringLiteral("글꼴명 :"), 16, 20);
  lb_FontName = NewLabel(gb_PitchInfo, kNone, 88, 20);
  lb_Pitch0 = NewLabel(gb_PitchInfo, QStringLiteral("글꼴의 폭 :"), 16, 40);
  lb_Pitch = NewLabel(gb_PitchInfo, QStringLiteral("가변폭"), 88, 40);

  gb_MinFontInfo = new QGroupBox(QStringLiteral("글꼴 크기 상세 정보 - 최소"), page);
  gb_MinFontInfo->setGeometry(8, 128, 201, 156);
  BuildInfoRows(gb_MinFontInfo,
                {{lb_Size0, lb_Size, "Size :"},
                 {lb_Ascent0, lb_Ascent, "Ascent :"},
                 {lb_Descent0, lb_Descent, "Descent :"},
                 {lb_Height0, lb_Height, "Height :"},
                 {lb_InternalLeading0, lb_InternalLeading, "InternalLeading :"},
                 {lb_ExternalLeading0, lb_ExternalLeading, "ExternalLeading :"},
                 {lb_AveCharWidth0, lb_AveCharWidth, "AveCharWidth :"},
                 {lb_MaxCharWidth0, lb_MaxCharWidth, "MaxCharWidth :"}},
                132);
  gb_MaxFontInfo = new QGroupBox(QStringLiteral("글꼴 크기 상세 정보 - 최대"), page);
  gb_MaxFontInfo->setGeometry(8, 292, 201, 156);
  BuildInfoRows(gb_MaxFontInfo,
                {{lb_Size00, lb_Size2, "Size :"},
                 {lb_Ascent00, lb_Ascent2, "Ascent :"},
                 {lb_Descent00, lb_Descent2, "Descent :"},
                 {lb_Height00, lb_Height2, "Height :"},
                 {lb_InternalLeading00, lb_InternalLeading2, "InternalLeading :"},
                 {lb_ExternalLeading00, lb_ExternalLeading2, "ExternalLeading :"},
                 {lb_AveCharWidth00, lb_AveCharWidth2, "AveCharWidth :"},
                 {lb_MaxCharWidth00, lb_MaxCharWidth2, "MaxCharWidth :"}},
                132);
  for (QLabel* label : {lb_Size0, lb_Height0, lb_Size00, lb_Height00}) Underline(label);

  BuildFontSizeGroup();

  gb_FontStyle = new QGroupBox(QStringLiteral("글꼴 스타일"), page);
  gb_FontStyle->setGeometry(216, 184, 105, 49);
  cbx_Bold = NewCheckBox(gb_FontStyle, QStringLiteral("가"), {16, 16, 41, 17});
  cbx_Bold->setFont(UiFont("굴림", 12, /*bold=*/true));
  cbx_Bold->setToolTip(QStringLiteral("굵게"));
  cbx_Italic = NewCheckBox(gb_FontStyle, QStringLiteral("가"), {56, 16, 41, 17});
  cbx_Italic->setFont(UiFont("굴림", 12, /*bold=*/false, /*italic=*/true));
  cbx_Italic->setToolTip(QStringLiteral("기울임꼴"));

  cbx_ASCII_00_1F = NewCheckBox(page, QStringLiteral("ASCII 00 ~ 1F"), {328, 192, 110, 17});

  ed_FontTest = new QLineEdit(QStringLiteral("한글ABCD"), page);
  ed_FontTest->setGeometry(216, 240, 345, 20);
  fontPageAnchors_->Add(ed_FontTest, Anchors::Left | Anchors::Top | Anchors::Right);
  lb_MinFontTest = NewLabel(page, QString(), 216, 272);
  lb_MaxFontTest = NewLabel(page, QString(), 216, 288);

  btn_SelectFont = NewButton(page, QStringLiteral("글꼴 선택하기"), {440, 16, 121, 41});
  cbx_FixedPitchOnly = NewCheckBox(page, QStringLiteral("고정폭 글꼴만 보기"), {440, 64, 135, 17});
  cbx_Alphabet = NewCheckBox(page, QStringLiteral("영문 글꼴 생성하기"), {440, 88, 135, 17}, true);
  cbx_Hangul = NewCheckBox(page, QStringLiteral("한글 글꼴 생성하기"), {440, 112, 135, 17});
  btn_SelectSavePath = NewButton(page, QStringLiteral("BDF  저장 경로"), {440, 136, 121, 41});
  btn_GenerateBDF = NewButton(page, QStringLiteral("BDF 생성(Go!)"), {440, 184, 121, 49});
  btn_GenerateBDF->setFont(UiFont("굴림", 12, /*bold=*/true));
}

void TMainForm::BuildFontSizeGroup() {
  gb_FontSize = new QGroupBox(QStringLiteral("글꼴 크기"), TabSheet1);
  gb_FontSize->setGeometry(216, 8, 217, 169);
  rb_Size = NewRadioButton(gb_FontSize, QStringLiteral("크기(Size) :"), {16, 24, 97, 21}, true);
  rb_Height = NewRadioButton(gb_FontSize, QStringLiteral("높이(Height) :"), {16, 72, 105, 21}, false);

  const auto rangeLabel = [this](const char* text, int y) {
    auto* label = new QLabel(QString::fromUtf8(text), gb_FontSize);
    label->setGeometry(120, y, 25, 21);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
  };
  lb_SizeMin0 = rangeLabel("최소", 24);
  lb_SizeMax0 = rangeLabel("최대", 48);
  lb_HeightMin0 = rangeLabel("최소", 72);
  lb_HeightMax0 = rangeLabel("최대", 96);

  se_SizeMin = NewSpinEdit(gb_FontSize, {152, 24, 49, 21}, 8, 72, 9, false, 2, true);
  se_SizeMax = NewSpinEdit(gb_FontSize, {152, 48, 49, 21}, 9, 72, 9, false, 2, true);
  se_HeightMin = NewSpinEdit(gb_FontSize, {152, 72, 49, 21}, 11, 96, 12, true, 0, false);
  se_HeightMax = NewSpinEdit(gb_FontSize, {152, 96, 49, 21}, 12, 96, 12, false, 0, false);
  for (SpinEdit* spin : {se_SizeMin, se_SizeMax, se_HeightMin, se_HeightMax}) {
    spin->setFont(UiFont("굴림", 12));
  }

  lb_HanEncoding = new QLabel(QStringLiteral("한글 인코딩 :"), gb_FontSize);
  lb_HanEncoding->setGeometry(8, 128, 72, 21);
  lb_HanEncoding->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  cb_Encoding = new QComboBox(gb_FontSize);
  cb_Encoding->setGeometry(80, 128, 129, 21);
  cb_Encoding->addItems({QStringLiteral("ksc5601.1987-0"), QStringLiteral("ksc5601.1987-1")});
  cb_Encoding->setCurrentIndex(0);
}

void TMainForm::BuildInspectorPage() {
  QWidget* page = TabSheet3;
  inspectorAnchors_ = new Anchors(page, kPageDesignSize);

  lb_CharTest = NewLabel(page, QStringLiteral("여기에 글자를 입력해 보세요 :"), 8, 8);
  ed_CharTest = new QLineEdit(page);
  ed_CharTest->setGeometry(8, 24, 556, 20);
  inspectorAnchors_->Add(ed_CharTest, Anchors::Left | Anchors::Top | Anchors::Right);

  gb_BBXInfo = new QGroupBox(QStringLiteral("BBX Info"), page);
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
      {&lb_BBXoff0_x0_max0, "bbx_off0x_max :", {133, 152}, &lb_BBXoff0_x0_max, "lb_BBXoff0_x0_max",
       {236, 152}},
  };
  for (const Row& row : rows) {
    if (row.caption) {
      *row.caption = NewLabel(gb_BBXInfo, QString::fromUtf8(row.captionText), row.captionAt.x(),
                              row.captionAt.y());
    }
    *row.value = NewLabel(gb_BBXInfo, QString::fromUtf8(row.startText), row.valueAt.x(),
                          row.valueAt.y());
  }

  gb_SelectMaxMin = new QGroupBox(QStringLiteral("글꼴 크기 선택"), page);
  gb_SelectMaxMin->setGeometry(280, 56, 281, 81);
  rb_FontMin = NewRadioButton(gb_SelectMaxMin, QStringLiteral("최소"), {16, 24, 209, 17}, true);
  rb_FontMax = NewRadioButton(gb_SelectMaxMin, QStringLiteral("최대"), {16, 48, 209, 17}, false);

  Memo1 = new QPlainTextEdit(page);
  Memo1->setGeometry(280, 144, 283, 326);
  Memo1->setFont(UiFont("굴림체", 13));
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  inspectorAnchors_->Add(Memo1, Anchors::Left | Anchors::Top | Anchors::Right | Anchors::Bottom);

  Image1 = new CanvasView(Raster, page);
  Image1->setGeometry(9, 272, 264, 198);
  inspectorAnchors_->Add(Image1, Anchors::Left | Anchors::Top | Anchors::Bottom);
}

void TMainForm::BuildAboutPage() {
  QWidget* page = TabSheet4;
  aboutAnchors_ = new Anchors(page, kPageDesignSize);

  Panel1 = new QFrame(page);
  Panel1->setGeometry(8, 8, 553, 153);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  aboutAnchors_->Add(Panel1, Anchors::Left | Anchors::Top | Anchors::Right);

  // Measuring surface only: it paints nothing.
  PaintBox1 = new QWidget(Panel1);
  PaintBox1->setGeometry(504, 8, 41, 57);

  // Both animate; the second is hidden, and a hidden picture does not step.
  RxGIFAnimator2 = NewAboutPicture(QStringLiteral("second.gif"), Panel1);
  RxGIFAnimator2->setGeometry(24, 40, 70, 70);
  RxGIFAnimator2->setCursor(Qt::PointingHandCursor);
  RxGIFAnimator2->setEnabled(false);
  RxGIFAnimator2->hide();
  RxGIFAnimator1 = NewAboutPicture(QStringLiteral("first.gif"), Panel1);
  RxGIFAnimator1->setGeometry(24, 40, 70, 70);
  RxGIFAnimator1->setCursor(Qt::PointingHandCursor);
  RxGIFAnimator1->SetFrameIndex(2);
  RxGIFAnimator1->raise();

  // Taller and wider than the 361 x 97 of the original layout: the installed Korean face
  // sets lines further apart than the face it was laid out for, and all seven lines
  // must show.
  Memo2 = NewMemo(Panel1, {112, 24, 380, 121}, DescriptionLines());
  Memo2->setFrameStyle(QFrame::NoFrame);
  Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo2->document()->setDocumentMargin(0);
  Memo2->setReadOnly(true);
  Memo2->viewport()->setAutoFillBackground(false);
  Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  Memo3 = NewMemo(page, {8, 168, 553, 305}, UsageLines());
  Memo3->setFont(UiFont("굴림체", 16));
  Memo3->setReadOnly(true);
  Memo3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  aboutAnchors_->Add(Memo3, Anchors::Left | Anchors::Top | Anchors::Right | Anchors::Bottom);
}

void TMainForm::ConnectHandlers() {
  connect(btn_SelectFont, &QPushButton::clicked, this, [this] { btn_SelectFontClick(); });
  connect(cbx_FixedPitchOnly, &QCheckBox::toggled, this, [this] { cbx_FixedPitchOnlyClick(); });
  connect(cbx_Bold, &QCheckBox::toggled, this, [this] { cbx_BoldClick(); });
  connect(cbx_Italic, &QCheckBox::toggled, this, [this] { cbx_ItalicClick(); });
  connect(ed_FontTest, &QLineEdit::textChanged, this, [this] { ed_FontTestChange(); });
  connect(btn_SelectSavePath, &QPushButton::clicked, this, [this] { btn_SelectSavePathClick(); });
  connect(cbx_Hangul, &QCheckBox::toggled, this, [this] { cbx_HangulClick(); });
  // A radio button's click handler runs when it becomes the checked one.
  connect(rb_Size, &QRadioButton::toggled, this, [this](bool on) { if (on) rb_SizeClick(); });
  connect(rb_Height, &QRadioButton::toggled, this, [this](bool on) { if (on) rb_HeightClick(); });

  se_SizeMin->OnChange = [this] { se_SizeMinChange(); };
  se_SizeMax->OnChange = [this] { se_SizeMaxChange(); };
  se_HeightMin->OnChange = [this] { se_HeightMinChange(); };
  se_HeightMax->OnChange = [this] { se_HeightMaxChange(); };
  se_SizeMin->OnKeyDown = [this](int& key, Qt::KeyboardModifiers s) { se_SizeMinKeyDown(key, s); };
  se_SizeMax->OnKeyDown = [this](int& key, Qt::KeyboardModifiers s) { se_SizeMaxKeyDown(key, s); };
  se_HeightMin->OnKeyDown = [this](int& key, Qt::KeyboardModifiers s) { se_HeightMinKeyDown(key, s); };
  se_HeightMax->OnKeyDown = [this](int& key, Qt::KeyboardModifiers s) { se_HeightMaxKeyDown(key, s); };

  connect(cbx_ASCII_00_1F, &QCheckBox::toggled, this, [this] { cbx_ASCII_00_1FClick(); });
  connect(btn_GenerateBDF, &QPushButton::clicked, this, [this] { btn_GenerateBDFClick(); });
  connect(ed_CharTest, &QLineEdit::textChanged, this, [this] { ed_CharTestChange(); });
  connect(rb_FontMin, &QRadioButton::toggled, this, [this](bool on) { if (on) rb_FontMinClick(); });
  connect(rb_FontMax, &QRadioButton::toggled, this, [this](bool on) { if (on) rb_FontMaxClick(); });
  RxGIFAnimator2->OnFrameChanged = [this] { RxGIFAnimator2FrameChanged(); };

  // Page shows, the character keys of ed_CharTest and the clicks on labels and pictures.
  for (QObject* watched : {static_cast<QObject*>(TabSheet3), static_cast<QObject*>(ed_CharTest),
                           static_cast<QObject*>(Label1), static_cast<QObject*>(RxGIFAnimator1),
                           static_cast<QObject*>(RxGIFAnimator2)}) {
    watched->installEventFilter(this);
  }
}

bool TMainForm::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::WindowActivate) FormActivate();
  return handled;
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  pn_AppInfo->setGeometry(0, 0, width(), kTitleStripHeight);
  PageControl1->setGeometry(0, kTitleStripHeight, width(), qMax(0, height() - kTitleStripHeight));
  FormResize();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TabSheet3 && event->type() == QEvent::Show && !event->spontaneous()) {
    TabSheet3Show();
  } else if (watched == ed_CharTest && event->type() == QEvent::KeyPress) {
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    std::string bytes;
    if (keyEvent->key() == Qt::Key_Backspace) {
      bytes = "\b";
    } else if (keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter) {
      bytes = "\r";
    } else if (keyEvent->key() != Qt::Key_Delete) {
      const QString text = keyEvent->text();
      if (text.size() == 1 && text[0].unicode() <= 0xFF) {
        bytes = std::string(1, static_cast<char>(text[0].unicode()));  // a Latin-1 key
      } else {
        bytes = tarvik::Utf8ToCp949(text.toStdString());
      }
    }
    // A two-byte character arrives as its two bytes, lead first.
    for (char byte : bytes) {
      uint8_t key = static_cast<uint8_t>(byte);
      ed_CharTestKeyPress(key);
    }
  } else if (event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* widget = static_cast<QWidget*>(watched);
    const bool click = mouse->button() == Qt::LeftButton && widget->isEnabled() &&
                       widget->rect().contains(mouse->position().toPoint());
    if (click && watched == Label1) Label1Click();
    if (click && watched == RxGIFAnimator1) RxGIFAnimator1Click();
    if (click && watched == RxGIFAnimator2) RxGIFAnimator2Click();
  }
  return QWidget::eventFilter(watched, event);
}

// ---- Start-up and window events ----

void TMainForm::FormCreate() {
  Raster.ClearCanvas();                   // 1: makes the canvas at Image1's size
  Raster.CanvasFont.Color = 0;            // 2
  // 3: the canvas is 8 bits per pixel with its palette by construction.
  SavePath = ProgramDirectory();          // 4
  btn_SelectSavePath->setToolTip(QString::fromStdString(SavePath));        // 5
  dfsBrowseDirectoryDlg1.Selection = QString::fromStdString(SavePath);     // 6
  ed_FontName->setText(QString::fromStdString(DialogFont.Name));          // 7
  RomanizeFaceName();                     // 8
  Raster.CanvasFont = DialogFont;         // 9
  ResolutionX = 72;                       // 10
  ResolutionY = 72;
  Raster.ResetExtents();                  // 11
  SetCaption(lb_MinFontTest, ed_FontTest->text());  // 12
  SetCaption(lb_MaxFontTest, ed_FontTest->text());
  MinTestFontChanged();
  MaxTestFontChanged();
  Raster.SelectEdgeFinders(/*italic=*/true);  // 13: the scanning pair
  Writer.BatchLines.clear();              // 14
  ProgressOpen = false;                   // 15
  se_SizeMin->SetValue(9);                // 16
  se_SizeMax->SetValue(19);
  se_HeightMin->SetValue(tarvik::PixelHeight(DialogFont));  // 17
  tarvik::SetPointSize(DialogFont, se_SizeMax->Value(), ScreenDpi);  // 18
  se_HeightMax->SetValue(tarvik::PixelHeight(DialogFont));
  tarvik::SetPointSize(DialogFont, 9, ScreenDpi);
  SizeChangeArmed = true;                 // 19
  HeightChangeArmed = true;
  LatinGlyphCount = 96;                   // 20
  PageControl1->setCurrentIndex(0);       // 21
  for (QLabel* label : {lb_Cell_x2_max0, lb_Cell_x2_max, lb_BBXoff0_x0_max0, lb_BBXoff0_x0_max}) {
    label->hide();                        // 22
  }
}

void TMainForm::FormActivate() { RefreshMetrics(); }

void TMainForm::FormResize() {
  Raster.ClearCanvas();
  Raster.CanvasFont.Color = 0;
  // The canvas stays 8 bits per pixel: nothing to set.
}

void TMainForm::RomanizeFaceName() {
  static const std::pair<const char*, const char*> kLatinNames[] = {
      {"굴림", "gulim"},   {"굴림체", "gulimche"},   {"돋움", "dotum"},   {"돋움체", "dotumche"},
      {"바탕", "batang"}, {"바탕체", "batangche"}, {"궁서", "gungseo"}, {"궁서체", "gungseoche"},
  };
  const QByteArray name = ed_FontName->text().toUtf8();
  for (const auto& [korean, latin] : kLatinNames) {
    if (name == korean) {
      ed_FontName->setText(QString::fromLatin1(latin));
      return;
    }
  }
}

// ---- Metrics probe ----

void TMainForm::RefreshMetrics() {
  ProbeMinMetrics();
  ProbeMaxMetrics();
  ShowMinMetrics();
  ShowMaxMetrics();
}

void TMainForm::ProbeMinMetrics() {
  const int size = se_SizeMin->Value();
  tarvik::SetPointSize(Raster.CanvasFont, size, ScreenDpi);
  tarvik::SetPointSize(MinTestFont, size, ScreenDpi);
  MinTestFontChanged();
  Probe.MeasureMin(MinTestFont);
}

void TMainForm::ProbeMaxMetrics() {
  tarvik::SetPointSize(MaxTestFont, se_SizeMax->Value(), ScreenDpi);
  MaxTestFontChanged();
  Probe.MeasureMax(MaxTestFont);
}

namespace {
// The seven value labels of one information panel, in the order of FontMetrics.
void ShowMetricLabels(std::initializer_list<QLabel*> labels, const tarvik::FontMetrics& m) {
  const int32_t values[] = {m.Ascent,          m.Descent,      m.Height,      m.InternalLeading,
                            m.ExternalLeading, m.AveCharWidth, m.MaxCharWidth};
  const int32_t* value = values;
  for (QLabel* label : labels) SetCaption(label, Decimal(*value++));
}
}  // namespace

void TMainForm::ShowMinMetrics() {
  SetCaption(lb_FontName, QString::fromStdString(Probe.FaceName));
  SetCaption(lb_Size, Decimal(se_SizeMin->Value()));
  ShowMetricLabels({lb_Ascent, lb_Descent, lb_Height, lb_InternalLeading, lb_ExternalLeading, lb_AveCharWidth,
                    lb_MaxCharWidth},
                   Probe.MinMetrics);
  SetCaption(lb_Pitch, FixedPitch ? QStringLiteral("고정폭") : QStringLiteral("가변폭"));
}

void TMainForm::ShowMaxMetrics() {
  SetCaption(lb_Size2, Decimal(se_SizeMax->Value()));
  ShowMetricLabels({lb_Ascent2, lb_Descent2, lb_Height2, lb_InternalLeading2, lb_ExternalLeading2,
                    lb_AveCharWidth2, lb_MaxCharWidth2},
                   Probe.MaxMetrics);
}

void TMainForm::MinTestFontChanged() {
  lb_MinFontTest->setFont(ToQFont(MinTestFont));
  QPalette palette = lb_MinFontTest->palette();
  palette.setColor(QPalette::WindowText, ToQColor(MinTestFont.Color));
  lb_MinFontTest->setPalette(palette);
  lb_MinFontTest->adjustSize();
}

void TMainForm::MaxTestFontChanged() {
  lb_MaxFontTest->setFont(ToQFont(MaxTestFont));
  QPalette palette = lb_MaxFontTest->palette();
  palette.setColor(QPalette::WindowText, ToQColor(MaxTestFont.Color));
  lb_MaxFontTest->setPalette(palette);
  lb_MaxFontTest->adjustSize();
}

// ---- RasterHost ----

int TMainForm::ImageWidth() const { return Image1->width(); }
int TMainForm::ImageHeight() const { return Image1->height(); }
void TMainForm::ClearGlyphMemo() { Memo1->clear(); }

void TMainForm::ShowCellSize(int32_t cellColumns, int32_t cellHeight) {
  SetCaption(lb_CellWidth, Decimal(cellColumns));
  SetCaption(lb_CellHeight, Decimal(cellHeight));
}

void TMainForm::ShowMaxCellRight(int32_t fromOrigin) { SetCaption(lb_Cell_x2_max, Decimal(fromOrigin)); }
void TMainForm::ShowMinBbxXOff(int32_t value) { SetCaption(lb_BBXoff0_x0_max, Decimal(value)); }
bool TMainForm::ScanAtMinimumSize() const { return rb_FontMin->isChecked(); }
void TMainForm::CanvasChanged() { Image1->update(); }
