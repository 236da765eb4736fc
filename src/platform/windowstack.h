// Windows that stay above the others (the call windows, with
// Qt::WindowStaysOnTopHint) and the dialogs that must not hide under them:
// once installed, a dialog or message box shown while such a window is on
// the screen is kept above too, so it opens over them; shown again when none
// is, it is an ordinary window again.
#pragma once

class QWidget;

namespace windowstack {

// From now on dialogs open above the windows kept on top (the start-up
// installs it). Dialogs are QDialog windows (message, input, file, colour
// dialogs), modal windows and the windows marked as dialogs below.
void install();
void uninstall();

// Marks a form that staff answer like a dialog (the staff dialog, the busy
// notice): it opens above the windows kept on top as dialogs do.
void markDialog(QWidget* form);

} // namespace windowstack
