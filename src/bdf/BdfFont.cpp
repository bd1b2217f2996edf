/*
 * Turns BDF text into fonts and glyph records, and stops with an EngineError naming the source and
 * line at the first thing it cannot accept. A Reader walks the text line by line; ReadFont takes
 * the header from it up to ENDPROPERTIES, then hands each STARTCHAR line's record to ReadGlyph and
 * passes the result to a callback. ParseBdfFont and ParseBdfRecords differ in that callback: one
 * keeps encoded glyphs, the other keeps each record with its text. ParseBdfRecord calls ReadGlyph
 * directly for a lone record.
 */
#include "bdf/BdfFont.h"

#include <algorithm>
#include <charconv>
#include <fstream>

#include "core/EngineError.h"
#include "platform/TextFile.h"
#include "platform/WholeFile.h"

namespace tarvik {
namespace {

// Lines are handed out as views into the text, nothing is copied. The text and the source string,
// which is held by reference, must therefore outlive the Reader.
class Reader {
 public:
  Reader(std::string_view text, const std::string& source) : text_(text), source_(source) {}

  // The next line without its line end; false at the end of the text.
  bool Next(std::string_view& line) {
    if (at_ >= text_.size()) return false;
    size_t end = text_.find('\n', at_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(at_, end - at_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lineStart_ = at_;
    // May step one past the end when the last line has no line break, which is why Next tests with
    // >=. A final line break does not yield an extra empty line.
    at_ = end + 1;
    ++number_;
    return true;
  }

  // The text from the start of the line read at `from` (LineStart()) to the end of the last
  // line read, without its line end.
  size_t LineStart() const { return lineStart_; }
  // `last` must be a view that Next returned: its address gives its place in the text. A '\r' that
  // Next cut off stays out of the result.
  std::string_view Since(size_t from, std::string_view last) const {
    const size_t end = static_cast<size_t>(last.data() - text_.data()) + last.size();
    return text_.substr(from, end - from);
  }

  [[noreturn]] void Fail(const std::string& why) const {
    throw EngineError(source_ + ":" + std::to_string(number_) + ": " + why);
  }

  // The whole numbers of `fields`, separated by spaces; exactly `count` of them.
  void Numbers(std::string_view fields, int32_t* out, size_t count) const {
    size_t at = 0;
    for (size_t i = 0; i < count; ++i) {
      while (at < fields.size() && fields[at] == ' ') ++at;
      // from_chars neither skips spaces nor takes a '+', hence the loop before it. With too few
      // fields it finds nothing to convert, and that ends in Fail too.
      int32_t value = 0;
      const auto [ptr, ec] = std::from_chars(fields.data() + at, fields.data() + fields.size(), value);
      // As large as the largest code point, so that every character's ENCODING is read.
      if (ec != std::errc() || value < -0x10FFFF || value > 0x10FFFF)
        Fail("not a number: " + std::string(fields));
      out[i] = value;
      at = static_cast<size_t>(ptr - fields.data());
    }
  }

 private:
  std::string_view text_;
  const std::string& source_;
  size_t at_ = 0;
  size_t lineStart_ = 0;
  size_t number_ = 0;
};

// The space after the key is required, so "FONT" does not match FONT_ASCENT or FONTBOUNDINGBOX,
// nor "CHARS" CHARSET_REGISTRY. A key alone on its line does not match.
bool StartsWith(std::string_view line, std::string_view key) {
  return line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == ' ';
}

// Only for a line StartsWith has accepted; on a bare key substr would throw std::out_of_range.
std::string_view After(std::string_view line, std::string_view key) { return line.substr(key.size() + 1); }

// A property's string value without its quotes ("" stands for one quote inside).
std::string Unquoted(std::string_view value) {
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::string(value);
  std::string out;
  for (size_t i = 1; i + 1 < value.size(); ++i) {
    out += value[i];
    // The value "a""b" in its quotes gives a"b: the first inner quote is copied and the second
    // skipped. The bound keeps the closing quote from being taken as the second of a pair.
    if (value[i] == '"' && i + 2 < value.size() && value[i + 1] == '"') ++i;
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Setting bit 0x20 turns 'A' (0x41) into 'a' (0x61) and leaves digits as they are, enough for the
// ASCII words compared here.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return (x | 0x20) == (y | 0x20); });
}

// A record's lines after STARTCHAR, up to ENDCHAR; `line` is left on ENDCHAR.
void ReadGlyph(Reader& reader, BdfGlyph& glyph, bool& encoded, std::string_view& last) {
  std::string_view line;
  bool box = false;
  while (reader.Next(line)) {
    if (StartsWith(line, "ENCODING")) {
      int32_t code = 0;
      // Only the first field counts: "ENCODING -1 200" is read as -1, which leaves the glyph
      // unencoded with Code 0. The search for the space starts at 1 so that one extra leading
      // space does not cut the field to nothing.
      reader.Numbers(After(line, "ENCODING").substr(0, After(line, "ENCODING").find(' ', 1)), &code, 1);
      encoded = code >= 0 && code <= 0x10FFFF;
      glyph.Code = static_cast<char32_t>(std::max(code, 0));
    } else if (StartsWith(line, "SWIDTH")) {
      int32_t both[2];
      reader.Numbers(After(line, "SWIDTH"), both, 2);
      glyph.SWidth = both[0];
    } else if (StartsWith(line, "DWIDTH")) {
      int32_t both[2];
      reader.Numbers(After(line, "DWIDTH"), both, 2);
      glyph.Advance = both[0];
    } else if (StartsWith(line, "BBX")) {
      int32_t v[4];
      reader.Numbers(After(line, "BBX"), v, 4);
      // Checked before the sizes are used: a negative one would become huge as size_t, and the
      // limit keeps a bitmap to 512 * 4096 bytes, 2 MiB.
      if (v[0] < 0 || v[1] < 0 || v[0] > 4096 || v[1] > 4096) reader.Fail("a BBX out of range");
      glyph.Width = v[0], glyph.Height = v[1], glyph.XOff = v[2], glyph.YOff = v[3];
      box = true;
    } else if (line == "BITMAP") {
      if (!box) reader.Fail("a glyph without its BBX");
      // A box 12 pixels wide takes 2 bytes a row, so each line needs at least 4 hex digits; digits
      // beyond those are ignored.
      const size_t bytes = static_cast<size_t>(glyph.RowBytes());
      glyph.Rows.assign(bytes * static_cast<size_t>(glyph.Height), 0);
      for (int32_t r = 0; r < glyph.Height; ++r) {
        // ENDCHAR is tested here because a box of width 0 needs no digits and would otherwise
        // swallow it as a row.
        if (!reader.Next(line) || line == "ENDCHAR") reader.Fail("a bitmap shorter than its BBX");
        if (line.size() < 2 * bytes) reader.Fail("a bitmap row narrower than its BBX");
        uint8_t* row = glyph.Rows.data() + bytes * static_cast<size_t>(r);
        for (size_t b = 0; b < bytes; ++b) {
          const int high = HexValue(line[2 * b]), low = HexValue(line[2 * b + 1]);
          if (high < 0 || low < 0) reader.Fail("not a bitmap row: " + std::string(line));
          row[b] = static_cast<uint8_t>(high << 4 | low);
        }
        // Pixels past the box's width are paper.
        if (glyph.Width % 8 != 0 && bytes > 0)
          row[bytes - 1] &= static_cast<uint8_t>(0xFF00 >> (glyph.Width % 8));
      }
      if (!reader.Next(line) || line != "ENDCHAR") reader.Fail("a bitmap longer than its BBX");
      last = line;
      return;
    } else if (line == "ENDCHAR") {
      // BITMAP may be left out only when the box has no area, or when there is no BBX and both
      // sizes are still 0.
      if (glyph.Width > 0 && glyph.Height > 0) reader.Fail("a glyph without its bitmap");
      last = line;
      return;
    }
  }
  reader.Fail("a glyph without ENDCHAR");
}

}  // namespace

// Looks at whole bytes, padding included, so it relies on the bits past the width being 0, as
// ReadGlyph leaves them.
bool BdfGlyph::HasInk() const {
  return std::any_of(Rows.begin(), Rows.end(), [](uint8_t b) { return b != 0; });
}

bool BdfFont::IsUnicode() const { return EqualsIgnoringCase(Registry, "iso10646"); }
bool BdfFont::IsCellFont() const {
  return EqualsIgnoringCase(Spacing, "c") || EqualsIgnoringCase(Spacing, "m");
}
bool BdfFont::IsWide() const { return EqualsIgnoringCase(AddStyle, "wide"); }

namespace {

// The STARTCHAR line's name: the rest of the line.
std::string RecordName(std::string_view line) {
  return line == "STARTCHAR" ? std::string() : std::string(After(line, "STARTCHAR"));
}

bool IsStartChar(std::string_view line) { return StartsWith(line, "STARTCHAR") || line == "STARTCHAR"; }

// The header into `font`; with `glyphs`, every record after it to `record` and the CHARS
// count to `chars`.
template <typename OnRecord>
void ReadFont(std::string_view text, const std::string& source, bool glyphs, BdfFont& font, int32_t& chars,
              OnRecord&& record) {
  Reader reader(text, source);
  std::string_view line;
  if (!reader.Next(line) || !StartsWith(line, "STARTFONT")) reader.Fail("not a BDF font");
  bool pixels = false, ascent = false, descent = false, properties = false;
  while (reader.Next(line)) {
    if (line == "ENDPROPERTIES") {
      properties = true;
      break;
    }
    // Both lambdas return whether the key matched, so the || chain below stops at the first
    // property that takes the line. Lines no key matches are passed over, and a repeated property
    // overwrites the earlier value.
    auto number = [&](std::string_view key, int32_t& out, bool& seen) {
      if (!StartsWith(line, key)) return false;
      reader.Numbers(After(line, key), &out, 1);
      seen = true;
      return true;
    };
    auto text_ = [&](std::string_view key, std::string& out) {
      if (!StartsWith(line, key)) return false;
      out = Unquoted(After(line, key));
      return true;
    };
    // Takes the `seen` flag of numbers the header may lack; those keep their defaults.
    bool other = false;
    if (StartsWith(line, "FONTBOUNDINGBOX")) {
      int32_t v[4];
      reader.Numbers(After(line, "FONTBOUNDINGBOX"), v, 4);
      font.BoundingBox = BdfBox{v[0], v[1], v[2], v[3]};
      continue;
    }
    if (number("PIXEL_SIZE", font.PixelSize, pixels) || number("FONT_ASCENT", font.Ascent, ascent) ||
        number("FONT_DESCENT", font.Descent, descent) || text_("FONT", font.Name) ||
        text_("FAMILY_NAME", font.Family) || text_("WEIGHT_NAME", font.Weight) ||
        text_("SLANT", font.Slant) || text_("ADD_STYLE_NAME", font.AddStyle) ||
        text_("SPACING", font.Spacing) || text_("CHARSET_REGISTRY", font.Registry) ||
        text_("CHARSET_ENCODING", font.Encoding) || text_("COPYRIGHT", font.Copyright) ||
        text_("FOUNDRY", font.Foundry) || text_("SETWIDTH_NAME", font.SetWidth) ||
        number("POINT_SIZE", font.PointSize, other) || number("RESOLUTION_X", font.ResolutionX, other) ||
        number("RESOLUTION_Y", font.ResolutionY, other) ||
        number("AVERAGE_WIDTH", font.AverageWidth, other) || number("DEFAULT_CHAR", font.DefaultChar, other))
      continue;
  }
  if (!pixels || font.PixelSize <= 0) reader.Fail("a BDF font without its PIXEL_SIZE");
  if (!ascent || !descent) reader.Fail("a BDF font without its FONT_ASCENT and FONT_DESCENT");
  if (!properties) reader.Fail("a BDF font without ENDPROPERTIES");
  if (!glyphs) return;
  while (reader.Next(line)) {
    if (StartsWith(line, "CHARS")) {
      reader.Numbers(After(line, "CHARS"), &chars, 1);
    } else if (IsStartChar(line)) {
      const size_t from = reader.LineStart();
      // Copied before ReadGlyph, which moves `line` on to ENDCHAR.
      const std::string_view start = line;
      BdfGlyph glyph;
      bool encoded = false;
      ReadGlyph(reader, glyph, encoded, line);
      record(start, reader.Since(from, line), glyph, encoded);
    } else if (line == "ENDFONT") {
      return;
    }
  }
  reader.Fail("a BDF font without ENDFONT");
}

}  // namespace

BdfFont ParseBdfFont(std::string_view text, const std::string& source, bool glyphs) {
  BdfFont font;
  int32_t chars = 0;
  ReadFont(text, source, glyphs, font, chars,
           [&](std::string_view, std::string_view, BdfGlyph& glyph, bool encoded) {
             // CHARS is only a hint for the reservation and is not compared with the records
             // found. The clamp stops a negative count from turning into a huge size and caps a
             // large one at 1048576.
             if (font.Glyphs.empty()) font.Glyphs.reserve(static_cast<size_t>(std::clamp(chars, 0, 1 << 20)));
             if (encoded) font.Glyphs.push_back(std::move(glyph));
           });
  return font;
}

// The records' Text are views into `text`, so the caller must keep it alive as long as they are
// used.
BdfRecords ParseBdfRecords(std::string_view text, const std::string& source) {
  BdfRecords out;
  ReadFont(text, source, true, out.Header, out.Chars,
           [&](std::string_view start, std::string_view recordText, BdfGlyph& glyph, bool encoded) {
             out.Records.push_back(BdfRecord{RecordName(start), std::move(glyph), encoded, recordText});
           });
  return out;
}

BdfRecord ParseBdfRecord(std::string_view text, const std::string& source) {
  Reader reader(text, source);
  std::string_view line;
  if (!reader.Next(line) || !IsStartChar(line)) reader.Fail("not a glyph's record");
  BdfRecord r;
  r.Name = RecordName(line);
  ReadGlyph(reader, r.Glyph, r.Encoded, line);
  // The record's first line is the text's first, so its text starts at 0.
  r.Text = reader.Since(0, line);
  std::string_view rest;
  while (reader.Next(rest))
    if (!rest.empty()) reader.Fail("more than one glyph's record");
  return r;
}

BdfFont ReadBdfFont(const std::string& path, bool glyphs) {
  if (glyphs) return ParseBdfFont(ReadWholeFile(path), path, true);
  // The header alone: the lines up to ENDPROPERTIES.
  std::ifstream file(path, std::ios::binary);
  if (!file) throw IoError(path, "cannot be read");
  std::string header, line;
  while (std::getline(file, line)) {
    header += line;
    header += '\n';
    // The file is opened in binary, so getline leaves the '\r' of a CRLF file on the line. Without
    // ENDPROPERTIES the whole file is read and ReadFont then refuses it.
    if (line == "ENDPROPERTIES" || line == "ENDPROPERTIES\r") break;
  }
  return ParseBdfFont(header, path, false);
}

}  // namespace tarvik
