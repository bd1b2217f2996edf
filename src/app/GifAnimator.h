// An animated picture: one frame of a GIF at a time, stepped by its own timer.
//
// QMovie decodes the frames (all kept in its cache, so any frame can be shown at any
// time); the stepping is ours, because the picture always loops from its last frame back
// to frame 0, whatever repeat mark the file carries, and steps only while its animation
// is on and it is shown.
#pragma once
#include <QWidget>
#include <functional>

class QMovie;
class QTimer;

class GifAnimator : public QWidget {
 public:
  GifAnimator(const QString& fileName, QWidget* parent = nullptr);

  int FrameCount() const;
  int FrameIndex() const;
  // Shows `index` (counted from 0); a change of the frame is reported through
  // OnFrameChanged.
  void SetFrameIndex(int index);

  bool Animate() const { return animate_; }
  void SetAnimate(bool on);

  // Shows the next frame, after the last one frame 0: what the timer does after each
  // frame's delay.
  void StepFrame();
  // Whether the timer is counting down to the next frame.
  bool Stepping() const;

  // Runs after every change of the shown frame, by the timer or by the program.
  std::function<void()> OnFrameChanged;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void FrameShown();
  void ScheduleStep();

  QMovie* movie_;
  QTimer* timer_;
  bool animate_ = true;
};
