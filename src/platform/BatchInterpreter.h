// Runs the batch scripts the program writes: a drive line, "cd DIR", "copy A+B C" and
// "del F", one command a line. No line ever reaches a shell.
#pragma once
#include <csignal>
#include <ostream>
#include <string>

namespace tarvik {

struct BatchOptions {
  // A descriptor open on the output directory whose lock the starting run holds; the
  // interpreter carries that lock on instead of waiting for it. -1: none.
  int InheritedLock = -1;
  // Set (by a signal handler) to stop: the join under way is abandoned, its temporary
  // file removed, and no further line is run.
  const volatile std::sig_atomic_t* Stop = nullptr;
};

// Runs the script in the directory that holds it, and only there: a drive line is passed
// over, and a "cd" (only before the first copy or del) must name that same directory, else
// the script stops there. Every copy or del operand is a bare file name of that directory
// (no '/' or '\\', not "." or "..", no control character). Any other line is refused,
// reported on `errors` and nothing is done for it. A script larger than a run could have
// written (1 MiB, or a line over 8192 bytes) is refused whole. The script is read, and its
// files opened, through a descriptor of its directory. Before the first copy or del the
// directory is locked (see DirectoryLock); when another run holds it, nothing is done.
// A join writes a temporary file, syncs it and renames it over the target, so a failed
// join leaves every file as it was and a link at the target is replaced, never written
// through; the sources of a failed join are then not deleted, nor is the script itself.
// Sources that are links are refused, and so are sources changed after the script was
// written: they belong to another run. A script can be run again after it was stopped: a
// join whose halves are both gone while its target is there was done by the earlier run,
// and a del of a file already gone is no failure, so the script completes what is left and
// then deletes itself. Returns the number of failures (refused lines included).
int RunBatchScript(const std::string& scriptPath, std::ostream& errors, const BatchOptions& options = {});

// The prefix of the join's temporary files. Their names are short and of fixed length,
// so a target name that fits the file system always leaves room for its temporary.
inline constexpr const char* kJoinTempPrefix = ".tarvik-join-";

}  // namespace tarvik
