#include "app/AboutPage.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QTextDocument>

#include "app/AboutText.h"
#include "app/Anchors.h"
#include "app/Clicks.h"
#include "app/FormHelpers.h"
#include "app/GifAnimator.h"
#include "app/UiFonts.h"

using namespace formhelpers;

// The pictures live in the program's resources, and a static library's resources have to
// be pulled in by name (outside any namespace, where the resource's loader is declared).
static void LoadAboutPictures() {
  static bool loaded = false;
  if (loaded) return;
  Q_INIT_RESOURCE(about);
  loaded = true;
}

namespace {

// One of the pictures: "first.gif" or "second.gif".
GifAnimator* NewAboutPicture(const QString& fileName, QWidget* parent) {
  LoadAboutPictures();
  return new GifAnimator(QStringLiteral(":/about/") + fileName, parent);
}

}  // namespace

AboutPage::AboutPage(QWidget* parent) : QWidget(parent) {
  resize(kPageDesignSize);
  anchors_ = new Anchors(this, kPageDesignSize);
  BuildPicturePanel();
  BuildUsage();
  NameControls();
  ConnectHandlers();
}

void AboutPage::ConnectHandlers() {
  OnClick(RxGIFAnimator1, [this] { FirstPictureClicked(); });
  OnClick(RxGIFAnimator2, [this] { SecondPictureClicked(); });
  // Back at frame 0 the second picture has played once: it stops there.
  RxGIFAnimator2->OnFrameChanged = [this] {
    if (RxGIFAnimator2->FrameIndex() == 0) RxGIFAnimator2->SetAnimate(false);
  };
}

// The first picture gives way to the second, which plays once from frame 1.
void AboutPage::FirstPictureClicked() {
  RxGIFAnimator1->hide();
  RxGIFAnimator1->setEnabled(false);
  RxGIFAnimator1->SetAnimate(false);
  RxGIFAnimator1->lower();
  RxGIFAnimator2->SetFrameIndex(1);
  RxGIFAnimator2->show();
  RxGIFAnimator2->setEnabled(true);
  RxGIFAnimator2->SetAnimate(true);
  RxGIFAnimator2->raise();
}

// The first picture comes back and goes on from the frame at which it stopped.
void AboutPage::SecondPictureClicked() {
  RxGIFAnimator2->hide();
  RxGIFAnimator2->setEnabled(false);
  RxGIFAnimator2->SetAnimate(false);
  RxGIFAnimator2->lower();
  RxGIFAnimator1->show();
  RxGIFAnimator1->setEnabled(true);
  RxGIFAnimator1->SetAnimate(true);
  RxGIFAnimator1->raise();
}

void AboutPage::BuildPicturePanel() {
  Panel1 = new QFrame(this);
  Panel1->setGeometry(8, 8, 553, 153);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  anchors_->Add(Panel1, Anchors::Left | Anchors::Top | Anchors::Right);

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
  // sets lines further apart than the face it was laid out for, and every line must show;
  // the description wraps at the panel's width (up to the picture box on its right).
  Memo2 = NewMemo(Panel1, {112, 16, 388, 133}, DescriptionLines());
  Memo2->setFrameStyle(QFrame::NoFrame);
  Memo2->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo2->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  Memo2->document()->setDocumentMargin(0);
  Memo2->setReadOnly(true);
  Memo2->viewport()->setAutoFillBackground(false);
  Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void AboutPage::BuildUsage() {
  Memo3 = NewMemo(this, {8, 168, 553, 305}, UsageLines());
  Memo3->setFont(UiFont("굴림체", 16));
  Memo3->setReadOnly(true);
  Memo3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  anchors_->Add(Memo3, Anchors::Left | Anchors::Top | Anchors::Right | Anchors::Bottom);
}

// Every control carries its name, so that tools and tests find it as the layout calls it.
void AboutPage::NameControls() {
  NameObjects({{Panel1, "Panel1"},
               {PaintBox1, "PaintBox1"},
               {RxGIFAnimator1, "RxGIFAnimator1"},
               {RxGIFAnimator2, "RxGIFAnimator2"},
               {Memo2, "Memo2"},
               {Memo3, "Memo3"}});
}
