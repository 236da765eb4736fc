/*
 * Runs the order-type dialog. The constructor lays out four large buttons tagged with the type
 * they choose. openFor binds the dialog to one order's serial and drops the receivers of earlier
 * openings. A touch beeps, emits orderTypeChosen with the type and that serial, and closes the
 * dialog.
 */
#include "order/FrmJUB.h"

#include "platform/ui.h"

FrmJUB::FrmJUB()
{
    setObjectName("FrmJUB");
    setWindowTitle("出前判断");
    setFixedSize(ui::tw(12045), ui::tw(1725));

    // Left to right: staff meal, in the shop, take-away, delivery.
    struct Key {
        int index;
        const char* caption;
    };
    // Screen order differs from index order: staff meal (3) is leftmost, then in the shop (0),
    // take-away (1) and delivery (2).
    const Key keys[] = {{3, "社　員"}, {0, "店　頭"}, {1, "持帰り"}, {2, "出　前"}};
    int left = 180;
    for (const Key& k : keys) {
        auto* b = new QPushButton(QString::fromUtf8(k.caption), this);
        b->setObjectName(QStringLiteral("Command1(%1)").arg(k.index));
        b->setGeometry(ui::twRect(left, 75, 2775, 1575));
        QFont f = b->font();
        f.setPointSize(20);
        f.setBold(true);
        b->setFont(f);
        connect(b, &QPushButton::clicked, this, [this, i = k.index] { Command1_Click(i); });
        Command1[size_t(k.index)] = b;
        // Each button is 2775 twips wide with a 120-twip gap, so they start at 180, 3075, 5970 and
        // 8865.
        left += 2775 + 120;
    }
    Form_Load();
}

void FrmJUB::Form_Load()
{
    ui::centreOnScreen(this);
    // No system menu: the title bar has no close box.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                   ~(Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint));
}

FrmJUB* FrmJUB::openFor(QWidget* owner, quint64 orderSerial)
{
    FrmJUB* dialog = instance();
    // Every receiver of the signal is dropped, so only the code connecting after this opening
    // hears the choice.
    disconnect(dialog, &FrmJUB::orderTypeChosen, nullptr, nullptr);
    dialog->mOrderSerial = orderSerial;
    forms::showOwned(dialog, owner);
    return dialog;
}

void FrmJUB::Command1_Click(int index)
{
    ui::beep();
    // The index range keeps the signal to the four types, and the dialog closes either way.
    if (index >= 0 && index <= 3)
        emit orderTypeChosen(index, mOrderSerial);
    unload();
}
