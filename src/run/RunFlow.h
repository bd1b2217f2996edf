// The steps of one generation run, the same for every front end: the checks made before the
// first file is written (each returns what stops the run as a value, which the front end
// words in its own language), the output directory made, held and tidied, the fonts written,
// joined by the script or renamed into place, and what a stopped or failed run leaves taken
// away. A front end calls the steps in its order and shows their progress.
#pragma once
#include <csignal>
#include <memory>
#include <optional>
#include <string>

#include "platform/TextFile.h"
#include "run/FaceChecks.h"
#include "run/GenerationRun.h"
#include "run/Leftovers.h"

namespace tarvik {

// What keeps a run from starting.
struct RunFault {
  enum class Kind {
    None,
    Request,            // `Request` says what is wrong with the request
    FaceUnopened,       // the face cannot be opened: `Reason`
    Face,               // `Face`: a damaged table or a size without a strike (`Path`: the font file),
                        // or a file name too long for the directory
    DirectoryUnusable,  // the output directory cannot be made or opened: `Path`, `Reason` (the system's
                        // words)
    DirectoryBusy,      // another run holds the output directory `Path`
    KeptScript,         // a join script an earlier run left (`Path`) cannot be finished; `Reason`
                        // is what the interpreter said
  };
  Kind Type = Kind::None;
  RequestFault Request = RequestFault::None;
  FaceFault Face;
  std::string Path;
  std::string Reason;
  explicit operator bool() const { return Type != Kind::None; }
};

// The kinds asked for whose fixed table the face lacks most of (CheckCoverage), Latin
// before Hangul, and the face's family name to say it with.
struct FaceShortfalls {
  std::vector<KindShortfall> Kinds;
  std::string Family;
};

class RunFlow {
 public:
  explicit RunFlow(RunRequest request);
  ~RunFlow();
  RunFlow(const RunFlow&) = delete;
  RunFlow& operator=(const RunFlow&) = delete;

  // The request, which a front end may complete between the checks and the write.
  RunRequest& Request() { return request_; }
  const RunRequest& Request() const { return request_; }

  // ---- Checks, in no fixed order; none writes anything ----
  // The request's own rules (CheckRequest).
  RunFault CheckRequest() const;
  // The face at the smallest size: it opens, holds its tables whole and, with bitmaps only,
  // has a strike at every size of the range.
  RunFault CheckFace() const;
  // Every file name of the run fits the output directory's file system.
  RunFault CheckFileNames() const;
  // What the face lacks of the kinds asked for, at the smallest size: no fault, a question
  // for the user. Nothing when the face cannot be opened (CheckFace says why).
  FaceShortfalls CheckCoverage() const;

  // ---- The output directory ----
  // Made when it is missing.
  RunFault MakeDirectory() const;
  // Held for the run, from its first file to the end of its join; DirectoryUnusable when it
  // cannot be opened (the run may go on without the lock and let the first write say why).
  RunFault LockDirectory();
  bool DirectoryLocked() const { return lock_ && lock_->Held(); }
  // The lock's descriptor, handed on to the join; -1 without a lock.
  int LockDescriptor() const { return DirectoryLocked() ? lock_->Descriptor() : -1; }
  // What stopped or killed runs left in the held directory: a kept script finished, the
  // working files no script will join removed (nothing without the lock). `stop` (set by a
  // signal handler) stops the kept script's joins.
  RunFault TidyDirectory(const volatile std::sig_atomic_t* stop = nullptr);
  const Leftovers& Left() const { return left_; }

  // ---- Writing ----
  // Writes every font (GenerationRun::WriteFonts): raises IoError, FontError, RunCancelled.
  // `sink`, when given, gets each font in memory as soon as it is whole (FontWriter::FontSink).
  void WriteFonts(ProgressSink& progress, const StopRequest* stop = nullptr,
                  RasterObserver* observer = nullptr, FontWriter::FontSink sink = {});
  // The run once WriteFonts has begun; null before.
  const GenerationRun* Run() const { return run_.get(); }
  // The fonts finished so far.
  std::vector<FontFiles> FinishedFonts() const;

  // ---- Join and clean-up ----
  // Saves the join script of the finished fonts and starts `interpreter` on it, which carries
  // the directory's lock on. Raises IoError when the script cannot be saved, ProcessError
  // when the interpreter cannot be started (the script stays, to be run by hand).
  void StartJoin(const std::string& interpreter) const;
  // Takes away every working file of the run (after a stop that joins nothing).
  void RemoveWorkingFiles() const;

 private:
  RunRequest request_;
  std::optional<DirectoryLock> lock_;
  Leftovers left_;
  std::unique_ptr<GenerationRun> run_;
};

}  // namespace tarvik
