/*
 * Refits registered controls whenever their container is resized. Each pass starts from the stored
 * design geometry, not the current one, so a control squeezed to nothing regains its size when the
 * container grows again.
 */
#include "app/Anchors.h"

#include <QEvent>
#include <QWidget>

namespace {

// One axis: start and length from the laid-out start and length and the two anchors.
std::pair<int, int> Place(int start, int length, int designExtent, int extent, bool nearEdge, bool farEdge) {
  const int farMargin = designExtent - (start + length);
  // With start 8, length 553 and design extent 569 the far margin is 8. At extent 669 both anchors
  // give length 653, and the far one alone gives start 108.
  if (nearEdge && farEdge) return {start, qMax(0, extent - farMargin - start)};
  if (farEdge) return {extent - farMargin - length, length};
  return {start, length};
}

}  // namespace

Anchors::Anchors(QWidget* container, QSize designSize)
    : QObject(container), container_(container), design_(designSize) {
  container->installEventFilter(this);
}

void Anchors::Add(QWidget* control, int edges) {
  items_.push_back({control, edges, control->geometry()});
  Apply();
}

void Anchors::Redesign(QWidget* control, QRect design) {
  for (Item& item : items_)
    if (item.Control == control) item.Design = design;
  Apply();
}

bool Anchors::eventFilter(QObject* watched, QEvent* event) {
  if (watched == container_ && event->type() == QEvent::Resize) Apply();
  // Returning false lets the container go on to handle the event itself.
  return false;
}

void Anchors::Apply() {
  for (const Item& item : items_) {
    // The QPointer turns null when a control is deleted, though its item stays in the list.
    if (!item.Control) continue;
    const auto [x, w] = Place(item.Design.x(), item.Design.width(), design_.width(), container_->width(),
                              item.Edges & Left, item.Edges & Right);
    const auto [y, h] = Place(item.Design.y(), item.Design.height(), design_.height(), container_->height(),
                              item.Edges & Top, item.Edges & Bottom);
    item.Control->setGeometry(x, y, w, h);
  }
}
