// One generation run over a size range, the same for every front end:
// for every size the Latin, the Hangul and/or the Unicode font, then the batch script that
// joins them. A run is asked for with one plain value, checked in one place.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bdf/FontSettings.h"
#include "bdf/FontWriter.h"
#include "core/EngineError.h"
#include "core/LogicalFont.h"
#include "core/StopRequest.h"
#include "raster/Rasterizer.h"

namespace tarvik {

// Everything a run needs to know, filled by a front end when the run starts.
struct RunRequest {
  // The face: family name or font file, character set, hinting, underline and strike-out.
  // Its style comes from Font (bold, italic), its size from the size being written.
  LogicalFont Face;
  // The face that draws a cell font's one-column characters (family name or font file),
  // when one is given; its style and size follow Face's. Giving it makes the Unicode font a
  // cell font even for a proportional face.
  std::optional<LogicalFont> LatinFace;
  // The faces a cell font asks, in this order after the main and the Latin face, for a
  // character that they have no design fitting its cells for; giving one makes the Unicode
  // font a cell font too.
  std::vector<LogicalFont> FallbackFaces;
  // What every font of the run shares: family name, style, Hangul encoding, control codes,
  // the face's pitch, the output directory and the Unicode font's character limit.
  FontSettings Font;
  // Point sizes, both ends written; pixel sizes (pixels per em) when Font.PixelSizes, each
  // drawn at exactly that em, as a point size is at 72 dpi.
  int32_t SizeMin = 9;
  int32_t SizeMax = 19;
  int32_t Dpi = 96;  // pixels per inch for every point size <-> pixel height conversion (not
                     // used for pixel sizes)
  bool Latin = true;
  bool Hangul = false;
  bool Unicode = false;
  CanvasSettings Canvas;
  // Threads: with more than one, several sizes are written at once, one a thread, when
  // SizesAtOnce and the range has more than one size; otherwise one size after another,
  // each drawn on glyph workers. The fonts are the same either way.
  int Threads = 1;
  bool SizesAtOnce = true;
  // Every font written whole (FontWriter::WriteWhole) and renamed to its finished name once
  // every font of the run is whole, instead of halves that a script joins. The bytes are
  // the same either way.
  bool WholeFonts = false;
};

// What is wrong with a request, in the order the checks are made.
enum class RequestFault {
  None,
  NoKind,                     // no kind of font asked for
  FamilyEmpty,                // no output family name
  FamilyLeadingSpace,         // the family name starts with a space
  FamilyBadCharacter,         // the family name holds more than ASCII letters and digits
  SizeRange,                  // the sizes are outside 8..72 points or the wrong way round
  PixelSizeRange,             // the pixel sizes are outside 6..96 or the wrong way round
  DirectoryControlCharacter,  // the output directory's name holds a line break or the like
  Threads,                    // threads outside 1..kMaxThreads
};

inline constexpr int32_t kSmallestSize = 8;
inline constexpr int32_t kLargestSize = 72;
inline constexpr int32_t kSmallestPixelSize = 6;
inline constexpr int32_t kLargestPixelSize = 96;
inline constexpr int kMaxThreads = 256;

// The first fault of the request, or None. The family name is looked at in the program's
// code page: a Korean character is not a file-name character.
RequestFault CheckRequest(const RunRequest& request);
// The fault in English, for the command line.
std::string RequestFaultText(RequestFault fault);

// The request's Latin face, when it has one, must be an installed face of that family name
// or a font file that opens: raises FontError naming it otherwise (a family the matcher would
// replace by another is refused, as its cells would be another face's).
void CheckLatinFace(const RunRequest& request);

// The face of the request at a size of the range (points, or pixels per em).
LogicalFont FaceAt(const RunRequest& request, int32_t size);
// The pixels per em of a size of the range.
int32_t PixelsAt(const RunRequest& request, int32_t size);
// Whether the face is fixed pitch: "A" as wide as "i" at the largest size of the range.
// Raises FontError when the face cannot be opened.
bool FaceIsFixedPitch(const RunRequest& request);
// The number of files the run plans: sizes times kinds.
int32_t PlannedTotal(const RunRequest& request);

// A face of a cell font's stack (its Latin face or a fallback face) that is not what its name
// says: Problem() (a font file that is no regular file, a name nothing is installed for or a
// file that does not open, a family the matcher would replace by Replacement()).
class StackFaceError : public FontError {
 public:
  enum class Role { LatinFace, FallbackFace };
  enum class Problem { NotRegularFile, NotFound, Replaced };
  StackFaceError(const std::string& english, Role role, Problem problem, std::string name,
                 std::string replacement = {})
      : FontError(english),
        role_(role),
        problem_(problem),
        name_(std::move(name)),
        replacement_(std::move(replacement)) {}
  Role FaceRole() const { return role_; }
  Problem What() const { return problem_; }
  const std::string& Name() const { return name_; }
  const std::string& Replacement() const { return replacement_; }

 private:
  Role role_;
  Problem problem_;
  std::string name_, replacement_;
};

// A face whose text at a size is taller than the canvas it is drawn on. A run no longer
// raises it (a glyph the canvas cannot hold is drawn on a working canvas); the front ends
// still word it.
class FaceTooTallError : public EngineError {
 public:
  FaceTooTallError(std::string face, int32_t size, int32_t textHeight, int32_t canvasHeight);
  const std::string& Face() const { return face_; }
  int32_t Size() const { return size_; }
  int32_t TextHeight() const { return textHeight_; }
  int32_t CanvasHeight() const { return canvasHeight_; }

 private:
  std::string face_;
  int32_t size_, textHeight_, canvasHeight_;
};

class GenerationRun {
 public:
  // `progress` hears what the run does; `stop`, when given, is looked at between glyphs;
  // `observer`, when given, watches the rasterizer of a run of one size at a time.
  GenerationRun(RunRequest request, ProgressSink& progress, const StopRequest* stop = nullptr,
                RasterObserver* observer = nullptr);

  // Writes every font of every size, smallest size first in the files' order; within a size
  // the Latin, the Hangul, then the Unicode font. Raises the first failure in size order:
  // IoError, FontError, or RunCancelled when a stop was asked for. A failed
  // run has taken away every file it wrote; a stopped one only the halves of the fonts it
  // had not finished, so that the finished ones can still be joined. With WholeFonts a stopped
  // or failed run takes away every working file; the fonts are renamed into place only after
  // the last one is whole and synced, so that until then the earlier fonts stay as they were.
  void WriteFonts();

  // Every font begun, in size order; a font not Finished is one a failure or stop cut short.
  const std::vector<FontFiles>& Fonts() const { return fonts_; }
  // The fonts finished.
  std::vector<FontFiles> FinishedFonts() const;
  // The whole script: the line that makes the directory current, the joins of the finished
  // fonts and the line that deletes the script.
  std::vector<std::string> ScriptLines() const;
  // Saves ScriptLines() as the script in the output directory and returns its path. Raises
  // IoError.
  std::string SaveScript() const;
  // Takes away the halves (or working files) of every font begun (after a stop that joins
  // nothing).
  void RemoveWorkingFiles() const;

  const RunRequest& Request() const { return request_; }

  // Each font, once drawn, handed to `sink` as it is in memory (FontWriter::SetFontSink), on
  // the thread that drew it: with sizes written at once, on several threads at a time. Set
  // before WriteFonts. A size written anew (for want of memory beside the other sizes) hands
  // its fonts on again: the later font of a name replaces the earlier.
  void SetFontSink(FontWriter::FontSink sink) { sink_ = std::move(sink); }
  // No files at all: the fonts only go to the sink (FontWriter::WriteToMemory).
  void WriteToMemory(bool memoryOnly) { memoryOnly_ = memoryOnly; }

 private:
  void WriteSizesInTurn();
  void WriteSizesAtOnce();
  void RenameWholeFonts();
  void RemoveHalves(bool finishedToo) const;

  RunRequest request_;
  ProgressSink& progress_;
  const StopRequest* stop_;
  RasterObserver* observer_;
  std::vector<FontFiles> fonts_;
  std::vector<std::string> batchLines_;  // the joins of the finished fonts
  FontWriter::FontSink sink_;
  bool memoryOnly_ = false;
  SerialQueue* syncs_ = nullptr;  // while fonts are written whole: where they are synced
};

}  // namespace tarvik
