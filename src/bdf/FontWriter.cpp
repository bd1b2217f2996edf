#include "bdf/FontWriter.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "bdf/FontName.h"
#include "bdf/GlyphEncoder.h"
#include "bdf/UnicodeRepertoire.h"
#include "platform/TextEngine.h"
#include "platform/TextFile.h"

namespace tarvik {
namespace {

constexpr int32_t kFirstPrintable = 0x20;
constexpr int32_t kLastLatinCode = 0x7F;

// The Hangul code space: 94 rows (A1..FE) of 96 cells (A0..FF), in GR bytes.
constexpr int kFirstRowByte = 0xA1, kLastRowByte = 0xFE;
constexpr int kFirstCellByte = 0xA0, kLastCellByte = 0xFF;
constexpr int32_t kHangulGlyphCount =
    (kLastRowByte - kFirstRowByte + 1) * (kLastCellByte - kFirstCellByte + 1);
// The fill glyph, drawn for every cell that holds no character: the ideographic space A1A1.
constexpr uint8_t kFillByte = 0xA1;

// What is subtracted from each GR byte to write the code: 0x80 for the GL form.
int HangulCodeOffset(HangulEncoding encoding) { return encoding == HangulEncoding::GL ? 0x80 : 0; }

// The cells drawn with the fill glyph: the first and last cell of every row, and the rows
// that KS X 1001 leaves unassigned (AD..AF) or to user-defined characters (C9, FE).
bool IsFillCell(int row, int cell) {
  const bool fillRow = (row >= 0xAD && row <= 0xAF) || row == 0xC9 || row == 0xFE;
  return fillRow || cell == kFirstCellByte || cell == kLastCellByte;
}

// The character a Unicode font falls back on, which it always holds: the space.
constexpr int32_t kUnicodeDefaultChar = 0x20;

}  // namespace

// The font being written: its size and kind.
struct FontWriter::Header {
  int32_t size = 0;
  int32_t pixelHeight = 0;
  FontKind kind = FontKind::Latin;
};

// Where the lines of a font's header or body go: the half's file under its working name,
// or, for a font written whole, the text the writer holds until the font is done.
class FontWriter::Lines {
 public:
  // `path` names the half; `field` is set to it once the file is made.
  Lines(bool whole, const std::string& path, std::string& field, std::string& text) : text_(text) {
    text_.clear();
    if (whole) return;
    file_.emplace(path);
    field = path;
  }
  void WriteLine(std::string_view line) {
    if (file_) return file_->WriteLine(line);
    text_.append(line);
    text_ += '\n';
  }
  // Room for about `bytes` more, once the size of what comes is known.
  void Reserve(size_t bytes) {
    if (!file_ && text_.capacity() < text_.size() + bytes) text_.reserve(text_.size() + bytes);
  }
  void Close() {
    if (file_) file_->Close();
  }

 private:
  std::optional<TextFileWriter> file_;
  std::string& text_;
};

void FontWriter::GlyphBoxUnion::Add(const Glyph& g) {
  if (g.BbxWidth <= 0 || g.BbxHeight <= 0) return;  // a blank code has no box
  const int32_t l = g.BbxXOff, r = g.BbxXOff + g.BbxWidth, b = g.BbxYOff, t = g.BbxYOff + g.BbxHeight;
  if (empty) {
    left = l, right = r, bottom = b, top = t;
    empty = false;
    return;
  }
  left = std::min(left, l), right = std::max(right, r);
  bottom = std::min(bottom, b), top = std::max(top, t);
}

FontWriter::FontWriter(Rasterizer& raster, MetricsProbe& probe, FontSettings settings)
    : raster_(raster), probe_(probe), settings_(std::move(settings)) {}

FontWriter::~FontWriter() = default;

void FontWriter::MakeWithoutCanvas(int threads, IdleHelp* help) {
  withoutCanvas_ = true;
  threads_ = threads;
  raster_.DrawWithoutCanvas(true);
  if (threads > 1 || help) workers_ = std::make_unique<GlyphWorkers>(threads, help);
}

std::string FontWriter::FileStem(const Header& h) const {
  const char kind = h.kind == FontKind::Latin ? 'e' : h.kind == FontKind::Hangul ? 'h' : 'u';
  std::string stem = settings_.Family + std::to_string(h.size) + SizeUnitInName(settings_.PixelSizes) + kind;
  // The wide cell font lies beside the narrow one.
  if (h.kind == FontKind::Unicode && MakesCellFonts() && settings_.Ambiguous == AmbiguousWidth::Wide)
    stem += 'w';
  if (settings_.Bold) stem += 'b';
  if (settings_.Italic) stem += 'i';
  return JoinPath(settings_.Directory, stem);
}

std::string FontWriter::FontName(const Header& h) const {
  switch (h.kind) {
    case FontKind::Latin: return LatinFontName(settings_, h.size, probe_.MinMetrics, settings_.FixedPitch);
    case FontKind::Hangul: return HangulFontName(settings_, h.size, probe_.MinMetrics, settings_.FixedPitch);
    case FontKind::Unicode: break;
  }
  return UnicodeFontName(settings_, h.size, probe_.MinMetrics, UnicodeSpacingNow());
}

// The half-width cell is the space's advance, which the engine gives without drawing.
UnicodeSpacing FontWriter::UnicodeSpacingNow() const {
  const int32_t halfCell = Realize(raster_.CanvasFont)->Extent(" ").cx;
  return UnicodeSpacingOf(probe_.MinMetrics, settings_.FixedPitch, halfCell);
}

// The name as the font's header gives it: the pixel size the glyphs were drawn at, and the
// spacing and average width of the glyphs written.
std::string FontWriter::WrittenName(const Header& h) const {
  std::string charset = "iso8859-1";
  if (h.kind == FontKind::Hangul)
    charset = "ksc5601.1987-" + std::to_string(static_cast<int>(settings_.Encoding));
  if (h.kind == FontKind::Unicode) charset = "iso10646-1";
  return WrittenFontName(settings_, h.size, h.pixelHeight, WrittenSpacing(h), charset);
}

// A Hangul or Unicode font may hold glyphs of one and of two cells.
FontSpacing FontWriter::WrittenSpacing(const Header& h) const {
  return SpacingOf(widths_, h.kind != FontKind::Latin);
}

void FontWriter::WriteFont(FontKind kind, int32_t size, int32_t pixelHeight) {
  if (kind == FontKind::Unicode && MakesCellFonts()) return WriteCellFont(Header{size, pixelHeight, kind});
  WriteItems(Header{size, pixelHeight, kind}, Items(kind));
}

LogicalFont FontWriter::LatinFaceAt(const LogicalFont& canvasFont) const {
  LogicalFont font = canvasFont;
  if (latinFace_) {
    font.Name = latinFace_->Name;
    font.CharSet = latinFace_->CharSet;
    font.Hinting = latinFace_->Hinting;
  }
  return font;
}

std::vector<LogicalFont> FontWriter::FallbackFacesAt(const LogicalFont& canvasFont) const {
  std::vector<LogicalFont> faces;
  for (const LogicalFont& fallback : fallbackFaces_) {
    LogicalFont font = canvasFont;
    font.Name = fallback.Name;
    font.CharSet = fallback.CharSet;
    font.Hinting = fallback.Hinting;
    faces.push_back(font);
  }
  return faces;
}

// A cell font: its pixel size is the cell's height, not the run's pixel height.
void FontWriter::WriteCellFont(const Header& h) {
  cellPlan_ = PlanCell(raster_.CanvasFont, LatinFaceAt(raster_.CanvasFont), settings_,
                       FallbackFacesAt(raster_.CanvasFont));
  const std::vector<CellChar> chars = CellRepertoire(cellPlan_, settings_.Characters, &cellCounts_);
  box_ = GlyphBoxUnion{};
  widths_ = WidthTally{};
  fonts_.emplace_back();
  const int32_t written = WriteCellBody(h, chars);
  WriteCellHeader(h, written);
  Coverage coverage;
  const std::string latin = Realize(cellPlan_.latin)->FaceName(), main = Realize(cellPlan_.main)->FaceName();
  if (latin == main) {
    coverage.faces.push_back({main, cellCounts_.latin + cellCounts_.main});
  } else {
    coverage.faces.push_back({latin, cellCounts_.latin});
    coverage.faces.push_back({main, cellCounts_.main});
  }
  for (size_t i = 0; i < cellPlan_.fallbacks.size(); ++i)
    coverage.faces.push_back({Realize(cellPlan_.fallbacks[i])->FaceName(), cellCounts_.fallback[i]});
  if (cellCounts_.line > 0) coverage.faces.push_back({"", cellCounts_.line});
  coverage.glyphs = written;
  coverage.aboveBmp = aboveBmp_;
  coverage.cut = cellCounts_.cut;
  coverage.narrowed = cellCounts_.narrowed;
  coverage.noFittingDesign = cellCounts_.noFittingDesign;
  coverage.noWidth = cellCounts_.noWidth;
  coverage.outsideChars = cellCounts_.outsideChars;
  fonts_.back().UnicodeCoverage = std::move(coverage);
  FinishFont(h);
}

int32_t FontWriter::WriteCellBody(const Header& h, const std::vector<CellChar>& chars) {
  fonts_.back().Font = FileStem(h) + kFontSuffix;
  fonts_.back().Name = CellFontName(settings_, cellPlan_.cell.Height, cellPlan_.cell.Width, h.size);
  const std::string path = FileStem(h) + kBodySuffix;
  progress_->FontBegun(fonts_.back().Name, static_cast<int32_t>(chars.size()));
  Lines body(whole_, path, fonts_.back().Body, body_);
  int32_t written = 0;
  aboveBmp_ = 0;
  cellCounts_.fallback.assign(cellPlan_.fallbacks.size(), 0);
  MakeCellGlyphs(cellPlan_, chars, threads_, [&](CellGlyph& made) {
    progress_->GlyphWritten();
    if (made.leftOut) {
      cellCounts_.noFittingDesign.push_back(made.code);
      if (stop_) stop_->ThrowIfAsked();
      return;
    }
    ++written;
    if (made.code > 0xFFFF) ++aboveBmp_;
    if (made.cut) ++cellCounts_.cut;
    if (made.narrowed) ++cellCounts_.narrowed;
    switch (made.source) {
      case CellSource::Latin: ++cellCounts_.latin; break;
      case CellSource::Main: ++cellCounts_.main; break;
      case CellSource::Fallback: ++cellCounts_.fallback[static_cast<size_t>(made.face - 2)]; break;
      case CellSource::Line: break;  // counted with the repertoire
    }
    Glyph box;
    box.BbxWidth = made.bbxWidth, box.BbxHeight = made.bbxHeight;
    box.BbxXOff = made.bbxXOff, box.BbxYOff = made.bbxYOff;
    box_.Add(box);
    glyphRecord_ = std::move(made.record);
    body.WriteLine(glyphRecord_);
    if (stop_) stop_->ThrowIfAsked();
  });
  body.WriteLine("ENDFONT");
  body.Close();
  return written;
}

// PIXEL_SIZE, FONT_ASCENT + FONT_DESCENT and the name's pixel field are all the cell's
// height; at 72 dpi its point size is the same number, which XLFD's rounding keeps whether
// a point is 1/72 or 1/72.27 inch. A pixel size's point size is its em, as its name's.
void FontWriter::WriteCellHeader(const Header& h, int32_t chars) {
  const CellGeometry& cell = cellPlan_.cell;
  const std::string height = std::to_string(cell.Height);
  const std::string path = FileStem(h) + kHeaderSuffix;
  Lines file(whole_, path, fonts_.back().Header, head_);
  fonts_.back().Name = CellFontName(settings_, cell.Height, cell.Width, h.size);
  fontBoxWidth_ = box_.empty ? cell.Width : box_.right - box_.left;
  const std::string box =
      box_.empty ? std::to_string(cell.Width) + " " + height + " 0 -" + std::to_string(cellPlan_.Descent())
                 : std::to_string(fontBoxWidth_) + " " + std::to_string(box_.top - box_.bottom) + " " +
                       std::to_string(box_.left) + " " + std::to_string(box_.bottom);
  for (const std::string& line : {
           std::string("STARTFONT 2.1"),
           "FONT " + fonts_.back().Name,
           "SIZE " + height + " 72 72",
           "FONTBOUNDINGBOX " + box,
           std::string("STARTPROPERTIES 17"),
           std::string("FOUNDRY \"MS Windows\""),
           "FAMILY_NAME \"" + settings_.Family + "\"",
           std::string(settings_.Bold ? "WEIGHT_NAME \"bold\"" : "WEIGHT_NAME \"medium\""),
           std::string(settings_.Italic ? "SLANT \"i\"" : "SLANT \"r\""),
           std::string("SETWIDTH_NAME \"normal\""),
           "ADD_STYLE_NAME \"" + std::string(CellAddStyle(settings_.Ambiguous)) + "\"",
           "PIXEL_SIZE " + height,
           "POINT_SIZE " + std::to_string((settings_.PixelSizes ? h.size : cell.Height) * 10),
           std::string("RESOLUTION_X 72"),
           std::string("RESOLUTION_Y 72"),
           std::string("SPACING \"c\""),
           "AVERAGE_WIDTH " + std::to_string(cell.Width * 10),
           std::string("CHARSET_REGISTRY \"iso10646\""),
           std::string("CHARSET_ENCODING \"1\""),
           "DEFAULT_CHAR " + std::to_string(kUnicodeDefaultChar),
           "FONT_ASCENT " + std::to_string(cell.Ascent),
           "FONT_DESCENT " + std::to_string(cellPlan_.Descent()),
           std::string("ENDPROPERTIES"),
           "CHARS " + std::to_string(chars),
       })
    file.WriteLine(line);
  file.Close();
}

void FontWriter::WriteItems(const Header& h, std::vector<GlyphItem> items) {
  raster_.SelectEdgeFinders(settings_.Italic);
  box_ = GlyphBoxUnion{};
  widths_ = WidthTally{};
  fonts_.emplace_back();
  if (h.kind == FontKind::Unicode) fonts_.back().UnicodeCoverage = unicodeCoverage_;
  WriteBody(h, items);
  WriteHeader(h);
  FinishFont(h);
}

void FontWriter::WriteBody(const Header& h, std::vector<GlyphItem>& items) {
  fonts_.back().Font = FileStem(h) + kFontSuffix;
  fonts_.back().Name = FontName(h);
  const std::string path = FileStem(h) + kBodySuffix;
  progress_->FontBegun(fonts_.back().Name, static_cast<int32_t>(items.size()));
  Lines body(whole_, path, fonts_.back().Body, body_);
  // Each record goes to the file as soon as it is made; a stop is looked at in between.
  bool first = true;
  MakeGlyphs(items, [&](MadeGlyph& made) {
    box_.Add(made.glyph);
    widths_.Add(made.glyph, probe_.MinMetrics.Ascent, probe_.MinMetrics.Descent);
    glyphRecord_ = std::move(made.record);
    // The records of a font are of about one size: room for all of them at once.
    if (first) body.Reserve(items.size() * (glyphRecord_.size() + 1) + 16);
    first = false;
    body.WriteLine(glyphRecord_);
    progress_->GlyphWritten();
    if (stop_) stop_->ThrowIfAsked();
  });
  body.WriteLine("ENDFONT");
  body.Close();
}

// Every glyph in item order: drawn on the canvas one after another, or without it on this
// thread or on the workers.
void FontWriter::MakeGlyphs(std::vector<GlyphItem>& items, const std::function<void(MadeGlyph&)>& take) {
  SharedGlyphs shared;  // released when the font ends
  if (withoutCanvas_) shared.Mark(items, *Realize(raster_.CanvasFont));
  if (!workers_ || items.size() < kItemsWorthThreads) {
    for (const GlyphItem& item : items) {
      MadeGlyph made = MakeGlyph(raster_, item);
      take(made);
    }
    return;
  }
  workers_->Run(FontJob::Of(raster_, settings_.Italic), items, [&](MadeGlyph& made) {
    raster_.FoldExtents(made.glyph);
    take(made);
  });
}

std::vector<GlyphItem> FontWriter::Items(FontKind kind) {
  std::vector<GlyphItem> items;
  switch (kind) {
    case FontKind::Latin:
      for (int32_t code = settings_.ControlCodes ? 0 : kFirstPrintable; code <= kLastLatinCode; ++code)
        items.push_back(GlyphItem::Narrow(code, static_cast<uint8_t>(code)));
      break;
    case FontKind::Hangul: {
      const int offset = HangulCodeOffset(settings_.Encoding);
      items.reserve(kHangulGlyphCount);
      for (int row = kFirstRowByte; row <= kLastRowByte; ++row) {
        for (int cell = kFirstCellByte; cell <= kLastCellByte; ++cell) {
          const int32_t code = (row - offset) * 256 + (cell - offset);
          items.push_back(IsFillCell(row, cell)
                              ? GlyphItem::Wide(code, kFillByte, kFillByte)
                              : GlyphItem::Wide(code, static_cast<uint8_t>(row), static_cast<uint8_t>(cell)));
        }
      }
      break;
    }
    case FontKind::Unicode: {
      const std::shared_ptr<RealizedFont> face = Realize(raster_.CanvasFont);
      const std::vector<char32_t> mapped = face->Characters();
      const std::vector<UnicodeChar> chars = UnicodeRepertoire(mapped, settings_.Characters);
      unicodeChars_ = static_cast<int32_t>(chars.size());
      unicodeCoverage_ = Coverage{};
      unicodeCoverage_.faces = {{face->FaceName(), unicodeChars_}};
      unicodeCoverage_.glyphs = unicodeChars_;
      for (const UnicodeChar& c : chars) unicodeCoverage_.aboveBmp += c.code > 0xFFFF ? 1 : 0;
      if (settings_.Characters) {
        // What the face maps beyond the characters asked for: all of it but what the font holds.
        size_t held = 0;
        for (const char32_t c : mapped) {
          while (held < chars.size() && chars[held].code < c) ++held;
          if (!IsExcludedCharacter(c) && (held == chars.size() || chars[held].code != c))
            unicodeCoverage_.outsideChars.push_back(c);
        }
      }
      items.reserve(chars.size());
      for (const UnicodeChar& c : chars) {
        const auto code = static_cast<int32_t>(c.code);
        items.push_back(c.byCode ? GlyphItem::ByCode(c.code)
                        : c.wide ? GlyphItem::Wide(code, c.lead, c.trail)
                                 : GlyphItem::Narrow(code, c.lead));
      }
      break;
    }
  }
  return items;
}

// The cells from the origin to MaxCellRight and the overhang left of the origin.
int32_t FontWriter::BoundingBoxWidth() const {
  const RunningExtents& extents = raster_.Extents();
  return extents.WidthFromOrigin() - extents.MinBbxXOff;
}

void FontWriter::WriteHeader(const Header& h) {
  const FontMetrics& m = probe_.MinMetrics;
  const FontSpacing spacing = WrittenSpacing(h);
  const std::string spacingLine = std::string("SPACING \"") + spacing.spacing + "\"";
  const std::string averageLine = "AVERAGE_WIDTH " + std::to_string(spacing.averageWidth);
  const std::string path = FileStem(h) + kHeaderSuffix;
  Lines file(whole_, path, fonts_.back().Header, head_);
  file.WriteLine("STARTFONT 2.1");
  fonts_.back().Name = WrittenName(h);
  file.WriteLine("FONT " + fonts_.back().Name);
  file.WriteLine("SIZE " + std::to_string(h.pixelHeight) + " 72 72");
  file.WriteLine("FONTBOUNDINGBOX " + BoundingBoxLine(h));
  file.WriteLine("STARTPROPERTIES 17");
  file.WriteLine("FOUNDRY \"MS Windows\"");
  file.WriteLine("FAMILY_NAME \"" + settings_.Family + "\"");
  file.WriteLine(settings_.Bold ? "WEIGHT_NAME \"bold\"" : "WEIGHT_NAME \"medium\"");
  file.WriteLine(settings_.Italic ? "SLANT \"i\"" : "SLANT \"r\"");
  file.WriteLine("SETWIDTH_NAME \"normal\"");
  file.WriteLine("ADD_STYLE_NAME \"\"");
  file.WriteLine("PIXEL_SIZE " + std::to_string(h.pixelHeight));
  file.WriteLine("POINT_SIZE " + std::to_string(h.size * 10));
  file.WriteLine("RESOLUTION_X 72");
  file.WriteLine("RESOLUTION_Y 72");
  int32_t chars = 0;
  switch (h.kind) {
    case FontKind::Latin:
      file.WriteLine(spacingLine);
      file.WriteLine(averageLine);
      file.WriteLine("CHARSET_REGISTRY \"iso8859\"");
      file.WriteLine("CHARSET_ENCODING \"1\"");
      file.WriteLine("DEFAULT_CHAR 32");
      chars = settings_.LatinGlyphCount();
      break;
    case FontKind::Hangul: {
      const int index = static_cast<int>(settings_.Encoding);
      const int offset = HangulCodeOffset(settings_.Encoding);
      file.WriteLine(spacingLine);
      file.WriteLine(averageLine);
      file.WriteLine("CHARSET_REGISTRY \"ksc5601.1987\"");
      file.WriteLine("CHARSET_ENCODING \"" + std::to_string(index) + "\"");
      file.WriteLine("DEFAULT_CHAR " + std::to_string((kFillByte - offset) * 257));
      chars = kHangulGlyphCount;
      break;
    }
    case FontKind::Unicode: {
      file.WriteLine(spacingLine);
      file.WriteLine(averageLine);
      file.WriteLine("CHARSET_REGISTRY \"iso10646\"");
      file.WriteLine("CHARSET_ENCODING \"1\"");
      file.WriteLine("DEFAULT_CHAR " + std::to_string(kUnicodeDefaultChar));
      chars = unicodeChars_;
      break;
    }
  }
  file.WriteLine("FONT_ASCENT " + std::to_string(m.Ascent));
  file.WriteLine("FONT_DESCENT " + std::to_string(m.Descent));
  file.WriteLine("ENDPROPERTIES");
  file.WriteLine("CHARS " + std::to_string(chars));
  file.Close();
}

// The union of every glyph's box, so that a reader that trusts the box (a terminal sizing
// its cells, a server placing glyphs) sees every glyph inside it. A font without a box at
// all (only blank codes) keeps the extents' width, the pixel height and the descent.
std::string FontWriter::BoundingBoxLine(const Header& h) {
  if (!box_.empty) {
    fontBoxWidth_ = box_.right - box_.left;
    return std::to_string(fontBoxWidth_) + " " + std::to_string(box_.top - box_.bottom) + " " +
           std::to_string(box_.left) + " " + std::to_string(box_.bottom);
  }
  fontBoxWidth_ = BoundingBoxWidth();
  return std::to_string(fontBoxWidth_) + " " + std::to_string(h.pixelHeight) + " 0 " +
         std::to_string(-probe_.MinMetrics.Descent);
}

// Halves get their script lines; a font written whole goes to its working file, header and
// body in one write, synced, so that the run only has to rename it.
void FontWriter::FinishFont(const Header& h) {
  progress_->FontWritten(fonts_.back().Name);  // the name its header holds
  if (!whole_) return AddBatchLines();
  const std::string path = FileStem(h) + kWholeSuffix;
  TextFileWriter file(path);
  fonts_.back().Whole = path;
  file.Write(head_);
  file.Write(body_);
  file.Sync();
  file.Close();
  head_.clear();
  std::string().swap(body_);  // the next font may be much smaller
}

// The script changes into the output directory first, so its lines name bare files.
void FontWriter::AddBatchLines() {
  FontFiles& files = fonts_.back();
  const std::string header = BareFileName(files.Header);
  const std::string body = BareFileName(files.Body);
  batchLines_.push_back("copy " + header + "+" + body + " " + BareFileName(files.Font));
  batchLines_.push_back("del " + header);
  batchLines_.push_back("del " + body);
  files.Finished = true;
}

}  // namespace tarvik
