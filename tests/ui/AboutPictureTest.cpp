// The about page's second picture stops on frame 0 after playing once, so that frame is
// the one the user keeps seeing: its white text must stand on the dark disc, never on
// the light ground around it.
#include <gtest/gtest.h>

#include <QImage>
#include <QMovie>

static void LoadAboutResources() { Q_INIT_RESOURCE(about); }

namespace {

int Luma(QRgb c) { return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000; }

TEST(AboutPictureTest, TheRestingFrameOfTheSecondPictureKeepsItsTextOnTheDisc) {
  LoadAboutResources();
  QMovie movie(QStringLiteral(":/about/second.gif"));
  ASSERT_TRUE(movie.isValid());
  ASSERT_GE(movie.frameCount(), 2);
  ASSERT_TRUE(movie.jumpToFrame(0));
  const QImage frame = movie.currentImage().convertToFormat(QImage::Format_RGB32);
  const QRgb ground = frame.pixel(0, 0);

  int textPixels = 0;
  int onTheGround = 0;
  for (int y = 1; y + 1 < frame.height(); ++y) {
    for (int x = 1; x + 1 < frame.width(); ++x) {
      if (Luma(frame.pixel(x, y)) < 200 || frame.pixel(x, y) == ground) continue;
      ++textPixels;
      bool touches = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) touches |= frame.pixel(x + dx, y + dy) == ground;
      onTheGround += touches;
    }
  }
  EXPECT_GT(textPixels, 40) << "the resting frame shows its text";
  EXPECT_EQ(onTheGround, 0) << "white text next to the light ground cannot be read";
}

}  // namespace
