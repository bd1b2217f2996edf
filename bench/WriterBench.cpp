// Writes one Hangul font (9024 glyphs) and one Unicode font at 16 and at 48 pixels and
// prints glyphs per second and the peak resident memory after each. Run: build/bench/writer_bench [face]
// [dir]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bdf/FontWriter.h"

using namespace tarvik;

namespace {

long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The CHARS line of a font header.
int32_t UnicodeGlyphs(const std::string& header) {
  std::ifstream in(header);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("CHARS ", 0) == 0) return std::stoi(line.substr(6));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string face = argc > 1 ? argv[1] : "NanumGothic";
  FontSettings settings;
  settings.Family = "bench";
  settings.Directory = argc > 2 ? argv[2] : std::filesystem::temp_directory_path() / "tarvik-bench";
  std::filesystem::create_directories(settings.Directory);
  MetricsProbe probe;
  RunningExtents extents;
  Rasterizer raster(probe, extents);
  FontWriter writer(raster, probe, settings);
  for (int pixels : {16, 48}) {
    LogicalFont font;
    font.Name = face;
    font.CharSet = kHangeulCharset;
    SetPixelHeight(font, pixels);
    raster.PrepareSize(font, font, font);
    const auto start = std::chrono::steady_clock::now();
    writer.WriteHangulFont(12, pixels);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s %2d px: Hangul font, 9024 glyphs in %.3f s = %.0f glyphs/s, peak memory %ld KiB\n",
                face.c_str(), pixels, seconds, 9024 / seconds, PeakKiB());
    // The Unicode font of the same size: every character of its repertoire the face has.
    raster.ResetExtents();
    const auto unicodeStart = std::chrono::steady_clock::now();
    writer.WriteUnicodeFont(12, pixels);
    const double unicodeSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - unicodeStart).count();
    const int32_t glyphs = writer.Fonts().empty() ? 0 : UnicodeGlyphs(writer.Fonts().back().Header);
    std::printf(
        "%s %2d px: Unicode font, %d glyphs in %.3f s = %.0f glyphs/s (%.2f x the Hangul font), "
        "peak memory %ld KiB\n",
        face.c_str(), pixels, glyphs, unicodeSeconds, glyphs / unicodeSeconds, unicodeSeconds / seconds,
        PeakKiB());
  }
  std::filesystem::remove_all(settings.Directory);
  return 0;
}
