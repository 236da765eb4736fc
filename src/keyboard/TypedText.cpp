/*
 * Writes a text typed on the screen keyboard into the boxes of a form that an input-target code
 * names, then moves the focus on. WriteTypedText looks up the Destination and finds every box by
 * object name before writing to any. The helpers read and set text the same way across line edits,
 * text edits, plain text edits and labels.
 */
#include "keyboard/TypedText.h"

#include "keyboard/KeyboardRules.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace keyboard {

namespace {

// The text boxes a form may use for a field.
bool isTextBox(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w)
        || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QLabel*>(w);
}

QString boxText(const QWidget* w)
{
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* e = qobject_cast<const QTextEdit*>(w))
        return e->toPlainText();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return e->toPlainText();
    if (auto* e = qobject_cast<const QLabel*>(w))
        return e->text();
    return {};
}

void setBoxText(QWidget* w, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* e = qobject_cast<QTextEdit*>(w))
        e->setPlainText(text);
    else if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        e->setPlainText(text);
    else if (auto* e = qobject_cast<QLabel*>(w))
        e->setText(text);
}

} // namespace

bool WriteTypedText(QWidget* form, int code, const QString& text)
{
    const Destination* d = DestinationOf(code);
    if (!d || !form)
        return false;
    QWidget* boxes[2] = {};
    // The loop stops at the first null name, so a one-box destination leaves boxes[1] null, and
    // the write loop skips it.
    for (int i = 0; i < 2 && d->boxes[i]; ++i) {
        boxes[i] = form->findChild<QWidget*>(QString::fromLatin1(d->boxes[i]));
        // Every box is checked before anything is written, so a missing or non-text box leaves the
        // form unchanged.
        if (!boxes[i] || !isTextBox(boxes[i]))
            return false;
    }
    for (QWidget* box : boxes) {
        if (!box)
            continue;
        QString value = text;
        // An empty memo box gets the text alone; memo "abc" plus typed "def" gives "abc def".
        if (d->addToMemo) {
            const QString memo = boxText(box);
            if (!memo.isEmpty())
                value = memo + QLatin1Char(' ') + text;
        }
        setBoxText(box, value);
    }
    // A missing focus control is skipped without making the write fail.
    if (form->isVisible())
        if (QWidget* next = form->findChild<QWidget*>(QString::fromLatin1(d->focus)))
            next->setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace keyboard
