// Where a window goes on the screen: the whole window as the window manager
// draws it (its client area, title bar and borders) inside the screen's
// available area.
#pragma once

#include <QMargins>
#include <QRect>

namespace screenfit {

// The client rectangle, in screen coordinates, for a window whose client
// area is client and whose frame adds frame on each side: moved as little
// as needed to bring the frame inside available, and made smaller only where
// the frame is wider or taller than available. A window that fits keeps its
// place and size.
QRect place(const QRect& client, const QMargins& frame, const QRect& available);

} // namespace screenfit
