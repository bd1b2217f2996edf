#include <QApplication>

#include "app/Dialogs.h"
#include "app/MainForm.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(kApplicationTitle);
  QApplication::setApplicationDisplayName(kApplicationTitle);
  TMainForm MainForm;
  MainForm.show();
  MainForm.activateWindow();  // the main window starts active, which probes the font
  return QApplication::exec();
}
