// Starting other programs: never through a shell, the arguments passed as they are.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/EngineError.h"

namespace tarvik {

// Runs `program` with `args` and waits for it; returns its exit status. Raises ProcessError
// when it cannot be started or ends without an exit status (killed by a signal).
// A descriptor `keep` (not -1) stays open in the started program under the same number.
int RunAndWait(const std::string& program, const std::vector<std::string>& args, int keep = -1);

// Starts `program` with `args` as a process of its own, which nobody waits for: a short-lived
// child starts it and exits at once, so that init adopts it and no zombie is left behind.
// Raises ProcessError when it cannot be started.
void StartDetached(const std::string& program, const std::vector<std::string>& args, int keep = -1);

// What a program run to its end left: its exit status and everything it wrote.
struct ProgramResult {
  int Status = 0;      // the exit status, when the program exited
  int Signal = 0;      // the signal that ended it, or 0 when it exited
  std::string Output;  // everything written on standard output
  std::string Errors;  // everything written on standard error
};

// Runs `program` (found on PATH) with `args`, standard input from /dev/null, in `workDir`
// when it is not empty, collects both output streams and waits for it. Raises ProcessError
// when it cannot be started; any end comes back as it is.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workDir = {});

// A line of a tool's standard error that the caller knows and reports itself.
using KnownWarning = std::function<bool(std::string_view line)>;

// Runs a tool as RunProgram does and raises ProcessError unless it exited with status 0
// and wrote nothing on standard error but lines `known` accepts: a tool that warns and
// exits 0 (bdftopcf does) may have written less than it was asked for. The reason is what
// the tool wrote on standard error (or, when nothing, on standard output), followed by how
// it ended.
ProgramResult RunTool(const std::string& program, const std::vector<std::string>& args,
                      const std::string& workDir = {}, const KnownWarning& known = {});

// The path of `fileName` in the running program's directory; the bare name when the
// program's own path cannot be read.
std::string BesideProgram(const std::string& fileName);

// The number of cores this process may run on (at least 1).
int AvailableCores();

// The memory a worker thread of the program may take: its stack, the C library's arena of
// its own and the font it draws. Worker counts are bounded by what the process may use.
inline constexpr uint64_t kThreadMemory = 80ull << 20;
// What the process takes besides its workers: faces, code tables, one font's records.
inline constexpr uint64_t kBaseMemory = 128ull << 20;

// The memory the process may still take, in bytes: the least of its address-space limit
// (what it has mapped already taken off), its control group's limit and the memory
// available; 0 when none can be read (no limit known).
uint64_t UsableMemory();

// `wanted` threads, or fewer (at least 1) when that many would not fit in UsableMemory().
int ThreadsThatFit(int wanted);

// AvailableCores(), bounded by ThreadsThatFit: the default number of worker threads.
int DefaultThreads();

}  // namespace tarvik
