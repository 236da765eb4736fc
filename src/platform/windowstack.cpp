#include "platform/windowstack.h"

#include "platform/showfilter.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace windowstack {

namespace {

constexpr char kDialogMark[] = "tarvoni.dialog";
// Set on a dialog that was given the hint here (and not by its own code).
constexpr char kRaisedMark[] = "tarvoni.raisedAboveKept";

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
    const Qt::WindowType type = w->windowType();
    return (type == Qt::Window || type == Qt::Dialog) && w->parentWidget();
}

// A window of the program's own that stays above the others: visible, with
// the hint its own code gave it.
bool anyKeptWindowShown(const QWidget* except)
{
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != except && w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint)
            && !w->property(kRaisedMark).toBool())
            return true;
    return false;
}

// Gives or takes the hint as the window is being shown: its native window
// exists and is not yet mapped, so the window manager reads the hint when it
// maps it. The widget's own flags are set without building the window again.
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
    if (!w->isWindow() || !opensAboveKept(w))
        return;
    const bool raised = w->property(kRaisedMark).toBool();
    // A window whose own code keeps it on top stays as it is.
    if (!raised && (w->windowFlags() & Qt::WindowStaysOnTopHint))
        return;
    const bool above = anyKeptWindowShown(w);
    if (above != raised)
        setKeptOnTop(w, above);
}

QPointer<showfilter::Filter>& showFilter()
{
    static QPointer<showfilter::Filter> f;
    return f;
}

} // namespace

void install()
{
    showfilter::install(showFilter(), &placeAsShown);
}

void uninstall()
{
    showfilter::uninstall(showFilter());
}

void markDialog(QWidget* form)
{
    form->setProperty(kDialogMark, true);
}

} // namespace windowstack
