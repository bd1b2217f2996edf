#include "run/TrueTypeFonts.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

#include "bdf/BdfFont.h"
#include "bdf/OpenTypeFont.h"
#include "core/Version.h"
#include "platform/Process.h"
#include "platform/TextFile.h"
#include "platform/WholeFile.h"
#include "run/ReadyFonts.h"

namespace tarvik {

std::string TrueTypeFileName(const std::string& family, int pixels, bool bold, bool italic, bool wide) {
  const std::string style = bold && italic ? "-bolditalic" : bold ? "-bold" : italic ? "-italic" : "";
  return family + (wide ? "-wide" : "") + "-" + std::to_string(pixels) + "px" + style + ".ttf";
}

std::string TrueTypeFamilyName(const std::string& family, int pixels, bool wide) {
  return OpenTypeFamilyName(family, wide) + " " + std::to_string(pixels) + "px Outline";
}

std::vector<std::string> MakeTrueTypeFonts(const std::string& directory, const std::string& family, bool bold,
                                           bool italic, const std::vector<std::string>& unicodeBdfNames) {
  const size_t count = unicodeBdfNames.size();
  std::vector<std::string> made(count);
  std::vector<std::exception_ptr> failures(count);
  std::atomic<size_t> next{0};
  auto worker = [&] {
    for (size_t i = next++; i < count; i = next++) {
      try {
        const BdfFont font = ReadBdfFont(JoinPath(directory, unicodeBdfNames[i]));
        OpenTypeNames names;
        names.family = TrueTypeFamilyName(family, font.pixelSize, font.IsWide());
        names.bold = bold;
        names.italic = italic;
        names.version = TARVIK_VERSION;
        const std::string name = TrueTypeFileName(family, font.pixelSize, bold, italic, font.IsWide());
        WriteWholeFile(JoinPath(directory, name), MakePixelTrueType(font, names));
        made[i] = name;
      } catch (...) {
        failures[i] = std::current_exception();
      }
    }
  };
  const size_t threads = std::min(count, static_cast<size_t>(std::max(AvailableCores(), 1)));
  std::vector<std::thread> pool;
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
  return made;
}

}  // namespace tarvik
