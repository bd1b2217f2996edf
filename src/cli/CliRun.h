// One run of tarvik-cli: finds the face, writes every size and kind through the shared
// writers and batch script, waits for the interpreter to join the files, and reports.
#pragma once
#include <ostream>

#include "cli/Options.h"

namespace tarvik::cli {

// Exit statuses.
enum : int { kExitOk = 0, kExitFailure = 1, kExitUsage = 2 };

// Runs what `options` ask for. The fonts written go to `out`, one a line (file, a tab,
// XLFD name); reasons for failing go to `err`, and so does the progress line when
// `progressLine` is set. Returns the exit status.
int RunGeneration(const Options& options, std::ostream& out, std::ostream& err, bool progressLine);

}  // namespace tarvik::cli
