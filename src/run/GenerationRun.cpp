#include "run/GenerationRun.h"

#include "platform/TextFile.h"
#include "run/BatchScript.h"

namespace tarvik {

int32_t PlannedTotal(const RunHost& host) {
  const int32_t sizes = host.SizeMax() - host.SizeMin() + 1;
  const int32_t kinds = int32_t{host.LatinChecked()} + int32_t{host.HangulChecked()} + int32_t{host.UnicodeChecked()};
  return kinds > 1 ? sizes * kinds : sizes;
}

void WriteAllSizes(RunHost& host, FontWriter& writer, Rasterizer& raster, int32_t total) {
  const int32_t hi = host.SizeMax();
  const int32_t lo = host.SizeMin();
  int32_t file = 0;
  for (int32_t size = lo; size <= hi; ++size) {
    host.GoToSize(size, size == lo);
    // Each file's bounding box covers its own glyphs only.
    if (host.LatinChecked()) {
      host.ShowCounter(++file, total);
      raster.ResetExtents();
      writer.WriteLatinFont(size, host.HeightMin(), host.BoldChecked(), host.ItalicChecked());
    }
    if (host.HangulChecked()) {
      host.ShowCounter(++file, total);
      raster.ResetExtents();
      writer.WriteHangulFont(size, host.HeightMin(), host.BoldChecked(), host.ItalicChecked());
    }
    if (host.UnicodeChecked()) {
      host.ShowCounter(++file, total);
      raster.ResetExtents();
      writer.WriteUnicodeFont(size, host.HeightMin(), host.BoldChecked(), host.ItalicChecked());
    }
  }
}

std::string SaveScript(FontWriter& writer, const std::string& savePath) {
  writer.BatchLines.push_back(std::string("del ") + kScriptName);
  const std::string script = JoinPath(savePath, kScriptName);
  SaveBatchScript(script, writer.BatchLines);
  return script;
}

}  // namespace tarvik
