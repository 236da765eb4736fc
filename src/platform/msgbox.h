// Message and input boxes. Every box of the program goes through here, so a
// test can answer them from a script and read what was shown.
#pragma once

#include "platform/msgstyle.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class QWidget;

namespace msgbox {

enum Answer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

// The title used when a caller gives none: kAppTitle.
QString defaultTitle();

// Shows a modal box; gives the button pressed.
int show(const QString& text, Style style = Style::OkOnly, const QString& title = QString(),
         QWidget* parent = nullptr);

// A notice that must not hold up its caller (a reader of a port, say):
// returns at once. Notices are shown one at a time, in order, without
// blocking; a notice identical to one open or waiting is dropped.
void post(const QString& text, Style style = Style::OkOnly, const QString& title = QString(),
          QWidget* parent = nullptr);
// Notices open or waiting.
int pendingNotices();
// The notice posted with this text, when it no longer holds: closed when it
// is open (the next one opens), dropped when it waits; nothing when there is
// none.
void withdraw(const QString& text);

// Modal input box; gives the text typed, or the empty text on cancel.
QString input(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString(),
              QWidget* parent = nullptr);

// ---- test script
struct Shown {
    QString text;
    QString title;
    Style style;
    bool isInput = false;
};

// From now on no box is shown: each one is recorded and answered from the
// queue (or, when the queue is empty, with Ok / Yes / the empty text).
void scriptStart();
void scriptStop();
bool scripted();
void scriptAnswer(int answer);
void scriptInput(const QString& text);
const QVector<Shown>& shown();
QStringList shownTexts();
void clearShown();
// Posted notices: by default each one is recorded and answered at once. Held,
// a notice stays open (and the next ones wait) until scriptCloseNotice.
void scriptHoldNotices(bool hold);
// Answers the open notice; the next waiting one opens and is recorded.
void scriptCloseNotice();

} // namespace msgbox
