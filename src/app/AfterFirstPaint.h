#pragma once
// Holding work back until a window is on the screen: opening a clip reads the card, and the
// user should see the window first, not a black frame.
#include <QWidget>
#include <functional>

namespace rovana {

// Runs fn once `window` has painted for the first time (at once, queued, when it already has),
// or after `latestMs` if no paint comes (a platform without a screen).
void RunAfterFirstPaint(QWidget *window, std::function<void()> fn, int latestMs = 2000);

} // namespace rovana
