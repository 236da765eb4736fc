/*
 * Lays out three captioned search keys (kana, telephone and building) with a search button and a
 * menu button, and turns staff actions into signals. The search button and Enter in any key both
 * emit searchWanted with keys(), which reads the boxes at that moment. A touch on a caption beeps,
 * empties all three keys and asks for the screen keyboard by key code 1 to 3. The typed text comes
 * back through showTypedText under the same code.
 */
#include "order/SearchPad.h"

#include "keyboard/FrmKeyB.h"
#include "keyboard/TypedText.h"
#include "platform/controls.h"
#include "platform/ui.h"
#include "shared/ScreenControls.h"

#include <QKeyEvent>

using namespace orderscreen;
using controls::indexed;
using controls::place;

SearchPad::SearchPad(QWidget* parent) : QWidget(parent)
{
    setObjectName("SearchPad");
    setGeometry(ui::twRect(0, 0, 6915, 4215));
    const char* captions[] = {"フリガナ", "電話番号", "建　　物"};
    QLabel** labels[] = {&Label30, &Label31, &Label32};
    QLineEdit** boxes[] = {&Text20, &Text22, &Text23};
    const char* boxNames[] = {"Text20", "Text22", "Text23"};
    for (int i = 0; i < 3; ++i) {
        // Rows stand 900 twips apart, so row 2 starts at 240 + 1800 = 2040, the same top as the
        // menu button.
        Picture5[i] = place(new QWidget(this), indexed("Picture5", i), ui::twRect(240, 240 + i * 900, 1500, 720));
        ui::setBackColor(Picture5[i], QColor(220, 230, 245));
        *labels[i] = label(Picture5[i], QString("Label%1").arg(30 + i), QString::fromUtf8(captions[i]),
                           ui::twRect(0, 0, 1500, 720), 12);
        (*labels[i])->setAlignment(Qt::AlignCenter);
        *boxes[i] = textBox(this, boxNames[i], ui::twRect(1860, 240 + i * 900, 3000, 720), 14);
    }
    Command19 = button(this, "Command19", "検索", ui::twRect(5040, 240, 1635, 1600), 14);
    Command13 = button(this, "Command13", "メニュー", ui::twRect(5040, 2040, 1635, 1600), 12);

    for (QLineEdit* box : {Text20, Text22, Text23})
        box->installEventFilter(this);
    Text22->setMaxLength(11);
    // The code counts from 1, so labels[code - 1] is its caption, and the same code reaches
    // keyboardWanted and later showTypedText.
    for (int code = 1; code <= 3; ++code)
        keyboard::OnTouch(*labels[code - 1], [this, code] {
            ui::beep();
            clearKeys();
            emit keyboardWanted(code);
        });
    connect(Command19, &QPushButton::clicked, this, [this] { emit searchWanted(keys()); });
    connect(Command13, &QPushButton::clicked, this, &SearchPad::menuWanted);
}

customers::PanelSearchKeys SearchPad::keys() const
{
    return {Text20->text(), Text22->text(), Text23->text()};
}

void SearchPad::clearKeys()
{
    for (QLineEdit* box : {Text20, Text22, Text23})
        box->clear();
}

void SearchPad::showTypedText(int code, const QString& text)
{
    keyboard::WriteTypedText(this, code, text);
}

bool SearchPad::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in any key searches, and goes no further.
    if (event->type() == QEvent::KeyPress
        && (watched == Text20 || watched == Text22 || watched == Text23)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit searchWanted(keys());
            // Returning true keeps the box itself from ever seeing the Enter key.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
