#include <QApplication>

#include "app/Dialogs.h"
#include "app/MainForm.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // The title names the program; no display name, or Qt would append " — Tarvik" to
  // every title bar, and the titles are the window's own texts.
  QApplication::setApplicationName(kApplicationTitle);
  KeepNoSettings();
  InstallQtKoreanTranslations();
  TMainForm MainForm;
  MainForm.show();
  MainForm.activateWindow();  // the main window starts active, which probes the font
  return QApplication::exec();
}
