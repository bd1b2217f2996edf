// Slow work of the window (installing fonts, saving TrueType fonts) done on a thread of its
// own while the window's events go on: the window repaints, moves and answers its stop button.
#pragma once
#include <functional>

// Runs `work` on a thread of its own and the window's events until it has ended; then raises
// what `work` raised (without a thread to be had, `work` runs on this one first). `work` must
// not touch a widget: it tells the window through QMetaObject::invokeMethod (queued).
void RunOffWindowThread(const std::function<void()>& work);

// A step of the window that waits for a test: while the file that TARVIK_TEST_HOLD_INSTALL
// names exists, an install waits before its first font, or until `stopAsked` says so. For the
// tests under X that look at the window during an install; unset, it does nothing.
void WaitWhileTestHolds(const std::function<bool()>& stopAsked);
