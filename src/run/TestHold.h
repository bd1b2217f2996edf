// A hold for tests, so that a test can act on a run that has certainly not finished (stop it,
// look at its window) without guessing how long the run takes on the machine.
//
// TARVIK_TEST_HOLD="N:PATH", read when a run starts: the run does not begin its Nth font (or
// any later one) while the file PATH exists. On arriving at the hold it makes the empty file
// PATH.held, so that the test knows the fonts before it are finished (when the sizes are
// written one after another; sizes written at once may still be writing theirs). The run goes
// on once PATH is removed, and a stop asked for while it waits ends the run there. Without the
// variable, or with a value not of that form, nothing is held.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "bdf/FontSettings.h"
#include "core/StopRequest.h"

namespace tarvik {

inline constexpr const char* kTestHoldVariable = "TARVIK_TEST_HOLD";

class TestHold {
 public:
  // The hold the environment asks for, if any.
  TestHold();
  // Parses a value of TARVIK_TEST_HOLD; an empty or malformed one holds nothing.
  explicit TestHold(const std::string& value);

  // Called before every font begins, from any thread: waits while the hold applies, letting
  // `progress` hear Held() meanwhile. Raises RunCancelled when `stop` is asked for during the
  // wait.
  void BeforeFont(ProgressSink& progress, const StopRequest* stop);

  bool Active() const { return at_ > 0; }

 private:
  int32_t at_ = 0;  // the font held, counted from 1; 0 for none
  std::string path_;
  std::atomic<int32_t> begun_{0};
};

}  // namespace tarvik
