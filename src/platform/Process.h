// Starting other programs: never through a shell, the arguments passed as they are.
#pragma once
#include <string>
#include <vector>

#include "platform/EngineError.h"

namespace tarvik {

// Runs `program` with `args` and waits for it; returns its exit status. Raises ProcessError
// when it cannot be started or ends without an exit status (killed by a signal).
// A descriptor `keep` (not -1) stays open in the started program under the same number.
int RunAndWait(const std::string& program, const std::vector<std::string>& args, int keep = -1);

// Starts `program` with `args` as a process of its own, which nobody waits for: a short-lived
// child starts it and exits at once, so that init adopts it and no zombie is left behind.
// Raises ProcessError when it cannot be started.
void StartDetached(const std::string& program, const std::vector<std::string>& args, int keep = -1);

// The path of `fileName` in the running program's directory; the bare name when the
// program's own path cannot be read.
std::string BesideProgram(const std::string& fileName);

}  // namespace tarvik
