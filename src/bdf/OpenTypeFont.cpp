/*
 * Packs one or more bitmap fonts into the bytes of a single OpenType file. Both public makers
 * check their sizes, merge the characters into one GlyphSet, fill a Metrics in font units and hand
 * them to BuildFont, which writes the tables and lets Assemble join them. One route stores the
 * glyphs as bitmap strikes alone; the other traces the pixels into TrueType outlines and adds a
 * strike where it fits. The glyph index ties it together: index 0 is .notdef, index i + 1 the i-th
 * character in code order, and the metrics, outlines, strikes and character map follow that
 * numbering. GlyphSet only points into the caller's fonts, so these must outlive the call. Limits
 * that are checked raise EngineError through Fail.
 */
#include "bdf/OpenTypeFont.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <map>

#include "core/EngineError.h"
#include "raster/PixelOutline.h"

namespace tarvik {
namespace {

// Big-endian table data.
struct Bytes {
  std::string Data;
  // Keeps the low byte only, which lets the wider writers below pass the whole value after a
  // shift. The same holds for U16 and I16: a value out of range wraps without notice, so a caller
  // clamps or checks it first.
  void U8(uint32_t v) { Data += static_cast<char>(v & 0xFF); }
  void I8(int32_t v) { U8(static_cast<uint32_t>(v)); }
  void U16(uint32_t v) { U8(v >> 8), U8(v); }
  void I16(int32_t v) { U16(static_cast<uint32_t>(v)); }
  void U32(uint32_t v) { U16(v >> 16), U16(v); }
  void I64(int64_t v) {
    U32(static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32)), U32(static_cast<uint32_t>(v));
  }
  void Tag(const char* tag) { Data.append(tag, 4); }
  // Rounds the size up to a multiple of four with zero bytes: 5 bytes become (5 + 3) / 4 * 4 = 8,
  // and 8 stay 8.
  void Pad4() { Data.resize((Data.size() + 3) / 4 * 4, '\0'); }
  size_t Size() const { return Data.size(); }
  // Overwrites bytes that must exist already; it does not grow the data. It serves the offsets and
  // the checksum that are known only after what follows them has been written.
  void Put16(size_t at, uint32_t v) {
    Data[at] = static_cast<char>((v >> 8) & 0xFF);
    Data[at + 1] = static_cast<char>(v & 0xFF);
  }
  void Put32(size_t at, uint32_t v) { Put16(at, v >> 16), Put16(at + 2, v & 0xFFFF); }
};

[[noreturn]] void Fail(const std::string& why) {
  throw EngineError("cannot write the OpenType font: " + why);
}

// I16 would wrap an oversized value to the other sign (40000 would be stored as -25536); clamped,
// it stays at the nearest end, 32767.
int32_t Clamp16(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -32768, 32767)); }
uint32_t ClampU16(int64_t v) { return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, 65535)); }

// The glyphs of the font: .notdef, then one per character in code order, each with its
// bitmap in every size that has it (null where a size lacks it).
struct GlyphSet {
  std::vector<char32_t> Codes;                       // glyph i + 1's character
  std::vector<std::vector<const BdfGlyph*>> BySize;  // [size][glyph], glyph 0 .notdef
};

// Gives each distinct character of the given fonts one glyph index, shared by all sizes. BySize
// keeps the order of `sizes`, so a caller that wants the sizes sorted has to sort them before this
// call.
GlyphSet CollectGlyphs(const std::vector<const BdfFont*>& sizes) {
  GlyphSet set;
  for (const BdfFont* font : sizes)
    for (const BdfGlyph& g : font->Glyphs) set.Codes.push_back(g.Code);
  // One font in code order, each code once (as the writer makes them): its glyphs as they are.
  const bool inOrder =
      sizes.size() == 1 && std::adjacent_find(set.Codes.begin(), set.Codes.end(),
                                              std::greater_equal<char32_t>()) == set.Codes.end();
  if (inOrder) {
    // One slot more than there are characters: slot 0 stays null and stands for .notdef.
    std::vector<const BdfGlyph*> glyphs(set.Codes.size() + 1, nullptr);
    for (size_t i = 0; i < set.Codes.size(); ++i) glyphs[i + 1] = &sizes[0]->Glyphs[i];
    set.BySize.push_back(std::move(glyphs));
    return set;
  }
  // The sort must come before unique, which drops only neighbouring duplicates. The later binary
  // searches and the runs of the character map also rely on codes that ascend without repeats.
  std::sort(set.Codes.begin(), set.Codes.end());
  set.Codes.erase(std::unique(set.Codes.begin(), set.Codes.end()), set.Codes.end());
  for (const BdfFont* font : sizes) {
    std::vector<const BdfGlyph*> glyphs(set.Codes.size() + 1, nullptr);
    for (const BdfGlyph& g : font->Glyphs) {
      // The search finds the code in any case, since the set was gathered from these same fonts.
      // Slots that this size does not fill stay null.
      const size_t i = static_cast<size_t>(std::lower_bound(set.Codes.begin(), set.Codes.end(), g.Code) -
                                           set.Codes.begin());
      if (!glyphs[i + 1]) glyphs[i + 1] = &g;  // the first of a code that comes twice
    }
    set.BySize.push_back(std::move(glyphs));
  }
  return set;
}

// ---- character map ----

std::string CmapTable(const std::vector<char32_t>& codes) {
  // Runs of consecutive characters: their glyphs are consecutive too.
  struct Run {
    char32_t First, Last;
    uint32_t Glyph;
  };
  // The codes 0x41, 0x42, 0x61 give two runs: 0x41..0x42 from glyph 1 and 0x61..0x61 from glyph 3.
  // Only the first glyph of a run is kept, the others follow from the distance to First.
  std::vector<Run> runs;
  for (size_t i = 0; i < codes.size(); ++i) {
    const uint32_t glyph = static_cast<uint32_t>(i + 1);
    if (!runs.empty() && runs.back().Last + 1 == codes[i])
      runs.back().Last = codes[i];
    else
      runs.push_back({codes[i], codes[i], glyph});
  }
  // Format 4: the runs within the BMP (U+FFFF closes it), as many as its 16-bit length holds.
  std::vector<Run> bmp;
  // The runs ascend, so the first one at 0xFFFF or above ends the loop. A run that crosses the
  // limit is cut to end at 0xFFFE, as 0xFFFF belongs to the closing segment alone.
  for (const Run& r : runs) {
    if (r.First >= 0xFFFF) break;
    bmp.push_back({r.First, std::min<char32_t>(r.Last, 0xFFFE), r.Glyph});
  }
  // The subtable takes 16 bytes and 8 more per segment: (65535 - 16) / 8 is 8189, less one for the
  // closing segment leaves 8188 runs. The length is then 16 + 8 * 8189 = 65528, which still fits
  // in 16 bits.
  const size_t most = (65535 - 16) / 8 - 1;
  const bool cut = bmp.size() > most;
  if (cut) bmp.resize(most);
  bmp.push_back({0xFFFF, 0xFFFF, 0});
  // Format 12 is written when format 4 had to drop runs or when there are characters beyond the
  // BMP. It takes the uncut runs.
  const bool full = cut || (!codes.empty() && codes.back() > 0xFFFF);

  Bytes f4;
  const uint32_t segments = static_cast<uint32_t>(bmp.size());
  // The largest power of two not above the segment count feeds the binary search fields. Five
  // segments give power 4 and log 2, so the three fields after the doubled count are 8, 2 and 10 -
  // 8 = 2.
  uint32_t power = 1, log = 0;
  while (power * 2 <= segments) power *= 2, ++log;
  f4.U16(4), f4.U16(16 + 8 * segments), f4.U16(0);
  f4.U16(segments * 2), f4.U16(power * 2), f4.U16(log), f4.U16(segments * 2 - power * 2);
  for (const Run& r : bmp) f4.U16(r.Last);
  f4.U16(0);
  for (const Run& r : bmp) f4.U16(r.First);
  // The delta is added to the character modulo 65536. For glyph 1 at 0x41 it is 0xFFC0, and 0x41 +
  // 0xFFC0 wraps to 1. The closing segment's delta of 1 takes 0xFFFF to glyph 0.
  for (const Run& r : bmp) f4.U16(r.First == 0xFFFF ? 1 : (r.Glyph - r.First) & 0xFFFF);
  // A range offset of zero tells the reader to use the delta alone, so no glyph index array
  // follows.
  for (size_t i = 0; i < bmp.size(); ++i) f4.U16(0);

  Bytes f12;
  if (full) {
    f12.U16(12), f12.U16(0), f12.U32(static_cast<uint32_t>(16 + 12 * runs.size())), f12.U32(0);
    f12.U32(static_cast<uint32_t>(runs.size()));
    for (const Run& r : runs) f12.U32(r.First), f12.U32(r.Last), f12.U32(r.Glyph);
  }

  // Unicode BMP (0, 3) and Windows BMP (3, 1) share format 4; Unicode full (0, 4) and Windows
  // full (3, 10) share format 12.
  Bytes cmap;
  const uint32_t records = full ? 4 : 2;
  // Offsets count from the start of the cmap table, after 4 bytes of header and 8 per record:
  // format 4 starts at 20 with two records and at 36 with four. The records below must stay sorted
  // by platform and then encoding, which is why the format 12 ones sit in between.
  const uint32_t at4 = 4 + 8 * records, at12 = at4 + static_cast<uint32_t>(f4.Size());
  cmap.U16(0), cmap.U16(records);
  cmap.U16(0), cmap.U16(3), cmap.U32(at4);
  if (full) cmap.U16(0), cmap.U16(4), cmap.U32(at12);
  cmap.U16(3), cmap.U16(1), cmap.U32(at4);
  if (full) cmap.U16(3), cmap.U16(10), cmap.U32(at12);
  cmap.Data += f4.Data;
  cmap.Data += f12.Data;
  return cmap.Data;
}

// ---- names ----

std::u16string Utf16(const std::string& text) {
  // Decodes UTF-8 leniently: malformed input becomes U+FFFD and does not fail.
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<uint8_t>(text[i]);
    // The lead byte tells how many continuation bytes follow; -1 marks a continuation byte that
    // stands where a lead should be.
    const int extra = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    char32_t code = extra == 0 ? c : extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
    bool good = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
    for (int k = 1; good && k <= extra; ++k) {
      const auto t = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
      good = (t & 0xC0) == 0x80;
      code = code << 6 | (t & 0x3F);
    }
    // A broken sequence consumes one byte only, so the byte after it is tried as a lead again:
    // 0xC3 followed by 'A' gives U+FFFD and then 'A'.
    i += good ? static_cast<size_t>(extra) + 1 : 1;
    if (!good || code > 0x10FFFF) code = 0xFFFD;
    // Characters beyond the BMP become a surrogate pair. For U+1F600 the remainder is 0xF600: its
    // upper bits 0x3D give 0xD83D, its lower ten bits 0x200 give 0xDE00.
    if (code >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
  }
  return out;
}

std::string NameTable(const OpenTypeNames& names, const std::string& copyright) {
  const std::string style = OpenTypeStyleName(names.Bold, names.Italic);
  const std::string full = style == "Regular" ? names.Family : names.Family + " " + style;
  // The records are pushed in ascending name id, the order the table's directory needs, so a new
  // one has to go in at its place.
  std::vector<std::pair<uint32_t, std::string>> records;
  if (!copyright.empty()) records.push_back({0, copyright});
  records.push_back({1, names.Family});
  records.push_back({2, style});
  records.push_back({3, full + "; " + names.Version});
  records.push_back({4, full});
  records.push_back({5, "Version " + names.Version});
  records.push_back({6, PostScriptName(names.Family, names.Bold, names.Italic)});
  Bytes table, strings;
  table.U16(0), table.U16(static_cast<uint32_t>(records.size())),
      table.U16(static_cast<uint32_t>(6 + 12 * records.size()));
  for (const auto& [id, text] : records) {
    // The cut keeps the 16-bit lengths and offsets in range: 4000 bytes of UTF-8 give at most 4000
    // UTF-16 units, or 8000 bytes, and seven records at most 56000. A character split by the cut
    // ends as U+FFFD.
    const std::u16string utf16 = Utf16(text.substr(0, 4000));
    // A string's offset counts from the start of the string storage, not of the table; the header
    // gives where that storage begins.
    const size_t at = strings.Size();
    for (const char16_t c : utf16) strings.U16(c);
    table.U16(3), table.U16(1), table.U16(0x409), table.U16(id);
    table.U16(static_cast<uint32_t>(utf16.size() * 2)), table.U16(static_cast<uint32_t>(at));
  }
  return table.Data + strings.Data;
}

// ---- OS/2 ranges ----

bool Holds(const std::vector<char32_t>& codes, char32_t c) {
  return std::binary_search(codes.begin(), codes.end(), c);
}

// Counts both ends in. The codes must be sorted and free of repeats: then the distance between the
// two bounds is the number of distinct characters, which HoldsAll compares with the length of the
// range.
size_t CountIn(const std::vector<char32_t>& codes, char32_t first, char32_t last) {
  return static_cast<size_t>(std::upper_bound(codes.begin(), codes.end(), last) -
                             std::lower_bound(codes.begin(), codes.end(), first));
}

bool HoldsAll(const std::vector<char32_t>& codes, char32_t first, char32_t last) {
  return CountIn(codes, first, last) == last - first + 1;
}

// The Unicode ranges (OS/2 ulUnicodeRange bits) of the blocks that the fonts' characters
// fall in.
void UnicodeRanges(const std::vector<char32_t>& codes, uint32_t bits[4]) {
  // A block of characters and its bit, numbered across the four 32-bit words: bit 57 lands in word
  // 1 as bit 25. One character within the block is enough to set it. The bits are ORed in, so the
  // caller passes zeroed words.
  struct Block {
    char32_t First, Last;
    int Bit;
  };
  static const Block kBlocks[] = {
      {0x0000, 0x007F, 0},  {0x0080, 0x00FF, 1},  {0x0100, 0x017F, 2},     {0x0180, 0x024F, 3},
      {0x0250, 0x02AF, 4},  {0x02B0, 0x02FF, 5},  {0x0300, 0x036F, 6},     {0x0370, 0x03FF, 7},
      {0x0400, 0x04FF, 9},  {0x0530, 0x058F, 10}, {0x0590, 0x05FF, 11},    {0x0600, 0x06FF, 13},
      {0x0E00, 0x0E7F, 24}, {0x10A0, 0x10FF, 26}, {0x1100, 0x11FF, 28},    {0x1E00, 0x1EFF, 29},
      {0x1F00, 0x1FFF, 30}, {0x2000, 0x206F, 31}, {0x2070, 0x209F, 32},    {0x20A0, 0x20CF, 33},
      {0x20D0, 0x20FF, 34}, {0x2100, 0x214F, 35}, {0x2150, 0x218F, 36},    {0x2190, 0x21FF, 37},
      {0x2200, 0x22FF, 38}, {0x2300, 0x23FF, 39}, {0x2400, 0x243F, 40},    {0x2440, 0x245F, 41},
      {0x2460, 0x24FF, 42}, {0x2500, 0x257F, 43}, {0x2580, 0x259F, 44},    {0x25A0, 0x25FF, 45},
      {0x2600, 0x26FF, 46}, {0x2700, 0x27BF, 47}, {0x3000, 0x303F, 48},    {0x3040, 0x309F, 49},
      {0x30A0, 0x30FF, 50}, {0x3100, 0x312F, 51}, {0x3130, 0x318F, 52},    {0x3200, 0x32FF, 54},
      {0x3300, 0x33FF, 55}, {0xAC00, 0xD7AF, 56}, {0x10000, 0x10FFFF, 57}, {0x4E00, 0x9FFF, 59},
      {0xE000, 0xF8FF, 60}, {0xF900, 0xFAFF, 61}, {0xFB00, 0xFB4F, 62},    {0xFE20, 0xFE2F, 64},
      {0xFE30, 0xFE4F, 65}, {0xFE50, 0xFE6F, 66}, {0xFF00, 0xFFEF, 68},    {0xFFF0, 0xFFFF, 69},
      {0x2800, 0x28FF, 82},
  };
  for (const Block& b : kBlocks)
    if (CountIn(codes, b.First, b.Last) > 0) bits[b.Bit / 32] |= 1u << (b.Bit % 32);
}

// The code pages (OS/2 ulCodePageRange bits) whose characters the font holds: Latin 1 its
// printable characters, Korean Wansung (KS X 1001) where all of its 2,350 syllables can be
// there (at least that many syllables), Johab all 11,172, and the rest by their letters.
void CodePageRanges(const std::vector<char32_t>& codes, uint32_t bits[2]) {
  // The printable ASCII characters without the space: all 94 must be there for the code pages that
  // ask for them.
  const bool ascii = HoldsAll(codes, 0x21, 0x7E);
  const size_t syllables = CountIn(codes, 0xAC00, 0xD7A3);
  // The gap between the two ranges leaves out 0xAD, the soft hyphen, so a font without it still
  // counts as Latin 1.
  if (ascii && HoldsAll(codes, 0xA1, 0xAC) && HoldsAll(codes, 0xAE, 0xFF)) bits[0] |= 1u << 0;  // 1252
  if (ascii && HoldsAll(codes, 0x0391, 0x03A1) && HoldsAll(codes, 0x03B1, 0x03C9))
    bits[0] |= 1u << 3;                                              // 1253
  if (ascii && HoldsAll(codes, 0x0410, 0x044F)) bits[0] |= 1u << 2;  // 1251
  if (syllables >= 2350) bits[0] |= 1u << 19;                        // 949, Wansung
  if (syllables == 11172) bits[0] |= 1u << 21;                       // 1361, Johab
  // The range 0x3041..0x3093 has exactly 83 characters, so all of them are required, while a
  // single ideograph will do.
  if (CountIn(codes, 0x3041, 0x3093) >= 83 && CountIn(codes, 0x4E00, 0x9FFF) > 0) bits[0] |= 1u << 17;  // 932
  if (ascii && HoldsAll(codes, 0x2500, 0x2503) && Holds(codes, 0x2591)) bits[1] |= 1u << 31;  // 437, US
}

// ---- strikes ----

struct StrikeData {
  // The two tables work as a pair: Eblc holds the index, Ebdt the images, and the image offsets in
  // the first count from the start of the second, its 4-byte version included.
  std::string Eblc, Ebdt;
};

// Returns the value unchanged or raises an error that names it. Unlike the clamps, this is for
// values that would misplace a glyph if they were bent to fit.
int32_t CheckedU8(int64_t v, const std::string& what) {
  if (v < 0 || v > 255)
    Fail(what + " of " + std::to_string(v) + " pixels is more than a bitmap strike holds");
  return static_cast<int32_t>(v);
}
int32_t CheckedI8(int64_t v, const std::string& what) {
  if (v < -128 || v > 127)
    Fail(what + " of " + std::to_string(v) + " pixels is more than a bitmap strike holds");
  return static_cast<int32_t>(v);
}

std::string CodeName(char32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
  return text;
}

// Writes the images of all sizes first and then the index, since the index needs their offsets. A
// glyph or line metric beyond the 8-bit fields raises EngineError; BuildFont decides whether that
// ends the whole font.
StrikeData Strikes(const std::vector<const BdfFont*>& sizes, const GlyphSet& set) {
  Bytes ebdt;
  ebdt.U32(0x00020000);
  // Per size: runs of consecutive glyphs that it has, one index subtable (format 1, image
  // format 1: small metrics, byte-aligned rows) each.
  struct Sub {
    uint32_t First, Last;
    std::vector<uint32_t> Offsets;  // from the image data's start, one more than glyphs
    uint32_t ImageOffset;
  };
  // One list per size, in the order of `sizes`.
  std::vector<std::vector<Sub>> subs(sizes.size());
  for (size_t s = 0; s < sizes.size(); ++s) {
    const std::vector<const BdfGlyph*>& glyphs = set.BySize[s];
    for (uint32_t g = 1; g < glyphs.size(); ++g) {
      const BdfGlyph* glyph = glyphs[g];
      if (!glyph) continue;
      // A glyph that this size lacks ends the run: glyphs 1, 2 and 4 give the subtables 1..2 and
      // 4..4. Each starts with offset 0 and remembers where in the image data its first glyph
      // lies.
      if (subs[s].empty() || subs[s].back().Last + 1 != g) {
        subs[s].push_back({g, g, {0}, static_cast<uint32_t>(ebdt.Size())});
      }
      Sub& sub = subs[s].back();
      sub.Last = g;
      // The top is the distance from the baseline up to the box's upper edge: an offset of -2 and
      // a height of 10 give 8. The sum is made in 64 bits so that extreme values cannot overflow
      // before the check. A negative advance counts as 0.
      const int64_t top = int64_t{glyph->YOff} + glyph->Height, advance = std::max(glyph->Advance, 0);
      // One test for all the limits keeps the usual path free of building message text. If it
      // fails, one of the checks inside finds the same fault and throws.
      if (glyph->Height < 0 || glyph->Height > 255 || glyph->Width < 0 || glyph->Width > 255 ||
          glyph->XOff < -128 || glyph->XOff > 127 || top < -128 || top > 127 || advance > 255) {
        const std::string what = "the character " + CodeName(glyph->Code) + "'s";
        CheckedU8(glyph->Height, what + " height"), CheckedU8(glyph->Width, what + " width");
        CheckedI8(glyph->XOff, what + " left bearing"), CheckedI8(top, what + " top");
        CheckedU8(advance, what + " advance");
      }
      // The five bytes of small metrics, in their fixed order: height, width, left bearing, top,
      // advance. The bitmap rows follow at once.
      ebdt.U8(static_cast<uint32_t>(glyph->Height)), ebdt.U8(static_cast<uint32_t>(glyph->Width));
      ebdt.I8(glyph->XOff), ebdt.I8(static_cast<int32_t>(top)), ebdt.U8(static_cast<uint32_t>(advance));
      ebdt.Data.append(reinterpret_cast<const char*>(glyph->Rows.data()), glyph->Rows.size());
      // The end of this image is the start of the next, so a run has one offset more than glyphs.
      // Two images with 16 bytes of rows each give 0, 21 and 42.
      sub.Offsets.push_back(static_cast<uint32_t>(ebdt.Size()) - sub.ImageOffset);
    }
  }
  Bytes eblc;
  eblc.U32(0x00020000), eblc.U32(static_cast<uint32_t>(sizes.size()));
  const size_t sizeTables = eblc.Size();
  // Room for one 48-byte record per size, filled in at the end of each pass below, when the place
  // and length of that size's index are known.
  eblc.Data.resize(sizeTables + 48 * sizes.size(), '\0');
  for (size_t s = 0; s < sizes.size(); ++s) {
    const BdfFont& font = *sizes[s];
    const size_t arrayAt = eblc.Size();
    // The index subtable array, then the subtables.
    std::vector<size_t> offsetFields;
    // Each array entry takes 8 bytes, and its offset is left at zero until the subtable's place is
    // known.
    for (const Sub& sub : subs[s]) {
      eblc.U16(sub.First), eblc.U16(sub.Last);
      offsetFields.push_back(eblc.Size());
      eblc.U32(0);
    }
    for (size_t i = 0; i < subs[s].size(); ++i) {
      const Sub& sub = subs[s][i];
      // The offset counts from the start of this size's array, not of the table: with two runs the
      // first subtable lies at 16.
      eblc.Put32(offsetFields[i], static_cast<uint32_t>(eblc.Size() - arrayAt));
      eblc.U16(1), eblc.U16(1), eblc.U32(sub.ImageOffset);
      for (const uint32_t o : sub.Offsets) eblc.U32(o);
    }
    // The line metrics of the strike's glyphs.
    int32_t widest = 0, minOrigin = 127, minAdvance = 127, maxBefore = -128, minAfter = 127;
    // Zero can mean \"not set yet\" here because the runs start at glyph 1 at the earliest.
    uint32_t first = 0, last = 0;
    for (const Sub& sub : subs[s]) {
      if (first == 0) first = sub.First;
      last = sub.Last;
    }
    for (const BdfGlyph* g : set.BySize[s]) {
      if (!g) continue;
      widest = std::max(widest, g->Advance);
      minOrigin = std::min(minOrigin, g->XOff);
      // The space between the ink box and the advance: an advance of 10, an offset of 1 and a
      // width of 8 leave 1. It is negative where the box reaches past the advance.
      minAdvance = std::min(minAdvance, g->Advance - g->XOff - g->Width);
      maxBefore = std::max(maxBefore, g->YOff + g->Height);
      minAfter = std::min(minAfter, g->YOff);
    }
    // The record must come to exactly 48 bytes, since it replaces its reserved room; any other
    // length would shift the data after it and break the offsets already written.
    Bytes record;
    record.U32(static_cast<uint32_t>(arrayAt)), record.U32(static_cast<uint32_t>(eblc.Size() - arrayAt));
    record.U32(static_cast<uint32_t>(subs[s].size())), record.U32(0);
    auto clamp8 = [](int32_t v) { return std::clamp(v, -128, 127); };
    // The ascent and descent must fit or the strike fails, whereas the extremes gathered above are
    // only clamped. The descent is positive in the font and negative here: 4 is written as -4.
    record.I8(CheckedI8(font.Ascent, "the ascent")), record.I8(CheckedI8(-font.Descent, "the descent"));
    record.U8(static_cast<uint32_t>(std::clamp(widest, 0, 255)));
    record.I8(1), record.I8(0), record.I8(0);  // caret slope 1/0 (upright), no offset
    record.I8(clamp8(minOrigin)), record.I8(clamp8(minAdvance)), record.I8(clamp8(maxBefore)),
        record.I8(clamp8(minAfter));
    record.I8(0), record.I8(0);
    for (int i = 0; i < 12; ++i) record.U8(0);  // no vertical metrics
    record.U16(first), record.U16(last);
    record.U8(static_cast<uint32_t>(CheckedU8(font.PixelSize, "a pixel size"))),
        record.U8(static_cast<uint32_t>(font.PixelSize));
    record.U8(1), record.I8(1);  // one bit a pixel, horizontal metrics
    eblc.Data.replace(sizeTables + 48 * s, 48, record.Data);
  }
  return {eblc.Data, ebdt.Data};
}

// ---- outlines ----

struct Outlines {
  // Loca holds one 4-byte offset into Glyf per glyph and one more for the end. Boxes and Inked get
  // one entry for each glyph, drawn or not, so that they can be indexed by glyph.
  std::string Glyf, Loca;
  uint32_t MaxPoints = 0, MaxContours = 0;
  std::vector<std::array<int32_t, 4>> Boxes;  // xMin, yMin, xMax, yMax; all zero for no ink
  std::vector<bool> Inked;
};

// One simple glyph of the pixel outline, each pixel `unit` font units: the glyph's bytes
// written straight into glyf, the points' flags and coordinates from buffers kept from one
// glyph to the next.
struct OutlineWriter {
  PixelTracer Tracer;
  std::vector<uint8_t> Padded, Flags, Xs, Ys;

  // Adds one entry to Boxes and Inked on each way that returns, so the indexes stay in step.
  // Nothing is added to Glyf for a glyph without contours: its two neighbouring offsets are then
  // equal, which marks an empty glyph.
  void Append(const BdfGlyph& glyph, int32_t unit, Outlines& out) {
    const size_t rowBytes = static_cast<size_t>(glyph.RowBytes());
    const size_t needed = rowBytes * static_cast<size_t>(std::max(glyph.Height, 0));
    const uint8_t* rows = glyph.Rows.data();
    if (glyph.Rows.size() < needed) {  // a short bitmap: the missing rows are clear
      Padded.assign(needed, 0);
      std::copy(glyph.Rows.begin(), glyph.Rows.end(), Padded.begin());
      rows = Padded.data();
    }
    Tracer.Trace(glyph.Width, glyph.Height, rows, rowBytes);
    const std::vector<GridPoint>& points = Tracer.Points();
    const std::vector<uint32_t>& ends = Tracer.Ends();
    if (ends.empty()) {
      out.Boxes.push_back({0, 0, 0, 0});
      out.Inked.push_back(false);
      return;
    }
    if (points.size() > 65535 || ends.size() > 32767)
      Fail("the character " + CodeName(glyph.Code) + " has too many pixel edges");
    const size_t count = points.size();
    // A coordinate takes two bytes at most, so the write pointers cannot run past the buffers,
    // which are cut to their used length later.
    Flags.resize(count), Xs.resize(2 * count), Ys.resize(2 * count);
    uint8_t *flag = Flags.data(), *x = Xs.data(), *y = Ys.data();
    int32_t xMin = std::numeric_limits<int32_t>::max(), yMin = xMin,
            xMax = std::numeric_limits<int32_t>::min(), yMax = xMax;
    int32_t lastX = 0, lastY = 0;
    for (const GridPoint& p : points) {
      // From the pixel grid to font units: an offset of 1 and a grid x of 3 at 128 units a pixel
      // give 512.
      const int32_t px = (glyph.XOff + p.X) * unit, py = (glyph.YOff + p.Y) * unit;
      xMin = std::min(xMin, px), xMax = std::max(xMax, px);
      yMin = std::min(yMin, py), yMax = std::max(yMax, py);
      uint8_t f = 0x01;  // on the curve
      // Coordinates are stored as steps from the point before. The first step is from (0, 0), and
      // the last point carries over from one contour to the next.
      const int32_t dx = px - lastX, dy = py - lastY;
      // The flag 0x10 has two meanings. Without 0x02 it says that x is unchanged and takes no
      // byte; with 0x02 it is the sign of a one-byte step. So -128 sets 0x02 alone and stores
      // 0x80, while 256 sets neither flag and stores 0x01 0x00.
      if (dx == 0) {
        f |= 0x10;  // the same x
      } else if (dx > -256 && dx < 256) {
        f |= 0x02 | (dx > 0 ? 0x10 : 0);
        *x++ = static_cast<uint8_t>(dx < 0 ? -dx : dx);
      } else {
        *x++ = static_cast<uint8_t>((dx >> 8) & 0xFF), *x++ = static_cast<uint8_t>(dx & 0xFF);
      }
      // The same scheme for y, with 0x04 for a one-byte step and 0x20 for unchanged or positive.
      if (dy == 0) {
        f |= 0x20;
      } else if (dy > -256 && dy < 256) {
        f |= 0x04 | (dy > 0 ? 0x20 : 0);
        *y++ = static_cast<uint8_t>(dy < 0 ? -dy : dy);
      } else {
        *y++ = static_cast<uint8_t>((dy >> 8) & 0xFF), *y++ = static_cast<uint8_t>(dy & 0xFF);
      }
      *flag++ = f;
      lastX = px, lastY = py;
    }
    const size_t xBytes = static_cast<size_t>(x - Xs.data()), yBytes = static_cast<size_t>(y - Ys.data());
    // Ten bytes of contour count and box, two per contour for its last point, two for the
    // instruction length.
    const size_t headBytes = 10 + 2 * ends.size() + 2;
    const size_t at = out.Glyf.size(), size = headBytes + count + xBytes + yBytes;
    // Glyphs are padded to four bytes, so each offset in loca is a multiple of four: 50 bytes take
    // up 52. The write pointer is taken only after this resize, which may move the data.
    out.Glyf.resize(at + (size + 3) / 4 * 4, '\0');
    auto* put = reinterpret_cast<uint8_t*>(out.Glyf.data() + at);
    auto put16 = [&put](uint32_t v) {
      *put++ = static_cast<uint8_t>((v >> 8) & 0xFF), *put++ = static_cast<uint8_t>(v & 0xFF);
    };
    put16(static_cast<uint32_t>(ends.size()));
    put16(static_cast<uint32_t>(Clamp16(xMin))), put16(static_cast<uint32_t>(Clamp16(yMin)));
    put16(static_cast<uint32_t>(Clamp16(xMax))), put16(static_cast<uint32_t>(Clamp16(yMax)));
    // The tracer's ends are one past a contour's last point, while the table wants the index of
    // that point.
    for (const uint32_t end : ends) put16(end - 1);
    put16(0);  // no instructions
    put = std::copy(Flags.data(), Flags.data() + count, put);
    put = std::copy(Xs.data(), Xs.data() + xBytes, put);
    std::copy(Ys.data(), Ys.data() + yBytes, put);
    out.MaxPoints = std::max(out.MaxPoints, static_cast<uint32_t>(count));
    out.MaxContours = std::max(out.MaxContours, static_cast<uint32_t>(ends.size()));
    // The box is kept unclamped here; BuildFont clamps what it derives from it when it writes.
    out.Boxes.push_back({xMin, yMin, xMax, yMax});
    out.Inked.push_back(true);
  }
};

Outlines TraceOutlines(const std::vector<const BdfGlyph*>& glyphs, int32_t unit) {
  Outlines out;
  out.Boxes.reserve(glyphs.size()), out.Inked.reserve(glyphs.size());
  std::string& loca = out.Loca;
  loca.resize(4 * (glyphs.size() + 1));
  // Writes a 32-bit big-endian offset. The entry size must agree with the loca format that
  // BuildFont sets in head.
  auto putOffset = [&loca](size_t i, size_t offset) {
    for (size_t b = 0; b < 4; ++b) loca[4 * i + b] = static_cast<char>((offset >> (24 - 8 * b)) & 0xFF);
  };
  OutlineWriter writer;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    putOffset(i, out.Glyf.size());
    if (glyphs[i]) {
      writer.Append(*glyphs[i], unit, out);
    } else {
      out.Boxes.push_back({0, 0, 0, 0});
      out.Inked.push_back(false);
    }
  }
  // The extra entry gives the last glyph its end.
  putOffset(glyphs.size(), out.Glyf.size());
  return out;
}

// ---- the font file ----

// The sum of the data's big-endian 32-bit words, the last padded with zeros.
uint32_t Checksum(const std::string& data) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
  const size_t whole = data.size() / 4 * 4;
  uint32_t sum = 0;
  // The sum is meant to wrap modulo 2^32, which unsigned arithmetic gives.
  for (size_t at = 0; at < whole; at += 4)
    sum += static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
           static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
  // Fills the last word from the left: the two left-over bytes 0x12 0x34 count as 0x12340000.
  uint32_t word = 0;
  for (size_t i = 0; i < 4; ++i) word = word << 8 | (whole + i < data.size() ? bytes[whole + i] : 0u);
  return whole == data.size() ? sum : sum + word;
}

// The sfnt of the tables (std::map keeps the tags in the order the directory needs), head's
// checkSumAdjustment set.
std::string Assemble(const std::map<std::string, std::string>& tables) {
  const uint32_t count = static_cast<uint32_t>(tables.size());
  // The same search fields as in the character map, here in units of 16-byte entries: ten tables
  // give power 8 and log 3, so the fields are 128, 3 and 160 - 128 = 32.
  uint32_t power = 1, log = 0;
  while (power * 2 <= count) power *= 2, ++log;
  Bytes out;
  size_t total = 12 + 16 * count;
  for (const auto& [tag, data] : tables) total += (data.size() + 3) / 4 * 4;
  out.Data.reserve(total);
  out.U32(0x00010000);  // TrueType outlines or none: the same sfnt version
  out.U16(count), out.U16(power * 16), out.U16(log), out.U16(count * 16 - power * 16);
  size_t at = 12 + 16 * count;
  size_t headAt = 0;
  // Every table starts on a word and is padded with zeros to one: the file's sum is the
  // directory's plus the tables' own.
  uint32_t tablesSum = 0;
  // The first pass writes the directory with the offsets the data will have, the second appends
  // the data. Both walk the same map and round up in the same way, which keeps the offsets true.
  // The directory records the length without padding.
  for (const auto& [tag, data] : tables) {
    const uint32_t sum = Checksum(data);
    tablesSum += sum;
    out.Tag(tag.c_str());
    out.U32(sum), out.U32(static_cast<uint32_t>(at)), out.U32(static_cast<uint32_t>(data.size()));
    if (tag == "head") headAt = at;
    at += (data.size() + 3) / 4 * 4;
  }
  // This sum is right only while head's adjustment field, at byte 8 of the table, is still zero,
  // as BuildFont writes it. The directory's own sum for head stays the one with the zero.
  const uint32_t fileSum = Checksum(out.Data) + tablesSum;
  for (const auto& [tag, data] : tables) {
    out.Data += data;
    out.Pad4();
  }
  out.Put32(headAt + 8, 0xB1B0AFBAu - fileSum);
  return out.Data;
}

struct Metrics {
  // Units per em, in which the other lengths here are given. The vectors need an entry for each
  // glyph, .notdef included, before BuildFont reads them.
  int32_t Upem = 0;
  int32_t Ascender = 0, Descender = 0;  // descender negative
  std::vector<uint32_t> Advances;       // per glyph
  std::vector<int32_t> Lsb;             // per glyph
  std::vector<std::array<int32_t, 4>> Boxes;
  std::vector<bool> Inked;
  int32_t XHeight = 0, CapHeight = 0;
  bool FixedPitch = false;
};

// head.fontRevision: the version as 16.16 fixed ("0.1" is 0x0000199A).
uint32_t Revision(const std::string& version) {
  // Only the leading number counts: \"1.2.3\" is read as 1.2. Text without a number, a value of
  // zero or less, or one of 32768 or more falls back to 1.0.
  const double value = std::strtod(version.c_str(), nullptr);
  return value > 0 && value < 32768 ? static_cast<uint32_t>(std::lround(value * 65536)) : 0x00010000;
}

// When the font is made, in seconds since 1904 (head's clock): SOURCE_DATE_EPOCH where it
// is set, so that a reproducible build gives the same bytes, else now.
int64_t MadeAt() {
  constexpr int64_t k1904To1970 = 2082844800;
  const char* fixed = std::getenv("SOURCE_DATE_EPOCH");
  const int64_t seconds =
      fixed && *fixed ? std::strtoll(fixed, nullptr, 10) : static_cast<int64_t>(std::time(nullptr));
  return seconds + k1904To1970;
}

// Writes the tables in both kinds of font. With `outlines` null the strikes are the font;
// otherwise the outlines' Glyf and Loca are moved out and left for no further use. `sizes` must be
// in the order that `set` was collected in.
std::string BuildFont(const std::vector<const BdfFont*>& sizes, const GlyphSet& set, const Metrics& m,
                      const OpenTypeNames& names, Outlines* outlines) {
  const BdfFont& first = *sizes.front();
  const size_t glyphCount = set.Codes.size() + 1;
  // Glyph counts and indexes are 16-bit in these tables, and .notdef takes one of them.
  if (glyphCount > 65535) Fail("more than 65,534 characters");
  std::map<std::string, std::string> tables;

  int32_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  bool any = false;
  int32_t minLsb = 0, minRsb = 0, maxExtent = 0;
  uint32_t widest = 0;
  uint64_t sum = 0, nonzero = 0;
  for (size_t g = 0; g < glyphCount; ++g) {
    widest = std::max(widest, m.Advances[g]);
    // The average width leaves out glyphs without an advance, such as combining marks may be.
    if (m.Advances[g] > 0) sum += m.Advances[g], ++nonzero;
    // Glyphs without ink have an all-zero box, which would pull the extremes to zero.
    if (!m.Inked[g]) continue;
    const auto& b = m.Boxes[g];
    const int32_t rsb = static_cast<int32_t>(m.Advances[g]) - b[2];
    // The first inked glyph sets the extremes. Starting from zero would report a smallest left
    // bearing of 0 even where all bearings are larger.
    if (!any)
      xMin = b[0], yMin = b[1], xMax = b[2], yMax = b[3], minLsb = b[0], minRsb = rsb, maxExtent = b[2];
    xMin = std::min(xMin, b[0]), yMin = std::min(yMin, b[1]), xMax = std::max(xMax, b[2]),
    yMax = std::max(yMax, b[3]);
    minLsb = std::min(minLsb, b[0]), minRsb = std::min(minRsb, rsb), maxExtent = std::max(maxExtent, b[2]);
    any = true;
  }

  Bytes head;
  head.U32(0x00010000), head.U32(Revision(names.Version)), head.U32(0), head.U32(0x5F0F3CF5);
  // Baseline at y 0, left side bearing at x 0 (outlines: lsb is xMin), whole pixels per em.
  head.U16(outlines ? 0x000B : 0x0009);
  head.U16(static_cast<uint32_t>(m.Upem));
  // The clock is read once, so that the created and modified times are the same.
  const int64_t now = MadeAt();
  head.I64(now), head.I64(now);
  head.I16(Clamp16(xMin)), head.I16(Clamp16(yMin)), head.I16(Clamp16(xMax)), head.I16(Clamp16(yMax));
  head.U16((names.Bold ? 1u : 0u) | (names.Italic ? 2u : 0u));
  head.U16(static_cast<uint32_t>(std::min(first.PixelSize, 255)));
  head.I16(2);
  // The 1 announces the 4-byte offsets that TraceOutlines writes to loca.
  head.I16(outlines ? 1 : 0), head.I16(0);
  tables["head"] = head.Data;

  Bytes hhea;
  hhea.U32(0x00010000);
  hhea.I16(Clamp16(m.Ascender)), hhea.I16(Clamp16(m.Descender)), hhea.I16(0);
  hhea.U16(ClampU16(widest));
  hhea.I16(Clamp16(minLsb)), hhea.I16(Clamp16(minRsb)), hhea.I16(Clamp16(maxExtent));
  hhea.I16(1), hhea.I16(0), hhea.I16(0);
  for (int i = 0; i < 4; ++i) hhea.I16(0);
  // The last field says how many full pairs of advance and bearing hmtx holds: one for each glyph,
  // as written just below, even where the advances are all equal.
  hhea.I16(0), hhea.U16(static_cast<uint32_t>(glyphCount));
  tables["hhea"] = hhea.Data;

  Bytes hmtx;
  for (size_t g = 0; g < glyphCount; ++g) hmtx.U16(ClampU16(m.Advances[g])), hmtx.I16(Clamp16(m.Lsb[g]));
  tables["hmtx"] = hmtx.Data;

  Bytes maxp;
  maxp.U32(0x00010000), maxp.U16(static_cast<uint32_t>(glyphCount));
  maxp.U16(outlines ? outlines->MaxPoints : 0), maxp.U16(outlines ? outlines->MaxContours : 0);
  maxp.U16(0), maxp.U16(0);
  maxp.U16(2), maxp.U16(0), maxp.U16(0), maxp.U16(0), maxp.U16(0);
  // With outlines there is a prep program that pushes one value, so the stack depth must be at
  // least 1.
  maxp.U16(outlines ? 1 : 0), maxp.U16(0), maxp.U16(0), maxp.U16(0);
  tables["maxp"] = maxp.Data;

  uint32_t unicode[4] = {0, 0, 0, 0}, codePages[2] = {0, 0};
  UnicodeRanges(set.Codes, unicode);
  CodePageRanges(set.Codes, codePages);
  Bytes os2;
  const int32_t u = m.Upem;
  os2.U16(4);
  // The average is rounded to nearest: advances of 500, 600 and 600 give (1700 + 1) / 3 = 567.
  // Without any advance it is 0, which avoids a division by zero.
  os2.I16(Clamp16(nonzero ? static_cast<int64_t>((sum + nonzero / 2) / nonzero) : 0));
  os2.U16(names.Bold ? 700 : 400), os2.U16(5), os2.U16(0);
  // Sub- and superscripts at two thirds of the em, the strikeout a pixel's height at half
  // the x-height: the usual proportions.
  const int32_t script = u * 2 / 3;
  os2.I16(script), os2.I16(script), os2.I16(0), os2.I16(u / 7);
  os2.I16(script), os2.I16(script), os2.I16(0), os2.I16(u * 2 / 5);
  // The thickness is one pixel of the first size in font units, and at least 1. Without an
  // x-height the strikeout sits at a quarter of the em.
  os2.I16(std::max(1, u / std::max(first.PixelSize, 1))), os2.I16(m.XHeight > 0 ? m.XHeight / 2 : u / 4);
  os2.I16(0);
  // PANOSE: Latin text, its weight, monospaced for a cell font, the rest any.
  const uint32_t panose[10] = {2, 0, names.Bold ? 8u : 5u, m.FixedPitch ? 9u : 0u, 0, 0, 0, 0, 0, 0};
  for (const uint32_t p : panose) os2.U8(p);
  for (const uint32_t r : unicode) os2.U32(r);
  os2.Tag("TRVK");
  // The italic, bold and regular bits have to agree with head's style bits and with the style
  // name; regular is set only when the other two are clear.
  os2.U16((names.Italic ? 0x01u : 0u) | (names.Bold ? 0x20u : 0u) |
          (!names.Bold && !names.Italic ? 0x40u : 0u) | 0x80u);
  // The codes are sorted, so the ends of the list are the first and last character; those beyond
  // the BMP are given as 0xFFFF.
  os2.U16(set.Codes.empty() ? 0 : std::min<uint32_t>(set.Codes.front(), 0xFFFF));
  os2.U16(set.Codes.empty() ? 0 : std::min<uint32_t>(set.Codes.back(), 0xFFFF));
  os2.I16(Clamp16(m.Ascender)), os2.I16(Clamp16(m.Descender)), os2.I16(0);
  // These two are unsigned, and the descent counts downwards as a positive number, hence the
  // changed sign.
  os2.U16(ClampU16(m.Ascender)), os2.U16(ClampU16(-m.Descender));
  os2.U32(codePages[0]), os2.U32(codePages[1]);
  os2.I16(Clamp16(m.XHeight)), os2.I16(Clamp16(m.CapHeight));
  os2.U16(0), os2.U16(Holds(set.Codes, 0x20) ? 0x20 : 0), os2.U16(0);
  tables["OS/2"] = os2.Data;

  Bytes post;
  post.U32(0x00030000), post.U32(0);
  post.I16(Clamp16(m.Descender / 2)), post.I16(std::max(1, u / std::max(first.PixelSize, 1)));
  post.U32(m.FixedPitch ? 1 : 0);
  for (int i = 0; i < 4; ++i) post.U32(0);
  tables["post"] = post.Data;

  tables["cmap"] = CmapTable(set.Codes);
  tables["name"] = NameTable(names, first.Copyright);
  if (!outlines) {
    // Here the strikes are the only glyphs, so an error from them is left to reach the caller.
    StrikeData strikes = Strikes(sizes, set);
    tables["EBLC"] = std::move(strikes.Eblc);
    tables["EBDT"] = std::move(strikes.Ebdt);
  } else {
    // The outlines are the font; its strike is for the renderers that take bitmaps where they
    // are, and is left out where the size's glyphs are more than a strike holds.
    try {
      // Both tables are set only after Strikes has returned, so a failure leaves neither behind.
      StrikeData strikes = Strikes(sizes, set);
      tables["EBLC"] = std::move(strikes.Eblc);
      tables["EBDT"] = std::move(strikes.Ebdt);
    } catch (const EngineError&) {
    }
  }
  if (outlines) {
    tables["glyf"] = std::move(outlines->Glyf);
    tables["loca"] = std::move(outlines->Loca);
    // FreeType hands a TrueType font without any instructions to its auto-hinter, which moves
    // the pixel edges; with a control value program (one that does nothing) it takes the
    // TrueType hinter, which leaves the points on the pixel grid where they are.
    tables["prep"] = std::string("\xB0\x00\x21", 3);  // PUSHB[0] 0, POP
  }
  return Assemble(tables);
}

void CheckSizes(const std::vector<const BdfFont*>& sizes, bool strikesOnly) {
  if (sizes.empty()) Fail("no font was given");
  for (const BdfFont* f : sizes) {
    // Sizes below 1 are refused in both cases because the makers divide by the size. The upper
    // limit applies only where the strikes are the font; an outline font does without its strike.
    if (f->PixelSize < 1 || (strikesOnly && f->PixelSize > 255))
      Fail("a pixel size of " + std::to_string(f->PixelSize) + " cannot be a strike");
    if (f->Glyphs.empty()) Fail("a font of " + std::to_string(f->PixelSize) + " pixels has no characters");
  }
}

// The top of `code`'s ink in font units, in the first size that has it; 0 without one.
int32_t InkTop(const GlyphSet& set, const std::vector<const BdfFont*>& sizes, char32_t code, int32_t upem) {
  const auto found = std::lower_bound(set.Codes.begin(), set.Codes.end(), code);
  if (found == set.Codes.end() || *found != code) return 0;
  // Slot 0 is .notdef, hence the extra one. A box top 11 pixels above the baseline at 16 pixels
  // and 2048 units per em gives 11 * 2048 / 16 = 1408.
  const size_t g = static_cast<size_t>(found - set.Codes.begin()) + 1;
  for (size_t s = 0; s < sizes.size(); ++s)
    if (const BdfGlyph* glyph = set.BySize[s][g]; glyph && glyph->HasInk())
      return (glyph->YOff + glyph->Height) * upem / sizes[s]->PixelSize;
  return 0;
}

// .notdef's advance: the space's, or half the em.
uint32_t NotdefAdvance(const GlyphSet& set, const Metrics& m) {
  // Reads the space's advance, so it may be called only after the other advances are filled in.
  const auto space = std::lower_bound(set.Codes.begin(), set.Codes.end(), U' ');
  if (space != set.Codes.end() && *space == U' ')
    return m.Advances[static_cast<size_t>(space - set.Codes.begin()) + 1];
  return static_cast<uint32_t>(m.Upem / 2);
}

}  // namespace

const char* OpenTypeStyleName(bool bold, bool italic) {
  return bold && italic ? "Bold Italic" : bold ? "Bold" : italic ? "Italic" : "Regular";
}

std::string PostScriptName(const std::string& family, bool bold, bool italic) {
  std::string style = OpenTypeStyleName(bold, italic);
  style.erase(std::remove(style.begin(), style.end(), ' '), style.end());
  std::string name;
  // Leaves out spaces, control characters, bytes beyond ASCII and the delimiters of PostScript,
  // none of which may stand in such a name.
  for (const char c : family)
    if (c > 32 && c < 127 && std::string_view("[](){}<>/%").find(c) == std::string_view::npos) name += c;
  // Keeps the whole name within 63 characters: for \"BoldItalic\" 52 remain for the family, and 52
  // + 1 + 10 = 63. A family with nothing left gets a fixed name.
  name = name.substr(0, 62 - style.size());
  return (name.empty() ? std::string("Tarvik") : name) + "-" + style;
}

int32_t UnitsPerEm(const std::vector<int32_t>& pixelSizes) {
  // Several sizes share no handy em, so they get 2048. A single size is doubled up as far as 2048
  // allows, which makes a pixel a whole number of units: 16 gives 2048, 12 gives 12 * 128 = 1536.
  if (pixelSizes.size() != 1 || pixelSizes[0] <= 0 || pixelSizes[0] > 2048) return 2048;
  int32_t unit = 1;
  while (pixelSizes[0] * unit * 2 <= 2048) unit *= 2;
  return std::max(pixelSizes[0] * unit, 16);
}

int64_t ChooseUnits(const std::vector<std::pair<int32_t, int32_t>>& pixelsAndValues, int32_t unitsPerEm,
                    bool up, size_t* missed) {
  // The font unit values, both ends included, that come out at the wanted pixel value in one size.
  struct Range {
    int32_t Pixels;
    int64_t Low, High;
  };
  // Division in C++ rounds towards zero, but the ranges need the floor: -7 by 2 must give -4, not
  // -3. The divisor has to be positive.
  auto floorDiv = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  std::vector<Range> ranges;
  for (const auto& [pixels, value] : pixelsAndValues) {
    // With 2048 units at 16 pixels, a value of 12 rounded up accepts 1409..1536, and a value of 8
    // rounded to nearest accepts 960..1087. Negative values count as 0, and the size is at least 1
    // so that it can divide.
    const int64_t v = std::max(value, 0), p = std::max(pixels, 1), u = unitsPerEm;
    Range r{pixels, 0, 0};
    if (up) {
      // ceil(x * p / u) == v: (v - 1) * u / p < x <= v * u / p.
      r.Low = floorDiv((v - 1) * u, p) + 1, r.High = floorDiv(v * u, p);
    } else {
      // round-half-up(x * p / u) == v: (v - 1/2) * u / p <= x < (v + 1/2) * u / p.
      r.Low = -floorDiv(-(2 * v - 1) * u, 2 * p), r.High = -floorDiv(-(2 * v + 1) * u, 2 * p) - 1;
    }
    r.Low = std::max<int64_t>(r.Low, 0);
    ranges.push_back(r);
  }
  // The order matters for the tie-break below: flags of smaller sizes come first in `fits`.
  std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.Pixels < b.Pixels; });
  // The best place is where some range ends (up) or begins: try each, keep the one that the
  // most ranges hold, the smaller sizes' set first among as many.
  std::vector<bool> best;
  size_t bestCount = 0;
  for (const Range& at : ranges) {
    const int64_t x = up ? at.High : at.Low;
    std::vector<bool> fits;
    size_t count = 0;
    for (const Range& r : ranges) {
      fits.push_back(r.Low <= x && x <= r.High);
      count += fits.back() ? 1 : 0;
    }
    // Vectors compare element by element, so among equal counts {true, false} beats {false, true}
    // and the smaller size keeps its exact value.
    if (count > bestCount || (count == bestCount && fits > best)) best = fits, bestCount = count;
  }
  if (missed) *missed = ranges.size() - bestCount;
  // Intersects the ranges that the best place satisfied. Ascents of 10 at 12 pixels and 13 at 16
  // pixels accept 1537..1706 and 1537..1664; rounding up takes the shared high end, 1664. Rounding
  // to nearest takes the middle, farthest from both edges.
  int64_t low = 0, high = 0xFFFF;
  bool any = false;
  for (size_t i = 0; i < ranges.size(); ++i)
    if (best[i]) {
      low = any ? std::max(low, ranges[i].Low) : ranges[i].Low;
      high = any ? std::min(high, ranges[i].High) : ranges[i].High;
      any = true;
    }
  if (!any) return 0;
  return std::clamp<int64_t>(up ? high : (low + high) / 2, 0, 0xFFFF);
}

std::string MakeBitmapOpenType(const std::vector<const BdfFont*>& given, const OpenTypeNames& names) {
  std::vector<const BdfFont*> sizes = given;
  CheckSizes(sizes, true);
  std::stable_sort(sizes.begin(), sizes.end(),
                   [](const BdfFont* a, const BdfFont* b) { return a->PixelSize < b->PixelSize; });
  for (size_t s = 1; s < sizes.size(); ++s)
    if (sizes[s]->PixelSize == sizes[s - 1]->PixelSize)
      Fail("two fonts of " + std::to_string(sizes[s]->PixelSize) +
           " pixels cannot both be strikes of one font");
  const GlyphSet set = CollectGlyphs(sizes);
  std::vector<int32_t> pixels;
  for (const BdfFont* f : sizes) pixels.push_back(f->PixelSize);
  Metrics m;
  m.Upem = UnitsPerEm(pixels);
  const bool one = sizes.size() == 1;
  // With one size the em is a multiple of the pixel size, so pixel values scale exactly and need
  // no search. With several, this is not used.
  const int32_t unit = one ? m.Upem / sizes[0]->PixelSize : 0;
  auto choose = [&](auto valueOf, bool up) {
    if (one) return static_cast<int64_t>(valueOf(*sizes[0])) * unit;
    std::vector<std::pair<int32_t, int32_t>> wanted;
    for (const BdfFont* f : sizes) wanted.push_back({f->PixelSize, valueOf(*f)});
    return ChooseUnits(wanted, m.Upem, up);
  };
  m.Ascender = static_cast<int32_t>(choose([](const BdfFont& f) { return f.Ascent; }, true));
  // The descent is fitted as a positive number, so that it is rounded up like the ascent, and
  // negated afterwards.
  m.Descender = -static_cast<int32_t>(choose([](const BdfFont& f) { return f.Descent; }, true));
  const size_t glyphCount = set.Codes.size() + 1;
  m.Advances.assign(glyphCount, 0), m.Lsb.assign(glyphCount, 0);
  m.Boxes.assign(glyphCount, {0, 0, 0, 0}), m.Inked.assign(glyphCount, false);
  for (size_t g = 0; g < glyphCount; ++g) {
    std::vector<std::pair<int32_t, int32_t>> wanted;
    const BdfGlyph* firstGlyph = nullptr;
    for (size_t s = 0; s < sizes.size(); ++s)
      if (const BdfGlyph* glyph = set.BySize[s][g]) {
        wanted.push_back({sizes[s]->PixelSize, glyph->Advance});
        if (!firstGlyph) firstGlyph = glyph;
      }
    // Skips .notdef, which no size draws; its advance is set after the loop.
    if (!firstGlyph) continue;
    m.Advances[g] = static_cast<uint32_t>(one ? int64_t{std::max(firstGlyph->Advance, 0)} * unit
                                              : ChooseUnits(wanted, m.Upem, false));
    // The box of the first size that has it, in font units.
    size_t s = 0;
    while (set.BySize[s][g] != firstGlyph) ++s;
    // The scale of the size the glyph was found in. With several sizes it may be a fraction, and
    // the box then loses its fractional part towards zero.
    const double f = static_cast<double>(m.Upem) / sizes[s]->PixelSize;
    if (firstGlyph->HasInk()) {
      m.Boxes[g] = {static_cast<int32_t>(firstGlyph->XOff * f), static_cast<int32_t>(firstGlyph->YOff * f),
                    static_cast<int32_t>((firstGlyph->XOff + firstGlyph->Width) * f),
                    static_cast<int32_t>((firstGlyph->YOff + firstGlyph->Height) * f)};
      m.Inked[g] = true;
      m.Lsb[g] = m.Boxes[g][0];
    }
  }
  m.Advances[0] = NotdefAdvance(set, m);
  m.XHeight = InkTop(set, sizes, U'x', m.Upem);
  m.CapHeight = InkTop(set, sizes, U'H', m.Upem);
  m.FixedPitch = sizes[0]->IsCellFont();
  return BuildFont(sizes, set, m, names, nullptr);
}

std::string MakePixelTrueType(const BdfFont& font, const OpenTypeNames& names) {
  const std::vector<const BdfFont*> sizes = {&font};
  // Allows more than 255 pixels: the strike then fails in BuildFont and is left out, and the
  // outlines carry the font.
  CheckSizes(sizes, false);
  const GlyphSet set = CollectGlyphs(sizes);
  Metrics m;
  m.Upem = UnitsPerEm({font.PixelSize});
  const int32_t unit = m.Upem / font.PixelSize;
  m.Ascender = font.Ascent * unit;
  m.Descender = -font.Descent * unit;
  Outlines outlines = TraceOutlines(set.BySize[0], unit);
  const size_t glyphCount = set.Codes.size() + 1;
  m.Advances.assign(glyphCount, 0), m.Lsb.assign(glyphCount, 0);
  // Copied, not moved, because the loop below still reads both from `outlines`.
  m.Boxes = outlines.Boxes, m.Inked = outlines.Inked;
  // Starts past .notdef, whose pointer is null. The other slots are filled, since the set was made
  // from this one font.
  for (size_t g = 1; g < glyphCount; ++g) {
    m.Advances[g] = static_cast<uint32_t>(std::max(set.BySize[0][g]->Advance, 0) * unit);
    m.Lsb[g] = outlines.Inked[g] ? outlines.Boxes[g][0] : 0;
  }
  m.Advances[0] = NotdefAdvance(set, m);
  m.XHeight = InkTop(set, sizes, U'x', m.Upem);
  m.CapHeight = InkTop(set, sizes, U'H', m.Upem);
  m.FixedPitch = font.IsCellFont();
  return BuildFont(sizes, set, m, names, &outlines);
}

}  // namespace tarvik
