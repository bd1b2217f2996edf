// The home-page label of the title strip and the two pictures of the about page.
#include "app/AboutPage.h"
#include "app/GifAnimator.h"
#include "app/MainForm.h"

void TMainForm::Label1Click() {
  dialogs_.ShowMessage(this, QStringLiteral("클릭 한방으로는 홈페이지가 뜨지 않으니 직접 입력하슈~! ^^;"));
}

// The first picture gives way to the second, which plays once from frame 1.
void TMainForm::RxGIFAnimator1Click() {
  GifAnimator* RxGIFAnimator1 = TabSheet4->RxGIFAnimator1;
  GifAnimator* RxGIFAnimator2 = TabSheet4->RxGIFAnimator2;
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
void TMainForm::RxGIFAnimator2Click() {
  GifAnimator* RxGIFAnimator1 = TabSheet4->RxGIFAnimator1;
  GifAnimator* RxGIFAnimator2 = TabSheet4->RxGIFAnimator2;
  RxGIFAnimator2->hide();
  RxGIFAnimator2->setEnabled(false);
  RxGIFAnimator2->SetAnimate(false);
  RxGIFAnimator2->lower();
  RxGIFAnimator1->show();
  RxGIFAnimator1->setEnabled(true);
  RxGIFAnimator1->SetAnimate(true);
  RxGIFAnimator1->raise();
}

// Back at frame 0 the second picture has played once: it stops there.
void TMainForm::RxGIFAnimator2FrameChanged() {
  if (TabSheet4->RxGIFAnimator2->FrameIndex() == 0) TabSheet4->RxGIFAnimator2->SetAnimate(false);
}
