// A window that draws a text with a font family as Qt finds it, the way a terminal would lay
// it out: each line one QFontMetrics::height() below the last, from the window's top left
// corner, black on white; then the same lines again in the family's bold.
// Usage: qt_text_window TITLE FAMILY PIXELS TEXT   (TEXT: lines separated by line feeds)
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <QWidget>
#include <cstdio>

namespace {

class TextWindow : public QWidget {
 public:
  TextWindow(const QFont& font, const QStringList& lines) : font_(font), lines_(lines) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::black);
    int top = 0;
    for (int pass = 0; pass < 2; ++pass) {
      QFont font = font_;
      font.setBold(pass == 1);
      painter.setFont(font);
      const QFontMetrics metrics(font);
      for (const QString& line : lines_) {
        painter.drawText(0, top + metrics.ascent(), line);
        top += metrics.height();
      }
    }
  }

 private:
  QFont font_;
  QStringList lines_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 5) {
    std::fprintf(stderr, "usage: qt_text_window TITLE FAMILY PIXELS TEXT\n");
    return 2;
  }
  QFont font(QString::fromUtf8(argv[2]));
  font.setPixelSize(QString::fromUtf8(argv[3]).toInt());
  font.setStyleStrategy(QFont::NoFontMerging);
  TextWindow window(font, QString::fromUtf8(argv[4]).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
  window.setWindowTitle(QString::fromUtf8(argv[1]));
  window.resize(400, 200);
  window.show();
  return app.exec();
}
