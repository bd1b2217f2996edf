// The about page ("Tarvik은..."): two animated pictures, a short description and the
// usage instructions. The page owns its controls and lays them out; a click on one picture
// gives way to the other.
#pragma once
#include <QWidget>

class QFrame;
class QPlainTextEdit;
class Anchors;
class GifAnimator;

class AboutPage : public QWidget {
 public:
  explicit AboutPage(QWidget* parent);

  QFrame* Panel1 = nullptr;
  // A surface to measure text on; it paints nothing.
  QWidget* PaintBox1 = nullptr;
  GifAnimator* RxGIFAnimator1 = nullptr;
  GifAnimator* RxGIFAnimator2 = nullptr;
  QPlainTextEdit* Memo2 = nullptr;
  QPlainTextEdit* Memo3 = nullptr;

 private:
  void NameControls();
  void BuildPicturePanel();
  void BuildUsage();
  void ConnectHandlers();
  void FirstPictureClicked();
  void SecondPictureClicked();

  Anchors* anchors_ = nullptr;
};
