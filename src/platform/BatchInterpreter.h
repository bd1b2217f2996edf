// Runs the batch scripts the program writes: a drive line, "cd DIR", "copy A+B C" and
// "del F", one command a line. No line ever reaches a shell.
#pragma once
#include <ostream>
#include <string>

namespace tarvik {

// Runs the script; reports every failure on `errors` and goes on with the next line,
// except after a failed cd, where the remaining lines would act in the wrong directory.
// A join writes a temporary file and renames it over the target, so a failed join leaves
// both files as they were; the body of a failed join is then not deleted.
// Returns the number of failures.
int RunBatchScript(const std::string& scriptPath, std::ostream& errors);

}  // namespace tarvik
