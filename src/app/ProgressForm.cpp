#include "app/ProgressForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "app/UiFonts.h"

TProgressForm::TProgressForm(QWidget* owner, std::function<void()> onClosed)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      onClosed_(std::move(onClosed)) {
  setObjectName("ProgressForm");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromUtf8("BDF를 생성하는 중..."));
  setFixedSize(527, 232);
  setFont(UiFont("굴림", 12));

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setGeometry(8, 24, 513, 25);
  ProgressBar1->setRange(0, 96);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);

  Label1 = new QLabel(QString::fromUtf8(
                          "BDF 생성하는 중... 글꼴의 크기와 갯수에 따라 시간이 오래 걸릴 수도 있습니다."),
                      this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(8, 8, 431, 12);
  Label1->setMinimumWidth(431);
  Label1->adjustSize();

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setGeometry(8, 56, 513, 137);
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setFont(UiFont("굴림", 12));

  btn_OK = new QPushButton(QString::fromUtf8("확인"), this);
  btn_OK->setObjectName("btn_OK");
  btn_OK->setGeometry(440, 200, 81, 25);
  btn_OK->setDefault(true);
  btn_OK->setVisible(false);
  QObject::connect(btn_OK, &QPushButton::clicked, this, [this] { btn_OKClick(); });

  lb_BDFCount = new QLabel(QStringLiteral("99 / 99"), this);
  lb_BDFCount->setObjectName("lb_BDFCount");
  lb_BDFCount->setGeometry(480 - 40, 8, 38 + 40, 12);  // grows to the left: right-aligned
  lb_BDFCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  FormCreate();
}

void TProgressForm::FormCreate() { Memo1->clear(); }

void TProgressForm::btn_OKClick() { close(); }

void TProgressForm::ShowFailure(const QString& message) {
  running_ = false;
  Label1->setText(QString::fromUtf8("오류로 중단되었습니다: ") + message);
  Label1->adjustSize();
  btn_OK->setVisible(true);
}

void TProgressForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}

void TProgressForm::closeEvent(QCloseEvent* event) {
  // The run draws into this window until it ends; it cannot go away before that.
  if (running_) {
    event->ignore();
    return;
  }
  event->accept();
  FormClose();
}

void TProgressForm::FormClose() {
  if (onClosed_) {
    auto closed = std::move(onClosed_);
    onClosed_ = nullptr;
    closed();
  }
}

void TProgressForm::AddLine(const std::string& line) {
  Memo1->appendPlainText(QString::fromStdString(line));
}

void TProgressForm::SetRange(int32_t maximum) {
  ProgressBar1->setRange(0, maximum);
  ProgressBar1->setValue(0);
}

void TProgressForm::Step() { ProgressBar1->setValue(ProgressBar1->value() + 1); }

void TProgressForm::PumpEvents() { QCoreApplication::processEvents(); }
