// Texts that show what matters of them: a box or label too narrow for its
// text shows the text's start and, pointed at, the whole text on a tooltip;
// a calendar's weekend dates and the days of the months around the one it
// shows are colours that can be read on it.
#pragma once

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace legible {

// From now on the box shows the start of every text the program puts in it
// (a line edit shows the end of a text set into it, where its cursor is;
// typing in it is as before), and pointed at while its text is wider than
// the box, the whole text as its tooltip (else its own tooltip, if any).
void showStart(QLineEdit* box);
// The same for a memo of wrapped lines, however low: its first line shows
// whole (the margin around the text gives way to it), a text the program
// puts in it shows from its start, and pointed at while some of its lines
// are out of sight, the whole text as its tooltip (else its own, if any).
void showStart(QPlainTextEdit* memo);
// Whether some of the memo's lines are out of sight.
bool cut(const QPlainTextEdit* memo);
// The same tooltip for a label (which shows the start of its text already).
void showWholeOnTip(QLabel* label);
// Whether the widget's text is wider than the room it has.
bool cut(const QLineEdit* box);
bool cut(const QLabel* label);
// Saturdays and Sundays in a red, and the days of the months before and
// after the one shown in a grey, that can be read on the calendar's days.
void readableDays(QCalendarWidget* calendar);

} // namespace legible
