// The about page's two pictures, which swap when clicked, and the home-page label.
// Frames are stepped by hand, as the pictures' timers would step them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <memory>

#include "Controls.h"
#include "FakeDialogService.h"
#include "app/AboutPage.h"
#include "app/GifAnimator.h"
#include "app/MainForm.h"

namespace {

class AboutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TMainForm>(dialogs);
    first = Find<GifAnimator>(*form, "RxGIFAnimator1");
    second = Find<GifAnimator>(*form, "RxGIFAnimator2");
    // Every frame the second picture shows, in order, before its own handler runs.
    second->OnFrameChanged = [this, handler = second->OnFrameChanged] {
      secondFrames.push_back(second->FrameIndex());
      handler();
    };
  }

  void ShowAboutPage() {
    form->show();
    Find<QTabWidget>(*form, "PageControl1")->setCurrentWidget(Find<AboutPage>(*form, "TabSheet4"));
  }

  // The one picture in front of the other.
  GifAnimator* InFront() const {
    const QObjectList& order = Find<QFrame>(*form, "Panel1")->children();
    return order.indexOf(first) > order.indexOf(second) ? first : second;
  }

  FakeDialogService dialogs;
  std::unique_ptr<TMainForm> form;
  GifAnimator* first = nullptr;
  GifAnimator* second = nullptr;
  std::vector<int> secondFrames;
};

TEST_F(AboutTest, TheFirstPictureRunsFromFrameTwoAndTheSecondWaitsHidden) {
  EXPECT_EQ(first->size(), QSize(70, 70));
  EXPECT_EQ(second->geometry(), first->geometry());
  EXPECT_EQ(first->FrameCount(), 6);
  EXPECT_EQ(second->FrameCount(), 10);

  EXPECT_EQ(first->FrameIndex(), 2);
  EXPECT_TRUE(first->Animate());
  EXPECT_FALSE(first->isHidden());
  EXPECT_TRUE(first->isEnabled());
  EXPECT_EQ(second->FrameIndex(), 0);
  EXPECT_TRUE(second->Animate()) << "on, although hidden";
  EXPECT_TRUE(second->isHidden());
  EXPECT_FALSE(second->isEnabled());
  EXPECT_EQ(InFront(), first);
  for (GifAnimator* picture : {first, second}) EXPECT_EQ(picture->cursor().shape(), Qt::PointingHandCursor);

  ShowAboutPage();
  EXPECT_TRUE(first->Stepping());
  EXPECT_FALSE(second->Stepping()) << "a hidden picture does not step";
  EXPECT_FALSE(first->grab().toImage().isNull());
}

TEST_F(AboutTest, TheFirstPictureLoopsOverItsSixFrames) {
  ShowAboutPage();
  std::vector<int> frames;
  for (int i = 0; i < 6; ++i) {
    first->StepFrame();
    frames.push_back(first->FrameIndex());
  }
  EXPECT_EQ(frames, (std::vector<int>{3, 4, 5, 0, 1, 2}));
  EXPECT_TRUE(first->Animate());
  EXPECT_TRUE(first->Stepping());
}

// The second picture plays frames 1 to 9 once, steps on to frame 0 and stops there.
TEST_F(AboutTest, AClickSwapsInTheSecondPictureWhichPlaysOnceAndStopsAtFrameZero) {
  ShowAboutPage();
  ClickWidget(first);
  EXPECT_TRUE(first->isHidden());
  EXPECT_FALSE(first->isEnabled());
  EXPECT_FALSE(first->Animate());
  EXPECT_FALSE(first->Stepping());
  EXPECT_FALSE(second->isHidden());
  EXPECT_TRUE(second->isEnabled());
  EXPECT_TRUE(second->Animate());
  EXPECT_TRUE(second->Stepping());
  EXPECT_EQ(InFront(), second);
  EXPECT_EQ(secondFrames, std::vector<int>{1}) << "setting frame 1 is reported and changes nothing";

  for (int i = 0; i < 9; ++i) {
    EXPECT_TRUE(second->Stepping()) << "at frame " << second->FrameIndex();
    second->StepFrame();
  }
  EXPECT_EQ(secondFrames, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
  EXPECT_EQ(second->FrameIndex(), 0);
  EXPECT_FALSE(second->Animate());
  EXPECT_FALSE(second->Stepping()) << "stopped at frame 0 until it is clicked";
  EXPECT_FALSE(second->isHidden());

  // A further round plays it again from frame 1.
  ClickWidget(second);
  ClickWidget(first);
  EXPECT_EQ(second->FrameIndex(), 1);
  EXPECT_TRUE(second->Stepping());
}

// Clicked during its play, the second picture gives way to the first, which goes on from
// the frame at which it stopped.
TEST_F(AboutTest, TheSecondPictureClickedMidPlayBringsBackTheFirstWhereItStopped) {
  ShowAboutPage();
  first->StepFrame();
  first->StepFrame();  // frame 4
  ClickWidget(first);
  second->StepFrame();
  second->StepFrame();  // frame 3
  ClickWidget(second);

  EXPECT_TRUE(second->isHidden());
  EXPECT_FALSE(second->isEnabled());
  EXPECT_FALSE(second->Animate());
  EXPECT_FALSE(second->Stepping());
  EXPECT_EQ(second->FrameIndex(), 3);
  EXPECT_FALSE(first->isHidden());
  EXPECT_TRUE(first->isEnabled());
  EXPECT_TRUE(first->Animate());
  EXPECT_TRUE(first->Stepping());
  EXPECT_EQ(first->FrameIndex(), 4);
  EXPECT_EQ(InFront(), first);

  // A disabled, hidden picture takes no click.
  ClickWidget(second);
  EXPECT_FALSE(first->isHidden());
}

TEST_F(AboutTest, TheHomePageLabelOnlyShowsAMessageEachTime) {
  ClickWidget(Find<QLabel>(*form, "pn_AppInfo/Label1"));
  ClickWidget(Find<QLabel>(*form, "pn_AppInfo/Label1"));
  const QString message = "클릭 한방으로는 홈페이지가 뜨지 않으니 직접 입력하슈~! ^^;";
  EXPECT_EQ(dialogs.Messages, (QStringList{message, message}));
  EXPECT_TRUE(Find<QLabel>(*form, "pn_AppInfo/Label1")->text().startsWith("● http://"));
  EXPECT_TRUE(Find<QLabel>(*form, "pn_AppInfo/Label1")->text().contains("example.org"));
}

}  // namespace

namespace {

// The usage text tells how to use the fonts on a current system, and nothing of the old ones.
TEST(AboutTextTest, TheUsageTellsOfTheInstallButtonAndTheFontPathsOfToday) {
  FakeDialogService dialogs;
  TMainForm form(dialogs);
  const QString usage = Find<QPlainTextEdit>(form, "Memo3")->toPlainText();
  for (const char* told :
       {"내 글꼴로 설치", "xset +fp", "fontconfig", "유니코드", "셀 글꼴", "글꼴 파일 열기", "mkfontdir"})
    EXPECT_TRUE(usage.contains(QString::fromUtf8(told))) << told;
  for (const char* gone : {"/usr/X11R6", "chkfontpath", "xfs", "gfontsel", "/etc/X11/fs"})
    EXPECT_FALSE(usage.contains(QString::fromUtf8(gone))) << gone;
}

}  // namespace
