// What handing each font on in memory costs: one Hangul font (9024 glyphs) on one thread,
// written without a sink, with a sink that takes every font, or only in memory. Prints the
// glyphs handed on, the time and the peak resident memory; run each mode in a process of its
// own, under valgrind --tool=callgrind for its instructions.
//   build/bench/font_sink_bench none|sink|memory [pixels] [face] [dir]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bdf/FontWriter.h"

using namespace tarvik;

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "none";
  const int pixels = argc > 2 ? std::atoi(argv[2]) : 96;
  const std::string face = argc > 3 ? argv[3] : "NanumGothic";
  if (mode != "none" && mode != "sink" && mode != "memory") {
    std::fprintf(stderr, "usage: font_sink_bench none|sink|memory [pixels] [face] [dir]\n");
    return 2;
  }
  MetricsProbe probe;
  RunningExtents extents;
  Rasterizer raster(probe, extents, CanvasSettings{});
  LogicalFont font;
  font.Name = face;
  SetPixelHeight(font, pixels);
  raster.PrepareSize(font, font, font);
  raster.SelectEdgeFinders(false);
  FontSettings settings;
  settings.Family = "Bench";
  settings.Directory = argc > 4 ? argv[4] : "/tmp";
  FontWriter writer(raster, probe, settings);
  writer.MakeWithoutCanvas(1);
  size_t glyphs = 0;
  if (mode != "none")
    writer.SetFontSink([&](const BdfFont& f, const FontFiles&) { glyphs += f.Glyphs.size(); });
  writer.WriteToMemory(mode == "memory");
  const auto start = std::chrono::steady_clock::now();
  writer.WriteHangulFont(pixels, pixels);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%s: %zu glyphs handed on, %.3f s, peak %ld KiB\n", mode.c_str(), glyphs, seconds,
              usage.ru_maxrss);
  return 0;
}
