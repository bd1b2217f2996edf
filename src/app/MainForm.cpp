#include "app/MainForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

#include "app/AboutPage.h"
#include "app/AboutText.h"
#include "app/Anchors.h"
#include "app/BitmapViews.h"
#include "app/CanvasView.h"
#include "app/Clicks.h"
#include "app/FontSetupPage.h"
#include "app/FormHelpers.h"
#include "app/GifAnimator.h"
#include "app/InspectorPage.h"
#include "app/SpinEdit.h"
#include "app/UiFonts.h"
#include "app/WindowRun.h"
#include "bdf/CharacterSets.h"
#include "core/FamilyName.h"
#include "core/Version.h"
#include "platform/CodePage.h"
#include "platform/Process.h"

namespace {

constexpr int kWindowWidth = 601;   // 587 laid out, and room for the Unicode kind box
constexpr int kWindowHeight = 645;  // the page's design and the terminal group's last two rows
constexpr int kTitleStripHeight = 41;
// The smallest window: below the layout's size the page scrolls.
constexpr int kSmallestWidth = 320;
constexpr int kSmallestHeight = 240;
// The client size the title strip's label was laid out for; it keeps its distance to the
// right edge of this.
constexpr QSize kTitleStripDesignSize(579, kTitleStripHeight);
// pn_AppInfo's colour word, blue-green-red.
constexpr uint32_t kTitleStripColour = 5986878;

// The output directory a first run writes into: Tarvik in the user's home folder, made by
// the first run that writes there (never the program's own folder, which an installed
// program cannot write).
std::string HomeOutputDirectory() {
  QString home = QDir::homePath();
  while (home.size() > 1 && home.endsWith(u'/')) home.chop(1);
  return (home == QStringLiteral("/") ? QString() : home).toStdString() + "/Tarvik";
}

// The font files the window opens: TrueType, OpenType and their collections.
bool IsFontFileName(const QString& path) {
  const QString lower = path.toLower();
  for (const char* ending : {".ttf", ".otf", ".ttc", ".otc"})
    if (lower.endsWith(QLatin1String(ending))) return true;
  return false;
}

}  // namespace

using formhelpers::Decimal;
using formhelpers::NewLabel;
using formhelpers::SetCaption;

DialogService& TMainForm::DefaultDialogs() {
  static QtDialogService service;
  return service;
}

TMainForm::TMainForm(DialogService& dialogs)
    : Raster(Probe, Extents, {}, this), dialogs_(dialogs), run_(std::make_unique<WindowRun>(*this, dialogs)) {
  setObjectName("MainForm");
  setWindowTitle(QStringLiteral("Tarvik " TARVIK_VERSION "판"));
  resize(kWindowWidth, kWindowHeight);
  // The controls stand at fixed places. A window smaller than their layout (a small screen,
  // a large scale factor) scrolls them: the page is never squeezed, cut or laid over itself.
  setMinimumSize(kSmallestWidth, kSmallestHeight);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName("sa_Window");
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(false);
  content_ = new QWidget;
  content_->setObjectName("Content");
  content_->resize(kWindowWidth, kWindowHeight);
  scroll_->setWidget(content_);
  setFont(UiFont("굴림", 12));
  setAcceptDrops(true);
  ScreenDpi = qRound(screen()->logicalDotsPerInchY());

  DialogFont.Name = "굴림";
  DialogFont.Height = -12;
  DialogFont.CharSet = tarvik::kHangeulCharset;
  // The previews start with the window's own font.
  MinTestFont = DialogFont;
  MaxTestFont = DialogFont;
  dfsBrowseDirectoryDlg1.Caption = QStringLiteral("BDF 파일의 저장 경로 선택");

  BuildTitleStrip();
  BuildPages();
  ConnectHandlers();
  FormCreate();
  FitToScreen();
}

TMainForm::~TMainForm() = default;

void TMainForm::UseBatchInterpreter(const std::string& path) { run_->UseBatchInterpreter(path); }

// The run the controls ask for, as they stand when the run starts (they stay still while it
// runs).
tarvik::RunRequest TMainForm::RequestFromControls() const {
  const FontSetupPage& page = *TabSheet1;
  tarvik::RunRequest r;
  r.Face = Raster.CanvasFont;
  r.Font.Family = page.ed_FontName->text().toStdString();
  r.Font.Bold = page.cbx_Bold->isChecked();
  r.Font.Italic = page.cbx_Italic->isChecked();
  r.Font.Encoding =
      page.cb_Encoding->currentIndex() == 0 ? tarvik::HangulEncoding::GL : tarvik::HangulEncoding::GR;
  r.Font.ControlCodes = page.cbx_ASCII_00_1F->isChecked();
  r.Font.FixedPitch = FixedPitch;
  r.Font.Directory = SavePath;
  r.Font.PixelSizes = page.MakesPixelSizes();
  r.SizeMin = page.RunSizeMin();
  r.SizeMax = page.RunSizeMax();
  r.Dpi = ScreenDpi;
  r.Latin = page.cbx_Alphabet->isChecked();
  r.Hangul = page.cbx_Hangul->isChecked();
  r.Unicode = page.cbx_Unicode->isChecked();
  // The terminal font's choices, offered while the Unicode font is asked for.
  if (r.Unicode && !LatinFaceName.empty()) {
    r.LatinFace = r.Face;
    r.LatinFace->Name = LatinFaceName;
    r.LatinFace->CharSet = tarvik::kAnsiCharset;
  }
  if (r.Unicode) {
    for (const QString& family : page.FallbackFaces()) {
      tarvik::LogicalFont fallback = r.Face;
      fallback.Name = family.toStdString();
      fallback.CharSet =
          tarvik::IsKoreanFaceName(fallback.Name) ? tarvik::kHangeulCharset : tarvik::kDefaultCharset;
      r.FallbackFaces.push_back(fallback);
    }
    const QString set = page.CharacterSetName();
    if (set == QLatin1String("file"))
      r.Font.Characters = FileCharacters;
    else if (!set.isEmpty() && set != QLatin1String("choose"))
      r.Font.Characters = tarvik::CharacterSetCharacters(set.toStdString());
  }
  r.Font.Ambiguous = page.Ambiguous();
  r.Font.LineGlyphs = page.LineGlyphs();
  r.Canvas = Raster.Settings();
  r.Canvas.Width = Raster.CanvasWidth();
  r.Canvas.Height = Raster.CanvasHeight();
  // One size after another, as the size box shows them, each drawn on every core.
  r.Threads = tarvik::AvailableCores();
  r.SizesAtOnce = false;
  return r;
}

// The window cannot go away under a run that is drawing into it; the user may stop the
// run, and the window closes once it has ended.
void TMainForm::closeEvent(QCloseEvent* event) {
  if (run_->RefusesClose()) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void TMainForm::BuildTitleStrip() {
  pn_AppInfo = new QFrame(content_);
  pn_AppInfo->setGeometry(0, 0, kWindowWidth, kTitleStripHeight);
  pn_AppInfo->setFrameStyle(QFrame::Panel | QFrame::Raised);
  pn_AppInfo->setAutoFillBackground(true);
  QPalette palette = pn_AppInfo->palette();
  palette.setColor(QPalette::Window, ToQColor(kTitleStripColour));
  palette.setColor(QPalette::WindowText, Qt::white);
  pn_AppInfo->setPalette(palette);
  titleAnchors_ = new Anchors(pn_AppInfo, kTitleStripDesignSize);

  lb_AppName = NewLabel(
      pn_AppInfo, QStringLiteral("◀ Tarvik " TARVIK_VERSION "판 (updated : 2002-04-10  12:23 pm)"), 16, 16);
  Label1 = NewLabel(pn_AppInfo, QStringLiteral("● ") + kHomePage, 0, 16);
  Label1->move(432 + 136 - Label1->width(), 16);  // its right edge stays where the layout has it
  titleAnchors_->Add(Label1, Anchors::Top | Anchors::Right);
  formhelpers::NameObjects({{pn_AppInfo, "pn_AppInfo"}, {lb_AppName, "lb_AppName"}, {Label1, "Label1"}});
}

void TMainForm::BuildPages() {
  PageControl1 = new QTabWidget(content_);
  PageControl1->setGeometry(0, kTitleStripHeight, kWindowWidth, kWindowHeight - kTitleStripHeight);
  PageControl1->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { width: 100px; height: 30px; }"));
  PageControl1->tabBar()->setCursor(Qt::PointingHandCursor);
  // Made inside the window, so that their labels are measured in the window's font.
  TabSheet1 = new FontSetupPage(PageControl1);
  TabSheet3 = new InspectorPage(Raster, PageControl1);
  TabSheet4 = new AboutPage(PageControl1);
  PageControl1->addTab(TabSheet1, QStringLiteral("글꼴 선택하기"));
  PageControl1->addTab(TabSheet3, QStringLiteral("글자 상세정보"));
  PageControl1->addTab(TabSheet4, QStringLiteral("Tarvik은..."));
  formhelpers::NameObjects({{PageControl1, "PageControl1"},
                            {TabSheet1, "TabSheet1"},
                            {TabSheet3, "TabSheet3"},
                            {TabSheet4, "TabSheet4"}});
}

void TMainForm::ConnectHandlers() {
  FontSetupPage& font = *TabSheet1;
  connect(font.btn_SelectFont, &QPushButton::clicked, this, [this] { btn_SelectFontClick(); });
  connect(font.cbx_FixedPitchOnly, &QCheckBox::toggled, this, [this] { cbx_FixedPitchOnlyClick(); });
  connect(font.cbx_Bold, &QCheckBox::toggled, this, [this] { cbx_BoldClick(); });
  connect(font.cbx_Italic, &QCheckBox::toggled, this, [this] { cbx_ItalicClick(); });
  connect(font.cb_Hinting, &QComboBox::currentIndexChanged, this, [this] { cb_HintingChange(); });
  connect(font.ed_FontTest, &QLineEdit::textChanged, this, [this] { ed_FontTestChange(); });
  connect(font.btn_SelectSavePath, &QPushButton::clicked, this, [this] { btn_SelectSavePathClick(); });
  connect(font.cbx_Hangul, &QCheckBox::toggled, this, [this] { cbx_HangulClick(); });
  connect(font.cbx_Unicode, &QCheckBox::toggled, this, [this] { cbx_UnicodeClick(); });
  connect(font.btn_SelectLatinFace, &QPushButton::clicked, this, [this] { btn_SelectLatinFaceClick(); });
  connect(font.btn_ClearLatinFace, &QPushButton::clicked, this, [this] { btn_ClearLatinFaceClick(); });
  connect(font.cb_Characters, &QComboBox::activated, this, [this] { cb_CharactersChange(); });
  connect(font.btn_AddFallbackFace, &QPushButton::clicked, this, [this] { btn_AddFallbackFaceClick(); });
  connect(font.btn_RemoveFallbackFace, &QPushButton::clicked, this,
          [this] { btn_RemoveFallbackFaceClick(); });
  // A radio button's click handler runs when it becomes the checked one.
  connect(font.rb_Size, &QRadioButton::toggled, this, [this](bool on) {
    if (on) rb_SizeClick();
  });
  connect(font.rb_Height, &QRadioButton::toggled, this, [this](bool on) {
    if (on) rb_HeightClick();
  });

  font.se_SizeMin->OnChange = [this] { se_SizeMinChange(); };
  font.se_SizeMax->OnChange = [this] { se_SizeMaxChange(); };
  font.se_HeightMin->OnChange = [this] { se_HeightMinChange(); };
  font.se_HeightMax->OnChange = [this] { se_HeightMaxChange(); };
  font.se_SizeMin->OnKeyDown = [this](int& key, Qt::KeyboardModifiers s) { se_SizeMinKeyDown(key, s); };
  font.se_SizeMax->OnKeyDown = [this](int& key, Qt::KeyboardModifiers s) { se_SizeMaxKeyDown(key, s); };
  font.se_HeightMin->OnKeyDown = [this](int& key, Qt::KeyboardModifiers s) { se_HeightMinKeyDown(key, s); };
  font.se_HeightMax->OnKeyDown = [this](int& key, Qt::KeyboardModifiers s) { se_HeightMaxKeyDown(key, s); };

  connect(font.cbx_ASCII_00_1F, &QCheckBox::toggled, this, [this] { cbx_ASCII_00_1FClick(); });
  connect(font.cbx_PixelSizes, &QCheckBox::toggled, this, [this] { PreviewChanged(); });
  connect(font.btn_GenerateBDF, &QPushButton::clicked, this, [this] { run_->Generate(); });
  connect(font.btn_OpenFontFile, &QPushButton::clicked, this, [this] { btn_OpenFontFileClick(); });
  connect(font.cb_Zoom, &QComboBox::currentIndexChanged, this, [this] { cb_ZoomChange(); });
  font.pv_Bitmap->OnNeedRows = [this] { MakePreviewRows(); };

  InspectorPage& inspector = *TabSheet3;
  inspector.OnShow = [this] { TabSheet3Show(); };
  inspector.OnCharTestKeyPress = [this](uint8_t& key) { ed_CharTestKeyPress(key); };
  connect(inspector.ed_CharTest, &QLineEdit::textChanged, this, [this] { ed_CharTestChange(); });
  connect(inspector.ed_CharTest, &QLineEdit::cursorPositionChanged, this, [this] { ed_CharTestChange(); });
  connect(inspector.cb_GlyphZoom, &QComboBox::currentIndexChanged, this, [this] { cb_GlyphZoomChange(); });
  connect(inspector.rb_FontMin, &QRadioButton::toggled, this, [this](bool on) {
    if (on) rb_FontMinClick();
  });
  connect(inspector.rb_FontMax, &QRadioButton::toggled, this, [this](bool on) {
    if (on) rb_FontMaxClick();
  });

  OnClick(Label1, [this] { Label1Click(); });
  OnClick(TabSheet4->RxGIFAnimator1, [this] { RxGIFAnimator1Click(); });
  OnClick(TabSheet4->RxGIFAnimator2, [this] { RxGIFAnimator2Click(); });
  TabSheet4->RxGIFAnimator2->OnFrameChanged = [this] { RxGIFAnimator2FrameChanged(); };
  // Return presses the focused button, as Space does.
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(true);
}

bool TMainForm::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::WindowActivate) FormActivate();
  return handled;
}

// A screen smaller than the layout (1024 x 600, or a scale factor of 2): the window takes
// what the screen has, with room for the window manager's frame and title bar, and its page
// scrolls. Done before the window is first shown, so that it is mapped at that size.
void TMainForm::FitToScreen() {
  const QScreen* shown = screen();
  if (!shown) return;
  const QRect room = shown->availableGeometry();
  const QSize margin(8, 32);
  QSize fits(qMin(width(), room.width() - margin.width()), qMin(height(), room.height() - margin.height()));
  // A page that scrolls down takes the width of its scroll bar too, where the screen has it,
  // so that it never scrolls across as well.
  if (fits.height() < height())
    fits.setWidth(qMin(width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_),
                       room.width() - margin.width()));
  if (fits != size()) resize(fits.expandedTo(minimumSize()));
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The content takes the window's size, never less than its layout; the scroll bars make
  // up the difference.
  scroll_->setGeometry(rect());
  const QSize room = scroll_->maximumViewportSize();
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
  bool across = room.width() < kWindowWidth, down = room.height() < kWindowHeight;
  if (down && !across) across = room.width() - bar < kWindowWidth;
  if (across && !down) down = room.height() - bar < kWindowHeight;
  const QSize size(qMax(kWindowWidth, room.width() - (down ? bar : 0)),
                   qMax(kWindowHeight, room.height() - (across ? bar : 0)));
  content_->resize(size);
  pn_AppInfo->setGeometry(0, 0, size.width(), kTitleStripHeight);
  PageControl1->setGeometry(0, kTitleStripHeight, size.width(), qMax(0, size.height() - kTitleStripHeight));
  FormResize();
}

// ---- Start-up and window events ----

void TMainForm::FormCreate() {
  MakeCanvas();
  StartInHomeFolder();
  NameOutputAfterDialogFont();
  Raster.CanvasFont = DialogFont;
  ResolutionX = 72;
  ResolutionY = 72;
  Raster.ResetExtents();
  TabSheet1->ShowPreviewText(TabSheet1->ed_FontTest->text());
  MinTestFontChanged();
  MaxTestFontChanged();
  // The scanning pair serves until a font is chosen or a font file is written.
  Raster.SelectEdgeFinders(/*italic=*/true);
  SetStartRange();
  // Only from here on do the size and height boxes run their handlers.
  SizeChangeArmed = true;
  HeightChangeArmed = true;
  LatinGlyphCount = 96;
  PageControl1->setCurrentIndex(0);
  TabSheet3->HideDiagnosticLabels();
}

// The first clearing makes the canvas at the picture's size, 8 bits per pixel with its
// palette; glyphs are drawn in black.
void TMainForm::MakeCanvas() {
  InspectorPage& inspector = *TabSheet3;
  Raster.SetCanvasSettings(
      {inspector.Image1->width(), inspector.Image1->height(), inspector.rb_FontMin->isChecked()});
  Raster.ClearCanvas();
  Raster.CanvasFont.Color = 0;
}

// The output directory starts as Tarvik in the home folder, and the folder browser opens
// there (or at the home folder while it does not exist yet).
void TMainForm::StartInHomeFolder() {
  SavePath = HomeOutputDirectory();
  ShowSavePath();
  dfsBrowseDirectoryDlg1.Selection =
      QDir(QString::fromStdString(SavePath)).exists() ? QString::fromStdString(SavePath) : QDir::homePath();
}

void TMainForm::ShowSavePath() { TabSheet1->ShowSavePath(QString::fromStdString(SavePath)); }

// The family name starts as the dialog font's name in Latin letters: "gulim".
void TMainForm::NameOutputAfterDialogFont() {
  TabSheet1->ed_FontName->setText(QString::fromStdString(DialogFont.Name));
  RomanizeFaceName();
}

// The range starts at 9 to 19 points and the heights those sizes have, with the handlers
// still held back: nothing is probed or linked. The dialog font ends at 9 points.
void TMainForm::SetStartRange() {
  FontSetupPage& font = *TabSheet1;
  font.se_SizeMin->SetValue(9);
  font.se_SizeMax->SetValue(19);
  font.se_HeightMin->SetValue(tarvik::PixelHeight(DialogFont));
  tarvik::SetPointSize(DialogFont, font.se_SizeMax->Value(), ScreenDpi);
  font.se_HeightMax->SetValue(tarvik::PixelHeight(DialogFont));
  tarvik::SetPointSize(DialogFont, 9, ScreenDpi);
}

void TMainForm::FormActivate() { RefreshMetrics(); }

void TMainForm::FormResize() {
  Raster.ClearCanvas();
  Raster.CanvasFont.Color = 0;
  // The canvas stays 8 bits per pixel: nothing to set. The inspected character is drawn
  // again, so that its record and picture stay.
  InspectedKey.clear();
  if (!TabSheet3->ed_CharTest->text().isEmpty() && !RunInProgress) ed_CharTestChange();
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (!RunInProgress && urls.size() == 1 && urls.front().isLocalFile() &&
      IsFontFileName(urls.front().toLocalFile()))
    event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (RunInProgress || urls.size() != 1 || !urls.front().isLocalFile()) return;
  event->acceptProposedAction();
  OpenFontFile(urls.front().toLocalFile());
}

void TMainForm::RomanizeFaceName() {
  QLineEdit* ed_FontName = TabSheet1->ed_FontName;
  if (const tarvik::KoreanFamily* korean = tarvik::FindKoreanFamily(ed_FontName->text().toStdString()))
    ed_FontName->setText(QString::fromLatin1(korean->LatinName));
}

// ---- Metrics probe ----

void TMainForm::RefreshMetrics() {
  ProbeMinMetrics();
  ProbeMaxMetrics();
  ShowMinMetrics();
  ShowMaxMetrics();
  PreviewChanged();
}

void TMainForm::ProbeMinMetrics() {
  const int size = TabSheet1->se_SizeMin->Value();
  tarvik::SetPointSize(Raster.CanvasFont, size, ScreenDpi);
  tarvik::SetPointSize(MinTestFont, size, ScreenDpi);
  MinTestFontChanged();
  try {
    Probe.MeasureMin(MinTestFont);
  } catch (const tarvik::FontError&) {
    // A face that cannot be opened keeps the previous metrics, as the panels show them.
  }
}

void TMainForm::ProbeMaxMetrics() {
  tarvik::SetPointSize(MaxTestFont, TabSheet1->se_SizeMax->Value(), ScreenDpi);
  MaxTestFontChanged();
  try {
    Probe.MeasureMax(MaxTestFont);
  } catch (const tarvik::FontError&) {
    // A face that cannot be opened keeps the previous metrics, as the panels show them.
  }
}

void TMainForm::ShowMinMetrics() {
  TabSheet1->ShowMinPanel(QString::fromStdString(Probe.FaceName), TabSheet1->se_SizeMin->Value(),
                          Probe.MinMetrics);
  TabSheet1->ShowPitch(FixedPitch);
}

void TMainForm::ShowMaxMetrics() {
  TabSheet1->ShowMaxPanel(TabSheet1->se_SizeMax->Value(), Probe.MaxMetrics);
}

void TMainForm::MinTestFontChanged() { TabSheet1->ShowMinPreviewFont(MinTestFont); }
void TMainForm::MaxTestFontChanged() { TabSheet1->ShowMaxPreviewFont(MaxTestFont); }

// ---- What the inspector's rasterizer and a run's report ----

void TMainForm::CanvasCleared() { TabSheet3->Memo1->clear(); }

void TMainForm::CellMeasured(int32_t cellColumns, int32_t cellHeight) {
  SetCaption(TabSheet3->lb_CellWidth, Decimal(cellColumns));
  SetCaption(TabSheet3->lb_CellHeight, Decimal(cellHeight));
}

// The hidden diagnostic labels: a new right cell edge found by a scan, counted from the
// origin, and a new most negative x offset.
void TMainForm::ExtentsGrew(const tarvik::RunningExtents& extents, const tarvik::ExtentsGrowth& growth) {
  if (growth.CellRightScanned) SetCaption(TabSheet3->lb_Cell_x2_max, Decimal(extents.WidthFromOrigin()));
  if (growth.MinBbxXOff) SetCaption(TabSheet3->lb_BBXoff0_x0_max, Decimal(extents.MinBbxXOff));
}
void TMainForm::CanvasChanged() { TabSheet3->Image1->update(); }
