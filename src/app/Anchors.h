// Keeps controls at fixed distances from the edges of their container, so that a
// control anchored to the right or bottom edge stretches or moves when it resizes.
#pragma once
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

class Anchors : public QObject {
 public:
  enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8 };

  // `designSize` is the container's client size for which the controls' positions were
  // laid out.
  Anchors(QWidget* container, QSize designSize);

  // Anchors `control` (a child of the container, already at its laid-out geometry) to
  // the given edges; an edge not named keeps its position on that axis.
  void Add(QWidget* control, int edges);
  // Lays an anchored control out anew: `design` is its geometry in the design size.
  void Redesign(QWidget* control, QRect design);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Item {
    QPointer<QWidget> Control;
    int Edges;
    QRect Design;
  };
  void Apply();

  QWidget* container_;
  QSize design_;
  std::vector<Item> items_;
};
