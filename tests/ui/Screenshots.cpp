// Saves a picture of each page of the window into a directory:
//   ui_screenshots DIR   ->  DIR/font-page.png, DIR/preview-zoom.png, DIR/font-page-terminal.png,
//                            DIR/inspector.png, DIR/about.png, DIR/progress.png
// The font page shows the bitmap preview and the output folder, then the preview at 3x, then
// the terminal font's controls; the inspector shows 똠, typed as an input method delivers it,
// magnified 8x with its record.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QThread>
#include <cstdio>

#include "Controls.h"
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
  Find<QTabWidget>(form, "PageControl1")->setCurrentWidget(page);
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

  bool ok = Save(form, Find<FontSetupPage>(form, "TabSheet1"), dir.filePath("font-page.png"));
  Find<QComboBox>(form, "cb_Zoom")->setCurrentIndex(2);
  ok = Save(form, Find<FontSetupPage>(form, "TabSheet1"), dir.filePath("preview-zoom.png")) && ok;
  Find<QComboBox>(form, "cb_Zoom")->setCurrentIndex(0);

  // The terminal font's controls, with the Unicode font asked for, a Latin face and two
  // fallback faces chosen.
  Find<QCheckBox>(form, "cbx_Unicode")->setChecked(true);
  FontChoice latin;
  latin.Family = QStringLiteral("DejaVu Sans Mono");
  dialogs.FontAnswers.push_back(latin);
  Click(form, "btn_SelectLatinFace");
  for (const char* family : {"DejaVu Sans", "PowerlineSymbols"}) {
    FontChoice fallback;
    fallback.Family = QString::fromUtf8(family);
    dialogs.FontAnswers.push_back(fallback);
    Click(form, "btn_AddFallbackFace");
  }
  ok = Save(form, Find<FontSetupPage>(form, "TabSheet1"), dir.filePath("font-page-terminal.png")) && ok;
  Find<QCheckBox>(form, "cbx_Unicode")->setChecked(false);

  Find<QTabWidget>(form, "PageControl1")->setCurrentWidget(Find<InspectorPage>(form, "TabSheet3"));
  Settle();
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("똠"));
  QApplication::sendEvent(Find<QLineEdit>(form, "ed_CharTest"), &commit);
  ok = Save(form, Find<InspectorPage>(form, "TabSheet3"), dir.filePath("inspector.png")) && ok;

  ok = Save(form, Find<AboutPage>(form, "TabSheet4"), dir.filePath("about.png")) && ok;

  // A finished run: the progress window as its completion notice.
  char scratch[] = "/tmp/tarvik-shot-XXXXXX";
  if (mkdtemp(scratch)) {
    form.UseBatchInterpreter("/bin/true");  // nothing to join for a picture
    ChooseOutputDirectory(form, dialogs, scratch);
    Find<QTabWidget>(form, "PageControl1")->setCurrentWidget(Find<FontSetupPage>(form, "TabSheet1"));
    Find<QCheckBox>(form, "cbx_Hangul")->setChecked(true);
    dialogs.YesNoAnswers = {true};
    Click(form, "btn_GenerateBDF");
    Settle();
    TProgressForm* progress = OpenProgressWindow(form);
    ok = progress && progress->grab().save(dir.filePath("progress.png")) && ok;
    QDir(QString::fromLocal8Bit(scratch)).removeRecursively();
  }
  return ok ? 0 : 1;
}
