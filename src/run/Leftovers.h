// What stopped or killed runs left in an output directory, dealt with by the next run under
// the directory's lock before it writes anything: a kept join script is run again (its
// fonts are joined, never orphaned), then the working files and private directories that
// no script will ever join or remove are taken away.
#pragma once
#include <csignal>
#include <cstdint>
#include <string>

#include "core/FileNames.h"  // IsWorkingFileName: what is taken away

namespace tarvik {

struct Leftovers {
  bool Script = false;         // a kept script was there and was run
  int ScriptFailures = 0;      // its lines that failed again; nothing else was then removed
  std::string ScriptMessages;  // what the interpreter said about them
  size_t Files = 0;            // working files removed
  uintmax_t Bytes = 0;         // their size
  size_t Directories = 0;      // private directories removed
};

// Deals with the leftovers of `directory`, whose lock the caller holds on `lockFd`. `stop`
// (set by a signal handler) stops the kept script as it stops any join.
Leftovers TidyLeftovers(const std::string& directory, int lockFd,
                        const volatile std::sig_atomic_t* stop = nullptr);

}  // namespace tarvik
