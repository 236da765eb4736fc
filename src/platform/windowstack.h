// Windows that stay above the others (the call windows, with
// Qt::WindowStaysOnTopHint) and the windows that must not hide under them:
// once installed, a dialog, a message box or a form owned by another window
// shown while such a window is on the screen is kept above too, so it opens
// over them; shown again when none is, it is an ordinary window again.
#pragma once

class QWidget;

namespace windowstack {

// From now on dialogs and owned forms open above the windows kept on top
// (the start-up installs it). Dialogs are QDialog windows (message, input,
// file, colour dialogs), modal windows and the windows marked as dialogs
// below; owned forms are the windows shown with a parent (forms::showOwned:
// registration, the touch pad, the keyboard, sharing, the checkout and its
// slip entry, ...). A window of its own, with no parent (the main menu, the
// order screen), stays under them.
void install();
void uninstall();

// Marks a form that staff answer like a dialog (the staff dialog, the busy
// notice): it opens above the windows kept on top as dialogs do.
void markDialog(QWidget* form);

} // namespace windowstack
