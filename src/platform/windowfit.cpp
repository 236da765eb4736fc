#include "platform/windowfit.h"

#include "platform/screenfit.h"
#include "platform/showfilter.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <optional>

namespace windowfit {

namespace {

// A title bar and borders as window managers commonly draw them: the first
// window is fitted with it, before the window manager has framed any.
const QMargins kFrameAllowance(4, 32, 4, 4);

struct Assumed {
    QRect available;
    QMargins frame;
};

std::optional<Assumed>& assumed()
{
    static std::optional<Assumed> a;
    return a;
}

// Windows the window manager frames and places; popups, tool tips and the
// like are placed by Qt itself.
bool isFramedWindow(const QWidget* w)
{
    if (!w->isWindow())
        return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

QRect availableArea(const QWidget* w)
{
    if (assumed())
        return assumed()->available;
    const QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

// The controls of a form scrolled in a viewport that fills the form below
// its menu bar; the viewport follows the form's size.
class ScrolledControls : public QScrollArea {
public:
    ScrolledControls(QWidget* form, int top) : QScrollArea(form), m_top(top)
    {
        setObjectName("ScrolledControls");
        setFrameShape(QFrame::NoFrame);
        form->installEventFilter(this);
        follow();
    }
    // The form's size that shows every control without scrolling.
    QSize wholeSize() const { return widget()->size() + QSize(0, m_top); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            follow();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    void follow()
    {
        const QWidget* form = parentWidget();
        setGeometry(0, m_top, form->width(), qMax(0, form->height() - m_top));
    }
    int m_top;
};

ScrolledControls* scrolledControls(const QWidget* form)
{
    return dynamic_cast<ScrolledControls*>(
        form->findChild<QScrollArea*>("ScrolledControls", Qt::FindDirectChildrenOnly));
}

// The part of room that the controls of parent take, shown or hidden
// (controls kept beyond a form's edges as working state stay out: each
// control counts by its part within room); a plain container counts by the
// controls it holds.
QRect controlsArea(const QWidget* parent, const QRect& room)
{
    QRect r;
    for (QObject* o : parent->children()) {
        const auto* c = qobject_cast<QWidget*>(o);
        if (!c || c->isWindow())
            continue;
        if (c->metaObject() == &QWidget::staticMetaObject)
            r |= controlsArea(c, c->rect()).translated(c->pos()) & room;
        else
            r |= c->geometry() & room;
    }
    return r;
}

// Moves the form's controls, at their places, into a scrolled area that
// holds them all; a menu bar along the top stays where it is.
void scrollControls(QWidget* form, const QRect& used)
{
    int top = 0;
    for (QMenuBar* bar : form->findChildren<QMenuBar*>(Qt::FindDirectChildrenOnly))
        if (bar->y() == 0)
            top = qMax(top, bar->height());
    auto* content = new QWidget;
    content->setObjectName("ScrolledContent");
    content->resize(used.right() + 1, qMax(0, used.bottom() + 1 - top));
    const QObjectList children = form->children();
    for (QObject* o : children) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c || c->isWindow() || qobject_cast<QMenuBar*>(c))
            continue;
        const bool shown = c->isVisibleTo(form);
        const QPoint at = c->pos() - QPoint(0, top);
        c->setParent(content);
        c->move(at);
        c->setVisible(shown);
    }
    auto* area = new ScrolledControls(form, top);
    area->setWidget(content);
    area->setVisible(true);
}

void setSize(QWidget* w, const QSize& size)
{
    const bool fixed = w->minimumSize() == w->maximumSize();
    w->setMinimumSize(w->minimumSize().boundedTo(size));
    if (fixed)
        w->setFixedSize(size);
    else
        w->resize(size);
}

// Makes a window smaller; a form whose controls do not all show in the
// smaller window scrolls them. A window with a layout, or one whose resize
// handler lays its controls out anew, shows them all as they are.
void shrink(QWidget* w, const QSize& size)
{
    const QRect designed(QPoint(0, 0), w->size());
    setSize(w, size);
    if (w->layout() || scrolledControls(w))
        return;
    const QRect used = controlsArea(w, designed);
    if (!QRect(QPoint(0, 0), size).contains(used))
        scrollControls(w, used);
}

// Set on a window waiting to be fitted again once it is framed.
constexpr char kFitWhenFramed[] = "tarvoni.fitWhenFramed";

// Fits a window the program placed again once the window manager has framed
// it on the screen. Before that the window's place is sent as its frame's
// or as its client area's, depending on how its native window was first
// made: one made while the window was hidden (the owner of a window shown
// before it) takes it for its client area's and would leave the title bar
// above the screen. A window the window manager places is left to it.
class FitWhenFramed : public QObject {
public:
    explicit FitWhenFramed(QWidget* window) : QObject(window->windowHandle()), m_window(window)
    {
        window->setProperty(kFitWhenFramed, true);
        window->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* handle = static_cast<QWindow*>(watched);
        if (event->type() != QEvent::Expose || !handle->isExposed() || handle->frameMargins().isNull())
            return false;
        handle->removeEventFilter(this);
        deleteLater();
        if (QWidget* window = m_window) {
            window->setProperty(kFitWhenFramed, false);
            fit(window);
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

QPointer<showfilter::Filter>& showFilter()
{
    static QPointer<showfilter::Filter> f;
    return f;
}

} // namespace

void install()
{
    showfilter::install(showFilter(), &fit);
}

void uninstall()
{
    showfilter::uninstall(showFilter());
}

QMargins frameOf(const QWidget* window)
{
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return QMargins();
    if (assumed())
        return assumed()->frame;
    if (const QWindow* own = window->windowHandle()) {
        const QMargins m = own->frameMargins();
        if (!m.isNull())
            return m;
    }
    for (const QWindow* other : QGuiApplication::topLevelWindows()) {
        if (!other->isVisible() || (other->flags() & Qt::FramelessWindowHint))
            continue;
        const QMargins m = other->frameMargins();
        if (!m.isNull())
            return m;
    }
    return kFrameAllowance;
}

void fit(QWidget* window)
{
    if (!window || !isFramedWindow(window))
        return;
    if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QRect available = availableArea(window);
    if (available.isEmpty())
        return;
    if (!assumed() && window->testAttribute(Qt::WA_Moved) && !(window->windowFlags() & Qt::FramelessWindowHint)
        && window->windowHandle() && window->windowHandle()->frameMargins().isNull()
        && !window->property(kFitWhenFramed).toBool())
        new FitWhenFramed(window);
    const QMargins frame = frameOf(window);
    // A window's position is its frame's (Qt's pos()).
    const QPoint clientOffset(frame.left(), frame.top());
    const QRect client(window->pos() + clientOffset, window->size());
    QRect placed = screenfit::place(client, frame, available);
    if (placed.size() != client.size()) {
        shrink(window, placed.size());
        if (const ScrolledControls* area = scrolledControls(window)) {
            // The scroll bars take room of their own: the window grows by
            // them where the screen has room, so that its controls scroll
            // one way only where they can.
            const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
            const QRect room = available.marginsRemoved(frame);
            QSize whole = area->wholeSize();
            if (whole.height() > room.height())
                whole.rwidth() += bar;
            if (whole.width() > room.width())
                whole.rheight() += bar;
            placed = screenfit::place(QRect(placed.topLeft(), whole), frame, available);
            setSize(window, placed.size());
        }
    }
    // A window made smaller is placed again, by its frame: before the window
    // manager has framed it, Qt would take a new size's position for the
    // client area's and leave the title bar above the screen.
    if (placed != client) {
        const QPoint framePos = placed.topLeft() - clientOffset;
        window->move(framePos);
        if (QWindow* handle = window->windowHandle())
            handle->setFramePosition(framePos);
    }
}

void assume(const QRect& available, const QMargins& frame)
{
    if (available.isEmpty())
        assumed().reset();
    else
        assumed() = Assumed{available, frame};
}

} // namespace windowfit
