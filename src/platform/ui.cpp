/*
 * The shared form helpers: fixed system colours, stored colour numbers to and from QColor, a
 * background set through the palette, font copies, a counted beep, centring on a screen, and a
 * scoped hourglass pointer. beep and beepCount share one static counter.
 */
#include "platform/ui.h"

#include "platform/contrast.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

namespace ui {

namespace {
int& beeps()
{
    static int n = 0;
    return n;
}
} // namespace

QColor buttonFace()
{
    return QColor(240, 240, 240);
}
QColor scrollBars()
{
    return QColor(200, 200, 200);
}
QColor windowBackground()
{
    return QColor(255, 255, 255);
}

QColor fromColorNumber(qint64 value, const QColor& fallback)
{
    const quint32 v = quint32(value);
    // With the top bit set, the low byte picks a system colour: -2147483633 is 0x8000000F, the
    // button face. An unknown index gives the fallback, or the button face when the fallback is
    // not valid.
    if (v & 0x80000000u) {
        switch (v & 0xFF) {
        case 0x0F:
            return buttonFace();
        case 0x00:
            return scrollBars();
        case 0x05:
            return windowBackground();
        default:
            return fallback.isValid() ? fallback : buttonFace();
        }
    }
    // Otherwise the low byte is red, the next green, the next blue, so 255 is pure red and 65280
    // pure green.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

qint64 toColorNumber(const QColor& c)
{
    return qint64(c.red()) + qint64(c.green()) * 256 + qint64(c.blue()) * 65536;
}

void setBackColor(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Button, c);
    // Its texts in a colour that can be read on it: their own where it can,
    // else black or white (disabled texts stay as dim as the style has them).
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole text : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(g, text, contrast::readableOn(c, p.color(g, text)));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QColor backColor(const QWidget* w)
{
    return w->palette().color(QPalette::Window);
}

QFont sized(QFont font, int points, bool bold)
{
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

void beep()
{
    ++beeps();
    QApplication::beep();
}

int beepCount()
{
    return beeps();
}

void centreOnScreen(QWidget* w)
{
    // Before the widget has a screen the primary one is used; with no screen at all the widget is
    // not moved.
    QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect r = s->availableGeometry();
    w->move(r.x() + (r.width() - w->width()) / 2, r.y() + (r.height() - w->height()) / 2);
}

BusyCursor::BusyCursor()
{
    // Setting the pointer goes through every window: a nested one skips it.
    const QCursor* shown = QApplication::overrideCursor();
    m_set = !shown || shown->shape() != Qt::WaitCursor;
    if (m_set)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}
BusyCursor::~BusyCursor()
{
    // Only an object that set the hourglass takes it away, so a nested one leaves the outer one
    // showing.
    if (m_set)
        QApplication::restoreOverrideCursor();
}

} // namespace ui
