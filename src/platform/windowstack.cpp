#include "platform/windowstack.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace windowstack {

namespace {

constexpr char kDialogMark[] = "tarvoni.dialog";
constexpr char kOwnWindowMark[] = "tarvoni.ownWindow";
constexpr char kArrivingMark[] = "tarvoni.arriving";
// Set on a window that was given the hint here (and not by its own code).
constexpr char kRaisedMark[] = "tarvoni.raisedAboveKept";
// Set on the native window of an arriving window shown and not yet raised.
constexpr char kRaiseWhenExposed[] = "tarvoni.raiseWhenExposed";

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

void placeAsShown(QWidget* w)
{
    if (!w->isWindow())
        return;
    if (w->property(kArrivingMark).toBool()) {
        if (QWindow* handle = w->windowHandle())
            handle->setProperty(kRaiseWhenExposed, true);
        return;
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

// An arriving window's native window is on the screen: the window manager
// put it where it puts a window that does not take the keyboard (under the
// active one), so it is raised now, on top of them all.
void exposed(QWindow* window)
{
    if (!window->isExposed() || !window->property(kRaiseWhenExposed).toBool())
        return;
    window->setProperty(kRaiseWhenExposed, false);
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
            }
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
