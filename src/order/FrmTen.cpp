#include "order/FrmTen.h"

#include "platform/ui.h"
#include "shared/Amounts.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <limits>
#include <utility>

namespace {
// The pad hands its number over as a 32-bit whole number; a digit that
// would go beyond it is not taken.
constexpr qint64 kLimit = std::numeric_limits<qint32>::max();
} // namespace

FrmTen::FrmTen()
{
    setObjectName("FrmTen");
    setWindowTitle("Form2");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(ui::tw(2720), ui::tw(4900));
    // Its keys take no focus: the pad itself takes the keyboard's.
    setFocusPolicy(Qt::StrongFocus);

    QFont keyFont("Noto Sans CJK JP");
    keyFont.setPointSize(16);
    keyFont.setBold(true);

    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    Text1->setGeometry(ui::twRect(120, 120, 2415, 375));
    Text1->setReadOnly(true);
    Text1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Text1->setFocusPolicy(Qt::NoFocus);
    QFont displayFont = keyFont;
    displayFont.setPointSize(13);
    Text1->setFont(displayFont);

    // Index 3-11 are the digits 1-9 (index - 2); 0 "0", 1 "-", 2 "C".
    const int lefts[] = {120, 960, 1800};
    for (int i = 0; i < 12; ++i) {
        QString caption;
        if (i == 0)
            caption = "0";
        else if (i == 1)
            caption = "-";
        else if (i == 2)
            caption = "C";
        else
            caption = QString::number(i - 2);
        const int rowFromBottom = i / 3; // 0: 0 - C, 1: 1 2 3, 2: 4 5 6, 3: 7 8 9
        const int top = 3120 - rowFromBottom * 840;
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString("Command1(%1)").arg(i));
        b->setGeometry(ui::twRect(lefts[i % 3], top, 800, 800));
        b->setFont(keyFont);
        b->setFocusPolicy(Qt::NoFocus);
        Command1[i] = b;
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    Command2 = new QPushButton("確定", this);
    Command2->setObjectName("Command2");
    Command2->setGeometry(ui::twRect(120, 3960, 2480, 800));
    Command2->setFont(keyFont);
    Command2->setFocusPolicy(Qt::NoFocus);
    connect(Command2, &QPushButton::clicked, this, &FrmTen::Command2_Click);

    Form_Load();
}

bool FrmTen::event(QEvent* e)
{
    // A pad unloaded while a request waits ends it without a number. (A pad
    // destroyed with its opener tells the opener nothing: only an unloaded
    // pad is deleted through this event.)
    if (e->type() == QEvent::DeferredDelete)
        Tell(TakeRequest(), std::nullopt);
    return QWidget::event(e);
}

void FrmTen::open(QWidget* opener, Purpose purpose, Answer answer)
{
    std::optional<Request> earlier = TakeRequest();
    mRequest = Request{opener, purpose, std::move(answer)};
    ++mOpenings;
    // The number typed for the earlier request is not the new one's.
    mValue = 0;
    Text1->setText("0");
    Tell(earlier, std::nullopt);
    forms::showOwned(this, opener);
}

bool FrmTen::awaits(const QObject* opener, Purpose purpose)
{
    if (!loaded())
        return false;
    const std::optional<Request>& r = instance()->mRequest;
    return r && r->opener && r->opener == opener && r->purpose == purpose;
}

void FrmTen::withdraw(const QObject* opener, std::optional<Purpose> purpose)
{
    if (!loaded())
        return;
    FrmTen* pad = instance();
    if (pad->mRequest && pad->mRequest->opener == opener && (!purpose || pad->mRequest->purpose == *purpose)) {
        // A pad no one waits for would take a number for nothing: it goes.
        pad->mRequest.reset();
        pad->ClosePad();
    }
}

std::optional<FrmTen::Request> FrmTen::TakeRequest()
{
    return std::exchange(mRequest, std::nullopt);
}

void FrmTen::Tell(const std::optional<Request>& request, std::optional<int> value)
{
    if (request && request->opener && request->answer)
        request->answer(value);
}

void FrmTen::Form_Load()
{
    ui::centreOnScreen(this);
    // Only a number confirmed on this pad is handed back.
    mValue = 0;
    Text1->setText("0");
}

void FrmTen::Command1_Click(int index)
{
    ui::beep();
    qint64 v = mValue;
    if (index == 1) {
        v = -v;
    } else if (index == 2) {
        v = 0;
    } else {
        const int digit = index == 0 ? 0 : index - 2;
        const qint64 next = v < 0 ? v * 10 - digit : v * 10 + digit;
        if (next <= kLimit && next >= -kLimit)
            v = next;
    }
    mValue = v;
    Text1->setText(amounts::Grouped(v));
}

void FrmTen::Command2_Click()
{
    ui::beep();
    if (!awaited())
        return;
    const quint64 opening = mOpenings;
    Tell(TakeRequest(), int(mValue));
    // An answer that opened the pad again keeps it up for that request.
    if (mOpenings == opening)
        ClosePad();
}

void FrmTen::keyPressEvent(QKeyEvent* e)
{
    // The keyboard's digits (the number pad's too) press the pad's keys:
    // "-" the sign, Backspace, Delete and C the clear key, Enter 確定.
    // The key index of Command1 a key stands for, kConfirm for 確定.
    constexpr int kConfirm = -1;
    const int key = e->key();
    std::optional<int> pressed;
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        pressed = key == Qt::Key_0 ? 0 : key - Qt::Key_0 + 2;
    else if (key == Qt::Key_Minus)
        pressed = 1;
    else if (key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_C)
        pressed = 2;
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        pressed = kConfirm;
    if (!pressed || (e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))) {
        QWidget::keyPressEvent(e);
        return;
    }
    if (*pressed == kConfirm)
        Command2_Click();
    else
        Command1_Click(*pressed);
}

bool FrmTen::awaited() const
{
    return mRequest && mRequest->opener;
}

void FrmTen::ClosePad()
{
    unload();
}

void FrmTen::closeEvent(QCloseEvent* e)
{
    e->accept();
    Tell(TakeRequest(), std::nullopt);
    unload();
}
