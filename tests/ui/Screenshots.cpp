// Saves a picture of each page of the window into a directory:
//   ui_screenshots DIR   ->  DIR/font-page.png, DIR/inspector.png, DIR/about.png
// The inspector shows 가, typed as an input method delivers it, with its record.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QThread>
#include <cstdio>

#include "FakeDialogService.h"
#include "app/AboutPage.h"
#include "app/FontSetupPage.h"
#include "app/InspectorPage.h"
#include "app/MainForm.h"
#include "app/ProgressForm.h"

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
  FakeDialogService dialogs;  // answers the run's question
  TMainForm form(dialogs);
  form.show();
  form.activateWindow();
  Settle();

  bool ok = Save(form, form.TabSheet1, dir.filePath("font-page.png"));

  form.PageControl1->setCurrentWidget(form.TabSheet3);
  Settle();
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("가"));
  QApplication::sendEvent(form.TabSheet3->ed_CharTest, &commit);
  ok = Save(form, form.TabSheet3, dir.filePath("inspector.png")) && ok;

  ok = Save(form, form.TabSheet4, dir.filePath("about.png")) && ok;

  // A finished run: the progress window as its completion notice.
  char scratch[] = "/tmp/tarvik-shot-XXXXXX";
  if (mkdtemp(scratch)) {
    form.SavePath = scratch;
    form.InterpreterPath = "/bin/true";  // nothing to join for a picture
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    form.TabSheet1->cbx_Hangul->setChecked(true);
    dialogs.YesNoAnswers = {true};
    form.btn_GenerateBDFClick();
    Settle();
    ok = form.ProgressOpen && form.ProgressWindow->grab().save(dir.filePath("progress.png")) && ok;
    QDir(QString::fromLocal8Bit(scratch)).removeRecursively();
  }
  return ok ? 0 : 1;
}
