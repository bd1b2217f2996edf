#include "run/GlyphSample.h"

#include <charconv>
#include <string_view>

namespace tarvik {
namespace {

// The first number of the record's SWIDTH line.
int32_t RecordSWidth(std::string_view record) {
  constexpr std::string_view kKey = "\nSWIDTH ";
  const size_t at = record.find(kKey);
  int32_t value = 0;
  if (at != std::string_view::npos)
    std::from_chars(record.data() + at + kKey.size(), record.data() + record.size(), value);
  return value;
}

}  // namespace

bool SampleGlyph::Ink(int32_t x, int32_t y) const {
  if (y < 0 || y >= static_cast<int32_t>(Rows.size())) return false;
  const std::vector<bool>& row = Rows[static_cast<size_t>(y)];
  return x >= 0 && x < static_cast<int32_t>(row.size()) && row[static_cast<size_t>(x)];
}

const SampleGlyph* GlyphSample::Find(char32_t code) const {
  const auto it = Glyphs.find(code);
  return it == Glyphs.end() ? nullptr : &it->second;
}

GlyphSample SampleOf(const BdfFont& font) {
  GlyphSample sample;
  sample.Ascent = font.ascent;
  sample.Descent = font.descent;
  for (const BdfGlyph& g : font.glyphs) {
    SampleGlyph glyph;
    glyph.Code = g.code;
    glyph.DWidth = g.advance;
    glyph.Width = g.width, glyph.Height = g.height, glyph.XOff = g.xOff, glyph.YOff = g.yOff;
    glyph.Rows.assign(static_cast<size_t>(g.height), std::vector<bool>(static_cast<size_t>(g.width)));
    for (int32_t y = 0; y < g.height; ++y)
      for (int32_t x = 0; x < g.width; ++x)
        glyph.Rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = g.Ink(x, y);
    sample.Glyphs[g.code] = std::move(glyph);
  }
  return sample;
}

GlyphSample SampleGlyphs(const RunRequest& request, int32_t size, const std::u32string& characters) {
  RunRequest r = request;
  r.Latin = false;
  r.Hangul = false;
  r.Unicode = true;
  r.SizeMin = size;
  r.SizeMax = size;
  r.Threads = 1;
  r.SizesAtOnce = false;
  r.WholeFonts = true;
  r.Font.Family = "sample";  // the names only: the glyphs do not hold it
  r.Font.Characters = characters;
  NullProgress quiet;
  GenerationRun run(r, quiet);
  GlyphSample sample;
  char32_t last = 0;
  run.SetFontSink([&](const BdfFont& font, const FontFiles&) {
    sample = SampleOf(font);
    last = font.glyphs.empty() ? 0 : font.glyphs.back().code;
  });
  run.WriteToMemory(true);
  run.WriteFonts();
  // The writer keeps the record of the glyph it wrote last: the font's last.
  if (!sample.Glyphs.empty()) {
    SampleGlyph& glyph = sample.Glyphs.rbegin()->second;
    if (glyph.Code == last) {
      glyph.Record = run.LastGlyphRecord();
      if (!glyph.Record.empty() && glyph.Record.back() == '\n') glyph.Record.pop_back();
      glyph.SWidth = RecordSWidth(glyph.Record);
    }
  }
  return sample;
}

}  // namespace tarvik
