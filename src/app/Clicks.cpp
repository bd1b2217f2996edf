/*
 * Gives a widget click handling through an event filter that is the widget's child and so is
 * destroyed with it. A second OnClick on the same widget adds another filter, and both handlers
 * run.
 */
#include "app/Clicks.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace {

class ClickFilter : public QObject {
 public:
  ClickFilter(QWidget* widget, std::function<void()> handler)
      : QObject(widget), widget_(widget), handler_(std::move(handler)) {
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget_ && event->type() == QEvent::MouseButtonRelease) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // A press dragged off the widget and released outside does not count.
      if (mouse->button() == Qt::LeftButton && widget_->isEnabled() &&
          widget_->rect().contains(mouse->position().toPoint()))
        handler_();
    }
    return false;
  }

 private:
  QWidget* widget_;
  std::function<void()> handler_;
};

}  // namespace

void OnClick(QWidget* widget, std::function<void()> handler) { new ClickFilter(widget, std::move(handler)); }
