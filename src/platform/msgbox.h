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
// What a notice that may be withdrawn is known by: a key its poster chooses
// (the documents it names, say), never its text.
struct NoticeKey {
    QString value;
    bool operator==(const NoticeKey&) const = default;
};
// A notice, as post's, that holds only as long as what it names: it goes
// when withdrawn by its key. One posted while an identical notice posted
// under another key is open or waiting is that notice: it goes once every
// key it was posted under is withdrawn. A key posted again while its notice
// is there adds nothing.
void post(const NoticeKey& key, const QString& text, Style style = Style::OkOnly, const QString& title = QString(),
          QWidget* parent = nullptr);
// Notices open or waiting.
int pendingNotices();
// The notice posted under key no longer holds for it: once no key it was
// posted under holds, it is closed when it is open (the next one opens) and
// dropped unshown when it waits; nothing when no notice has the key.
void withdraw(const NoticeKey& key);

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
