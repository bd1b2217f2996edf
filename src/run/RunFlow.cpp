/*
 * Carries one request through checks, directory work, writing and joining, handing the work to
 * free functions or to the GenerationRun. CheckFace and LockDirectory turn exceptions into
 * RunFault values, while errors raised by WriteFonts and StartJoin pass through to the caller.
 * LockDirectory goes before TidyDirectory, which does nothing unlocked, and WriteFonts goes before
 * StartJoin, which needs the run it makes.
 */
#include "run/RunFlow.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/TextEngine.h"
#include "run/BatchScript.h"

namespace tarvik {

namespace fs = std::filesystem;

RunFlow::RunFlow(RunRequest request) : request_(std::move(request)) {}

RunFlow::~RunFlow() = default;

RunFault RunFlow::CheckRequest() const {
  RunFault fault;
  fault.Request = tarvik::CheckRequest(request_);
  if (fault.Request != RequestFault::None) fault.Type = RunFault::Kind::Request;
  return fault;
}

RunFault RunFlow::CheckFace() const {
  RunFault fault;
  try {
    const std::shared_ptr<RealizedFont> font = Realize(FaceAt(request_, request_.SizeMin));
    fault.Path = font->Face().File;
    // At 72 dpi a point is one pixel, so a size of 16 given in pixels is checked as 16 pixels.
    fault.Face = tarvik::CheckFace(*font, request_.SizeMin, request_.SizeMax,
                                   request_.Font.PixelSizes ? 72 : request_.Dpi);
  } catch (const EngineError& error) {
    fault.Type = RunFault::Kind::FaceUnopened;
    fault.Reason = error.what();
    return fault;
  }
  if (fault.Face) fault.Type = RunFault::Kind::Face;
  return fault;
}

RunFault RunFlow::CheckFileNames() const {
  const FontSettings& settings = request_.Font;
  RunFault fault;
  // Only the largest size is tried, since no smaller size has more digits in its name. The wide
  // form counts only when a Unicode font is asked for.
  fault.Face = tarvik::CheckFileNames(settings.Family, request_.SizeMax, settings.Bold, settings.Italic,
                                      settings.Directory, settings.PixelSizes,
                                      request_.Unicode && settings.Ambiguous == AmbiguousWidth::Wide);
  if (fault.Face) fault.Type = RunFault::Kind::Face;
  return fault;
}

FaceShortfalls RunFlow::CheckCoverage() const {
  FaceShortfalls lacking;
  try {
    const std::shared_ptr<RealizedFont> font = Realize(FaceAt(request_, request_.SizeMin));
    lacking.Kinds = tarvik::CheckCoverage(*font, request_.Latin, request_.Hangul);
    lacking.Family = font->Face().Family;
  } catch (const EngineError&) {
    return {};
  }
  return lacking;
}

RunFault RunFlow::MakeDirectory() const {
  const std::string& dir = request_.Font.Directory;
  std::error_code ec;
  fs::create_directories(dir, ec);
  // is_directory can itself fail and set ec, so ec is tested again to keep the system's own
  // reason. not_a_directory is filled in only when the lookup worked and found something else.
  if (!ec && !fs::is_directory(dir, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
  if (!ec) return {};
  RunFault fault;
  fault.Type = RunFault::Kind::DirectoryUnusable;
  fault.Path = dir;
  fault.Reason = ec.message();
  return fault;
}

RunFault RunFlow::LockDirectory() {
  RunFault fault;
  try {
    // A lock from an earlier call is dropped before the new one is opened.
    lock_.emplace(request_.Font.Directory);
  } catch (const IoError& error) {
    lock_.reset();
    fault.Type = RunFault::Kind::DirectoryUnusable;
    fault.Path = error.Path();
    fault.Reason = error.Reason();
    return fault;
  }
  // A lock object that is not held stays in lock_, which is why DirectoryLocked tests both.
  if (!lock_->Held()) {
    fault.Type = RunFault::Kind::DirectoryBusy;
    fault.Path = request_.Font.Directory;
  }
  return fault;
}

RunFault RunFlow::TidyDirectory(const volatile std::sig_atomic_t* stop) {
  if (!DirectoryLocked()) return {};
  const std::string& dir = request_.Font.Directory;
  left_ = TidyLeftovers(dir, lock_->Descriptor(), stop);
  if (left_.ScriptFailures == 0) return {};
  RunFault fault;
  fault.Type = RunFault::Kind::KeptScript;
  fault.Path = JoinPath(dir, kScriptName);
  fault.Reason = left_.ScriptMessages;
  return fault;
}

void RunFlow::WriteFonts(ProgressSink& progress, const StopRequest* stop, RasterObserver* observer,
                         FontWriter::FontSink sink) {
  // Stored before writing starts, so that after WriteFonts raises, FinishedFonts and
  // RemoveWorkingFiles still reach this run.
  run_ = std::make_unique<GenerationRun>(request_, progress, stop, observer);
  if (sink) run_->SetFontSink(std::move(sink));
  run_->WriteFonts();
}

std::vector<FontFiles> RunFlow::FinishedFonts() const {
  return run_ ? run_->FinishedFonts() : std::vector<FontFiles>{};
}

void RunFlow::StartJoin(const std::string& interpreter) const {
  StartBatchScript(interpreter, run_->SaveScript(), LockDescriptor());
}

void RunFlow::RemoveWorkingFiles() const {
  if (run_) run_->RemoveWorkingFiles();
}

}  // namespace tarvik
