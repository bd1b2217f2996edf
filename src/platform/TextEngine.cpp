#include "platform/TextEngine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_ADVANCES_H

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

#include "core/EngineError.h"
#include "platform/CodePage.h"

namespace tarvik {
namespace {

// A FreeType library of one thread. Its faces hold it, so it ends after the last of them.
class ThreadLibrary {
 public:
  ThreadLibrary() {
    if (FT_Init_FreeType(&library_) != 0) throw FontError("FreeType cannot start");
  }
  ~ThreadLibrary() { FT_Done_FreeType(library_); }
  ThreadLibrary(const ThreadLibrary&) = delete;
  ThreadLibrary& operator=(const ThreadLibrary&) = delete;
  FT_Library Get() const { return library_; }

 private:
  FT_Library library_ = nullptr;
};

std::shared_ptr<ThreadLibrary> Library() {
  thread_local std::shared_ptr<ThreadLibrary> library = std::make_shared<ThreadLibrary>();
  return library;
}

// 26.6 pixels to whole pixels, halves away from zero.
int32_t Round26Dot6(FT_Long v) {
  return v >= 0 ? static_cast<int32_t>((v + 32) >> 6) : -static_cast<int32_t>((-v + 32) >> 6);
}

uint16_t U16(const std::vector<FT_Byte>& t, size_t at) {
  return static_cast<uint16_t>(t[at] << 8 | t[at + 1]);
}
int16_t S16(const std::vector<FT_Byte>& t, size_t at) { return static_cast<int16_t>(U16(t, at)); }

// The VDMX row for `ppem` on a 1:1 device, when the face has one.
bool VdmxRow(FT_Face face, int ppem, int32_t& ascent, int32_t& descent) {
  FT_ULong length = 0;
  if (FT_Load_Sfnt_Table(face, TTAG_VDMX, 0, nullptr, &length) != 0 || length < 6) return false;
  std::vector<FT_Byte> t(length);
  if (FT_Load_Sfnt_Table(face, TTAG_VDMX, 0, t.data(), &length) != 0) return false;
  const size_t numRatios = U16(t, 4);
  const size_t offsetsAt = 6 + 4 * numRatios;
  if (offsetsAt + 2 * numRatios > length) return false;
  for (size_t i = 0; i < numRatios; ++i) {
    const size_t r = 6 + 4 * i;
    const int xRatio = t[r + 1], yStart = t[r + 2], yEnd = t[r + 3];
    const bool anyAspect = xRatio == 0 && yStart == 0 && yEnd == 0;
    if (!anyAspect && !(yStart <= xRatio && xRatio <= yEnd)) continue;
    const size_t group = U16(t, offsetsAt + 2 * i);
    if (group + 4 > length) return false;
    const size_t recs = U16(t, group);
    for (size_t k = 0; k < recs; ++k) {
      const size_t e = group + 4 + 6 * k;
      if (e + 6 > length) return false;
      if (U16(t, e) == ppem) {
        ascent = S16(t, e + 2);
        descent = -S16(t, e + 4);
        return true;
      }
    }
    return false;  // the first matching ratio decides
  }
  return false;
}

// A table tag as a message can show it: a byte that is no printable ASCII as \xNN (a NUL
// would end the message there).
std::string PrintableTag(const unsigned char* tag) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    if (tag[i] >= 0x20 && tag[i] < 0x7F) {
      text += static_cast<char>(tag[i]);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", tag[i]);
      text += hex;
    }
  }
  return text;
}

// A font file read into memory once, however many sizes of it are open: every size that
// draws all its glyphs would otherwise bring the whole file in again. A copy of our own,
// not a mapping of the file: a file that is cut short or replaced while its faces are open
// must not pull pages from under FreeType (a mapping past the new end faults). The copy's
// pages are had from the system at once (MAP_POPULATE), not one fault at a time as the
// read first touches them, and are not cleared first: the read fills them.
class FontFile {
 public:
  static std::shared_ptr<FontFile> Open(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<FontFile>> open;
    std::lock_guard<std::mutex> lock(mutex);
    if (auto existing = open[path].lock()) return existing;
    auto file = std::shared_ptr<FontFile>(new FontFile(path));
    if (file->size_ == 0) return nullptr;
    open[path] = file;
    return file;
  }
  ~FontFile() { Release(); }
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;
  const FT_Byte* Data() const { return data_; }
  FT_Long Size() const { return static_cast<FT_Long>(size_); }

 private:
  explicit FontFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        Allocate(static_cast<size_t>(st.st_size))) {
      // What the file holds now; a file that shrinks while it is read is taken as far as it goes.
      size_t done = 0;
      while (done < capacity_) {
        const ssize_t n = ::pread(fd, data_ + done, capacity_ - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      size_ = done;
    }
    ::close(fd);
  }
  bool Allocate(size_t bytes) {
    void* pages =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (pages != MAP_FAILED) {
      data_ = static_cast<FT_Byte*>(pages);
      mapped_ = true;
    } else {
      data_ = new (std::nothrow) FT_Byte[bytes];
      if (!data_) return false;
    }
    capacity_ = bytes;
    return true;
  }
  void Release() {
    if (!data_) return;
    if (mapped_)
      ::munmap(data_, capacity_);
    else
      delete[] data_;
    data_ = nullptr;
  }

  FT_Byte* data_ = nullptr;
  size_t capacity_ = 0;  // what was had for it
  size_t size_ = 0;      // what the read gave
  bool mapped_ = false;
};

// The character a text names: a code page 949 text, or a code point text.
std::optional<char32_t> TextCharacter(std::string_view bytes) {
  if (bytes.size() != 4) return DecodeCp949(bytes);
  char32_t code = 0;
  for (const char b : bytes) code = code << 8 | static_cast<unsigned char>(b);
  return code;
}

class FreeTypeFont final : public RealizedFont {
 public:
  FreeTypeFont(const LogicalFont& font, const FaceMatch& match)
      : font_(font), match_(match), library_(Library()) {
    if (match.Found) file_ = FontFile::Open(match.File);
    if (!file_ || FT_New_Memory_Face(library_->Get(), file_->Data(), file_->Size(), match.Index, &face_) != 0)
      throw FontError("cannot open the font face \"" + font.Name + "\"");
    faceName_ = match.Family.empty() && face_->family_name ? face_->family_name : match.Family;
    SetSize();
    if (match.Oblique) {
      FT_Matrix m;
      m.xx = static_cast<FT_Fixed>(match.Matrix[0] * 65536.0);
      m.xy = static_cast<FT_Fixed>(match.Matrix[1] * 65536.0);
      m.yx = static_cast<FT_Fixed>(match.Matrix[2] * 65536.0);
      m.yy = static_cast<FT_Fixed>(match.Matrix[3] * 65536.0);
      FT_Set_Transform(face_, &m, nullptr);
    }
    ComputeMetrics();
  }
  ~FreeTypeFont() override { FT_Done_Face(face_); }

  const FontMetrics& Metrics() const override { return tm_; }
  const FaceMatch& Face() const override { return match_; }
  const std::string& FaceName() const override { return faceName_; }
  int PixelsPerEm() const override { return ppem_; }

  std::string UnreadableTable() const override {
    // FreeType leaves out of its table list a table that the file does not hold whole, so
    // the file's own table directory is read here.
    const auto* data = static_cast<const unsigned char*>(file_->Data());
    const size_t size = static_cast<size_t>(file_->Size());
    auto at = [&](size_t pos, int bytes) -> std::optional<uint32_t> {
      if (pos + static_cast<size_t>(bytes) > size) return std::nullopt;
      uint32_t v = 0;
      for (int i = 0; i < bytes; ++i) v = v << 8 | data[pos + static_cast<size_t>(i)];
      return v;
    };
    if (!FT_IS_SFNT(face_)) return {};
    size_t start = 0;
    if (size >= 4 && std::memcmp(data, "ttcf", 4) == 0) {
      const auto offset = at(12 + 4 * static_cast<size_t>(face_->face_index & 0xFFFF), 4);
      if (!offset) return "ttcf";
      start = *offset;
    }
    const auto tables = at(start + 4, 2);
    if (!tables) return "the table directory";
    for (size_t i = 0; i < *tables; ++i) {
      const size_t record = start + 12 + 16 * i;
      const auto offset = at(record + 8, 4), length = at(record + 12, 4);
      if (!offset || !length) return "the table directory";
      if (static_cast<uint64_t>(*offset) + *length > size) return PrintableTag(data + record);
    }
    return {};
  }

  std::vector<int> StrikeSizes() const override {
    std::vector<int> sizes;
    if (!FT_IS_SCALABLE(face_))
      for (int i = 0; i < face_->num_fixed_sizes; ++i)
        sizes.push_back(static_cast<int>((face_->available_sizes[i].y_ppem + 32) >> 6));
    return sizes;
  }

  TextExtent Extent(std::string_view bytes) override {
    const GlyphImage& g = Glyph(bytes);
    int32_t cx = g.Advance;
    if (bytes.size() == 2 && FullWidthOfFixedPitch(bytes)) cx = FullWidthCell();
    return {cx, tm_.Height};
  }

  DrawnArea DrawOpaque(Canvas& canvas, int x, int y, std::string_view bytes, uint8_t ink,
                       uint8_t background) override {
    const TextExtent extent = Extent(bytes);
    const GlyphImage& g = Glyph(bytes);
    const int baseline = y + tm_.Ascent;
    DrawnArea area;
    area.CellLeft = x, area.CellRight = x + extent.Cx;
    area.CellTop = y, area.CellBottom = y + extent.Cy;
    if (font_.Italic) InkColumnsWithin(g, x, baseline, y, y + extent.Cy, area.CellLeft, area.CellRight);
    canvas.Fill(area.CellLeft, y, area.CellRight, y + extent.Cy, background);
    const int left = -canvas.ColumnsLeft(), top = -canvas.RowsAbove();
    const auto take = [&](int l, int t, int r, int b) {
      if (l >= r || t >= b) return;
      if (!area.HasInk) {
        area.HasInk = true;
        area.InkLeft = l, area.InkTop = t, area.InkRight = r, area.InkBottom = b;
      }
      area.InkLeft = std::min(area.InkLeft, l), area.InkTop = std::min(area.InkTop, t);
      area.InkRight = std::max(area.InkRight, r), area.InkBottom = std::max(area.InkBottom, b);
    };
    take(x + g.Left, baseline - g.Top, x + g.Left + g.Width, baseline - g.Top + g.Rows);
    // The bitmap's columns that fall on the canvas, the same on every row.
    const int firstColumn = x + g.Left;
    const int cFrom = std::max(0, left - firstColumn), cTo = std::min(g.Width, canvas.Width() - firstColumn);
    for (int r = 0; r < g.Rows; ++r) {
      const int row = baseline - g.Top + r;
      if (row < top || row >= canvas.Height()) continue;
      uint8_t* dst = canvas.Row(row);
      for (int c = cFrom; c < cTo; ++c)
        if (g.InkAt(r, c)) dst[firstColumn + c] = ink;
    }
    if (font_.Underline) {
      DrawLine(canvas, x, x + extent.Cx, baseline - underlinePos_, underlineSize_, ink);
      take(x, baseline - underlinePos_, x + extent.Cx, baseline - underlinePos_ + underlineSize_);
    }
    if (font_.StrikeOut) {
      DrawLine(canvas, x, x + extent.Cx, baseline - strikePos_, strikeSize_, ink);
      take(x, baseline - strikePos_, x + extent.Cx, baseline - strikePos_ + strikeSize_);
    }
    const auto outside = [&](int l, int t, int r, int b) {
      return l < left || t < top || r > canvas.Width() || b > canvas.Height();
    };
    area.Clipped = outside(area.CellLeft, area.CellTop, area.CellRight, area.CellBottom) ||
                   (area.HasInk && outside(area.InkLeft, area.InkTop, area.InkRight, area.InkBottom));
    return area;
  }

  // Widens [left, right) to the columns of the glyph's ink on the rows [top, bottom): an
  // italic glyph leans past its origin and its advance, and its cell covers that ink so
  // that whoever reads the cell off the canvas finds all of it.
  static void InkColumnsWithin(const GlyphImage& g, int x, int baseline, int top, int bottom, int& left,
                               int& right) {
    for (int r = 0; r < g.Rows; ++r) {
      const int row = baseline - g.Top + r;
      if (row < top || row >= bottom) continue;
      for (int c = 0; c < g.Width; ++c) {
        if (!g.InkAt(r, c)) continue;
        left = std::min(left, x + g.Left + c);
        right = std::max(right, x + g.Left + c + 1);
      }
    }
  }

  const GlyphImage& Glyph(std::string_view bytes) override {
    for (auto& slot : cache_)
      if (slot.Valid && slot.Key == bytes) return slot.Image;
    Slot& slot = cache_[next_];
    next_ = (next_ + 1) % cache_.size();
    slot.Key.assign(bytes);
    slot.Valid = false;
    LoadGlyph(bytes, slot.Image);
    slot.Valid = true;
    return slot.Image;
  }

  bool HasCharacter(char32_t code) const override { return FT_Get_Char_Index(face_, code) != 0; }

  std::vector<char32_t> Characters() const override {
    std::vector<char32_t> chars;
    FT_UInt index = 0;
    for (FT_ULong c = FT_Get_First_Char(face_, &index); index != 0; c = FT_Get_Next_Char(face_, c, &index))
      chars.push_back(static_cast<char32_t>(c));
    std::sort(chars.begin(), chars.end());
    chars.erase(std::unique(chars.begin(), chars.end()), chars.end());
    return chars;
  }

  const GlyphImage& CodeGlyph(char32_t code) override {
    if (codeSlot_.Valid && codeSlot_.Code == code) return codeSlot_.Image;
    codeSlot_.Valid = false;
    LoadIndex(FT_Get_Char_Index(face_, code), {}, code, codeSlot_.Image);
    codeSlot_.Code = code;
    codeSlot_.Valid = true;
    return codeSlot_.Image;
  }

  uint32_t GlyphIndex(std::string_view bytes) const override {
    const std::optional<char32_t> cp = TextCharacter(bytes);
    return cp ? FT_Get_Char_Index(face_, *cp) : 0;
  }

  bool DrawsLines() const override { return font_.Underline || font_.StrikeOut; }

 private:
  struct Slot {
    std::string Key;
    GlyphImage Image;
    bool Valid = false;
  };
  struct CodeSlot {
    char32_t Code = 0;
    GlyphImage Image;
    bool Valid = false;
  };

  void SetSize() {
    if (!FT_IS_SCALABLE(face_)) {
      // A bitmap face: the strike nearest to the asked height.
      const int want = font_.Height < 0 ? -font_.Height : font_.Height > 0 ? font_.Height : 12;
      int best = 0;
      for (int i = 0; i < face_->num_fixed_sizes; ++i)
        if (std::abs(face_->available_sizes[i].height - want) <
            std::abs(face_->available_sizes[best].height - want))
          best = i;
      if (face_->num_fixed_sizes > 0) FT_Select_Size(face_, best);
      ppem_ = face_->size ? face_->size->metrics.y_ppem : want;
      return;
    }
    if (font_.Height < 0) {
      SetPpem(-font_.Height);
    } else if (font_.Height == 0) {
      SetPpem(12);
    } else {
      // A cell height: the largest em whose ascent + descent still fits.
      int ppem = std::max(
          1, font_.Height * face_->units_per_EM / std::max<int>(1, face_->ascender - face_->descender));
      SetPpem(ppem);
      while (ppem > 1 && CellHeightAt(ppem) > font_.Height) SetPpem(--ppem);
      while (CellHeightAt(ppem + 1) <= font_.Height) SetPpem(++ppem);
      SetPpem(ppem);
    }
  }

  void SetPpem(int ppem) {
    ppem_ = std::max(1, ppem);
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(ppem_));
  }

  int32_t CellHeightAt(int ppem) {
    SetPpem(ppem);
    ComputeMetrics();
    return tm_.Height;
  }

  int32_t ScaleY(FT_Long units) const { return Round26Dot6(FT_MulFix(units, face_->size->metrics.y_scale)); }
  int32_t ScaleX(FT_Long units) const { return Round26Dot6(FT_MulFix(units, face_->size->metrics.x_scale)); }

  void ComputeMetrics() {
    tm_ = FontMetrics{};
    const auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    const auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HHEA));
    const auto* head = static_cast<TT_Header*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HEAD));
    const auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face_, FT_SFNT_POST));
    if (FT_IS_SCALABLE(face_) && os2 && hhea && head && os2->version != 0xFFFF) {
      FT_Long winAscent = os2->usWinAscent;
      FT_Long winDescent = os2->usWinDescent;
      if (winAscent == 0 && winDescent == 0) {
        winAscent = hhea->Ascender;
        winDescent = -hhea->Descender;
      }
      tm_.Ascent = ScaleY(winAscent);
      tm_.Descent = ScaleY(winDescent);
      tm_.InternalLeading = ScaleY(winAscent + winDescent - face_->units_per_EM);
      int32_t vAscent = 0, vDescent = 0;
      if (VdmxRow(face_, ppem_, vAscent, vDescent)) {
        // The row's pixel extents replace the scaled ones, and the leading is what
        // they leave above the em.
        tm_.Ascent = vAscent;
        tm_.Descent = vDescent;
        tm_.InternalLeading = vAscent + vDescent - ppem_;
      }
      tm_.Height = tm_.Ascent + tm_.Descent;
      const FT_Long hheaSpan = hhea->Ascender - hhea->Descender;
      tm_.ExternalLeading =
          ScaleY(std::max<FT_Long>(0, hhea->Line_Gap - ((winAscent + winDescent) - hheaSpan)));
      tm_.AveCharWidth = std::max(1, ScaleX(os2->xAvgCharWidth));
      tm_.MaxCharWidth = ScaleX(head->xMax - head->xMin);
      tm_.Weight = os2->usWeightClass;
      strikePos_ = ScaleY(os2->yStrikeoutPosition);
      strikeSize_ = std::max(1, ScaleY(os2->yStrikeoutSize));
    } else {
      const FT_Size_Metrics& sm = face_->size->metrics;
      tm_.Ascent = Round26Dot6(sm.ascender);
      tm_.Descent = -Round26Dot6(sm.descender);
      tm_.Height = tm_.Ascent + tm_.Descent;
      tm_.InternalLeading = std::max(0, tm_.Height - static_cast<int32_t>(sm.y_ppem));
      tm_.AveCharWidth = std::max(1, Round26Dot6(sm.max_advance));
      tm_.MaxCharWidth = Round26Dot6(sm.max_advance);
      tm_.Weight = (face_->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
      strikePos_ = tm_.Ascent / 3;
      strikeSize_ = 1;
    }
    if (post && FT_IS_SCALABLE(face_)) {
      underlinePos_ = ScaleY(post->underlinePosition);
      underlineSize_ = std::max(1, ScaleY(post->underlineThickness));
    } else {
      underlinePos_ = -1;
      underlineSize_ = 1;
    }
    if (match_.Embolden) {
      tm_.AveCharWidth += 1;
      tm_.MaxCharWidth += 1;
      tm_.Weight = 700;
    }
    tm_.Italic = font_.Italic;
    tm_.Underlined = font_.Underline;
    tm_.StruckOut = font_.StrikeOut;
    tm_.CharSet = font_.CharSet;
    tm_.FirstChar = 0x20;
    tm_.LastChar = 0xFF;
    tm_.DefaultChar = 0x1F;
    tm_.BreakChar = 0x20;
    tm_.DigitizedAspectX = tm_.DigitizedAspectY = 96;
    // As the system reports it: the low bit set means a variable pitch.
    tm_.PitchAndFamily =
        static_cast<uint8_t>((FT_IS_FIXED_WIDTH(face_) ? 0 : 1) | (FT_IS_SCALABLE(face_) ? 0x06 : 0));
  }

  // Why a character's glyph failed, naming the face and the character.
  std::string GlyphFailure(std::string_view bytes, std::optional<char32_t> cp, const char* what,
                           FT_Error error) const {
    char character[32];
    if (cp)
      std::snprintf(character, sizeof character, "U+%04X", static_cast<unsigned>(*cp));
    else
      std::snprintf(character, sizeof character, "bytes %s", HexBytes(bytes).c_str());
    return "the glyph of " + std::string(character) + " in the font face \"" + faceName_ + "\" " + what +
           " (FreeType error " + std::to_string(error) + ")";
  }

  static std::string HexBytes(std::string_view bytes) {
    std::string hex;
    char digits[3];
    for (char b : bytes) {
      std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(b));
      hex += digits;
    }
    return hex;
  }

  void LoadGlyph(std::string_view bytes, GlyphImage& out) {
    const std::optional<char32_t> cp = TextCharacter(bytes);
    LoadIndex(cp ? FT_Get_Char_Index(face_, *cp) : 0, bytes, cp, out);
  }

  // The glyph `index` of the character `cp` (or of the text `bytes`, which no character
  // decodes from), drawn in monochrome.
  void LoadIndex(FT_UInt index, std::string_view bytes, std::optional<char32_t> cp, GlyphImage& out) {
    out = GlyphImage{};
    // A character the face lacks is its glyph 0, the face's own missing-glyph shape. An
    // outline is loaded and rendered in monochrome in one call.
    if (const FT_Error error = FT_Load_Glyph(face_, index, LoadFlags()); error != 0)
      throw FontError(GlyphFailure(
          bytes, cp, error == FT_Err_Cannot_Render_Glyph ? "cannot be rendered" : "cannot be loaded", error));
    FT_GlyphSlot slot = face_->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP)
      if (const FT_Error error = FT_Render_Glyph(slot, FT_RENDER_MODE_MONO); error != 0)
        throw FontError(GlyphFailure(bytes, cp, "cannot be rendered", error));
    const FT_Bitmap& bm = slot->bitmap;
    out.Left = slot->bitmap_left;
    out.Top = slot->bitmap_top;
    out.Width = static_cast<int>(bm.width);
    out.Rows = static_cast<int>(bm.rows);
    // Hinted advances are whole pixels already; an unhinted one rounds to the nearest.
    out.Advance = Round26Dot6(slot->advance.x);
    out.Pitch = (out.Width + 7) / 8;
    out.Bits.assign(static_cast<size_t>(out.Pitch) * static_cast<size_t>(out.Rows), 0);
    // A bitmap without columns (a damaged strike's) has no bytes to copy.
    const int rows = out.Pitch > 0 && bm.buffer ? out.Rows : 0;
    for (int r = 0; r < rows; ++r) {
      const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
      uint8_t* dst = out.Bits.data() + static_cast<size_t>(r) * static_cast<size_t>(out.Pitch);
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
        std::memcpy(dst, src, static_cast<size_t>(out.Pitch));
        // Bits past the width are not the glyph's; keep them paper.
        if (out.Width % 8 != 0) dst[out.Pitch - 1] &= static_cast<uint8_t>(0xFF00 >> (out.Width % 8));
      } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
        for (int c = 0; c < out.Width; ++c)  // a grey strike: no smoothing
          if (src[c] >= 128) dst[c >> 3] |= static_cast<uint8_t>(0x80 >> (c & 7));
      }
    }
    if (match_.Embolden) Overstrike(out);
  }

  FT_Int32 LoadFlags() const {
    if (!FT_IS_SCALABLE(face_)) return FT_LOAD_DEFAULT;
    const FT_Int32 bitmaps = font_.EmbeddedBitmaps ? 0 : FT_LOAD_NO_BITMAP;
    switch (font_.Hinting) {
      case HintingMode::Auto: return bitmaps | FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_MONO | FT_LOAD_RENDER;
      case HintingMode::None: return bitmaps | FT_LOAD_NO_HINTING;
      case HintingMode::Font: break;
    }
    return bitmaps | FT_LOAD_TARGET_MONO | FT_LOAD_RENDER;
  }

  // Synthetic bold: the glyph ORed with itself shifted one pixel right, one pixel wider and
  // with an advance one pixel longer, as Windows emboldens a face that has no bold.
  static void Overstrike(GlyphImage& g) {
    g.Advance += 1;
    if (g.Width == 0 || g.Rows == 0) return;
    const int width = g.Width + 1;
    const int pitch = (width + 7) / 8;
    std::vector<uint8_t> bits(static_cast<size_t>(pitch) * static_cast<size_t>(g.Rows), 0);
    for (int r = 0; r < g.Rows; ++r) {
      const uint8_t* src = g.Row(r);
      uint8_t* dst = bits.data() + static_cast<size_t>(r) * static_cast<size_t>(pitch);
      uint8_t carry = 0;  // the last pixel of the byte before, moved one pixel right
      for (int b = 0; b < pitch; ++b) {
        const uint8_t byte = b < g.Pitch ? src[b] : 0;
        dst[b] = static_cast<uint8_t>(byte | byte >> 1 | carry);
        carry = static_cast<uint8_t>(byte << 7);
      }
    }
    g.Width = width;
    g.Pitch = pitch;
    g.Bits = std::move(bits);
  }

  // A fixed-pitch face whose full-width glyph is twice its average width gets exactly
  // two half-width cells, however hinting rounded the wide glyph's advance.
  bool FullWidthOfFixedPitch(std::string_view bytes) {
    if (!FT_IS_FIXED_WIDTH(face_) || !FT_IS_SCALABLE(face_)) return false;
    const std::optional<char32_t> cp = TextCharacter(bytes);
    const FT_UInt index = cp ? FT_Get_Char_Index(face_, *cp) : 0;
    FT_Fixed advance = 0;
    if (FT_Get_Advance(face_, index, FT_LOAD_NO_SCALE, &advance) != 0) return false;
    const auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    if (!os2) return false;
    // Compared in font units: rounding each side at the pixel size could split a pair
    // that the design made exactly double.
    return advance == 2 * static_cast<FT_Fixed>(os2->xAvgCharWidth);
  }

  // Two half cells of the face's own width; synthetic bold widens the pair once, by its
  // one pixel, not each half.
  int32_t FullWidthCell() {
    const int32_t bold = match_.Embolden ? 1 : 0;
    return 2 * (Glyph(" ").Advance - bold) + bold;
  }

  static void DrawLine(Canvas& canvas, int x0, int x1, int top, int thickness, uint8_t ink) {
    canvas.Fill(x0, top, x1, top + thickness, ink);
  }

  LogicalFont font_;
  FaceMatch match_;
  std::shared_ptr<ThreadLibrary> library_;  // outlives face_, which it made
  std::shared_ptr<FontFile> file_;          // outlives face_, which reads from it
  FT_Face face_ = nullptr;
  std::string faceName_;
  int ppem_ = 0;
  FontMetrics tm_;
  int32_t underlinePos_ = -1, underlineSize_ = 1, strikePos_ = 0, strikeSize_ = 1;
  std::array<Slot, 3> cache_{};
  CodeSlot codeSlot_;
  size_t next_ = 0;
};

}  // namespace

namespace {
using RecentFonts = std::list<std::pair<LogicalFont, std::shared_ptr<RealizedFont>>>;
RecentFonts& ThreadRecentFonts() {
  thread_local RecentFonts recent;
  return recent;
}
}  // namespace

std::string CodePointText(char32_t code) {
  std::string text(4, '\0');
  for (int i = 0; i < 4; ++i) text[static_cast<size_t>(i)] = static_cast<char>(code >> (8 * (3 - i)));
  return text;
}

void ForgetRealizedFonts() { ThreadRecentFonts().clear(); }

std::shared_ptr<RealizedFont> Realize(const LogicalFont& font) {
  // A few fonts stay open: the probe and the canvas switch between the two ends of the range.
  RecentFonts& recent = ThreadRecentFonts();
  // A cell font's stack (Latin, main and fallback faces, each upright and in the run's
  // style) is asked glyph after glyph: it stays open too.
  constexpr size_t kKeep = 16;
  LogicalFont key = font;
  key.Color = 0;
  for (auto it = recent.begin(); it != recent.end(); ++it) {
    if (it->first == key) {
      recent.splice(recent.begin(), recent, it);
      return recent.front().second;
    }
  }
  auto realized = std::make_shared<FreeTypeFont>(key, MatchFace(key));
  recent.emplace_front(key, realized);
  if (recent.size() > kKeep) recent.pop_back();
  return realized;
}

}  // namespace tarvik
