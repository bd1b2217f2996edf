#include "app/OffThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <thread>

void RunOffWindowThread(const std::function<void()>& work) {
  QEventLoop loop;
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    // Queued: the loop ends once it runs, even when the work ended before it started.
    QMetaObject::invokeMethod(
        &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  if (failure) std::rethrow_exception(failure);
}

void WaitWhileTestHolds(const std::function<bool()>& stopAsked) {
  const char* gate = std::getenv("TARVIK_TEST_HOLD_INSTALL");
  if (!gate || !*gate) return;
  std::error_code ec;
  while (std::filesystem::exists(gate, ec) && !stopAsked())
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}
