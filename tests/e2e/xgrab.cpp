// Saves a picture of the whole X screen (or of one window, given its id) as a PNG file,
// for the window tests under Xvfb and for the documentation's screenshots.
// Usage: xgrab OUTPUT.png [WINDOW_ID]
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: xgrab OUTPUT.png [WINDOW_ID]\n");
    return 2;
  }
  QGuiApplication app(argc, argv);
  const WId window = argc > 2 ? static_cast<WId>(std::strtoul(argv[2], nullptr, 0)) : 0;
  const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(window);
  if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "xgrab: could not save %s\n", argv[1]);
    return 1;
  }
  return 0;
}
