#include "app/MainForm.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

#include "app/AboutPage.h"
#include "app/AboutText.h"
#include "app/Anchors.h"
#include "app/Clicks.h"
#include "app/FontSetupPage.h"
#include "app/FormHelpers.h"
#include "app/InspectorPage.h"
#include "app/UiFonts.h"
#include "app/WindowRun.h"
#include "core/Version.h"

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
// The title strip's colour word, blue-green-red.
constexpr uint32_t kTitleStripColour = 5986878;

// The font files the window opens: TrueType, OpenType and their collections.
bool IsFontFileName(const QString& path) {
  const QString lower = path.toLower();
  for (const char* ending : {".ttf", ".otf", ".ttc", ".otc"})
    if (lower.endsWith(QLatin1String(ending))) return true;
  return false;
}

}  // namespace

using formhelpers::NewLabel;

DialogService& TMainForm::DefaultDialogs() {
  static QtDialogService service;
  return service;
}

TMainForm::TMainForm(DialogService& dialogs) : Raster(Probe, Extents, {}, this), dialogs_(dialogs) {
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

  BuildTitleStrip();
  BuildPages();
  run_ = std::make_unique<WindowRun>(*this, *this, *fontPage_, *inspectorPage_, dialogs_);
  ConnectPages();
  FormCreate();
  FitToScreen();
}

TMainForm::~TMainForm() = default;

void TMainForm::UseBatchInterpreter(const std::string& path) { run_->UseBatchInterpreter(path); }

tarvik::RunRequest TMainForm::RequestFromControls() const { return fontPage_->Request(); }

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
  titleStrip_ = new QFrame(content_);
  titleStrip_->setGeometry(0, 0, kWindowWidth, kTitleStripHeight);
  titleStrip_->setFrameStyle(QFrame::Panel | QFrame::Raised);
  titleStrip_->setAutoFillBackground(true);
  QPalette palette = titleStrip_->palette();
  palette.setColor(QPalette::Window, ToQColor(kTitleStripColour));
  palette.setColor(QPalette::WindowText, Qt::white);
  titleStrip_->setPalette(palette);
  titleAnchors_ = new Anchors(titleStrip_, kTitleStripDesignSize);

  appName_ = NewLabel(
      titleStrip_, QStringLiteral("◀ Tarvik " TARVIK_VERSION "판 (updated : 2002-04-10  12:23 pm)"), 16, 16);
  homePage_ = NewLabel(titleStrip_, QStringLiteral("● ") + kHomePage, 0, 16);
  homePage_->move(432 + 136 - homePage_->width(), 16);  // its right edge stays where the layout has it
  titleAnchors_->Add(homePage_, Anchors::Top | Anchors::Right);
  formhelpers::NameObjects({{titleStrip_, "pn_AppInfo"}, {appName_, "lb_AppName"}, {homePage_, "Label1"}});
}

void TMainForm::BuildPages() {
  pages_ = new QTabWidget(content_);
  pages_->setGeometry(0, kTitleStripHeight, kWindowWidth, kWindowHeight - kTitleStripHeight);
  pages_->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { width: 100px; height: 30px; }"));
  pages_->tabBar()->setCursor(Qt::PointingHandCursor);
  // Made inside the window, so that their labels are measured in the window's font.
  fontPage_ = new FontSetupPage(Probe, Raster, dialogs_, qRound(screen()->logicalDotsPerInchY()), pages_);
  inspectorPage_ = new InspectorPage(Raster, *fontPage_, pages_);
  aboutPage_ = new AboutPage(pages_);
  pages_->addTab(fontPage_, QStringLiteral("글꼴 선택하기"));
  pages_->addTab(inspectorPage_, QStringLiteral("글자 상세정보"));
  pages_->addTab(aboutPage_, QStringLiteral("Tarvik은..."));
  formhelpers::NameObjects({{pages_, "PageControl1"},
                            {fontPage_, "TabSheet1"},
                            {inspectorPage_, "TabSheet3"},
                            {aboutPage_, "TabSheet4"}});
}

void TMainForm::ConnectPages() {
  // The inspected character follows what the font page draws with when it is in sight (at
  // once, or as its page is shown).
  connect(fontPage_, &FontSetupPage::DrawingChanged, this, [this] {
    if (pages_->currentWidget() == inspectorPage_) inspectorPage_->FontChanged();
  });
  fontPage_->FaceFault = [this](const tarvik::RunRequest& request) {
    return run_->FaceFaultMessage(request);
  };
  connect(fontPage_->btn_GenerateBDF, &QPushButton::clicked, this, [this] { run_->Generate(); });
  OnClick(homePage_, [this] { HomePageClicked(); });
  // Return presses the focused button, as Space does.
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(true);
}

bool TMainForm::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::WindowActivate) fontPage_->RefreshMetrics();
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
  titleStrip_->setGeometry(0, 0, size.width(), kTitleStripHeight);
  pages_->setGeometry(0, kTitleStripHeight, size.width(), qMax(0, size.height() - kTitleStripHeight));
  inspectorPage_->CanvasResized();
}

// ---- Start-up and window events ----

void TMainForm::FormCreate() {
  inspectorPage_->MakeCanvas();
  fontPage_->Start();
  pages_->setCurrentIndex(0);
  inspectorPage_->HideDiagnosticLabels();
}

void TMainForm::HomePageClicked() {
  dialogs_.ShowMessage(this, QStringLiteral("클릭 한방으로는 홈페이지가 뜨지 않으니 직접 입력하슈~! ^^;"));
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (!run_->InProgress() && urls.size() == 1 && urls.front().isLocalFile() &&
      IsFontFileName(urls.front().toLocalFile()))
    event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (run_->InProgress() || urls.size() != 1 || !urls.front().isLocalFile()) return;
  event->acceptProposedAction();
  fontPage_->OpenFontFile(urls.front().toLocalFile());
}

// A run steps the size box through the range; the range the user set comes back after it.

// ---- What the rasterizer reports ----

void TMainForm::CanvasCleared() { inspectorPage_->CanvasCleared(); }
void TMainForm::CellMeasured(int32_t cellColumns, int32_t cellHeight) {
  inspectorPage_->CellMeasured(cellColumns, cellHeight);
}
void TMainForm::ExtentsGrew(const tarvik::RunningExtents& extents, const tarvik::ExtentsGrowth& growth) {
  inspectorPage_->ExtentsGrew(extents, growth);
}
void TMainForm::CanvasChanged() { inspectorPage_->CanvasChanged(); }
