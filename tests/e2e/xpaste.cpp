// Prints the text on the X clipboard (what a user's Ctrl+V would paste), for the window
// tests under Xvfb that copy from the window as a user would.
// Usage: xpaste
#include <QClipboard>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QByteArray text = QGuiApplication::clipboard()->text().toUtf8();
  if (text.isEmpty()) {
    std::fprintf(stderr, "xpaste: the clipboard holds no text\n");
    return 1;
  }
  std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
  std::fputc('\n', stdout);
  return 0;
}
