/*
 * Builds a form's widgets on their parent, each named and placed through place(), and gives forms
 * helpers: routing an event filter's events to the index of the text box they hit, filling a
 * button array from a list, and showing a stored text in a combo box.
 */
#include "platform/controls.h"

#include <QEvent>
#include <QFocusEvent>

namespace controls {

QString indexed(const char* name, int i)
{
    return QString("%1(%2)").arg(QLatin1String(name)).arg(i);
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& r)
{
    auto* l = place(new QLabel(text, parent), name, r);
    // Plain text keeps a caption that holds tags from being shown as rich text.
    l->setTextFormat(Qt::PlainText);
    return l;
}

QLineEdit* textBox(QWidget* parent, const QString& name, const QRect& r)
{
    return place(new QLineEdit(parent), name, r);
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, const QRect& r)
{
    return place(new QPushButton(caption, parent), name, r);
}

QGroupBox* frame(QWidget* parent, const QString& name, const QString& caption, const QRect& r)
{
    return place(new QGroupBox(caption, parent), name, r);
}

QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption, const QRect& r)
{
    return place(new QCheckBox(caption, parent), name, r);
}

QRadioButton* option(QWidget* parent, const QString& name, const QString& caption, const QRect& r)
{
    return place(new QRadioButton(caption, parent), name, r);
}

QComboBox* combo(QWidget* parent, const QString& name, const QRect& r)
{
    return place(new QComboBox(parent), name, r);
}

void routeBoxEvent(QObject* watched, QEvent* event, QLineEdit* const* boxes, int count,
                   const BoxHandlers& handlers)
{
    for (int i = 0; i < count; ++i) {
        // Events for other widgets pass untouched; the first match returns, so a box listed twice
        // only ever gets its first index.
        if (watched != boxes[i])
            continue;
        switch (event->type()) {
        case QEvent::KeyRelease:
            if (handlers.keyUp)
                handlers.keyUp(i);
            break;
        case QEvent::FocusOut:
            if (handlers.lostFocus)
                handlers.lostFocus(i);
            break;
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Focus coming back with the window or after a popup closes is not the operator
            // entering the box, so gotFocus is skipped for those two reasons.
            if (handlers.gotFocus && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                handlers.gotFocus(i);
            break;
        }
        default:
            break;
        }
        return;
    }
}

int fillButtons(QPushButton* const* buttons, int count, const QStringList& values, int first)
{
    int filled = 0;
    for (int k = 0; k < count; ++k) {
        // Summed as qsizetype, so a first near the int limit does not overflow.
        const qsizetype i = qsizetype(first) + k;
        // A negative first hides every button; e.g. three buttons, five values, first 4: button 0
        // shows values[4], buttons 1 and 2 are emptied and hidden, and 1 is returned.
        if (first >= 0 && i < values.size()) {
            buttons[k]->setText(values[i]);
            buttons[k]->show();
            ++filled;
        } else {
            buttons[k]->setText(QString());
            buttons[k]->hide();
        }
    }
    return filled;
}

void showListText(QComboBox* c, const QString& text)
{
    if (text.isEmpty()) {
        // Index -1 shows no item, even when the list holds an empty one.
        c->setCurrentIndex(-1);
        return;
    }
    int i = c->findText(text, Qt::MatchExactly);
    if (i < 0) {
        c->addItem(text);
        i = c->count() - 1;
    }
    c->setCurrentIndex(i);
}

} // namespace controls
