// The about page ("Tarvik은..."): two animated pictures, a short description and the
// usage instructions. The page owns its controls and lays them out; what a click on a
// picture does is the main window's.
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

  Anchors* anchors_ = nullptr;
};
