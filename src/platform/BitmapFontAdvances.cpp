#include "platform/BitmapFontAdvances.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>

#include "core/EngineError.h"

namespace tarvik {
namespace {

uint32_t Read16(const std::string& data, size_t at) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(data[at])) << 8) | static_cast<uint8_t>(data[at + 1]);
}

uint32_t Read32(const std::string& data, size_t at) {
  return (Read16(data, at) << 16) | Read16(data, at + 2);
}

void Write16(std::string& data, size_t at, uint32_t value) {
  data[at] = static_cast<char>((value >> 8) & 0xFF);
  data[at + 1] = static_cast<char>(value & 0xFF);
}

void Write32(std::string& data, size_t at, uint32_t value) {
  Write16(data, at, value >> 16);
  Write16(data, at + 2, value & 0xFFFF);
}

// The sum of a table's 32-bit words, the last one padded with zeros.
uint32_t Checksum(const std::string& data, size_t offset, size_t length) {
  uint32_t sum = 0;
  for (size_t at = offset; at < offset + length; at += 4) {
    uint32_t word = 0;
    for (size_t i = 0; i < 4; ++i)
      word = (word << 8) | (at + i < offset + length ? static_cast<uint8_t>(data[at + i]) : 0u);
    sum += word;
  }
  return sum;
}

[[noreturn]] void Fail(const std::string& why) {
  throw EngineError("cannot set the advances of an OpenType bitmap font: " + why);
}

// An sfnt's tables by tag, in the order of the table directory, and the order in which their
// data lie in the file.
struct Sfnt {
  std::string version;  // the first 12 bytes: version, table count, search fields
  std::map<std::string, std::string> tables;
  std::vector<std::string> layout;  // tags in the order of their data

  explicit Sfnt(const std::string& data) {
    if (data.size() < 12) Fail("too short");
    version = data.substr(0, 12);
    const uint32_t count = Read16(data, 4);
    if (12 + 16 * static_cast<size_t>(count) > data.size()) Fail("its table directory is cut short");
    std::vector<std::pair<size_t, std::string>> byOffset;
    for (uint32_t i = 0; i < count; ++i) {
      const size_t record = 12 + 16 * static_cast<size_t>(i);
      const std::string tag = data.substr(record, 4);
      const size_t offset = Read32(data, record + 8), length = Read32(data, record + 12);
      if (offset > data.size() || length > data.size() - offset) Fail("its " + tag + " table is cut short");
      tables[tag] = data.substr(offset, length);
      byOffset.push_back({offset, tag});
    }
    std::stable_sort(byOffset.begin(), byOffset.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [offset, tag] : byOffset) layout.push_back(tag);
  }

  std::string& Get(const std::string& tag, size_t minimum) {
    const auto found = tables.find(tag);
    if (found == tables.end()) Fail("it has no " + tag + " table");
    if (found->second.size() < minimum) Fail("its " + tag + " table is cut short");
    return found->second;
  }

  // The file: the same directory (std::map keeps the tags sorted, as the directory must be),
  // each table on a 4-byte boundary in the order it was, every checksum and head's
  // checkSumAdjustment made anew.
  std::string Write() {
    std::string& head = Get("head", 54);
    Write32(head, 8, 0);
    std::map<std::string, size_t> offsets;
    size_t at = 12 + 16 * tables.size();
    for (const std::string& tag : layout) {
      offsets[tag] = at;
      at += (tables[tag].size() + 3) / 4 * 4;
    }
    std::string out = version;
    out.resize(at, '\0');
    size_t record = 12;
    for (const auto& [tag, data] : tables) {
      out.replace(record, 4, tag);
      Write32(out, record + 4, Checksum(data, 0, data.size()));
      Write32(out, record + 8, static_cast<uint32_t>(offsets[tag]));
      Write32(out, record + 12, static_cast<uint32_t>(data.size()));
      out.replace(offsets[tag], data.size(), data);
      record += 16;
    }
    // head's checkSumAdjustment: the whole font's words then sum to 0xB1B0AFBA.
    Write32(out, offsets["head"] + 8, 0xB1B0AFBAu - Checksum(out, 0, out.size()));
    return out;
  }
};

// Each character's glyph, as the font's character map gives it (FreeType reads the cmap).
std::map<char32_t, uint32_t> GlyphsOf(const std::string& font, const std::vector<StrikeWidths>& strikes) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) Fail("FreeType cannot start");
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(font.data()),
                         static_cast<FT_Long>(font.size()), 0, &face) != 0) {
    FT_Done_FreeType(library);
    Fail("FreeType cannot open it");
  }
  std::map<char32_t, uint32_t> glyphs;
  for (const StrikeWidths& strike : strikes)
    for (const auto& [code, width] : strike.widths)
      if (glyphs.count(code) == 0) {
        const FT_UInt glyph = FT_Get_Char_Index(face, code);
        if (glyph != 0) glyphs[code] = glyph;
      }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return glyphs;
}

}  // namespace

std::pair<int64_t, int64_t> AdvanceRange(int32_t width, int32_t pixels, int32_t unitsPerEm) {
  // (width - 1/2) * units / pixels <= advance < (width + 1/2) * units / pixels
  auto ceilDiv = [](int64_t a, int64_t b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); };
  const int64_t low = ceilDiv((2 * int64_t{width} - 1) * unitsPerEm, 2 * int64_t{pixels});
  const int64_t high = ceilDiv((2 * int64_t{width} + 1) * unitsPerEm, 2 * int64_t{pixels}) - 1;
  return {low, high};
}

int64_t ChooseAdvance(const std::vector<std::pair<int32_t, int32_t>>& pixelsAndWidths, int32_t unitsPerEm,
                      size_t* missed) {
  struct Range {
    int32_t pixels;
    int64_t low, high;
  };
  std::vector<Range> ranges;
  for (const auto& [pixels, width] : pixelsAndWidths) {
    const auto [low, high] = AdvanceRange(std::max(width, 0), pixels, unitsPerEm);
    ranges.push_back({pixels, low, high});
  }
  std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.pixels < b.pixels; });
  // The best place is where some range begins: try each start, keep the one that the most
  // ranges hold (the smaller sizes' set first among as many).
  std::vector<bool> best;
  size_t bestCount = 0;
  for (const Range& start : ranges) {
    std::vector<bool> fits;
    size_t count = 0;
    for (const Range& r : ranges) {
      fits.push_back(r.low <= start.low && start.low <= r.high);
      count += fits.back() ? 1 : 0;
    }
    // vector<bool> compares lexicographically with true above false: the set holding the
    // smaller sizes is the greater one.
    if (count > bestCount || (count == bestCount && fits > best)) {
      best = fits;
      bestCount = count;
    }
  }
  int64_t low = 0, high = 0xFFFF;
  bool any = false;
  for (size_t i = 0; i < ranges.size(); ++i)
    if (best[i]) {
      low = any ? std::max(low, ranges[i].low) : ranges[i].low;
      high = any ? std::min(high, ranges[i].high) : ranges[i].high;
      any = true;
    }
  if (missed) *missed = ranges.size() - bestCount;
  if (!any) return 0;
  return std::clamp<int64_t>((low + high) / 2, 0, 0xFFFF);
}

std::string SetBitmapFontAdvances(std::string font, const std::vector<StrikeWidths>& strikes,
                                  AdvanceFit* fit) {
  Sfnt sfnt(font);
  const auto units = static_cast<int32_t>(Read16(sfnt.Get("head", 54), 18));
  if (units < 16 || units > 16384) Fail("its unitsPerEm is " + std::to_string(units));
  std::string& hhea = sfnt.Get("hhea", 36);
  const uint32_t glyphCount = Read16(sfnt.Get("maxp", 6), 4);
  const uint32_t metrics = Read16(hhea, 34);
  const std::string& hmtx =
      sfnt.Get("hmtx", 4 * size_t{metrics} + 2 * size_t{glyphCount - std::min(metrics, glyphCount)});
  if (metrics == 0 || metrics > glyphCount) Fail("its hhea says " + std::to_string(metrics) + " advances");
  // Every glyph gets an advance of its own: fonttosfnt gives the glyphs at the end that share
  // the last advance none, and those may now differ.
  std::vector<uint32_t> advances(glyphCount), bearings(glyphCount);
  for (uint32_t g = 0; g < glyphCount; ++g) {
    advances[g] = Read16(hmtx, 4 * size_t{std::min(g, metrics - 1)});
    bearings[g] =
        g < metrics ? Read16(hmtx, 4 * size_t{g} + 2) : Read16(hmtx, 4 * size_t{metrics} + 2 * (g - metrics));
  }

  const std::map<char32_t, uint32_t> glyphs = GlyphsOf(font, strikes);
  std::map<uint32_t, std::vector<std::pair<int32_t, int32_t>>> wanted;  // glyph: (pixels, width)
  for (const StrikeWidths& strike : strikes)
    for (const auto& [code, width] : strike.widths) {
      const auto glyph = glyphs.find(code);
      if (glyph != glyphs.end() && glyph->second < glyphCount)
        wanted[glyph->second].push_back({strike.pixels, width});
    }
  AdvanceFit counted;
  for (const auto& [glyph, sizes] : wanted) {
    size_t missed = 0;
    advances[glyph] = static_cast<uint32_t>(ChooseAdvance(sizes, units, &missed));
    ++counted.glyphs;
    counted.missed += missed > 0 ? 1 : 0;
  }

  std::string table(4 * size_t{glyphCount}, '\0');
  uint32_t widest = 0;
  uint64_t sum = 0, nonzero = 0;
  for (uint32_t g = 0; g < glyphCount; ++g) {
    Write16(table, 4 * size_t{g}, advances[g]);
    Write16(table, 4 * size_t{g} + 2, bearings[g]);
    widest = std::max(widest, advances[g]);
    if (advances[g] > 0) sum += advances[g], ++nonzero;
  }
  sfnt.tables["hmtx"] = table;
  Write16(hhea, 10, widest);
  Write16(hhea, 34, glyphCount);
  if (const auto os2 = sfnt.tables.find("OS/2"); os2 != sfnt.tables.end() && os2->second.size() >= 4) {
    // xAvgCharWidth: the mean of the advances that are not zero, rounded.
    const uint64_t average = nonzero ? (2 * sum + nonzero) / (2 * nonzero) : 0;
    Write16(os2->second, 2, static_cast<uint32_t>(average));
  }
  if (fit) *fit = counted;
  return sfnt.Write();
}

}  // namespace tarvik
