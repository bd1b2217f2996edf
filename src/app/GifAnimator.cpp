/*
 * Plays a GIF as a loop between a single-shot timer and the movie's frameChanged signal. The timer
 * steps to the next frame, the jump reports the new frame, and that report repaints, calls the
 * owner and starts the timer for the next delay. Animation switched off or a hidden widget breaks
 * the loop; SetAnimate and showEvent start it again.
 */
#include "app/GifAnimator.h"

#include <QMovie>
#include <QPainter>
#include <QTimer>

namespace {
// A frame without a delay of its own is shown this long (milliseconds).
constexpr int kDefaultFrameDelay = 100;
}  // namespace

GifAnimator::GifAnimator(const QString& fileName, QWidget* parent)
    : QWidget(parent), movie_(new QMovie(fileName, QByteArray(), this)), timer_(new QTimer(this)) {
  movie_->setCacheMode(QMovie::CacheAll);
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, [this] { StepFrame(); });
  // The movie itself is never started: jumping to a frame decodes it and reports it.
  connect(movie_, &QMovie::frameChanged, this, [this] { FrameShown(); });
  movie_->jumpToFrame(0);
}

int GifAnimator::FrameCount() const { return movie_->frameCount(); }

int GifAnimator::FrameIndex() const { return movie_->currentFrameNumber(); }

void GifAnimator::SetFrameIndex(int index) {
  if (index != FrameIndex()) movie_->jumpToFrame(index);
}

void GifAnimator::SetAnimate(bool on) {
  animate_ = on;
  ScheduleStep();
}

void GifAnimator::StepFrame() {
  const int count = FrameCount();
  // Without a known frame count the modulo below would divide by zero.
  if (count <= 0) return;
  // With 5 frames, frame 4 gives (4 + 1) % 5 = 0. A single frame leads back to itself, so no
  // change is reported and the timer stays idle.
  SetFrameIndex((FrameIndex() + 1) % count);
}

bool GifAnimator::Stepping() const { return timer_->isActive(); }

void GifAnimator::FrameShown() {
  update();
  if (OnFrameChanged) OnFrameChanged();  // may switch the animation off
  // Comes after the callback so that its SetAnimate(false) still holds.
  ScheduleStep();
}

void GifAnimator::ScheduleStep() {
  if (!animate_ || !isVisible()) {
    timer_->stop();
    return;
  }
  const int delay = movie_->nextFrameDelay();
  // Starting a running timer restarts it, so a frame set by the program also gets its full delay.
  timer_->start(delay > 0 ? delay : kDefaultFrameDelay);
}

void GifAnimator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, movie_->currentPixmap());
}

void GifAnimator::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  ScheduleStep();
}

void GifAnimator::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A minimized window still counts as visible in Qt, so the timer is stopped here without asking
  // isVisible().
  timer_->stop();
}
