#include "app/OffThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "core/ParallelWork.h"

void RunOffWindowThread(const std::function<void()>& work) {
  QEventLoop loop;
  tarvik::RunBeside(
      [&] {
        // Queued: the loop ends once it runs, even when the work ended before it started,
        // and whatever the work raised.
        struct Quit {
          QEventLoop& Loop;
          ~Quit() {
            QEventLoop* ending = &Loop;
            QMetaObject::invokeMethod(
                ending, [ending] { ending->quit(); }, Qt::QueuedConnection);
          }
        } quit{loop};
        work();
      },
      [&] { loop.exec(); });
}

void WaitWhileTestHolds(const std::function<bool()>& stopAsked) {
  const char* gate = std::getenv("TARVIK_TEST_HOLD_INSTALL");
  if (!gate || !*gate) return;
  std::error_code ec;
  while (std::filesystem::exists(gate, ec) && !stopAsked())
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}
