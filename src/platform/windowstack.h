// Which window is above which. The rule:
// - Windows kept on top (the call windows, given Qt::WindowStaysOnTopHint by
//   their own code) stay above the program's windows of their own (the main
//   menu, the order screen), however those were opened.
// - A window staff work in (a dialog, a message box, a form owned by another
//   window) that opens while a window kept on top shows is kept above too,
//   so it opens over the calls; once the last window kept on top goes,
//   every window kept above for it is an ordinary window again, at once.
// - A window marked as arriving (a call, the notice of a call not shown, a
//   notice posted without waiting) shows on top of every window when it
//   comes, and takes the keyboard only once staff touch it (a press on it),
//   until it goes: the window manager can give it the keyboard neither
//   when it shows nor when another window goes (its input hint is off, and
//   it does not ask to be offered the keyboard). Touched and then gone, it
//   gives the keyboard back to the window staff were in as it came. The
//   window manager never offers it among the windows staff go to (its
//   Alt+Tab cycle, a task bar) nor falls back on it as another goes: it
//   skips the task bar and the pager. Its keys count only while the
//   keyboard it holds came to it by a touch: given the keyboard any other
//   way (staff touched it, left it, and a program handed it back), the keys
//   pressed in it go nowhere until staff touch it again.
// - A form shown with a parent (its owner) stays above its owner while it is
//   open, however staff touch the owner.
// - A window that had the keyboard goes (a box answered, a form closed):
//   the window manager gives the keyboard to a window that takes it; when
//   it is left with none, the program gives it to the window the one that
//   went was opened over (its owner), or else to the window staff worked
//   in last.
// - A box that holds off every other window until it is answered (a
//   message box, an input box) stays above the windows that arrive while it
//   is open, and they stay above the forms kept above for them.
// - A form staff press to finish the order stays above the arriving windows
//   while it shows, and so does every window staff open after it while it
//   shows (a registration opened while the staff dialog waits): each lies
//   above those shown before it, so the window staff go back to is the one
//   on top. The arriving windows lie under it, so it says in its title what
//   waits there (setWaitingNote).
#pragma once

class QString;
class QWidget;

namespace windowstack {

// From now on windows are stacked by the rule above (the start-up installs
// it). Dialogs are QDialog windows (message, input, file, colour dialogs),
// modal windows and the windows declared dialogs below; owned forms are
// the windows shown with a parent (forms::showOwned: registration, the touch
// pad, the keyboard, sharing, the checkout and its slip entry, ...). A
// window of its own, with no parent or marked so, stays under them.
void install();
void uninstall();

// What a window is to the stacking and the keyboard. Each window declares its
// role once, as it is built; from then on only this policy sets its focus
// flags and activates it.
enum class Role {
    // A call window: comes unasked, kept on top by its own code
    // (Qt::WindowStaysOnTopHint). Each time it is shown it goes on top of
    // every window once the window manager has it on the screen, and it
    // takes the keyboard only once staff touch it.
    Call,
    // The notice of calls not shown, owned by the order screen: comes and
    // takes the keyboard as a call does.
    CallNotice,
    // A message box shown without waiting (msgbox::post: the print system's
    // notices, a failure reported from a reader): comes and takes the
    // keyboard as a call does; answered, the keyboard goes back to the
    // window staff worked in last, as a call's does.
    PostedNotice,
    // A notice staff never type in (the busy notice): it opens above the
    // calls as a dialog does and never takes the keyboard, so the window
    // staff work in stays the active one.
    Notice,
    // A form staff answer like a dialog: it opens above the calls shown.
    Dialog,
    // A form staff press to finish the order (the staff dialog, the screen
    // keyboard, the checkout and its slip entry): a dialog that no call, notice of
    // calls or posted notice lies over while it shows; those that arrive, or
    // are touched, go under it.
    Finishing,
    // A window of its own that may be shown owned by another (the order
    // screen, opened from the main menu): never kept above the others.
    OwnWindow,
};
void declare(QWidget* window, Role role);

// What waits for staff under the forms staff press to finish the order
// (Role::Finishing), worded by the shop's code, which gives it again
// whenever it changes; the empty text when nothing waits. While a note is
// given, each such form shows it in its title after its own (its native
// window's title: the widget keeps its own).
void setWaitingNote(const QString& note);

// Brings a shown window to the front, as staff asked for it again: raised,
// and given the keyboard when its role lets it take the keyboard.
void bringForward(QWidget* window);

} // namespace windowstack
