// Push-button captions that show whole: a caption wider than its button is
// drawn over several lines, and where even that does not fit, in a smaller
// font (not below kMinPointSize). Captions that fit are drawn as usual.
// Boxes, options and check boxes whose text would be cut are given a
// smaller font, then narrower letters (not below kMinStretch).
// Scroll bars look as the base style draws them, from pixmaps kept for each
// look of a bar (the base style's half-transparent outlines are slow to draw).
// Every calendar's days are readable (legible::readableDays), the pop-ups of
// date boxes too.
// Selections (chosen rows, a calendar's month bar and chosen day, menu
// entries pointed at) are drawn in a shade of the highlight colour on which
// their text can be read: the style sets it in the application's palette.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QAbstractButton;
class QCalendarWidget;
class QLabel;
class QLineEdit;

namespace fitstyle {

constexpr int kMinPointSize = 8;
// The narrowest letters a text is drawn in, in percent of their width.
constexpr int kMinStretch = 70;

struct Fit {
    QFont font;
    QString text;  // the text to draw: the caption, or the caption broken into two lines
    int flags = 0; // Qt::TextFlag values to draw with (besides the alignment)
    bool ok = false;
};

// How text fits the rectangle: on its own lines in the given font; else
// broken into two lines of even width; else word-wrapped; each of these in
// a smaller font when the given one is too large.
Fit fit(const QFont& base, const QString& text, const QRect& room);
// Whether a push button's caption shows whole as the program's style draws it.
bool captionFits(const QAbstractButton* button);
// Gives a label whose text is wider (or, word-wrapped, taller) than the
// label the largest smaller font, down to kMinPointSize, in which it fits.
void shrinkToFit(QLabel* label);
// Gives a button's caption the largest smaller font in which it shows whole
// on one line (an option's or a check box's beside its mark).
void shrinkToFit(QAbstractButton* button);
// The room a line edit's text has: its width inside the frame and margins.
int textRoom(const QLineEdit* box);
// Gives a line edit the largest font, not larger than its own, in which the
// text shows whole: a smaller size down to kMinPointSize, then narrower
// letters down to kMinStretch. With `longest` the box is fitted once to that
// text, the longest it is meant to hold; without, it follows its own text
// at every change.
void keepWhole(QLineEdit* box, const QString& longest = QString());
// Lets a month calendar show its seven weekday columns whole within its
// width: each column takes what its day numbers and weekday name need (not,
// as Qt's own minimum, the widest glyph of the font, which for a CJK font
// is about twice a day number); where even that is wider, the calendar gets
// the largest smaller font, down to kMinPointSize, in which it fits.
void fitToWidth(QCalendarWidget* calendar);
// Installs that style on the application (on top of the current one).
void install();

} // namespace fitstyle
