#include "bdf/FontWriter.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <string_view>

#include "bdf/BdfWriter.h"
#include "bdf/FontName.h"
#include "bdf/GlyphEncoder.h"
#include "bdf/UnicodeRepertoire.h"
#include "platform/BatchLines.h"
#include "platform/TextEngine.h"
#include "platform/TextFile.h"

namespace tarvik {
namespace {

// A font written whole goes to its file in pieces of about this many bytes as its glyphs
// are made, rather than held whole until its header is known.
constexpr size_t kStreamedPiece = 1 << 20;
std::atomic<size_t> streamedPiece{kStreamedPiece};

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
  int32_t Size = 0;
  int32_t PixelHeight = 0;
  FontKind Kind = FontKind::Latin;
};

// Where the lines of a font's header or body go: the half's file under its working name;
// for a font written whole, the text the writer holds until the font is done; or, for a
// font made only in memory, nowhere.
class FontWriter::Lines {
 public:
  enum To { File, Text, Nowhere };
  static To Of(bool written, bool whole) { return !written ? Nowhere : whole ? Text : File; }
  // `path` names the half; `field` is set to it once the file is made.
  Lines(To to, const std::string& path, std::string& field, std::string& text) : text_(text), to_(to) {
    text_.clear();
    if (to != File) return;
    file_.emplace(path);
    field = path;
  }
  void WriteLine(std::string_view line) {
    Write(line);
    Write("\n");
  }
  void Write(std::string_view text) {
    if (file_) return file_->Write(text);
    if (to_ == Text) text_.append(text);
  }
  // Room for about `bytes` more, once the size of what comes is known.
  void Reserve(size_t bytes) {
    if (to_ == Text && text_.capacity() < text_.size() + bytes) text_.reserve(text_.size() + bytes);
  }
  void Close() {
    if (file_) file_->Close();
  }

 private:
  std::optional<TextFileWriter> file_;
  std::string& text_;
  To to_;
};

void FontWriter::GlyphBoxUnion::Add(const BdfGlyph& g) {
  if (g.Width <= 0 || g.Height <= 0) return;  // a blank code has no box
  const int32_t l = g.XOff, r = g.XOff + g.Width, b = g.YOff, t = g.YOff + g.Height;
  if (Empty) {
    Left = l, Right = r, Bottom = b, Top = t;
    Empty = false;
    return;
  }
  Left = std::min(Left, l), Right = std::max(Right, r);
  Bottom = std::min(Bottom, b), Top = std::max(Top, t);
}

FontWriter::FontWriter(Rasterizer& raster, MetricsProbe& probe, FontSettings settings)
    : raster_(raster), probe_(probe), settings_(std::move(settings)) {}

FontWriter::~FontWriter() = default;

void StreamWholeFontsInPiecesForTest(size_t bytes) { streamedPiece = bytes > 0 ? bytes : kStreamedPiece; }

void FontWriter::MakeWithoutCanvas(int threads, IdleHelp* help) {
  withoutCanvas_ = true;
  threads_ = threads;
  raster_.DrawWithoutCanvas(true);
  if (threads > 1 || help) workers_ = std::make_unique<GlyphWorkers>(threads, help);
}

std::string FontWriter::FileStem(const Header& h) const {
  FontFileName name;
  name.Family = settings_.Family;
  name.Size = h.Size;
  name.PixelSize = settings_.PixelSizes;
  name.Kind = h.Kind;
  // The wide cell font lies beside the narrow one.
  name.Wide = h.Kind == FontKind::Unicode && MakesCellFonts() && settings_.Ambiguous == AmbiguousWidth::Wide;
  name.Bold = settings_.Bold;
  name.Italic = settings_.Italic;
  return JoinPath(settings_.Directory, FontFileStem(name));
}

std::string FontWriter::FontName(const Header& h) const {
  switch (h.Kind) {
    case FontKind::Latin: return LatinFontName(settings_, h.Size, probe_.MinMetrics, settings_.FixedPitch);
    case FontKind::Hangul: return HangulFontName(settings_, h.Size, probe_.MinMetrics, settings_.FixedPitch);
    case FontKind::Unicode: break;
  }
  return UnicodeFontName(settings_, h.Size, probe_.MinMetrics, UnicodeSpacingNow());
}

// The half-width cell is the space's advance, which the engine gives without drawing.
UnicodeSpacing FontWriter::UnicodeSpacingNow() const {
  const int32_t halfCell = Realize(raster_.CanvasFont)->Extent(" ").Cx;
  return UnicodeSpacingOf(probe_.MinMetrics, settings_.FixedPitch, halfCell);
}

// The name as the font's header gives it: the pixel size the glyphs were drawn at, and the
// spacing and average width of the glyphs written.
std::string FontWriter::WrittenName(const Header& h) const {
  std::string charset = "iso8859-1";
  if (h.Kind == FontKind::Hangul)
    charset = "ksc5601.1987-" + std::to_string(static_cast<int>(settings_.Encoding));
  if (h.Kind == FontKind::Unicode) charset = "iso10646-1";
  return WrittenFontName(settings_, h.Size, h.PixelHeight, WrittenSpacing(h), charset);
}

// A Hangul or Unicode font may hold glyphs of one and of two cells.
FontSpacing FontWriter::WrittenSpacing(const Header& h) const {
  return SpacingOf(widths_, h.Kind != FontKind::Latin);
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
  BeginFont(kLongGlyphNames);
  const int32_t written = WriteCellBody(h, chars);
  WriteCellHeader(h, written);
  Coverage coverage;
  const std::string latin = Realize(cellPlan_.Latin)->FaceName(), main = Realize(cellPlan_.Main)->FaceName();
  if (latin == main) {
    coverage.Faces.push_back({main, cellCounts_.Latin + cellCounts_.Main});
  } else {
    coverage.Faces.push_back({latin, cellCounts_.Latin});
    coverage.Faces.push_back({main, cellCounts_.Main});
  }
  for (size_t i = 0; i < cellPlan_.Fallbacks.size(); ++i)
    coverage.Faces.push_back({Realize(cellPlan_.Fallbacks[i])->FaceName(), cellCounts_.Fallback[i]});
  if (cellCounts_.Line > 0) coverage.Faces.push_back({"", cellCounts_.Line});
  coverage.Glyphs = written;
  coverage.AboveBmp = aboveBmp_;
  coverage.Cut = cellCounts_.Cut;
  coverage.Narrowed = cellCounts_.Narrowed;
  coverage.Synthesized = cellCounts_.Synthesized;
  coverage.NoFittingDesign = cellCounts_.NoFittingDesign;
  coverage.NoWidth = cellCounts_.NoWidth;
  coverage.OutsideChars = cellCounts_.OutsideChars;
  fonts_.back().UnicodeCoverage = std::move(coverage);
  FinishFont(h);
}

int32_t FontWriter::WriteCellBody(const Header& h, const std::vector<CellChar>& chars) {
  fonts_.back().Font = FileStem(h) + kFontSuffix;
  fonts_.back().Name = CellFontName(settings_, cellPlan_.Cell.Height, cellPlan_.Cell.Width, h.Size);
  const std::string path = FileStem(h) + kBodySuffix;
  progress_->FontBegun(fonts_.back().Name, static_cast<int32_t>(chars.size()));
  Lines body(Lines::Of(WritesRecords(), whole_), path, fonts_.back().Body, body_);
  int32_t written = 0;
  aboveBmp_ = 0;
  cellCounts_.Fallback.assign(cellPlan_.Fallbacks.size(), 0);
  MakeCellGlyphs(cellPlan_, chars, threads_, [&](MadeGlyph& made) {
    progress_->GlyphWritten();
    if (made.LeftOut) {
      cellCounts_.NoFittingDesign.push_back(made.Bdf.Code);
      if (stop_) stop_->ThrowIfAsked();
      return;
    }
    ++written;
    if (made.Bdf.Code > 0xFFFF) ++aboveBmp_;
    if (made.Cut) ++cellCounts_.Cut;
    if (made.Narrowed) ++cellCounts_.Narrowed;
    if (made.Synthesized) ++cellCounts_.Synthesized;
    switch (made.Source) {
      case CellSource::Latin: ++cellCounts_.Latin; break;
      case CellSource::Main: ++cellCounts_.Main; break;
      case CellSource::Fallback: ++cellCounts_.Fallback[static_cast<size_t>(made.Face - 2)]; break;
      case CellSource::Line: break;  // counted with the repertoire
    }
    box_.Add(made.Bdf);
    if (WritesRecords()) {
      glyphRecord_.clear();
      AppendGlyphRecord(glyphRecord_, made.Bdf, nameDigits_);
      body.WriteLine(glyphRecord_);
      if (StreamsBody() && body_.size() >= streamedPiece)
        StreamBody(h, true, static_cast<int32_t>(chars.size()));
    }
    TakeGlyph(made.Bdf);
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
  const CellGeometry& cell = cellPlan_.Cell;
  SetStyleProperties();
  font_.Name = CellFontName(settings_, cell.Height, cell.Width, h.Size);
  font_.AddStyle = CellAddStyle(settings_.Ambiguous);
  font_.PixelSize = cell.Height;
  font_.PointSize = (settings_.PixelSizes ? h.Size : cell.Height) * 10;
  font_.Spacing = "c";
  font_.AverageWidth = cell.Width * 10;
  font_.Registry = "iso10646";
  font_.Encoding = "1";
  font_.DefaultChar = kUnicodeDefaultChar;
  font_.Ascent = cell.Ascent;
  font_.Descent = cellPlan_.Descent();
  fontBoxWidth_ = box_.Empty ? cell.Width : box_.Right - box_.Left;
  font_.BoundingBox = box_.Empty ? BdfBox{cell.Width, cell.Height, 0, -cellPlan_.Descent()}
                                 : BdfBox{fontBoxWidth_, box_.Top - box_.Bottom, box_.Left, box_.Bottom};
  WriteFontHeader(h, chars);
}

void FontWriter::WriteItems(const Header& h, std::vector<GlyphItem> items) {
  raster_.SelectEdgeFinders(settings_.Italic);
  BeginFont(kShortGlyphNames);
  if (h.Kind == FontKind::Unicode) fonts_.back().UnicodeCoverage = unicodeCoverage_;
  WriteBody(h, items);
  WriteHeader(h);
  FinishFont(h);
}

void FontWriter::WriteBody(const Header& h, std::vector<GlyphItem>& items) {
  fonts_.back().Font = FileStem(h) + kFontSuffix;
  fonts_.back().Name = FontName(h);
  const std::string path = FileStem(h) + kBodySuffix;
  progress_->FontBegun(fonts_.back().Name, static_cast<int32_t>(items.size()));
  Lines body(Lines::Of(WritesRecords(), whole_), path, fonts_.back().Body, body_);
  if (sink_) font_.Glyphs.reserve(items.size());
  // Each record goes to the file as soon as it is made; a stop is looked at in between.
  bool first = true;
  MakeGlyphs(items, [&](MadeGlyph& made) {
    box_.Add(made.Bdf);
    widths_.Add(made.Drawn, probe_.MinMetrics.Ascent, probe_.MinMetrics.Descent);
    if (WritesRecords()) {
      glyphRecord_.clear();
      AppendGlyphRecord(glyphRecord_, made.Bdf, nameDigits_);
      // The records of a font are of about one size: room for all of them at once, or for a
      // piece of them when they go to the file a piece at a time.
      if (first) body.Reserve(std::min(items.size() * (glyphRecord_.size() + 1) + 16, streamedPiece + 4096));
      first = false;
      body.WriteLine(glyphRecord_);
      if (StreamsBody() && body_.size() >= streamedPiece) StreamBody(h, false, 0);
    }
    TakeGlyph(made.Bdf);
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
    raster_.FoldExtents(made.Drawn);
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
      unicodeCoverage_.Faces = {{face->FaceName(), unicodeChars_}};
      unicodeCoverage_.Glyphs = unicodeChars_;
      for (const UnicodeChar& c : chars) unicodeCoverage_.AboveBmp += c.Code > 0xFFFF ? 1 : 0;
      if (settings_.Characters) {
        // What the face maps beyond the characters asked for: all of it but what the font holds.
        size_t held = 0;
        for (const char32_t c : mapped) {
          while (held < chars.size() && chars[held].Code < c) ++held;
          if (!IsExcludedCharacter(c) && (held == chars.size() || chars[held].Code != c))
            unicodeCoverage_.OutsideChars.push_back(c);
        }
      }
      items.reserve(chars.size());
      for (const UnicodeChar& c : chars) {
        const auto code = static_cast<int32_t>(c.Code);
        items.push_back(c.ByCode ? GlyphItem::ByCode(c.Code)
                        : c.Wide ? GlyphItem::Wide(code, c.Lead, c.Trail)
                                 : GlyphItem::Narrow(code, c.Lead));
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
  const FontSpacing spacing = WrittenSpacing(h);
  SetStyleProperties();
  font_.Name = WrittenName(h);
  font_.AddStyle = "";
  font_.PixelSize = h.PixelHeight;
  font_.PointSize = h.Size * 10;
  font_.Spacing = std::string(1, spacing.Spacing);
  font_.AverageWidth = spacing.AverageWidth;
  font_.Ascent = probe_.MinMetrics.Ascent;
  font_.Descent = probe_.MinMetrics.Descent;
  font_.BoundingBox = BoundingBox(h);
  int32_t chars = 0;
  switch (h.Kind) {
    case FontKind::Latin:
      font_.Registry = "iso8859";
      font_.Encoding = "1";
      font_.DefaultChar = 32;
      chars = settings_.LatinGlyphCount();
      break;
    case FontKind::Hangul:
      font_.Registry = "ksc5601.1987";
      font_.Encoding = std::to_string(static_cast<int>(settings_.Encoding));
      font_.DefaultChar = (kFillByte - HangulCodeOffset(settings_.Encoding)) * 257;
      chars = kHangulGlyphCount;
      break;
    case FontKind::Unicode:
      font_.Registry = "iso10646";
      font_.Encoding = "1";
      font_.DefaultChar = kUnicodeDefaultChar;
      chars = unicodeChars_;
      break;
  }
  WriteFontHeader(h, chars);
}

// What every font's header says of the run's face and style.
void FontWriter::SetStyleProperties() {
  font_.Foundry = "MS Windows";
  font_.Family = settings_.Family;
  font_.Weight = settings_.Bold ? "bold" : "medium";
  font_.Slant = settings_.Italic ? "i" : "r";
  font_.SetWidth = "normal";
  font_.ResolutionX = font_.ResolutionY = 72;
}

// Every kind of font's header, from the properties of the font being made.
void FontWriter::WriteFontHeader(const Header& h, int32_t chars) {
  fonts_.back().Name = font_.Name;
  const std::string path = FileStem(h) + kHeaderSuffix;
  Lines file(Lines::Of(!memoryOnly_, whole_), path, fonts_.back().Header, head_);
  if (!memoryOnly_) file.Write(BdfHeaderText(font_, chars));
  file.Close();
}

// The union of every glyph's box, so that a reader that trusts the box (a terminal sizing
// its cells, a server placing glyphs) sees every glyph inside it. A font without a box at
// all (only blank codes) keeps the extents' width, the pixel height and the descent.
BdfBox FontWriter::BoundingBox(const Header& h) {
  if (!box_.Empty) {
    fontBoxWidth_ = box_.Right - box_.Left;
    return BdfBox{fontBoxWidth_, box_.Top - box_.Bottom, box_.Left, box_.Bottom};
  }
  fontBoxWidth_ = BoundingBoxWidth();
  return BdfBox{fontBoxWidth_, h.PixelHeight, 0, -probe_.MinMetrics.Descent};
}

// A new font: nothing of the last one is kept.
void FontWriter::BeginFont(int nameDigits) {
  box_ = GlyphBoxUnion{};
  widths_ = WidthTally{};
  font_ = BdfFont{};
  lastGlyph_ = BdfGlyph{};
  nameDigits_ = nameDigits;
  wholeFile_.reset();
  headerRoom_ = 0;
  fonts_.emplace_back();
}

// A glyph written: the font keeps it when a sink takes the font; else only the last one is
// kept, for its record, when the records are not written as they come.
void FontWriter::TakeGlyph(BdfGlyph& glyph) {
  if (sink_)
    font_.Glyphs.push_back(std::move(glyph));
  else if (!WritesRecords())
    lastGlyph_ = std::move(glyph);
}

// Halves get their script lines; a font written whole goes to its working file, header and
// body in one write, synced, so that the run only has to rename it. A font made only in
// memory has no files. The sink gets the font last, once its files are whole.
void FontWriter::FinishFont(const Header& h) {
  progress_->FontWritten(fonts_.back().Name);  // the name its header holds
  if (!WritesRecords()) {
    const BdfGlyph* last = !font_.Glyphs.empty() ? &font_.Glyphs.back() : sink_ ? nullptr : &lastGlyph_;
    glyphRecord_ = last ? GlyphRecordText(*last, nameDigits_) : std::string();
  }
  if (!memoryOnly_ && !whole_) AddBatchLines();
  if (!memoryOnly_ && whole_) WriteWholeFont(h);
  if (sink_) sink_(font_, fonts_.back());
  font_ = BdfFont{};  // the next font may be much smaller
}

// Header and body at once, synced. With a sink the body is written from the glyphs the font
// holds anyway, not held a second time as text. A body streamed into the file already has
// its last piece written and the header put before it.
void FontWriter::WriteWholeFont(const Header& h) {
  std::unique_ptr<TextFileWriter> streamed = std::move(wholeFile_);
  std::optional<TextFileWriter> made;
  TextFileWriter& file = streamed ? *streamed : made.emplace(FileStem(h) + kWholeSuffix);
  fonts_.back().Whole = file.Path();
  if (streamed) {
    file.Write(body_);
    // The header's length was foreseen from the glyphs drawn by then; one of another
    // length moves the body (rarely: the box and the average width grow a digit).
    if (head_.size() != headerRoom_)
      file.ShiftTail(headerRoom_, static_cast<int64_t>(head_.size()) - static_cast<int64_t>(headerRoom_));
    file.WriteAt(0, head_);
  } else {
    file.Write(head_);
    if (sink_) {
      std::string record;
      for (const BdfGlyph& glyph : font_.Glyphs) {
        record.clear();
        AppendGlyphRecord(record, glyph, nameDigits_);
        file.WriteLine(record);
      }
      file.WriteLine("ENDFONT");
    } else {
      file.Write(body_);
    }
  }
  if (syncQueue_) {
    file.CloseSyncedOn(*syncQueue_);
  } else {
    file.Sync();
    file.Close();
  }
  head_.clear();
  std::string().swap(body_);  // the next font may be much smaller
}

// The records made so far go to the font's working file, after room for the header as it
// would be now; the file is made with the first piece. The system begins writing each piece
// to the disk at once, so that the sync at the end has little left to wait for.
void FontWriter::StreamBody(const Header& h, bool cell, int32_t chars) {
  if (!wholeFile_) {
    headerRoom_ = HeaderLengthNow(h, cell, chars);
    wholeFile_ = std::make_unique<TextFileWriter>(FileStem(h) + kWholeSuffix);
    fonts_.back().Whole = wholeFile_->Path();
    wholeFile_->Seek(headerRoom_);
  }
  wholeFile_->Write(body_);
  body_.clear();
  wholeFile_->StartWriteback();
}

// The length of the header that the glyphs drawn so far would give: the header is made as
// at the end of the font, its text measured, and every property it set put back.
size_t FontWriter::HeaderLengthNow(const Header& h, bool cell, int32_t chars) {
  std::vector<BdfGlyph> glyphs = std::move(font_.Glyphs);
  const BdfFont properties = font_;
  const std::string name = fonts_.back().Name;
  const int32_t boxWidth = fontBoxWidth_;
  if (cell)
    WriteCellHeader(h, chars);
  else
    WriteHeader(h);
  const size_t length = head_.size();
  head_.clear();
  font_ = properties;
  font_.Glyphs = std::move(glyphs);
  fonts_.back().Name = name;
  fontBoxWidth_ = boxWidth;
  return length;
}

// The script changes into the output directory first, so its lines name bare files.
void FontWriter::AddBatchLines() {
  FontFiles& files = fonts_.back();
  const std::string header = BareFileName(files.Header);
  const std::string body = BareFileName(files.Body);
  batchLines_.push_back(BatchCopyLine(header, body, BareFileName(files.Font)));
  batchLines_.push_back(BatchDelLine(header));
  batchLines_.push_back(BatchDelLine(body));
  files.Finished = true;
}

}  // namespace tarvik
