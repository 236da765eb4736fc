// Making the controls of a form: each gets its legacy object name and its
// place; a control-array element is named "Command1(3)".
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace controls {

template <class W>
W* place(W* w, const QString& name, const QRect& r)
{
    w->setObjectName(name);
    w->setGeometry(r);
    return w;
}

// A text box that holds several lines, with a vertical scroll bar when they
// do not fit; text() and setText() as on a one-line box.
class MemoBox : public QPlainTextEdit {
public:
    explicit MemoBox(QWidget* parent = nullptr) : QPlainTextEdit(parent)
    {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        // Tab moves on to the next box, as in every other box; a memo
        // holds no tabs.
        setTabChangesFocus(true);
    }
    QString text() const { return toPlainText(); }
    void setText(const QString& text) { setPlainText(text); }
};

// The object name of element i of a control array.
QString indexed(const char* name, int i);

QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& r); // plain text
QLineEdit* textBox(QWidget* parent, const QString& name, const QRect& r);
QPushButton* button(QWidget* parent, const QString& name, const QString& caption, const QRect& r);
QGroupBox* frame(QWidget* parent, const QString& name, const QString& caption, const QRect& r);
QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption, const QRect& r);
QRadioButton* option(QWidget* parent, const QString& name, const QString& caption, const QRect& r);
QComboBox* combo(QWidget* parent, const QString& name, const QRect& r);

// What a form's event filter does for an array of text boxes: the element
// the event is for gets keyUp (a key released), lostFocus, or gotFocus (the
// operator entering the box, not the focus coming back with the window
// after a message box). Handlers left empty are not called.
struct BoxHandlers {
    std::function<void(int)> keyUp;
    std::function<void(int)> gotFocus;
    std::function<void(int)> lostFocus;
};
void routeBoxEvent(QObject* watched, QEvent* event, QLineEdit* const* boxes, int count,
                   const BoxHandlers& handlers);
template <std::size_t N>
void routeBoxEvent(QObject* watched, QEvent* event, const std::array<QLineEdit*, N>& boxes,
                   const BoxHandlers& handlers)
{
    routeBoxEvent(watched, event, boxes.data(), int(N), handlers);
}

// Puts values[first], values[first + 1], ... on the buttons in order and
// shows them; the buttons left over are emptied and hidden. Gives the
// number of buttons filled.
int fillButtons(QPushButton* const* buttons, int count, const QStringList& values, int first);
template <std::size_t N>
int fillButtons(const std::array<QPushButton*, N>& buttons, const QStringList& values, int first)
{
    return fillButtons(buttons.data(), int(N), values, first);
}

// Shows a text in a list box: its item when there is one; a stored value
// that is not among the items is added, so that it is saved back unchanged.
// The empty text shows no item.
void showListText(QComboBox* c, const QString& text);

} // namespace controls
