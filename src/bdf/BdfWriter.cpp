/*
 * Builds BDF text by appending to one string, and patches finished BDF text. BdfText takes the
 * header from BdfHeaderText, appends each glyph's record with AppendGlyphRecord and closes the
 * font; the small helpers write numbers, quoted strings and bitmap rows straight onto the end of
 * the caller's string, so the order of calls is the order of the output. RenameBdfFamily works on
 * text alone, line by line through the header, and needs no BdfFont.
 */
#include "bdf/BdfWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

#include "core/EngineError.h"

namespace tarvik {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// The two hexadecimal digits of every byte value.
constexpr auto kHexPairs = [] {
  // Byte v has its digits at 2v and 2v + 1: 0xA5 (165) finds 'A' at 330 and '5' at 331.
  std::array<char, 512> pairs{};
  for (int v = 0; v < 256; ++v) {
    pairs[static_cast<size_t>(v) * 2] = kHex[v >> 4];
    pairs[static_cast<size_t>(v) * 2 + 1] = kHex[v & 0x0F];
  }
  return pairs;
}();

void AppendNumber(std::string& out, int32_t v) {
  // The longest value, -2147483648, takes 11 characters, so the conversion cannot run out of room
  // and its error code needs no check. to_chars writes no terminating null, hence the append up to
  // r.ptr.
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// Widens the name by two digits until no bits of the code are left above it: 0x1F600 with a
// minimum of 2 goes to 4, then 6. The bound of 8 also keeps the shift below 32 bits, where it
// would be undefined.
int NameDigits(char32_t code, int minimum) {
  int digits = minimum;
  while (digits < 8 && (static_cast<uint32_t>(code) >> (digits * 4)) != 0) digits += 2;
  return digits;
}

bool IsPaper(const uint8_t* bytes, size_t count) {
  uint64_t ink = 0;
  size_t b = 0;
  for (; b + 8 <= count; b += 8) {
    uint64_t eight;
    // Copied rather than read through a cast pointer, since a row may start at any address. Byte
    // order is irrelevant because only zero or not zero is asked.
    std::memcpy(&eight, bytes + b, 8);
    ink |= eight;
  }
  for (; b < count; ++b) ink |= bytes[b];
  return ink == 0;
}

// The bitmap's rows, each RowBytes() bytes as two digits a byte and a line break, sized once
// and filled in place. The rows of paper above and below the ink (a two-byte glyph's cell
// reaches past its ink) are written as zeros without a lookup.
void AppendRows(std::string& out, const BdfGlyph& glyph) {
  const size_t bytes = static_cast<size_t>(glyph.RowBytes());
  // A negative height counts as no rows; cast directly it would become a huge size.
  const size_t rows = glyph.Height > 0 ? static_cast<size_t>(glyph.Height) : 0;
  const size_t rowChars = 2 * bytes + 1;
  const size_t start = out.size();
  out.resize(start + rowChars * rows, '0');
  // Taken only after the resize, which may move the string's buffer.
  char* const text = out.data() + start;
  const uint8_t* const bits = glyph.Rows.data();
  // With no ink at all, top climbs to rows and the second loop ends at once, so no row is looked
  // up. Blank rows between inked ones still go through the table.
  size_t top = 0, bottom = rows;
  while (top < bottom && IsPaper(bits + top * bytes, bytes)) ++top;
  while (bottom > top && IsPaper(bits + (bottom - 1) * bytes, bytes)) --bottom;
  for (size_t r = 0; r < rows; ++r) text[r * rowChars + rowChars - 1] = '\n';
  for (size_t r = top; r < bottom; ++r) {
    const uint8_t* src = bits + r * bytes;
    char* dst = text + r * rowChars;
    for (size_t b = 0; b < bytes; ++b, dst += 2) std::memcpy(dst, &kHexPairs[size_t{*src++} * 2], 2);
  }
}

void AppendQuoted(std::string& out, std::string_view value) {
  out += '"';
  for (const char c : value) {
    out += c;
    if (c == '"') out += '"';
  }
  out += '"';
}

class HeaderLines {
 public:
  explicit HeaderLines(std::string& out) : out_(out) {}
  void Text(std::string_view key, std::string_view value) {
    out_.append(key);
    out_ += ' ';
    AppendQuoted(out_, value);
    out_ += '\n';
  }
  void Number(std::string_view key, int32_t value) {
    out_.append(key);
    out_ += ' ';
    AppendNumber(out_, value);
    out_ += '\n';
  }

 private:
  std::string& out_;
};

}  // namespace

void AppendGlyphRecord(std::string& out, const BdfGlyph& glyph, int nameDigits) {
  out += "STARTCHAR char0x";
  // Starts at the highest digit: 0x41 with nameDigits 4 shifts by 12, 8, 4 and 0, giving "0041".
  for (int shift = (NameDigits(glyph.Code, nameDigits) - 1) * 4; shift >= 0; shift -= 4)
    out += kHex[(glyph.Code >> shift) & 0x0F];
  out += "\nENCODING ";
  AppendNumber(out, static_cast<int32_t>(glyph.Code));
  out += "\nSWIDTH ";
  AppendNumber(out, glyph.SWidth);
  out += " 0\nDWIDTH ";
  AppendNumber(out, glyph.Advance);
  out += " 0\nBBX ";
  AppendNumber(out, glyph.Width);
  out += ' ';
  AppendNumber(out, glyph.Height);
  out += ' ';
  AppendNumber(out, glyph.XOff);
  out += ' ';
  AppendNumber(out, glyph.YOff);
  out += "\nBITMAP\n";
  AppendRows(out, glyph);
  out += "ENDCHAR";
}

std::string GlyphRecordText(const BdfGlyph& glyph, int nameDigits) {
  std::string out;
  AppendGlyphRecord(out, glyph, nameDigits);
  return out;
}

std::string BdfHeaderText(const BdfFont& font, int32_t chars) {
  std::string out;
  HeaderLines line(out);
  out += "STARTFONT 2.1\nFONT " + font.Name + "\nSIZE ";
  AppendNumber(out, font.PixelSize);
  out += ' ';
  AppendNumber(out, font.ResolutionX);
  out += ' ';
  AppendNumber(out, font.ResolutionY);
  out += "\nFONTBOUNDINGBOX ";
  for (const int32_t v : {font.BoundingBox.Width, font.BoundingBox.Height, font.BoundingBox.XOff}) {
    AppendNumber(out, v);
    out += ' ';
  }
  AppendNumber(out, font.BoundingBox.YOff);
  out += "\nSTARTPROPERTIES ";
  AppendNumber(out, font.Copyright.empty() ? 17 : 18);
  out += '\n';
  line.Text("FOUNDRY", font.Foundry);
  line.Text("FAMILY_NAME", font.Family);
  line.Text("WEIGHT_NAME", font.Weight);
  line.Text("SLANT", font.Slant);
  line.Text("SETWIDTH_NAME", font.SetWidth);
  line.Text("ADD_STYLE_NAME", font.AddStyle);
  line.Number("PIXEL_SIZE", font.PixelSize);
  line.Number("POINT_SIZE", font.PointSize);
  line.Number("RESOLUTION_X", font.ResolutionX);
  line.Number("RESOLUTION_Y", font.ResolutionY);
  line.Text("SPACING", font.Spacing);
  line.Number("AVERAGE_WIDTH", font.AverageWidth);
  line.Text("CHARSET_REGISTRY", font.Registry);
  line.Text("CHARSET_ENCODING", font.Encoding);
  line.Number("DEFAULT_CHAR", font.DefaultChar);
  if (!font.Copyright.empty()) line.Text("COPYRIGHT", font.Copyright);
  line.Number("FONT_ASCENT", font.Ascent);
  line.Number("FONT_DESCENT", font.Descent);
  out += "ENDPROPERTIES\n";
  line.Number("CHARS", chars);
  return out;
}

std::string BdfText(const BdfFont& font, int nameDigits) {
  std::string out = BdfHeaderText(font, static_cast<int32_t>(font.Glyphs.size()));
  for (const BdfGlyph& glyph : font.Glyphs) {
    AppendGlyphRecord(out, glyph, nameDigits);
    out += '\n';
  }
  out += "ENDFONT\n";
  return out;
}

std::string RenameBdfFamily(std::string_view bdf, const std::string& family) {
  std::string renamed;
  renamed.reserve(bdf.size() + 64);
  size_t at = 0;
  while (at < bdf.size()) {
    // A last line without a break runs to the end of the text; `at` then passes the size and the
    // loop ends.
    const size_t end = std::min(bdf.find('\n', at), bdf.size());
    const std::string_view line = bdf.substr(at, end - at);
    // Only the header is searched: from here the rest, glyphs included, is copied in one piece.
    // The whole line must match, so a trailing carriage return would miss it.
    if (line == "ENDPROPERTIES") {
      renamed.append(bdf.substr(at));
      return renamed;
    }
    // The space in the prefix keeps FONTBOUNDINGBOX and FONT_ASCENT from matching.
    if (line.rfind("FONT ", 0) == 0) {
      // -FOUNDRY-FAMILY-...: the family is the second field.
      const size_t first = line.find('-'), second = line.find('-', first + 1);
      // In "FONT -a-b-c" the hyphens are at 5, 7 and 9, so the text up to 7 and from 9 on is kept
      // and "b" replaced. With no hyphen at all, first + 1 wraps to 0, the second search fails
      // too, and the line is refused below.
      const size_t third = second == std::string_view::npos ? second : line.find('-', second + 1);
      if (third == std::string_view::npos) throw EngineError("a BDF font without an XLFD name");
      renamed.append(line.substr(0, second + 1)).append(family).append(line.substr(third));
    } else if (line.rfind("FAMILY_NAME ", 0) == 0) {
      renamed.append("FAMILY_NAME \"").append(family).append("\"");
    } else {
      renamed.append(line);
    }
    if (end < bdf.size()) renamed += '\n';
    at = end + 1;
  }
  // Empty input ends here as well; the partly built copy is dropped.
  throw EngineError("a BDF font without ENDPROPERTIES");
}

}  // namespace tarvik
