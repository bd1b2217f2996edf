// Saves a picture of each page of the window into a directory:
//   ui_screenshots DIR   ->  DIR/font-page.png, DIR/inspector.png, DIR/about.png
// The inspector shows 가, typed as an input method delivers it, with its record.
#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QThread>
#include <cstdio>

#include "app/MainForm.h"

namespace {

void Settle() {
  for (int i = 0; i < 10; ++i) {
    QApplication::processEvents();
    QThread::msleep(20);
  }
}

bool Save(TMainForm& form, QWidget* page, const QString& path) {
  form.PageControl1->setCurrentWidget(page);
  Settle();
  if (form.grab().save(path)) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: ui_screenshots DIR\n");
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  FakeDialogService dialogs;  // nothing here asks a question
  TMainForm form(dialogs);
  form.show();
  form.activateWindow();
  Settle();

  bool ok = Save(form, form.TabSheet1, dir.filePath("font-page.png"));

  form.PageControl1->setCurrentWidget(form.TabSheet3);
  Settle();
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("가"));
  QApplication::sendEvent(form.ed_CharTest, &commit);
  ok = Save(form, form.TabSheet3, dir.filePath("inspector.png")) && ok;

  ok = Save(form, form.TabSheet4, dir.filePath("about.png")) && ok;
  return ok ? 0 : 1;
}
