#include "platform/windowstack.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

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
// Set on an owned window that was made a dialog here, for its owner.
constexpr char kOwnedMark[] = "tarvoni.ownedByItsParent";

// The window a modal box (a message box, an input box) was answered over,
// until the window manager has given the keyboard to a window after it.
QPointer<QWidget>& keyboardOwed()
{
    static QPointer<QWidget> owner;
    return owner;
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
    const Qt::WindowFlags flags = w->windowFlags();
    const Qt::WindowFlags wanted = on ? flags | Qt::WindowStaysOnTopHint : flags & ~Qt::WindowStaysOnTopHint;
    w->setProperty(kRaisedMark, on);
    if (wanted == flags)
        return;
    w->overrideWindowFlags(wanted);
    if (QWindow* handle = w->windowHandle())
        handle->setFlags(wanted);
}

// Sets the window's type, keeping its other flags, without building its
// window again (see setKeptOnTop).
void setType(QWidget* w, Qt::WindowType type)
{
    const Qt::WindowFlags wanted = (w->windowFlags() & ~Qt::WindowType_Mask) | type;
    w->overrideWindowFlags(wanted);
    if (QWindow* handle = w->windowHandle())
        handle->setFlags(wanted);
}

// A form shown with a parent stays above it: the window manager keeps a
// window above the one it is transient for, and Qt tells it so for a
// dialog (a plain window with a parent it leaves unrelated, so touching the
// owner buried the form). A form shown again with no parent is a plain
// window again.
void keepAboveItsOwner(QWidget* w)
{
    const bool owned = w->parentWidget() && !w->property(kOwnWindowMark).toBool();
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

bool anyBlockingWindowShown()
{
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), blocks);
}

// A window arrives while a window that blocks the program is open: the
// blocking window stays above it, since it holds off the arriving window
// too, and under it staff could neither see it nor answer it. The blocking
// windows are kept on top, in the layer of the arriving windows, before the
// arriving window is mapped.
void keepBlockingWindowsAbove()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (blocks(w) && !keptByItsOwnCode(w) && !w->property(kRaisedMark).toBool())
            setKeptOnTop(w, true);
}

// The place of a shown window in the order the windows were shown.
quint64 shownAt(const QWidget* w)
{
    const QWindow* handle = w->windowHandle();
    const char* mark = w->property(kArrivingMark).toBool() ? kArrivedAt : kShownAt;
    return handle ? handle->property(mark).toULongLong() : 0;
}

// Puts every window kept on top under the blocking windows: the window
// manager raises a modal window's owner, in the owner's layer, when it is
// asked to raise the modal window, so the windows above it are lowered
// instead, each to the bottom of the layer of the windows kept on top. The
// forms kept above for the calls go under the arriving windows, so neither
// hides a call; each kind keeps the order it was shown in.
void sinkUnderBlockingWindows()
{
    QList<QWidget*> arriving;
    QList<QWidget*> keptAbove;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !w->windowHandle() || blocks(w) || !(w->windowFlags() & Qt::WindowStaysOnTopHint))
            continue;
        (w->property(kArrivingMark).toBool() ? arriving : keptAbove) << w;
    }
    const auto newestFirst = [](const QWidget* a, const QWidget* b) { return shownAt(a) > shownAt(b); };
    std::sort(arriving.begin(), arriving.end(), newestFirst);
    std::sort(keptAbove.begin(), keptAbove.end(), newestFirst);
    for (QWidget* w : arriving + keptAbove)
        w->windowHandle()->lower();
}

void placeAsShown(QWidget* w)
{
    if (!w->isWindow())
        return;
    keepAboveItsOwner(w);
    if (w->property(kArrivingMark).toBool()) {
        keepBlockingWindowsAbove();
        if (QWindow* handle = w->windowHandle())
            handle->setProperty(kRaiseWhenExposed, true);
    } else if (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog) {
        // A window opened after the box takes the keyboard as it comes.
        keyboardOwed() = nullptr;
        static quint64 shown = 0;
        if (QWindow* handle = w->windowHandle())
            handle->setProperty(kShownAt, ++shown);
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

// A modal window was answered, or a form staff typed in closed: staff go on
// typing in the window it was opened over (its owner). The window manager
// gives the keyboard to the window next in its own order, which is a call
// that arrived while the window was open; it is handed back once the window
// manager has done so (asked at once, the window manager may give it to the
// call after).
void keyboardBackToOwner(QWidget* w)
{
    QWidget* owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    keyboardOwed() = owner && owner->isVisible() ? owner : nullptr;
}

// Whether the window going away leaves the keyboard to its owner: a modal
// box, or an owned window that has the keyboard (one that has not leaves
// it where it is). Qt has no active window any more as the window hides;
// the window system's focus is still the window's.
bool leavesTheKeyboardToItsOwner(const QWidget* w)
{
    if (w->isModal())
        return true;
    const QWindow* focus = QGuiApplication::focusWindow();
    return w->parentWidget() && !w->property(kOwnWindowMark).toBool() && focus && focus == w->windowHandle();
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

// A window became the active one: an arriving window given the keyboard
// while it is owed to another hands it back; any other ends the debt.
void activated(QWidget* w)
{
    QPointer<QWidget>& owed = keyboardOwed();
    // The box itself, reported active late, once it has gone.
    if (!owed || !w->isVisible())
        return;
    if (w->property(kArrivingMark).toBool() && owed->isVisible()) {
        owed->activateWindow();
        raiseArrivingWindows();
        return;
    }
    owed = nullptr;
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
        case QEvent::Hide:
            if (watched->isWidgetType()) {
                auto* w = static_cast<QWidget*>(watched);
                if (w->isWindow() && keptByItsOwnCode(w))
                    keptWindowHidden(w);
                if (w->isWindow() && !event->spontaneous() && leavesTheKeyboardToItsOwner(w))
                    keyboardBackToOwner(w);
            }
            break;
        case QEvent::WindowActivate:
            if (watched->isWidgetType() && watched == QApplication::activeWindow())
                activated(static_cast<QWidget*>(watched));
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
}

void uninstall()
{
    delete filter().data();
}

void markDialog(QWidget* form)
{
    form->setProperty(kDialogMark, true);
}

void markOwnWindow(QWidget* window)
{
    window->setProperty(kOwnWindowMark, true);
}

void markArriving(QWidget* window)
{
    window->setProperty(kArrivingMark, true);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
}

} // namespace windowstack
