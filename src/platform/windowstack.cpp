#include "platform/windowstack.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

namespace windowstack {

namespace {

constexpr char kDialogMark[] = "tarvoni.dialog";
constexpr char kOwnWindowMark[] = "tarvoni.ownWindow";
constexpr char kArrivingMark[] = "tarvoni.arriving";
// Set on a window that was given the hint here (and not by its own code).
constexpr char kRaisedMark[] = "tarvoni.raisedAboveKept";
// Set on the native window of an arriving window shown and not yet raised.
constexpr char kRaiseWhenExposed[] = "tarvoni.raiseWhenExposed";
// Set on the native window of an arriving window as it is raised: its place
// in the order the arriving windows came.
constexpr char kArrivedAt[] = "tarvoni.arrivedAt";
// Set on the native window of any other window as it is shown: its place in
// the order the windows were shown.
constexpr char kShownAt[] = "tarvoni.shownAt";
// Set on an arriving window as staff touch it: how many windows had been
// shown by then (see shownCount).
constexpr char kTouchedAt[] = "tarvoni.touchedAt";
// Set on an arriving window while the keyboard it holds came to it by a
// touch of staff's: its keys count only then.
constexpr char kKeysByTouch[] = "tarvoni.keysByTouch";
// Set on an owned window that was made a dialog here, for its owner.
constexpr char kOwnedMark[] = "tarvoni.ownedByItsParent";
// Set on a form staff press to finish the order (the staff dialog, the
// screen keyboard, the checkout and its slip entry): no call lies over it.
constexpr char kAboveCallsMark[] = "tarvoni.aboveCalls";
// Set on a notice posted without waiting: unanswered, it stays in sight as a
// call does (kept on top as by its own code), so a press on the window staff
// type in does not bury it.
constexpr char kStaysInSightMark[] = "tarvoni.staysInSight";

// The X server's connection, when the program runs on one.
xcb_connection_t* x11()
{
    auto* x = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x ? x->connection() : nullptr;
}

xcb_atom_t atomNamed(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The window manager hands the keyboard to a window that takes input (the
// input hint of its WM_HINTS) or that asks to be offered it (WM_TAKE_FOCUS
// among its WM_PROTOCOLS). Qt lists WM_TAKE_FOCUS for every window and then
// turns the offer down, so a window offered the keyboard as another goes
// leaves the keyboard with no window at all. A window that must never be
// handed the keyboard has the offer struck from its protocols; its input
// hint is off (Qt::WindowDoesNotAcceptFocus).
void refuseKeyboardOffers(QWindow* window)
{
    xcb_connection_t* c = x11();
    if (!c)
        return;
    static const xcb_atom_t protocols = atomNamed(c, "WM_PROTOCOLS");
    static const xcb_atom_t takeFocus = atomNamed(c, "WM_TAKE_FOCUS");
    const auto id = xcb_window_t(window->winId());
    xcb_get_property_reply_t* reply
        = xcb_get_property_reply(c, xcb_get_property(c, 0, id, protocols, XCB_ATOM_ATOM, 0, 32), nullptr);
    if (!reply)
        return;
    const auto* listed = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
    std::vector<xcb_atom_t> kept;
    for (int i = 0; i < count; ++i)
        if (listed[i] != takeFocus)
            kept.push_back(listed[i]);
    std::free(reply);
    if (int(kept.size()) == count)
        return;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, protocols, XCB_ATOM_ATOM, 32, uint32_t(kept.size()),
                        kept.data());
    xcb_flush(c);
}

// The window manager offers staff the windows it lists to go to (its
// Alt+Tab cycle, a task bar, a pager), and gives the keyboard to one of them
// when the window that had it goes. An arriving window is kept out of them:
// it says it skips the task bar and the pager. Before its native window is
// mapped the states are written on it, where the window manager reads them
// as it takes the window on (Qt adds its own states to those it finds);
// once it is mapped the window manager is asked to add them, as a window
// made anew as Qt maps it has none.
void keepOutOfWindowLists(QWindow* window, bool mapped)
{
    xcb_connection_t* c = x11();
    if (!c)
        return;
    static const xcb_atom_t state = atomNamed(c, "_NET_WM_STATE");
    static const xcb_atom_t skipTaskbar = atomNamed(c, "_NET_WM_STATE_SKIP_TASKBAR");
    static const xcb_atom_t skipPager = atomNamed(c, "_NET_WM_STATE_SKIP_PAGER");
    const auto id = xcb_window_t(window->winId());
    if (mapped) {
        xcb_client_message_event_t ask{};
        ask.response_type = XCB_CLIENT_MESSAGE;
        ask.format = 32;
        ask.window = id;
        ask.type = state;
        ask.data.data32[0] = 1; // _NET_WM_STATE_ADD
        ask.data.data32[1] = skipTaskbar;
        ask.data.data32[2] = skipPager;
        ask.data.data32[3] = 1; // asked by the application
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&ask));
    } else {
        std::vector<xcb_atom_t> states;
        if (xcb_get_property_reply_t* reply
            = xcb_get_property_reply(c, xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 1024), nullptr)) {
            const auto* listed = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            states.assign(listed, listed + xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t)));
            std::free(reply);
        }
        for (const xcb_atom_t skip : {skipTaskbar, skipPager})
            if (std::find(states.begin(), states.end(), skip) == states.end())
                states.push_back(skip);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, uint32_t(states.size()),
                            states.data());
    }
    xcb_flush(c);
}

// Gives the widget the flags, and its native window when it has one,
// without building the window again (as setWindowFlags would).
void setFlagsInPlace(QWidget* w, Qt::WindowFlags wanted)
{
    if (wanted == w->windowFlags())
        return;
    w->overrideWindowFlags(wanted);
    if (QWindow* handle = w->windowHandle())
        handle->setFlags(wanted);
}

// Whether the window manager may give the window the keyboard.
void setTakesKeyboard(QWidget* w, bool on)
{
    setFlagsInPlace(w, w->windowFlags().setFlag(Qt::WindowDoesNotAcceptFocus, !on));
}

// Where staff go on working once the window that had the keyboard has gone
// (a box answered, a form closed): the first of the windows named that is
// still shown and takes the keyboard, else the window they worked in last.
// Owed until the keyboard has gone there, or a window opened after takes it.
struct Owed {
    QList<QPointer<QWidget>> to;
    const QWidget* gone = nullptr; // compared only: it may be destroyed
    bool owed = false;
};

Owed& keyboardOwed()
{
    static Owed owed;
    return owed;
}

void clearOwed()
{
    keyboardOwed() = Owed{};
}

// The windows each box or form was opened over: the window active as it
// showed. Keyed by the window opened; only compared.
QHash<const QWidget*, QPointer<QWidget>>& openedOver()
{
    static QHash<const QWidget*, QPointer<QWidget>> over;
    return over;
}

// The windows staff worked in, the latest first: every window of the
// program but the arriving ones, as each became active.
QList<QPointer<QWidget>>& workedIn()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

void worked(QWidget* w)
{
    QList<QPointer<QWidget>>& windows = workedIn();
    windows.removeAll(QPointer<QWidget>(w));
    windows.removeAll(QPointer<QWidget>());
    windows.prepend(w);
}

// The window staff worked in last that is still shown, but gone.
QWidget* lastWorkedIn(const QWidget* gone)
{
    for (const QPointer<QWidget>& w : workedIn())
        if (w && w != gone && w->isVisible())
            return w;
    return nullptr;
}

// Whether the window takes the keyboard now: an arriving window only once
// staff touched it.
bool takesKeyboardNow(const QWidget* w)
{
    return !(w->windowFlags() & Qt::WindowDoesNotAcceptFocus);
}

QWidget* lastWorkedIn(const QWidget* gone);

QWidget* owedWindow()
{
    const Owed& owed = keyboardOwed();
    if (!owed.owed)
        return nullptr;
    for (const QPointer<QWidget>& w : owed.to)
        if (w && w != owed.gone && w->isVisible() && takesKeyboardNow(w))
            return w;
    return lastWorkedIn(owed.gone);
}

bool isDialog(const QWidget* w)
{
    return qobject_cast<const QDialog*>(w) || w->isModal() || w->property(kDialogMark).toBool();
}

// A window that opens above the windows kept on top: a dialog, or a form
// opened from another window and owned by it (a registration, a pad, a
// keyboard). Windows of their own (the main menu, the order screen) and
// pop-ups (menus, lists, tooltips) are not.
bool opensAboveKept(const QWidget* w)
{
    if (isDialog(w))
        return true;
    if (w->property(kOwnWindowMark).toBool())
        return false;
    const Qt::WindowType type = w->windowType();
    return (type == Qt::Window || type == Qt::Dialog) && w->parentWidget();
}

// A window whose own code keeps it on top.
bool keptByItsOwnCode(const QWidget* w)
{
    return (w->windowFlags() & Qt::WindowStaysOnTopHint) && !w->property(kRaisedMark).toBool();
}

// A window of the program's own that stays above the others: visible, with
// the hint its own code gave it.
bool anyKeptWindowShown(const QWidget* except)
{
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != except && w->isVisible() && keptByItsOwnCode(w))
            return true;
    return false;
}

// Gives or takes the hint. A window being shown has its native window made
// and not yet mapped, so the window manager reads the hint when it maps it;
// a window on the screen has its state changed by the window manager. The
// widget's own flags are set without building the window again.
void setKeptOnTop(QWidget* w, bool on)
{
    w->setProperty(kRaisedMark, on);
    setFlagsInPlace(w, w->windowFlags().setFlag(Qt::WindowStaysOnTopHint, on));
}

// Sets the window's type, keeping its other flags.
void setType(QWidget* w, Qt::WindowType type)
{
    setFlagsInPlace(w, (w->windowFlags() & ~Qt::WindowType_Mask) | type);
}

// A form shown with a parent stays above it: the window manager keeps a
// window above the one it is transient for, and Qt tells it so for a
// dialog (a plain window with a parent it leaves unrelated, so touching the
// owner buried the form). A form shown again with no parent is a plain
// window again.
void keepAboveItsOwner(QWidget* w)
{
    const bool owned = w->parentWidget() && !w->property(kOwnWindowMark).toBool()
                       && !w->property(kArrivingMark).toBool();
    if (owned && w->windowType() == Qt::Window) {
        setType(w, Qt::Dialog);
        w->setProperty(kOwnedMark, true);
    } else if (!owned && w->property(kOwnedMark).toBool()) {
        setType(w, Qt::Window);
        w->setProperty(kOwnedMark, false);
    }
}

// A window that holds off every other window of the program until it is
// answered (a message box, an input box): shown and modal to the program.
bool blocks(const QWidget* w)
{
    return w->isVisible() && w->windowModality() == Qt::ApplicationModal;
}

quint64 shownAt(const QWidget* w);

// How many windows (not arriving ones) have been shown: the last one's place
// in the order they were shown.
quint64& shownCount()
{
    static quint64 shown = 0;
    return shown;
}

// A form staff press to finish the order (the staff dialog, the screen
// keyboard, the checkout and its slip entry), or a window staff opened after one while it
// shows (a registration opened while the staff dialog waits): staff see it
// over the form, so it stays above the form and what the form stays above.
bool finishes(const QWidget* w)
{
    if (!w->isVisible() || w->property(kArrivingMark).toBool())
        return false;
    if (w->property(kAboveCallsMark).toBool())
        return true;
    if (!opensAboveKept(w))
        return false;
    const quint64 shown = shownAt(w);
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [w, shown](const QWidget* o) {
        return o != w && o->isVisible() && o->property(kAboveCallsMark).toBool() && shownAt(o) < shown;
    });
}

// A window that stays above the arriving windows: one that blocks the
// program, or a form staff press to finish the order while it shows.
bool staysAboveArrivals(const QWidget* w)
{
    return blocks(w) || finishes(w);
}

bool anyBlockingWindowShown()
{
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), staysAboveArrivals);
}

// A window arrives while a window that blocks the program is open: the
// blocking window stays above it, since it holds off the arriving window
// too, and under it staff could neither see it nor answer it. The blocking
// windows are kept on top, in the layer of the arriving windows, before the
// arriving window is mapped.
void keepBlockingWindowsAbove()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (staysAboveArrivals(w) && !keptByItsOwnCode(w) && !w->property(kRaisedMark).toBool())
            setKeptOnTop(w, true);
}

// The place of a shown window in the order the windows were shown.
quint64 shownAt(const QWidget* w)
{
    const QWindow* handle = w->windowHandle();
    const char* mark = w->property(kArrivingMark).toBool() ? kArrivedAt : kShownAt;
    return handle ? handle->property(mark).toULongLong() : 0;
}

// Puts every window kept on top under the blocking windows (and the calls
// under the forms staff finish the order in): the window
// manager raises a modal window's owner, in the owner's layer, when it is
// asked to raise the modal window, so the windows above it are lowered
// instead, each to the bottom of the layer of the windows kept on top. The
// forms kept above for the calls go under the arriving windows, so neither
// hides a call; each kind keeps the order it was shown in.
void sinkUnderBlockingWindows()
{
    QList<QWidget*> finishing;
    QList<QWidget*> arriving;
    QList<QWidget*> keptAbove;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !w->windowHandle() || blocks(w) || !(w->windowFlags() & Qt::WindowStaysOnTopHint))
            continue;
        (staysAboveArrivals(w) ? finishing : w->property(kArrivingMark).toBool() ? arriving : keptAbove) << w;
    }
    const auto newestFirst = [](const QWidget* a, const QWidget* b) { return shownAt(a) > shownAt(b); };
    std::sort(finishing.begin(), finishing.end(), newestFirst);
    std::sort(arriving.begin(), arriving.end(), newestFirst);
    std::sort(keptAbove.begin(), keptAbove.end(), newestFirst);
    // The forms staff finish the order in stay above the calls, under the
    // boxes that block the program.
    const QList<QWidget*> lowered = finishing + arriving + keptAbove;
    for (QWidget* w : lowered)
        w->windowHandle()->lower();
    // The window manager lowers an owned window with its owner (the order
    // screen under the notice of a call not shown, and under the slip entry
    // the checkout owns, with the checkout), which then lay under the other
    // windows of their own (the main menu); those go under it again.
    QList<const QWidget*> owners;
    for (const QWidget* w : lowered)
        for (const QWidget* owned = w; owned->windowType() == Qt::Dialog;) {
            const QWidget* owner = owned->parentWidget() ? owned->parentWidget()->window() : nullptr;
            if (!owner || !owner->isVisible())
                break;
            owners << owner;
            owned = owner;
        }
    if (owners.isEmpty())
        return;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowHandle() && w->windowType() == Qt::Window && !owners.contains(w)
            && !(w->windowFlags() & Qt::WindowStaysOnTopHint))
            w->windowHandle()->lower();
}

// What waits under the forms staff finish the order in, as the shop's code
// words it; empty when nothing waits.
QString& waitingNote()
{
    static QString note;
    return note;
}

// A form staff finish the order in says in its title what waits under it:
// its own title (the widget's), followed by the note while one is given.
// Only its native window's title changes.
void showWaitingNote(QWidget* w)
{
    if (!w->isWindow() || !w->property(kAboveCallsMark).toBool() || !w->windowHandle())
        return;
    const QString& note = waitingNote();
    w->windowHandle()->setTitle(note.isEmpty() ? w->windowTitle() : w->windowTitle() + QChar(0x3000) + note);
}

void placeAsShown(QWidget* w)
{
    if (!w->isWindow())
        return;
    keepAboveItsOwner(w);
    // Kept on top as by its own code (no raised mark).
    if (w->property(kStaysInSightMark).toBool())
        setFlagsInPlace(w, w->windowFlags() | Qt::WindowStaysOnTopHint);
    if (w->property(kArrivingMark).toBool()) {
        // Over the calls it goes in their layer, under the windows that stay
        // above them; with no call shown no window is lifted for it.
        if (keptByItsOwnCode(w) || anyKeptWindowShown(w))
            keepBlockingWindowsAbove();
        // It comes without the keyboard and no window going hands it over.
        setTakesKeyboard(w, false);
        if (QWindow* handle = w->windowHandle()) {
            refuseKeyboardOffers(handle);
            keepOutOfWindowLists(handle, false);
            handle->setProperty(kRaiseWhenExposed, true);
        }
        // Touched and answered, it gives the keyboard back to the window
        // staff worked in last as it goes (see keyboardBackToOwner), not to
        // the one the system named active as it came: the system hears of
        // an activation late while the program is busy, and staff may have
        // gone on to another window since.
    } else if (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog) {
        // A window opened after the box takes the keyboard as it comes.
        clearOwed();
        // The window staff were in as it opened, which they go back to. Its
        // owner, shown after the window the system still names active, is
        // where they are: the window manager has not told its activation yet.
        QWidget* active = QApplication::activeWindow();
        if (QWidget* owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
            owner && active && owner != active && owner->isVisible() && shownAt(owner) > shownAt(active))
            active = owner;
        if (active && active != w)
            openedOver().insert(w, active);
        else
            openedOver().insert(w, lastWorkedIn(w));
        if (QWindow* handle = w->windowHandle())
            handle->setProperty(kShownAt, ++shownCount());
        // A form staff finish the order in (or one opened over it) comes
        // over the calls shown, and says that they wait.
        if (finishes(w) && anyKeptWindowShown(w))
            keepBlockingWindowsAbove();
        showWaitingNote(w);
    }
    if (!opensAboveKept(w)) {
        // A window that was kept above while it was owned, then shown as a
        // window of its own, is ordinary.
        if (w->property(kRaisedMark).toBool())
            setKeptOnTop(w, false);
        return;
    }
    if (keptByItsOwnCode(w))
        return;
    const bool above = anyKeptWindowShown(w);
    if (above != w->property(kRaisedMark).toBool())
        setKeptOnTop(w, above);
}

// The window has been handed to the window system. Qt makes a window's
// native window anew as it maps it when the window was told to stay on top
// (or no longer) since it was made, as an arriving window is when it comes
// over the calls (see placeAsShown): the window made anew offers the
// keyboard again, so the offer is struck from it too, and it is kept out
// of the window manager's lists again.
void shownOnScreen(QWidget* w)
{
    if (w->isWindow() && w->property(kArrivingMark).toBool() && w->windowHandle()) {
        refuseKeyboardOffers(w->windowHandle());
        keepOutOfWindowLists(w->windowHandle(), true);
    }
}

// A window kept on top went: with none left, every window kept above for
// them is ordinary again.
void keptWindowHidden(QWidget* gone)
{
    if (anyKeptWindowShown(gone))
        return;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->property(kRaisedMark).toBool())
            setKeptOnTop(w, false);
}

void giveOwedKeyboard();

// The window shown last since staff touched the arriving window, still
// shown and taking the keyboard; none when no window was shown since.
QWidget* shownSinceTouched(const QWidget* arriving)
{
    const QVariant touchedAt = arriving->property(kTouchedAt);
    if (!touchedAt.isValid())
        return nullptr;
    QWidget* newest = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != arriving && top->isVisible() && !top->property(kArrivingMark).toBool() && takesKeyboardNow(top)
            && (top->windowType() == Qt::Window || top->windowType() == Qt::Dialog)
            && shownAt(top) > touchedAt.toULongLong() && (!newest || shownAt(top) > shownAt(newest)))
            newest = top;
    return newest;
}

// A modal window was answered, or a window staff typed in closed: staff go
// on typing in the window it was opened over (its owner), or else in the
// window they worked in before it. The window manager gives the keyboard to
// the window next in its own order, never to an arriving window (they take
// none); when it is left with none to give it to, the program gives it to
// that window (see focusMoved).
void keyboardBackToOwner(QWidget* w)
{
    QWidget* owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    Owed owed;
    owed.owed = true;
    owed.gone = w;
    // The window it was opened over first: a box the order screen owns,
    // raised over a form of its, gives the keyboard back to the form. An
    // arriving window goes to the window its answer brought up (the order
    // screen of オーダー入力), shown since staff touched it, else back to
    // where staff worked last.
    if (w->property(kArrivingMark).toBool()) {
        if (QWidget* brought = shownSinceTouched(w))
            owed.to << brought;
        if (QWidget* last = lastWorkedIn(w))
            owed.to << last;
    } else if (QPointer<QWidget> over = openedOver().value(w)) {
        owed.to << over;
    }
    if (owner && !owner->property(kArrivingMark).toBool())
        owed.to << owner;
    keyboardOwed() = owed;
    // Once the window has gone from the screen: a window destroyed as it
    // closes is never told that the keyboard left it.
    QTimer::singleShot(0, qApp, [] { giveOwedKeyboard(); });
}

// Whether the window going away leaves the keyboard to another: a modal
// box, or a window that has the keyboard (one that has not leaves it where
// it is). Qt has no active window any more as the window hides; the window
// system's focus is still the window's.
bool leavesTheKeyboardToItsOwner(const QWidget* w)
{
    if (w->isModal())
        return true;
    const QWindow* focus = QGuiApplication::focusWindow();
    return focus && focus == w->windowHandle();
}

// The arriving windows shown go on top again, in the order they came: the
// window manager raises a window it is asked to activate, which may be one
// kept above as they are. While a window blocks the program, it stays on
// top of them.
void raiseArrivingWindows()
{
    if (anyBlockingWindowShown()) {
        sinkUnderBlockingWindows();
        return;
    }
    QList<QWindow*> arrived;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->property(kArrivingMark).toBool() && w->windowHandle())
            arrived << w->windowHandle();
    std::sort(arrived.begin(), arrived.end(), [](const QWindow* a, const QWindow* b) {
        return a->property(kArrivedAt).toULongLong() < b->property(kArrivedAt).toULongLong();
    });
    for (QWindow* window : arrived)
        window->raise();
}

// The keyboard owed goes to its window. Whether the window manager gave it
// to a window cannot be told from here (Qt keeps a window destroyed with the
// keyboard as the focus window's parent), so it is asked for in any case.
void giveOwedKeyboard()
{
    QWidget* owed = owedWindow();
    if (!owed || QApplication::activeModalWidget())
        return;
    owed->activateWindow();
    raiseArrivingWindows();
}

// The window system's keyboard moved: to a window of the program, which
// settles where it went, or away from the program's windows, as it does
// when the window manager has no window left to give it to, once the
// window that had it went. Staff go on in the window they worked in.
void focusMoved(QWindow* now)
{
    QWidget* owed = owedWindow();
    // The window manager gave it to another window (the box's owner, say):
    // it goes where staff were.
    if (now && owed && now != owed->windowHandle() && now->type() != Qt::Popup && now->type() != Qt::ToolTip
        && !QApplication::activeModalWidget()) {
        owed->activateWindow();
        raiseArrivingWindows();
    } else if (!now) {
        giveOwedKeyboard();
    }
    clearOwed();
}

// A window became the active one: staff work in it, unless it is an
// arriving window (touched, it has the keyboard only until it goes).
void activated(QWidget* w)
{
    // The box itself, reported active late, once it has gone.
    if (!w->isVisible())
        return;
    if (!w->property(kArrivingMark).toBool())
        worked(w);
    // A touched call goes under the forms staff finish the order in, each
    // raised again in the order they were shown.
    else {
        QList<QWidget*> finishing;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (finishes(top) && top->windowHandle())
                finishing << top;
        std::sort(finishing.begin(), finishing.end(),
                  [](const QWidget* a, const QWidget* b) { return shownAt(a) < shownAt(b); });
        for (QWidget* top : finishing)
            top->windowHandle()->raise();
    }
    if (owedWindow() == w)
        clearOwed();
}

// Staff touched an arriving window: from now on it takes the keyboard, as
// any window does, until it goes; it takes it at once. Its keys count
// until it loses the keyboard (see keysCount).
void touched(QWidget* w)
{
    QWidget* window = w->window();
    if (!window->property(kArrivingMark).toBool())
        return;
    window->setProperty(kKeysByTouch, true);
    if (!(window->windowFlags() & Qt::WindowDoesNotAcceptFocus))
        return;
    setTakesKeyboard(window, true);
    window->setProperty(kTouchedAt, shownCount());
    window->activateWindow();
}

// Whether a key pressed in the widget counts: in an arriving window only
// while the keyboard it holds came to it by a touch of staff's. A window
// manager (or any other program) that hands it the keyboard unasked does
// not make staff's next key its own: F1 meant for another window never
// dismisses a call.
bool keysCount(const QWidget* w)
{
    const QWidget* window = w->window();
    return !window->property(kArrivingMark).toBool() || window->property(kKeysByTouch).toBool();
}

// An arriving window's native window is on the screen: the window manager
// put it where it puts a window that does not take the keyboard (under the
// active one), so it is raised now, on top of them all.
void exposed(QWindow* window)
{
    if (!window->isExposed() || !window->property(kRaiseWhenExposed).toBool())
        return;
    static quint64 arrivals = 0;
    window->setProperty(kRaiseWhenExposed, false);
    window->setProperty(kArrivedAt, ++arrivals);
    if (anyBlockingWindowShown())
        sinkUnderBlockingWindows();
    else
        window->raise();
}

class Filter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            if (watched->isWidgetType())
                placeAsShown(static_cast<QWidget*>(watched));
            break;
        case QEvent::ShowToParent:
            if (watched->isWidgetType())
                shownOnScreen(static_cast<QWidget*>(watched));
            break;
        case QEvent::Hide:
            if (watched->isWidgetType()) {
                auto* w = static_cast<QWidget*>(watched);
                if (w->isWindow() && keptByItsOwnCode(w))
                    keptWindowHidden(w);
                if (w->isWindow() && !event->spontaneous() && leavesTheKeyboardToItsOwner(w))
                    keyboardBackToOwner(w);
                if (w->isWindow())
                    openedOver().remove(w);
                if (w->isWindow() && w->property(kArrivingMark).toBool()) {
                    setTakesKeyboard(w, false);
                    w->setProperty(kTouchedAt, QVariant());
                    w->setProperty(kKeysByTouch, QVariant());
                }
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::TouchBegin:
            if (watched->isWidgetType())
                touched(static_cast<QWidget*>(watched));
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (watched->isWidgetType() && !keysCount(static_cast<QWidget*>(watched)))
                return true;
            break;
        case QEvent::WindowDeactivate:
            // Left, its keys count again only once staff touch it again.
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()
                && watched->property(kKeysByTouch).toBool())
                watched->setProperty(kKeysByTouch, QVariant());
            break;
        case QEvent::WindowActivate:
            if (watched->isWidgetType() && watched == QApplication::activeWindow())
                activated(static_cast<QWidget*>(watched));
            break;
        case QEvent::WindowTitleChange:
            // Its own code gave it another title.
            if (watched->isWidgetType())
                showWaitingNote(static_cast<QWidget*>(watched));
            break;
        case QEvent::Expose:
            if (auto* window = qobject_cast<QWindow*>(watched))
                exposed(window);
            break;
        default:
            break;
        }
        return false;
    }
};

QPointer<Filter>& filter()
{
    static QPointer<Filter> f;
    return f;
}

} // namespace

void install()
{
    if (filter())
        return;
    filter() = new Filter;
    qApp->installEventFilter(filter());
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, filter(), &focusMoved);
}

void uninstall()
{
    delete filter().data();
}

void declare(QWidget* window, Role role)
{
    switch (role) {
    case Role::PostedNotice:
        window->setProperty(kStaysInSightMark, true);
        [[fallthrough]];
    case Role::Call:
    case Role::CallNotice:
        window->setProperty(kArrivingMark, true);
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        setTakesKeyboard(window, false);
        break;
    case Role::Notice:
        window->setProperty(kDialogMark, true);
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        setTakesKeyboard(window, false);
        break;
    case Role::Dialog:
        window->setProperty(kDialogMark, true);
        break;
    case Role::Finishing:
        window->setProperty(kDialogMark, true);
        window->setProperty(kAboveCallsMark, true);
        break;
    case Role::OwnWindow:
        window->setProperty(kOwnWindowMark, true);
        break;
    }
}

void setWaitingNote(const QString& note)
{
    if (note == waitingNote())
        return;
    waitingNote() = note;
    if (!qApp)
        return;
    for (QWidget* w : QApplication::topLevelWidgets())
        showWaitingNote(w);
}

void bringForward(QWidget* window)
{
    // An arriving window (the notice of calls) goes on top only as the rule
    // lets it: under the windows that stay above the arrivals.
    if (window->property(kArrivingMark).toBool() && anyBlockingWindowShown()) {
        sinkUnderBlockingWindows();
        return;
    }
    window->raise();
    if (!window->testAttribute(Qt::WA_ShowWithoutActivating) && takesKeyboardNow(window))
        window->activateWindow();
}

} // namespace windowstack
