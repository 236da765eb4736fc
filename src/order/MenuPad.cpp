/*
 * Builds the order screen's menu pad: five category buttons, a five-by-five grid of item buttons
 * each with its price box, ten modifier buttons in two hidden holders, the labels of the pending
 * item, and クリア and 決定. Clicks become signals carrying the button's index; presses on category and
 * modifier buttons are caught by the event filter. The show and clear methods let the owner fill
 * and mark the pad from outside; the pad keeps only its widgets.
 */
#include "order/MenuPad.h"

#include "shared/ScreenControls.h"
#include "platform/controls.h"
#include "platform/ui.h"
#include "shared/Numbers.h"

#include <QEvent>

using namespace orderscreen;
using controls::indexed;
using controls::place;

MenuPad::MenuPad(QWidget* parent) : QWidget(parent)
{
    setObjectName("Picture2");
    setGeometry(ui::twRect(0, 0, 7695, 10335));
    ui::setBackColor(this, QColor(230, 230, 230));
    for (int i = 0; i < 5; ++i) {
        Command1[i] = button(this, indexed("Command1", i), QString(), ui::twRect(120 + i * 1500, 120, 1440, 900), 13);
        // The filter sees the press, so the category turns grey before its click is emitted.
        Command1[i]->installEventFilter(this);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { emit categoryChosen(i); });
    }
    Picture1 = place(new QWidget(this), "Picture1", ui::twRect(90, 1110, 7515, 7230));
    // Slot k sits at column k % 5, row k / 5: k = 7 gives column 2, row 1, left 30 + 2 × 1497 =
    // 3024, top 30 + 1440 = 1470, with its price box just below at top + 1035.
    for (int k = 0; k < 25; ++k) {
        const int col = k % 5, row = k / 5;
        const int left = 30 + col * 1497, top = 30 + row * 1440;
        Command2[k] = button(Picture1, indexed("Command2", k), QString(), ui::twRect(left, top, 1440, 1035), 11);
        Text25[k] = textBox(Picture1, indexed("Text25", k), ui::twRect(left, top + 1035, 1440, 345), 10);
        Text25[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The price box only shows a price: it takes no focus and cannot be edited.
        Text25[k]->setFocusPolicy(Qt::NoFocus);
        Text25[k]->setReadOnly(true);
        connect(Command2[k], &QPushButton::clicked, this, [this, k] { emit itemChosen(k); });
    }
    // Noodle kinds (0-2) and modifiers (3-9) sit in two holders.
    Picture3[1] = place(new QWidget(this), "Picture3(1)", ui::twRect(120, 8400, 4500, 700));
    Picture3[0] = place(new QWidget(this), "Picture3(0)", ui::twRect(120, 9120, 7455, 700));
    // m 0–2 fill slots 0–2 of Picture3[1], and m 3–9 fill slots 0–6 of Picture3[0]; m = 5 gives
    // slot 2, left 2 × 1065 = 2130.
    for (int m = 0; m < 10; ++m) {
        QWidget* holder = m < 3 ? Picture3[1] : Picture3[0];
        const int slot = m < 3 ? m : m - 3;
        Command3[m] = button(holder, indexed("Command3", m), QString(), ui::twRect(slot * 1065, 0, 1020, 700), 10);
        Command3[m]->installEventFilter(this);
    }
    // The noodle-kind and modifier buttons stay out of sight; the order
    // composition still fills, enables and presses them.
    Picture3[0]->hide();
    Picture3[1]->hide();
    // Label3, and below it Label16 with the two buttons, take the space the hidden holders would
    // fill.
    Label3 = label(this, "Label3", QString(), ui::twRect(120, 8430, 7455, 660), 13);
    Label3->setWordWrap(true);
    Label3->setFrameShape(QFrame::Panel);
    Label3->setFrameShadow(QFrame::Sunken);
    Label3->setAutoFillBackground(true);
    ui::setBackColor(Label3, QColor(255, 255, 255));
    Label16 = label(this, "Label16", QString(), ui::twRect(120, 9180, 2400, 1020), 18);
    Label16->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label16->setFrameShape(QFrame::Panel);
    Label16->setFrameShadow(QFrame::Sunken);
    ui::setBackColor(Label16, QColor(255, 255, 255));
    Command28 = button(this, "Command28", "クリア", ui::twRect(2640, 9180, 2100, 1020), 14);
    Command29 = button(this, "Command29", "決定", ui::twRect(4860, 9180, 2715, 1020), 18);
    ui::setBackColor(Command29, QColor(190, 230, 190));
    connect(Command28, &QPushButton::clicked, this, &MenuPad::clearPressed);
    connect(Command29, &QPushButton::clicked, this, &MenuPad::addPressed);
}

bool MenuPad::eventFilter(QObject* watched, QEvent* event)
{
    // A category turns grey as soon as it is pressed, before the click; a
    // modifier counts on the press itself.
    if (event->type() == QEvent::MouseButtonPress) {
        for (int c = 0; c < kCategories; ++c)
            if (watched == Command1[c])
                showCategoryPressed(c);
        // A disabled modifier's press emits nothing.
        for (int m = 0; m < kModifiers; ++m)
            if (watched == Command3[m] && Command3[m]->isEnabled())
                emit modifierPressed(m);
    }
    // The event is not consumed here: the base filter's answer is returned, so the button still
    // gets its press and then its click.
    return QWidget::eventFilter(watched, event);
}

void MenuPad::showCategoryPressed(int c)
{
    // Every category goes back to the button face first, so only the one pressed is grey.
    for (QPushButton* b : Command1)
        ui::setBackColor(b, ui::buttonFace());
    ui::setBackColor(Command1[c], QColor(128, 128, 128));
}

void MenuPad::showCategories(const QStringList& names)
{
    // Names past the fifth are ignored; categories without a name get empty text.
    for (int c = 0; c < kCategories; ++c)
        Command1[c]->setText(c < names.size() ? names[c] : QString());
}

void MenuPad::showNoCategoryPressed()
{
    ui::setBackColor(Picture1, QColor(128, 128, 128));
    for (QPushButton* b : Command1)
        ui::setBackColor(b, ui::buttonFace());
}

void MenuPad::showBoard(const order::MenuBoard& board)
{
    // An empty colour gives the button face; otherwise the text is read by numbers::StrictWhole
    // and turned into a colour by ui::fromColorNumber. Each price box gets white and black again
    // on every call.
    for (int k = 0; k < kSlots; ++k) {
        const order::BoardItem item = board.item(k);
        Command2[k]->setText(item.name);
        ui::setBackColor(Command2[k], item.colour.isEmpty() ? ui::buttonFace()
                                                            : ui::fromColorNumber(numbers::StrictWhole(item.colour)));
        Text25[k]->setText(item.price);
        QPalette p = Text25[k]->palette();
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Text, Qt::black);
        Text25[k]->setPalette(p);
    }
}

void MenuPad::showModifier(int m, const QString& caption)
{
    Command3[m]->setText(caption);
}

void MenuPad::showModifierColour(int m, const QColor& colour)
{
    ui::setBackColor(Command3[m], colour);
}

// Only the text goes: colours and the enabled state stay as they are.
void MenuPad::clearModifiers()
{
    for (QPushButton* b : Command3)
        b->setText(QString());
}

void MenuPad::showModifiersEnabled(bool enabled)
{
    for (QPushButton* b : Command3)
        b->setEnabled(enabled);
}

void MenuPad::showPending(const QString& name, const QString& price)
{
    Label3->setText(name);
    Label16->setText(price);
}

void MenuPad::showPendingName(const QString& name)
{
    Label3->setText(name);
}

void MenuPad::focusFirstCategory()
{
    // Focus is set only while the first category is shown.
    if (Command1[0]->isVisible())
        Command1[0]->setFocus(Qt::OtherFocusReason);
}
