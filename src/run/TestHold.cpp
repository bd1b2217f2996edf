/*
 * Makes a run wait at a chosen font while a file exists, using one atomic count of the fonts begun
 * across threads.
 */
#include "run/TestHold.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace tarvik {

namespace {
std::string HoldValue() {
  const char* value = std::getenv(kTestHoldVariable);
  return value ? value : "";
}
}  // namespace

TestHold::TestHold() : TestHold(HoldValue()) {}

TestHold::TestHold(const std::string& value) {
  const size_t colon = value.find(':');
  // At most six digits are taken, so the number stays within 999999 and cannot overflow.
  // "3:/tmp/a:b" gives 3 and "/tmp/a:b", as only the first colon splits.
  if (colon == 0 || colon == std::string::npos || colon > 6 || colon + 1 == value.size()) return;
  int32_t at = 0;
  for (size_t i = 0; i < colon; ++i) {
    if (value[i] < '0' || value[i] > '9') return;
    at = at * 10 + (value[i] - '0');
  }
  at_ = at;
  path_ = value.substr(colon + 1);
}

void TestHold::BeforeFont(ProgressSink& progress, const StopRequest* stop) {
  // With at_ 3 the first two calls return here, and the third and later ones go on to look for the
  // file.
  if (!Active() || ++begun_ < at_) return;
  std::error_code error;
  if (!std::filesystem::exists(path_, error)) return;
  std::ofstream(path_ + ".held").close();
  // Polled, not timed: the test removes the file whenever it is ready.
  while (std::filesystem::exists(path_, error)) {
    if (stop) stop->ThrowIfAsked();
    progress.Held();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace tarvik
