// Clicks on controls that have no click signal of their own (labels, pictures).
#pragma once
#include <functional>

class QWidget;

// Runs `handler` for every click on `widget`: the left button released over it while it
// is enabled.
void OnClick(QWidget* widget, std::function<void()> handler);
