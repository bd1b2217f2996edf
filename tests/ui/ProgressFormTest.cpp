// The progress window: texts that never overlap or run off it, a stop button while a
// run goes on, and a frame without minimise, maximise or close boxes.
#include "app/ProgressForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Drives a real progress window through its run states and checks what the user would see and what
// the run would be told. Each test gets a fresh window, parented to a plain widget and already
// shown, whose close callback counts into `closed`. Layout tests set texts and compare geometry,
// while run tests switch SetRunning and then click stop or close the window. A test that lets the
// window really close must clear `form`, because the teardown still uses it.
class ProgressFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner = std::make_unique<QWidget>();
    form = new TProgressForm(owner.get(), [this] { ++closed; });
    form->show();
  }
  void TearDown() override {
    if (form) form->SetRunning(false);
    owner.reset();
  }

  // Where the counter's text starts when right-aligned in its label.
  int CounterTextLeft() const {
    // The label's box may begin well before its text, so its own x would be too strict a limit.
    // With x 200, width 100 and a text 60 wide, the text starts at 240.
    const QLabel* count = form->lb_BDFCount;
    return count->x() + count->width() - count->fontMetrics().horizontalAdvance(count->text());
  }

  std::unique_ptr<QWidget> owner;
  // Owned by `owner` as its Qt child, so it is not deleted here; null once a test has let the
  // window free itself.
  TProgressForm* form = nullptr;
  int closed = 0;
};

// Everything `child` needs lies inside the window and above `below`.
void ExpectWholeAndAbove(const QWidget* window, const QLabel* label, const QWidget* below) {
  EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "every line of the text shows";
  EXPECT_LE(label->geometry().right(), window->width() - 8);
  EXPECT_LT(label->geometry().bottom(), below->y());
}

TEST_F(ProgressFormTest, TheRunningTextAndAThreeDigitCounterDoNotTouch) {
  form->lb_BDFCount->setText("115 / 130");
  EXPECT_LT(form->Label1->geometry().right() + 4, CounterTextLeft());
  ExpectWholeAndAbove(form, form->Label1, form->ProgressBar1);
}

TEST_F(ProgressFormTest, ALongErrorIsShownWholeAndTheWindowGrowsForIt) {
  form->SetRunning(true);
  form->lb_BDFCount->setText("3 / 130");
  // 11 + 8 * 25 + 16 = 227 characters, without a space to break at.
  const QString path = "/home/user/" + QString("very-long-directory-name/").repeated(8) + "gulim9e_body.bdf";
  form->ShowFailure(QString::fromUtf8("파일을 쓸 수 없습니다: %1 (Permission denied)").arg(path));

  EXPECT_TRUE(form->Label1->text().contains(path)) << "the path as it is, for copying";
  ExpectWholeAndAbove(form, form->Label1, form->ProgressBar1);
  EXPECT_LT(form->Label1->geometry().right() + 4, CounterTextLeft());
  EXPECT_GT(form->Label1->height(), 3 * 12) << "the path wraps over several lines";
  EXPECT_TRUE(form->btn_OK->isVisible());
  EXPECT_FALSE(form->btn_Stop->isVisible());
  EXPECT_LE(form->btn_OK->geometry().bottom(), form->height());
  EXPECT_LT(form->Memo1->geometry().bottom(), form->btn_OK->y());
}

TEST_F(ProgressFormTest, TheStopButtonShowsOnlyWhileARunGoesOn) {
  EXPECT_FALSE(form->btn_Stop->isVisible());
  form->SetRunning(true);
  EXPECT_TRUE(form->btn_Stop->isVisible());
  EXPECT_EQ(form->btn_Stop->text(), QString::fromUtf8("중지"));
  EXPECT_FALSE(form->StopRequested());
  EXPECT_FALSE(form->Stop().Asked());
  form->GlyphWritten();  // reports only: a sink never stops the run itself
  form->btn_Stop->click();
  EXPECT_TRUE(form->StopRequested());
  // Asking only sets a state that the run must poll; the exception comes from ThrowIfAsked, while
  // GlyphWritten stays silent even after the click.
  EXPECT_THROW(form->Stop().ThrowIfAsked(), tarvik::RunCancelled) << "the run ends at the next glyph";
  EXPECT_NO_THROW(form->GlyphWritten());
  form->SetRunning(false);
  EXPECT_FALSE(form->btn_Stop->isVisible());
}

TEST_F(ProgressFormTest, ACloseRequestDuringARunAsksWhetherToStop) {
  int asked = 0;
  bool answer = false;
  // Stands in for the question to the user, so that no dialog blocks the test; `answer` is
  // captured by reference and can change between closes.
  form->ConfirmStop = [&] {
    ++asked;
    return answer;
  };
  form->SetRunning(true);
  form->close();
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(form->StopRequested());
  EXPECT_TRUE(form->isVisible()) << "the run still draws into the window";

  answer = true;
  form->close();
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(form->StopRequested());
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(closed, 0);

  form->close();
  EXPECT_EQ(asked, 2) << "a stop already asked for is not asked again";

  form->SetRunning(false);
  form->close();
  EXPECT_EQ(closed, 1);
  // Must be null before TearDown, which would otherwise call SetRunning on a deleted window.
  form = nullptr;  // freed on close
  // No event loop runs here, so a deferred deletion has to be delivered by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ProgressFormTest, TheFrameHasATitleAndNoButtons) {
  const Qt::WindowFlags flags = form->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
  for (Qt::WindowType button : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                Qt::WindowCloseButtonHint, Qt::WindowSystemMenuHint})
    EXPECT_FALSE(flags.testFlag(button)) << button;
  EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "fixed size";
}

}  // namespace
