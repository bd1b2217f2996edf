// What Qt makes of a font family at pixel sizes: for each size, the font Qt's font database
// gives (its family and pixel size, read from the glyph runs it draws with), the pen position
// of every glyph of the text, and how many pixels it draws neither black nor white.
// Usage: qt_font_sizes FAMILY TEXT PIXELS...   (one line a size on standard output, then
// "style|WEIGHT|FIXED": the weight of the family's first style and whether the family is
// fixed pitch, as Qt's font database reads them)
#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: qt_font_sizes FAMILY TEXT PIXELS...\n");
    return 2;
  }
  const QString family = QString::fromUtf8(argv[1]);
  const QString text = QString::fromUtf8(argv[2]);
  for (int a = 3; a < argc; ++a) {
    QFont font(family);
    font.setPixelSize(QString::fromUtf8(argv[a]).toInt());
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    std::set<QString> families;
    std::set<int> pixels;
    std::vector<double> positions;
    for (const QGlyphRun& run : layout.glyphRuns()) {
      families.insert(run.rawFont().familyName());
      pixels.insert(static_cast<int>(run.rawFont().pixelSize()));
      for (const QPointF& p : run.positions()) positions.push_back(p.x());
    }
    std::sort(positions.begin(), positions.end());

    const QRectF box = layout.boundingRect();
    QImage image(static_cast<int>(box.width()) + 16, static_cast<int>(box.height()) + 16,
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      painter.setPen(Qt::black);
      layout.draw(&painter, QPointF(8, 8));
    }
    int grey = 0, black = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb c = image.pixel(x, y);
        if (c == qRgb(0, 0, 0))
          ++black;
        else if (c != qRgb(255, 255, 255))
          ++grey;
      }

    QString line = QStringLiteral("%1|").arg(argv[a]);
    for (const QString& f : families) line += f + QStringLiteral(";");
    line += QStringLiteral("|");
    for (int p : pixels) line += QString::number(p) + QStringLiteral(";");
    line += QStringLiteral("|");
    for (double x : positions) line += QString::number(x) + QStringLiteral(";");
    line += QStringLiteral("|%1|%2").arg(grey).arg(black);
    std::printf("%s\n", line.toUtf8().constData());
  }
  const QStringList styles = QFontDatabase::styles(family);
  const int weight = styles.isEmpty() ? -1 : QFontDatabase::weight(family, styles.front());
  std::printf("style|%d|%d\n", weight, QFontDatabase::isFixedPitch(family) ? 1 : 0);
  return 0;
}
