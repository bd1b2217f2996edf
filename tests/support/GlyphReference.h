// Compares a written BDF font, read back with FreeType's BDF driver, with FreeType's own
// monochrome rendering of the outline face: the reference the fonts are held to.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/CodePage.h"

namespace testsupport {

// How FreeType should draw the reference glyphs.
struct ReferenceFace {
  std::string file;
  int index = 0;
  int ppem = 0;
  FT_Int32 loadFlags = FT_LOAD_TARGET_MONO;
  double shear = 0;  // x' = x + shear * y: a synthetic oblique
  // The text cell's rows: ascent rows above the baseline, height rows in all.
  int ascent = 0;
  int height = 0;
  // Upright glyphs are compared only when their ink lies within the advance too.
  bool withinAdvance = true;
  // Every glyph is compared, wherever its ink lies.
  bool anywhere = false;
};

// The character set of a written font: how its codes name characters.
enum class Charset { Latin, Hangul, Unicode };

struct ReferenceResult {
  int compared = 0;                    // glyphs whose reference ink lies where the cell can hold it
  int identical = 0;                   // of those, ink and advance equal to the reference
  int skipped = 0;                     // reference ink outside the cell
  std::vector<std::string> differing;  // "code: reason" of the first few that differ
};

// Ink pixels relative to the origin (x right, y up from the baseline).
using InkSet = std::set<std::pair<int, int>>;

inline InkSet InkOf(FT_GlyphSlot slot) {
  InkSet ink;
  const FT_Bitmap& bm = slot->bitmap;
  for (unsigned y = 0; y < bm.rows; ++y)
    for (unsigned x = 0; x < bm.width; ++x)
      if ((bm.buffer[y * bm.pitch + (x >> 3)] >> (7 - (x & 7))) & 1)
        ink.insert({slot->bitmap_left + static_cast<int>(x), slot->bitmap_top - static_cast<int>(y)});
  return ink;
}

// The character a written glyph stands for, as code page 949 bytes; empty for the blank
// codes and the cells of the Hangul table that hold no character.
inline std::string BytesOfCode(FT_ULong code, bool hangul, int encodingOffset) {
  if (!hangul) {
    if (code == 0 || code == 32 || code == 160) return {};
    return std::string(1, static_cast<char>(code));
  }
  const int lead = static_cast<int>(code >> 8) + encodingOffset,
            trail = static_cast<int>(code & 0xFF) + encodingOffset;
  if (trail == 0xA0 || trail == 0xFF || (lead >= 0xAD && lead <= 0xAF) || lead == 0xC9 || lead == 0xFE)
    return {};
  return {static_cast<char>(lead), static_cast<char>(trail)};
}

// Walks every glyph of the written font (by its ENCODING) and compares it with the
// reference rendering of the same character. `encodingOffset` is 0x80 for a GL Hangul
// font, 0 for GR and Latin.
inline ReferenceResult CompareWithReference(const std::filesystem::path& bdf, const ReferenceFace& ref,
                                            Charset charset, int encodingOffset = 0) {
  ReferenceResult result;
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return result;
  FT_Face written = nullptr, original = nullptr;
  if (FT_New_Face(lib, bdf.c_str(), 0, &written) != 0) {
    result.differing.push_back("the BDF driver refuses " + bdf.string());
    FT_Done_FreeType(lib);
    return result;
  }
  if (FT_New_Face(lib, ref.file.c_str(), ref.index, &original) != 0) {
    result.differing.push_back("cannot open " + ref.file);
    FT_Done_FreeType(lib);
    return result;
  }
  FT_Set_Pixel_Sizes(original, 0, static_cast<FT_UInt>(ref.ppem));
  if (ref.shear != 0) {
    FT_Matrix m{0x10000, static_cast<FT_Fixed>(ref.shear * 0x10000), 0, 0x10000};
    FT_Set_Transform(original, &m, nullptr);
  }
  if (!written->charmap && written->num_charmaps > 0) FT_Set_Charmap(written, written->charmaps[0]);
  FT_UInt gindex = 0;
  for (FT_ULong code = FT_Get_First_Char(written, &gindex); gindex != 0;
       code = FT_Get_Next_Char(written, code, &gindex)) {
    std::optional<char32_t> cp;
    if (charset == Charset::Unicode) {
      if (code == 0 || code == 32 || code == 160) continue;
      cp = static_cast<char32_t>(code);
    } else {
      const std::string bytes = BytesOfCode(code, charset == Charset::Hangul, encodingOffset);
      if (bytes.empty()) continue;
      cp = tarvik::DecodeCp949(bytes);
      if (!cp) continue;
    }
    if (FT_Load_Glyph(written, gindex, FT_LOAD_DEFAULT) != 0) {
      result.differing.push_back("cannot load the written glyph " + std::to_string(code));
      continue;
    }
    const InkSet got = InkOf(written->glyph);
    const long gotAdvance = written->glyph->advance.x >> 6;
    if (FT_Load_Char(original, *cp, ref.loadFlags) != 0 ||
        FT_Render_Glyph(original->glyph, FT_RENDER_MODE_MONO) != 0)
      continue;
    const InkSet want = InkOf(original->glyph);
    const long advance = (original->glyph->advance.x + 32) >> 6;
    bool inside = true;
    for (auto [x, y] : ref.anywhere ? InkSet{} : want) {
      const int row = ref.ascent - y;  // y 1 is the row just above the baseline, ascent - 1
      inside = inside && row >= 0 && row < ref.height && (!ref.withinAdvance || (x >= 0 && x < advance));
    }
    if (!inside) {
      ++result.skipped;
      continue;
    }
    ++result.compared;
    if (got == want && gotAdvance == advance) {
      ++result.identical;
    } else if (result.differing.size() < 10) {
      std::ostringstream why;
      why << std::hex << "0x" << code << std::dec << ": ";
      if (gotAdvance != advance) why << "advance " << gotAdvance << " not " << advance << "; ";
      int lost = 0, extra = 0;
      for (const auto& p : want) lost += got.count(p) == 0;
      for (const auto& p : got) extra += want.count(p) == 0;
      why << lost << " pixels lost, " << extra << " extra";
      for (const auto& [x, y] : want)
        if (got.count({x, y}) == 0) {
          why << " (first lost at x " << x << ", y " << y << ")";
          break;
        }
      result.differing.push_back(why.str());
    }
  }
  FT_Done_Face(written);
  FT_Done_Face(original);
  FT_Done_FreeType(lib);
  return result;
}

inline ReferenceResult CompareWithReference(const std::filesystem::path& bdf, const ReferenceFace& ref,
                                            bool hangul, int encodingOffset = 0) {
  return CompareWithReference(bdf, ref, hangul ? Charset::Hangul : Charset::Latin, encodingOffset);
}

inline std::string Describe(const ReferenceResult& r) {
  std::string s = std::to_string(r.identical) + " of " + std::to_string(r.compared) + " identical, " +
                  std::to_string(r.skipped) + " skipped";
  for (const std::string& d : r.differing) s += "\n  " + d;
  return s;
}

}  // namespace testsupport
