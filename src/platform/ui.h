// Small helpers shared by the forms: twips, colours, beeps, centring,
// the busy cursor.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QWidget;

namespace ui {

// Form positions and sizes are designed in twips; 15 twips make a pixel.
constexpr int tw(int twips)
{
    return twips / 15;
}
inline QRect twRect(int left, int top, int width, int height)
{
    return QRect(tw(left), tw(top), tw(width), tw(height));
}

// A stored colour number: R + G*256 + B*65536, or a system colour
// (0x80000000 | index) such as the button face -2147483633.
QColor fromColorNumber(qint64 value, const QColor& fallback = QColor());
qint64 toColorNumber(const QColor& c);
QColor buttonFace();
QColor scrollBars();
QColor windowBackground();

// Sets a widget's background colour through its palette.
void setBackColor(QWidget* w, const QColor& c);
QColor backColor(const QWidget* w);

// A copy of a font at another point size, bold or not.
QFont sized(QFont font, int points, bool bold = false);

void beep();
// Number of beeps since the start (tests read it).
int beepCount();

void centreOnScreen(QWidget* w);

// Hourglass pointer for the life of the object. One made while the
// hourglass already shows leaves it as it is.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool m_set;
};

} // namespace ui
