// Every window of the program opens inside the screen's available area, its
// title bar and borders included (see screenfit). A window larger than that
// area is made smaller; where its controls then do not all show (a form whose
// controls have fixed places), they scroll inside it, at the places the form
// gives them, with a menu bar staying on top.
#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

namespace windowfit {

// From now on every window is fitted as it is shown (the start-up installs it).
void install();
void uninstall();

// Fits one window now: for a window that moves or grows itself while it shows.
void fit(QWidget* window);

// The frame the window manager draws around a window: the window's own once
// it has been drawn, else that of another window already drawn (the window
// manager gives them all the same), else an allowance for a title bar.
QMargins frameOf(const QWidget* window);

// Tests: the screen's available area and the window manager's frame to fit
// windows to (the offscreen platform has neither a real screen nor a title
// bar); the empty area asks the window system again.
void assume(const QRect& available, const QMargins& frame);

} // namespace windowfit
