#include "app/ProgressForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>
#include <QtMath>

#include "app/UiFonts.h"

namespace {

constexpr int kClientWidth = 527;
constexpr int kMargin = 8;

// A label that wraps its text at word boundaries, and inside a word that is wider than
// the label (a long path) as well, so that every character stays in sight.
class WrappingLabel : public QLabel {
 public:
  using QLabel::QLabel;
  bool hasHeightForWidth() const override { return true; }
  // Measures with the same routine that paints, so the height reserved for the text and the height
  // drawn agree.
  int heightForWidth(int width) const override { return Layout(width, nullptr); }

 protected:
  // Replaces QLabel's own painting, so label settings such as alignment have no effect here.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    Layout(width(), &painter);
  }

 private:
  // Lays the text out in `width`; draws it when given a painter. Gives the height used.
  int Layout(int width, QPainter* painter) const {
    int top = 0;
    const QStringList paragraphs = text().split(u'\n');
    for (const QString& paragraph : paragraphs) {
      QTextLayout layout(paragraph, font());
      QTextOption option;
      option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
      layout.setTextOption(option);
      layout.beginLayout();
      qreal height = 0;
      for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
      }
      layout.endLayout();
      if (painter) layout.draw(painter, QPointF(0, top));
      // A paragraph takes at least one font height, which keeps blank lines visible. Rounding up,
      // say 14.2 to 15, keeps the next paragraph from overlapping this one.
      top += qCeil(qMax<qreal>(height, fontMetrics().height()));
    }
    return top;
  }
};

}  // namespace

TProgressForm::TProgressForm(QWidget* owner, std::function<void()> onClosed)
    // A title and nothing else on the frame: no system menu, no minimise, maximise or
    // close box. A close request from the window manager still comes to closeEvent.
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      onClosed_(std::move(onClosed)) {
  setObjectName("ProgressForm");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromUtf8("BDF를 생성하는 중..."));
  setFont(UiFont("굴림", 12));

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setGeometry(8, 24, 513, 25);
  ProgressBar1->setRange(0, 96);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);

  Label1 = new WrappingLabel(
      QString::fromUtf8("BDF 생성하는 중... 글꼴의 크기와 갯수에 따라 시간이 오래 걸릴 수도 있습니다."),
      this);
  Label1->setObjectName("Label1");

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setFont(UiFont("굴림", 12));

  btn_OK = new QPushButton(QString::fromUtf8("확인"), this);
  btn_OK->setObjectName("btn_OK");
  btn_OK->setDefault(true);
  btn_OK->setVisible(false);
  QObject::connect(btn_OK, &QPushButton::clicked, this, [this] { btn_OKClick(); });

  btn_Stop = new QPushButton(QString::fromUtf8("중지"), this);
  btn_Stop->setObjectName("btn_Stop");
  btn_Stop->setVisible(false);
  QObject::connect(btn_Stop, &QPushButton::clicked, this, [this] { btn_StopClick(); });

  btn_Install = new QPushButton(QString::fromUtf8("내 글꼴로 설치"), this);
  btn_Install->setObjectName("btn_Install");
  btn_Install->setVisible(false);
  QObject::connect(btn_Install, &QPushButton::clicked, this, [this] {
    if (onInstall_) onInstall_();
  });

  btn_TrueType = new QPushButton(QString::fromUtf8("TrueType로 저장"), this);
  btn_TrueType->setObjectName("btn_TrueType");
  btn_TrueType->setVisible(false);
  QObject::connect(btn_TrueType, &QPushButton::clicked, this, [this] {
    if (onTrueType_) onTrueType_();
  });

  // Right-aligned against the bar's right edge, wide enough for three-digit counts.
  lb_BDFCount = new QLabel(QStringLiteral("99 / 99"), this);
  lb_BDFCount->setObjectName("lb_BDFCount");
  lb_BDFCount->setAlignment(Qt::AlignRight | Qt::AlignTop);
  const int countWidth = lb_BDFCount->fontMetrics().horizontalAdvance(QStringLiteral("9999 / 9999"));
  lb_BDFCount->setGeometry(kClientWidth - kMargin - countWidth, 8, countWidth,
                           lb_BDFCount->sizeHint().height());

  // Return presses the focused button, as in a dialog.
  for (QPushButton* button : {btn_OK, btn_Stop, btn_Install, btn_TrueType}) button->setAutoDefault(true);
  FormCreate();
  Relayout();
}

void TProgressForm::FormCreate() { Memo1->clear(); }

void TProgressForm::btn_OKClick() { close(); }

void TProgressForm::btn_StopClick() {
  if (!running_) return;
  stopRequested_ = true;
  stop_->Ask();
  btn_Stop->setEnabled(false);
}

void TProgressForm::BeginStep(const QString& title, const QString& text, int total) {
  stop_ = std::make_unique<tarvik::StopRequest>();
  stopRequested_ = false;
  offeredInstall_ = btn_Install->isVisibleTo(this);
  for (QPushButton* button : {btn_OK, btn_Install, btn_TrueType}) button->setVisible(false);
  setWindowTitle(title);
  ShowNotice(text);
  SetRunning(true);
  StepProgress(0, total);
  btn_Stop->setFocus();
}

void TProgressForm::StepProgress(int done, int total) {
  ProgressBar1->setRange(0, total);  // 0 to 0: a busy bar
  ProgressBar1->setValue(done);
  lb_BDFCount->setText(total > 0 ? QString::number(done) + QStringLiteral(" / ") + QString::number(total)
                                 : QString());
}

void TProgressForm::EndStep(const QString& title, const QString& text) {
  SetRunning(false);
  ProgressBar1->setRange(0, 1);
  ProgressBar1->setValue(1);
  lb_BDFCount->setText(QString());
  setWindowTitle(title);
  ShowNotice(text);
  btn_OK->setVisible(true);
  btn_Install->setVisible(offeredInstall_);
  btn_TrueType->setVisible(offeredInstall_);
  btn_OK->setFocus();
}

void TProgressForm::ShowInFront() {
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void TProgressForm::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();  // a running window asks whether to stop instead
    return;
  }
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !running_ && btn_OK->isVisible()) {
    btn_OK->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TProgressForm::SetRunning(bool running) {
  running_ = running;
  btn_Stop->setVisible(running);
  btn_Stop->setEnabled(running);
  // The notice's answer takes the focus from the stop button as it goes.
  if (!running && btn_OK->isVisibleTo(this)) btn_OK->setFocus();
}

void TProgressForm::ShowNotice(const QString& text) {
  Label1->setText(text);
  Relayout();
}

void TProgressForm::OfferInstall(std::function<void()> install) {
  onInstall_ = std::move(install);
  btn_Install->setVisible(true);
}

void TProgressForm::OfferTrueType(std::function<void()> save) {
  onTrueType_ = std::move(save);
  btn_TrueType->setVisible(true);
}

void TProgressForm::ShowFailure(const QString& message) {
  SetRunning(false);
  ShowNotice(QString::fromUtf8("오류로 중단되었습니다: ") + message);
  lb_BDFCount->setText(QString());  // no file is being written any more
  btn_OK->setVisible(true);
  btn_OK->setFocus();
}

void TProgressForm::Relayout() {
  // Label1 takes the width left of the counter and as many lines as its text needs.
  const int labelWidth = lb_BDFCount->x() - kMargin - kMargin;
  const int labelHeight = qMax(12, Label1->heightForWidth(labelWidth));
  Label1->setGeometry(kMargin, 8, labelWidth, labelHeight);
  // bottom() is the last row inside the label. A label 12 high at 8 ends at 19, so the bar stays
  // at 24; one 24 high ends at 31 and moves the bar to 36.
  const int barTop = qMax(24, Label1->geometry().bottom() + 5);
  ProgressBar1->setGeometry(8, barTop, 513, 25);
  Memo1->setGeometry(8, barTop + 32, 513, 137);
  const int buttonTop = Memo1->geometry().bottom() + 8;
  btn_OK->setGeometry(440, buttonTop, 81, 25);
  btn_Stop->setGeometry(440, buttonTop, 81, 25);
  btn_Install->setGeometry(312, buttonTop, 121, 25);
  btn_TrueType->setGeometry(184, buttonTop, 121, 25);
  // The window grows with the notice: a bar at 24 puts the buttons at 200 and makes the window 232
  // high, a bar at 36 makes it 244.
  setFixedSize(kClientWidth, buttonTop + 25 + 7);
}

void TProgressForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}

void TProgressForm::closeEvent(QCloseEvent* event) {
  // The run draws into this window until it ends; it cannot go away before that. The
  // user may ask the run to stop instead.
  if (running_) {
    event->ignore();
    // The question is put only until a stop has been asked for. Even a yes does not close the
    // window now; another close is needed once the run has ended.
    if (!stopRequested_ && ConfirmStop && ConfirmStop()) btn_StopClick();
    return;
  }
  event->accept();
  FormClose();
}

void TProgressForm::FormClose() {
  if (onClosed_) {
    // The callback is taken out and the member emptied before the call, so a second close, even
    // from inside the callback, cannot run it again.
    auto closed = std::move(onClosed_);
    onClosed_ = nullptr;
    closed();
  }
}

void TProgressForm::FileBegun(int32_t file, int32_t total, int32_t /*size*/, tarvik::FontKind /*kind*/) {
  lb_BDFCount->setText(QString::number(file) + QStringLiteral(" / ") + QString::number(total));
}

void TProgressForm::FontBegun(const std::string& /*name*/, int32_t glyphs) {
  ProgressBar1->setRange(0, glyphs);
  ProgressBar1->setValue(0);
}

void TProgressForm::GlyphWritten() { ProgressBar1->setValue(ProgressBar1->value() + 1); }

void TProgressForm::FontWritten(const std::string& name) {
  Memo1->appendPlainText(QString::fromStdString(name));
}
