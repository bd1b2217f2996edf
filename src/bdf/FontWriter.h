// Writes one point size as a Latin, Hangul or Unicode BDF font: the body (glyph records
// and ENDFONT) first, then the header, whose bounding box needs the extents that drawing
// the glyphs gathered; then the script lines that join them into the finished font, or,
// for a font written whole, header and body in one working file. Each font is also made
// in memory (BdfFont) for whoever takes it (SetFontSink), or only there (WriteToMemory).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bdf/BdfFont.h"
#include "bdf/CellFont.h"
#include "bdf/Coverage.h"
#include "bdf/FontName.h"
#include "bdf/FontSettings.h"
#include "bdf/GlyphMaking.h"
#include "core/FileNames.h"
#include "core/StopRequest.h"
#include "raster/MetricsProbe.h"
#include "raster/Rasterizer.h"

namespace tarvik {

class SerialQueue;
class TextFileWriter;

// A font is written as two halves under working names (core/FileNames.h), which are never
// a finished font's name: the script's join makes the finished font from them through a
// temporary file and a rename, so a finished font is only ever replaced by a whole new one.
// A font written whole instead (WriteWhole) goes to its working name once: a small one
// header and body at once when its glyphs are drawn, a large one its body a piece at a time
// while they are drawn, after room for the header, which is written last. It is synced, and
// the run renames it to the finished name.

// The files of one font, as full paths; the halves stay empty until the writer has created
// them, and all but Font (the name it would have) stay empty in memory-only mode.
struct FontFiles {
  std::string Body;    // working half: the glyph records and ENDFONT
  std::string Header;  // working half: STARTFONT to CHARS
  std::string Font;    // the finished font that the script's join makes
  std::string Whole;   // a font written whole: its working file, header and body, synced
  // The XLFD name: announced to the progress sink before the glyphs are drawn, then the one
  // in its FONT line, once the header is written, which says what the glyphs hold.
  std::string Name;
  // Both halves closed and their script lines added; for a font written whole, renamed to
  // its finished name (by the run, GenerationRun). Never for a font made only in memory.
  bool Finished = false;
  // A Unicode or cell font: what each face gave it and what it left out.
  std::optional<Coverage> UnicodeCoverage;
};

// For tests: a font written whole goes to its file in pieces of `bytes` (0: as it does
// outside tests), so that a small font streams too.
void StreamWholeFontsInPiecesForTest(size_t bytes);

class FontWriter {
 public:
  FontWriter(Rasterizer& raster, MetricsProbe& probe, FontSettings settings);
  ~FontWriter();

  // Where progress goes (nowhere: null), and the stop request checked between two glyphs.
  void SetProgress(ProgressSink* progress) { progress_ = progress ? progress : &null_; }
  void SetStop(const StopRequest* stop) { stop_ = stop; }
  // Each font is written whole, under the working name kWholeSuffix, instead of as halves
  // and script lines; the bytes are the same.
  void WriteWhole(bool whole) { whole_ = whole; }
  // A font written whole is synced on `queue` (whose Drain the run waits for before the
  // renames) rather than on the thread that wrote it; none: synced where it is written.
  void SyncOn(SerialQueue* queue) { syncQueue_ = queue; }

  // Each font, once it is whole, in memory (properties and every glyph, in the file's
  // order), handed to `sink` on the thread that wrote it, with its files. Called once per
  // finished font, before the next font is begun by that writer.
  using FontSink = std::function<void(const BdfFont& font, const FontFiles& files)>;
  void SetFontSink(FontSink sink) { sink_ = std::move(sink); }
  // No files at all: each font is only handed to the sink (the preview, tests).
  void WriteToMemory(bool memoryOnly) { memoryOnly_ = memoryOnly; }
  const FontSettings& Settings() const { return settings_; }

  // The face that draws a cell font's one-column characters (its name, character set and
  // hinting; size and style are the run's); none: the face itself. The Unicode font is a
  // cell font when the face is fixed pitch or a Latin face is given.
  void SetLatinFace(std::optional<LogicalFont> face) { latinFace_ = std::move(face); }
  // The faces asked, in order, for what the main and the Latin face have no fitting design
  // for (their name, character set and hinting; size and style are the run's). They make
  // the Unicode font a cell font too.
  void SetFallbackFaces(std::vector<LogicalFont> faces) { fallbackFaces_ = std::move(faces); }
  bool MakesCellFonts() const {
    return settings_.FixedPitch || latinFace_.has_value() || !fallbackFaces_.empty();
  }
  // The last cell font's cell and which face gave how many of its glyphs.
  const CellPlan& LastCellPlan() const { return cellPlan_; }
  const CellCounts& LastCellCounts() const { return cellCounts_; }

  // Makes the fonts without showing each glyph on the canvas: upright glyphs skip it, a
  // glyph that many codes share is drawn once, and with more than one thread the glyphs
  // are drawn on worker threads. The fonts are the same, byte for byte.
  // With `help`, the threads of a for-each that have no font left to write help draw this
  // writer's large fonts (ParallelWork.h).
  void MakeWithoutCanvas(int threads, IdleHelp* help = nullptr);

  // The caller has put the engine at `size` (points, or pixels with the settings' pixel
  // sizes), `pixelHeight` pixels (Rasterizer::PrepareSize). Stops at the first failure and
  // raises it: IoError (a file cannot be written), FontError (the face or a glyph cannot be
  // loaded) or RunCancelled (a stop was asked for). The files
  // written so far stay; the unfinished font is the last of Fonts().
  void WriteFont(FontKind kind, int32_t size, int32_t pixelHeight);
  void WriteLatinFont(int32_t size, int32_t pixelHeight) { WriteFont(FontKind::Latin, size, pixelHeight); }
  void WriteHangulFont(int32_t size, int32_t pixelHeight) { WriteFont(FontKind::Hangul, size, pixelHeight); }
  // The Unicode font (ISO 10646-1): the characters of UnicodeRepertoire that the face has
  // (or those of the settings' character limit), each drawn, measured and encoded as the
  // Latin font (up to U+00FF) or the Hangul font (the rest) draws it. A cell font instead
  // when MakesCellFonts() (CellFont.h).
  void WriteUnicodeFont(int32_t size, int32_t pixelHeight) {
    WriteFont(FontKind::Unicode, size, pixelHeight);
  }

  // Every font this writer has started, in order, with the files it created for it; a font
  // that failed part-way holds the files made so far and is not Finished.
  const std::vector<FontFiles>& Fonts() const { return fonts_; }

  // The record of the last glyph written, and the width of the last font's bounding box.
  const std::string& GlyphRecord() const { return glyphRecord_; }
  int32_t FontBoxWidth() const { return fontBoxWidth_; }
  // The script lines that join the fonts finished so far, in order.
  const std::vector<std::string>& BatchLines() const { return batchLines_; }

 private:
  struct Header;
  class Lines;
  // The union of the glyph boxes of a font, as BDF's FONTBOUNDINGBOX gives it.
  struct GlyphBoxUnion {
    bool Empty = true;
    int32_t Left = 0, Right = 0, Bottom = 0, Top = 0;
    void Add(const BdfGlyph& glyph);
  };
  std::string FileStem(const Header& header) const;
  std::string FontName(const Header& header) const;
  std::string WrittenName(const Header& header) const;
  FontSpacing WrittenSpacing(const Header& header) const;
  std::vector<GlyphItem> Items(FontKind kind);
  void WriteItems(const Header& header, std::vector<GlyphItem> items);
  void WriteBody(const Header& header, std::vector<GlyphItem>& items);
  void MakeGlyphs(std::vector<GlyphItem>& items, const std::function<void(MadeGlyph&)>& take);
  void WriteHeader(const Header& header);
  int32_t BoundingBoxWidth() const;
  BdfBox BoundingBox(const Header& header);
  void BeginFont(int nameDigits);
  bool WritesRecords() const { return !memoryOnly_ && !(whole_ && sink_); }
  void TakeGlyph(BdfGlyph& glyph);
  void SetStyleProperties();
  void WriteFontHeader(const Header& header, int32_t chars);
  void WriteWholeFont(const Header& header);
  bool StreamsBody() const { return whole_ && !memoryOnly_ && !sink_; }
  void StreamBody(const Header& header, bool cell, int32_t chars);
  size_t HeaderLengthNow(const Header& header, bool cell, int32_t chars);
  UnicodeSpacing UnicodeSpacingNow() const;
  void AddBatchLines();
  void FinishFont(const Header& header);
  void WriteCellFont(const Header& header);
  int32_t WriteCellBody(const Header& header, const std::vector<CellChar>& chars);
  void WriteCellHeader(const Header& header, int32_t chars);
  LogicalFont LatinFaceAt(const LogicalFont& canvasFont) const;
  std::vector<LogicalFont> FallbackFacesAt(const LogicalFont& canvasFont) const;

  Rasterizer& raster_;
  MetricsProbe& probe_;
  FontSettings settings_;
  const StopRequest* stop_ = nullptr;
  std::string glyphRecord_;
  int32_t fontBoxWidth_ = 0;
  std::vector<std::string> batchLines_;
  NullProgress null_;
  ProgressSink* progress_ = &null_;
  std::vector<FontFiles> fonts_;
  bool withoutCanvas_ = false;
  std::unique_ptr<GlyphWorkers> workers_;
  int32_t unicodeChars_ = 0;  // the Unicode font being written: its glyph count
  Coverage unicodeCoverage_;  // and what each face gave it
  int32_t aboveBmp_ = 0;      // the cell font being written: its glyphs above U+FFFF
  std::optional<LogicalFont> latinFace_;
  std::vector<LogicalFont> fallbackFaces_;
  int threads_ = 1;
  bool whole_ = false;
  SerialQueue* syncQueue_ = nullptr;
  std::string head_, body_;  // a font written whole: its header, and its body until it is written
  // A large font written whole: its working file, the body streamed into it a piece at a
  // time after room for a header of `headerRoom_` bytes (a header of another length moves
  // the body when it is written).
  std::unique_ptr<TextFileWriter> wholeFile_;
  uint64_t headerRoom_ = 0;
  FontSink sink_;
  bool memoryOnly_ = false;
  // The font being made: its properties, and its glyphs when a sink takes them (else only the
  // last one, whose record GlyphRecord() gives when no records are written as they come).
  BdfFont font_;
  BdfGlyph lastGlyph_;
  int nameDigits_ = 2;
  CellPlan cellPlan_;
  CellCounts cellCounts_;
  // The font being written: the union of its glyphs' boxes and their widths.
  GlyphBoxUnion box_;
  WidthTally widths_;
};

}  // namespace tarvik
