#include "run/FaceChecks.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/FileNames.h"
#include "core/MulDiv.h"
#include "platform/CodePage.h"
#include "platform/TextEngine.h"
#include "platform/TextFile.h"

namespace tarvik {

FaceFault CheckFace(const RealizedFont& font, int32_t sizeMin, int32_t sizeMax, int32_t dpi) {
  FaceFault fault;
  if (std::string table = font.UnreadableTable(); !table.empty()) {
    fault.Type = FaceFault::Kind::DamagedTable;
    fault.Table = std::move(table);
    return fault;
  }
  const std::vector<int> strikes = font.StrikeSizes();
  if (strikes.empty()) return fault;
  for (int32_t size = sizeMin; size <= sizeMax; ++size) {
    const int32_t ppem = MulDiv(size, dpi, 72);
    if (std::find(strikes.begin(), strikes.end(), ppem) != strikes.end()) continue;
    fault.Type = FaceFault::Kind::NoStrike;
    fault.Strikes = strikes;
    fault.Size = size;
    fault.Pixels = ppem;
    return fault;
  }
  return fault;
}

FaceFault CheckFileNames(const std::string& family, int32_t sizeMax, bool bold, bool italic,
                         const std::string& directory, bool pixelSizes, bool wide) {
  // The longest name a run writes into the directory is a half's; every kind is one
  // letter, and the wide cell font, a Unicode font, has a "w" after it.
  FontFileName longest;
  longest.File = FontFile::Header;
  longest.Family = family;
  longest.Size = sizeMax;
  longest.PixelSize = pixelSizes;
  longest.Kind = wide ? FontKind::Unicode : FontKind::Latin;
  longest.Wide = wide;
  longest.Bold = bold;
  longest.Italic = italic;
  FaceFault fault;
  fault.LongestName = MakeFontFileName(longest);
  // The nearest directory on the way that exists: where the file system can be asked.
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path path = fs::absolute(directory, ec).lexically_normal();
  while (!path.empty() && !fs::is_directory(path, ec) && path != path.parent_path())
    path = path.parent_path();
  fault.Limit = MaxFileNameLength(path.empty() ? "." : path.string());
  if (fault.LongestName.size() > fault.Limit) fault.Type = FaceFault::Kind::NameTooLong;
  return fault;
}

std::vector<KindShortfall> CheckCoverage(const RealizedFont& font, bool latin, bool hangul) {
  std::vector<KindShortfall> lacking;
  const auto note = [&](KindShortfall::Kind kind, int32_t present, int32_t total) {
    if (present * 2 < total) lacking.push_back({kind, present, total});
  };
  if (latin) {
    int32_t present = 0;
    for (char32_t c = 0x21; c <= 0x7E; ++c) present += font.HasCharacter(c) ? 1 : 0;
    note(KindShortfall::Kind::Latin, present, 0x7E - 0x21 + 1);
  }
  if (hangul) {
    // The syllables stand in rows 0xB0 to 0xC8 of the table, 94 to a row.
    int32_t present = 0, total = 0;
    for (int row = 0xB0; row <= 0xC8; ++row) {
      for (int cell = 0xA1; cell <= 0xFE; ++cell) {
        const char pair[2] = {static_cast<char>(row), static_cast<char>(cell)};
        const std::optional<char32_t> code = DecodeCp949(std::string_view(pair, 2));
        if (!code) continue;
        ++total;
        present += font.HasCharacter(*code) ? 1 : 0;
      }
    }
    note(KindShortfall::Kind::Hangul, present, total);
  }
  return lacking;
}

}  // namespace tarvik
