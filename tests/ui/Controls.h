// The window's controls as a user reaches them: found by the names the layout gives them,
// clicked, and the dialogs answered through the fake dialog service.
#pragma once
#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <stdexcept>
#include <string>

#include "FakeDialogService.h"
#include "app/ProgressForm.h"

// The one control of type T called `path` inside `root`. A path may name the controls on
// the way, "TabSheet3/Memo1", where one name alone is found twice in the window. A control
// that is missing, of another type or found twice throws, which fails the test.
template <class T = QWidget>
T* Find(const QWidget& root, const QString& path) {
  const QWidget* within = &root;
  QWidget* found = nullptr;
  for (const QString& name : path.split(u'/')) {
    const QList<QWidget*> matches = within->findChildren<QWidget*>(name);
    if (matches.size() != 1)
      throw std::runtime_error("control " + path.toStdString() + ": found " + std::to_string(matches.size()) +
                               " times");
    found = matches.front();
    within = found;
  }
  T* typed = dynamic_cast<T*>(found);
  if (!typed) throw std::runtime_error("control " + path.toStdString() + " is of another type");
  return typed;
}

// Clicks the button called `path`, as a mouse click on an enabled button does.
inline void Click(const QWidget& root, const QString& path) { Find<QAbstractButton>(root, path)->click(); }

// A left click in the middle of any widget: labels and pictures that act on a click.
inline void ClickWidget(QWidget* widget) {
  const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
  const QPointF global = widget->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

// A window that was never shown still owes its first resize event; the first picture
// taken of any of its controls delivers it, which clears the inspector's canvas as a
// resize does. Tests that look at pictures of an unshown window take it first, as
// showing the window would.
inline void DeliverFirstResize(QWidget& window) { (void)window.grab(); }

// The window becomes the active one, as when the user brings it forward.
inline void Activate(QWidget& window) {
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&window, &activate);
}

// The progress window of the main window while it is open; nullptr when none is.
inline TProgressForm* OpenProgressWindow(const QWidget& window) {
  for (QWidget* candidate : window.findChildren<QWidget*>("ProgressForm")) {
    auto* progress = dynamic_cast<TProgressForm*>(candidate);
    if (progress && progress->isVisible()) return progress;
  }
  return nullptr;
}

// The output directory chosen in the folder browser ("BDF  저장 경로").
inline void ChooseOutputDirectory(const QWidget& window, FakeDialogService& dialogs, const std::string& dir) {
  dialogs.DirectoryAnswers.push_back(QString::fromStdString(dir));
  Click(window, "btn_SelectSavePath");
}

// The seven numbers one information panel of the font page shows: ascent, descent,
// height, internal and external leading, average and largest character width; "None"
// before anything was measured.
enum class Panel { Min, Max };
inline QStringList ShownMetrics(const QWidget& window, Panel panel) {
  const QString suffix = panel == Panel::Max ? QStringLiteral("2") : QString();
  QStringList shown;
  for (const char* name : {"lb_Ascent", "lb_Descent", "lb_Height", "lb_InternalLeading", "lb_ExternalLeading",
                           "lb_AveCharWidth", "lb_MaxCharWidth"})
    shown << Find<QLabel>(window, QString::fromLatin1(name) + suffix)->text();
  return shown;
}
