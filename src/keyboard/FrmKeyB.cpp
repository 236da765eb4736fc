// The screen keyboard: its keys, layouts, key action, sending and closing;
// and the touch on a label that opens it.
#include "keyboard/FrmKeyB.h"

#include "keyboard/Parts.h"
#include "platform/ui.h"
#include "platform/windowstack.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <limits>

using namespace keyboard;

namespace {

// Key colours as colour numbers.
constexpr qint64 kMenuText = 0x80000007;   // the keys as designed
constexpr qint64 kWindowText = 0x80000008; // the kana blocks
constexpr qint64 kDarkGrey = 0x404040;     // voiced, semi-voiced, small
constexpr qint64 kDarkBlue = 0xC00000;     // the number block
constexpr qint64 kDarkRed = 0xC0;          // 確定
constexpr qint64 kBlack = 0x0;
const QColor kCaptionText(0, 255, 0);

QColor colourOf(qint64 number)
{
    // Menu text and window text are black on the shop's screens.
    return ui::fromColorNumber(number, QColor(Qt::black));
}

// Text1 and every key caption use this bold font; only the size differs.
QFont keyFont(double points)
{
    QFont f;
    f.setFamilies({QStringLiteral("Noto Sans CJK JP")});
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

// Turns a press and a release on the same control into one click, and
// consumes both so that a caption never passes a touch on to its face.
// A quick second touch arrives as a double click; it is a press as well,
// so every touch counts.
class TouchClicks : public QObject {
public:
    TouchClicks(QObject* parent, std::function<void(QObject*)> onClick)
        : QObject(parent), m_onClick(std::move(onClick))
    {
    }
    void watch(QWidget* w) { w->installEventFilter(this); }

protected:
    // Any press or double click is consumed, but only a left one is remembered as the pressed
    // control. A left release then clicks only on that same control and inside its rectangle. A
    // press that slides off a key before release gives no click. A quick double touch (press,
    // release, double click, release) gives two.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() == Qt::LeftButton)
                m_pressed = watched;
            event->accept();
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(event);
            const bool hit = me->button() == Qt::LeftButton && watched == m_pressed
                && static_cast<QWidget*>(watched)->rect().contains(me->position().toPoint());
            if (me->button() == Qt::LeftButton)
                m_pressed = nullptr;
            event->accept();
            if (hit)
                m_onClick(watched);
            return true;
        }
        default:
            // Other events reach the control as usual.
            return QObject::eventFilter(watched, event);
        }
    }

private:
    std::function<void(QObject*)> m_onClick;
    // The control of the last left press; cleared on every left release, so a release without a
    // press never clicks.
    QObject* m_pressed = nullptr;
};

} // namespace

FrmKeyB::FrmKeyB()
{
    setObjectName("FrmKeyB");
    // Staff type the order's texts on it: no call lies over it.
    windowstack::declare(this, windowstack::Role::Finishing);
    setWindowTitle(QStringLiteral(u"スクリーンキーボード"));
    // Must run before Form_Load, which sets captions and colours on the controls it makes.
    buildControls();
    Form_Load();
}

// Destroyed with the form that owns it (a registration closed while the
// keyboard is up): it closes all the same, and names no field any more.
FrmKeyB::~FrmKeyB()
{
    // After CloseKeyboard, mClosing is set and Form_Unload is not run a second time.
    if (!mClosing)
        Form_Unload();
}

void FrmKeyB::buildControls()
{
    setFixedSize(ui::tw(14265), ui::tw(4935));

    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    Text1->setGeometry(ui::twRect(120, 120, 4215, 405));
    Text1->setFont(keyFont(15.75));
    Text1->setMaxLength(std::numeric_limits<int>::max()); // the text has no limit
    ui::setBackColor(Text1, QColor(0xE0, 0xE0, 0xE0));

    Command2 = new QPushButton(this);
    Command2->setObjectName("Command2");
    Command2->setGeometry(ui::twRect(4500, 120, 600, 405));
    connect(Command2, &QPushButton::clicked, this, &FrmKeyB::Command2_Click);

    // Both the face and its caption are watched, each carrying the key index, because the caption
    // covers part of the face. Only whether the object is a label decides which click handler
    // runs; both lead to PressKey.
    auto* clicks = new TouchClicks(this, [this](QObject* w) {
        const int i = w->property("keyIndex").toInt();
        if (qobject_cast<QLabel*>(w))
            Label3_Click(i);
        else
            Picture1_Click(i);
    });

    for (int i = 0; i < KeyCount; ++i) {
        const bool wide = i >= 50;
        // Narrow keys fill columns of five from the right: key 7 is column 1, row 2, at x 12960 -
        // 1200 = 11760 and y 600 + 2 × 840 = 2280 twips. Keys from 50 on stack down the left edge:
        // key 52 is at x 120, y 2280.
        const QRect face = wide ? ui::twRect(120, 600 + (i - 50) * 840, 1995, 855)
                                : ui::twRect(12960 - (i / 5) * 1200, 600 + (i % 5) * 840, 1200, 855);
        Picture1[i] = new QWidget(this);
        Picture1[i]->setObjectName(QString("Picture1(%1)").arg(i));
        Picture1[i]->setGeometry(face);
        Picture1[i]->setProperty("keyIndex", i);

        Label3[i] = new QLabel(Picture1[i]);
        Label3[i]->setObjectName(QString("Label3(%1)").arg(i));
        Label3[i]->setGeometry(0, ui::tw(120), face.width(), ui::tw(600));
        Label3[i]->setAlignment(Qt::AlignCenter);
        Label3[i]->setFont(keyFont(wide ? 24 : 26.25));
        Label3[i]->setProperty("keyIndex", i);
        QPalette p = Label3[i]->palette();
        p.setColor(QPalette::WindowText, kCaptionText);
        Label3[i]->setPalette(p);
        // The design caption, shown by keys 0 to 51 until a layout writes their own.
        if (i <= 51)
            Label3[i]->setText(QStringLiteral("L"));

        clicks->watch(Picture1[i]);
        clicks->watch(Label3[i]);

        // Key 5 starts with the kana-block colour and every other key with the design colour; the
        // three captions below are then given their own.
        SetKeyColor(i, i == 5 ? kWindowText : kMenuText);
    }
    SetCaptionColor(0, kDarkBlue);
    SetCaptionColor(39, kBlack);
    SetCaptionColor(KeySend, kDarkRed);
}

void FrmKeyB::Form_Load()
{
    ui::centreOnScreen(this);
    // Command2_Click replaces this only for a code with a start layout.
    KeyLayout = QStringLiteral("1");
    // No system menu, hence no close box: the keyboard closes by its keys.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Command2->hide();
    Label3[KeyBackSpace]->setText(KeyCaption(Hiragana, KeyBackSpace));
    Label3[KeySend]->setText(KeyCaption(Hiragana, KeySend));
    Label3[KeyClose]->setText(KeyCaption(Hiragana, KeyClose));
    SetKeyColor(KeySend, kDarkRed);
}

void FrmKeyB::Form_QueryUnload()
{
    // Shows again the captions that ShowAlnumLayout hid.
    for (int i = 0; i <= KeyBackSpace; ++i)
        Label3[i]->setVisible(true);
}

void FrmKeyB::Form_Unload()
{
    mCode = 0;
}

void FrmKeyB::closeEvent(QCloseEvent* e)
{
    e->accept();
    CloseKeyboard();
}

void FrmKeyB::CloseKeyboard()
{
    // closeEvent, the 閉じる key and 確定 all lead here; the flag makes the sequence run once and also
    // stops the destructor's Form_Unload and PressKey's final selection.
    if (mClosing)
        return;
    mClosing = true;
    Form_QueryUnload();
    Form_Unload();
    unload();
}

// ---------------------------------------------------------------- start and layouts

void FrmKeyB::Start(int code)
{
    // Drops every receiver connected for an earlier start, so the text from 確定 reaches only the
    // one the caller connects after this.
    disconnect(this, &FrmKeyB::textTyped, nullptr, nullptr);
    mCode = code;
    Command2_Click();
}

FrmKeyB* FrmKeyB::Retarget(int code)
{
    // Static: it works on the default instance, and only while that instance is loaded.
    if (!loaded())
        return nullptr;
    FrmKeyB* k = instance();
    disconnect(k, &FrmKeyB::textTyped, nullptr, nullptr);
    k->mCode = code;
    return k;
}

void FrmKeyB::Command2_Click()
{
    // Cleared even for a code with no start layout (StartLayout gives 0, e.g. for 4); KeyLayout
    // and the captions then stay as they were.
    Text1->clear();
    SelectionStart = 0;
    const int layout = StartLayout(mCode);
    if (layout == 0)
        return;
    KeyLayout = QString::number(layout);
    ShowLayout(layout);
}

void FrmKeyB::ShowLayout(int layout)
{
    switch (layout) {
    case Hiragana:
        ShowHiraganaKeys();
        break;
    case Katakana:
        ShowKatakanaKeys();
        break;
    case LowerAlnum:
        ShowLowerAlnumKeys();
        break;
    case UpperAlnum:
        ShowUpperAlnumKeys();
        break;
    default:
        break;
    }
}

void FrmKeyB::ShowHiraganaKeys()
{
    ShowKanaLayout(Hiragana);
}
void FrmKeyB::ShowKatakanaKeys()
{
    ShowKanaLayout(Katakana);
}
void FrmKeyB::ShowLowerAlnumKeys()
{
    ShowAlnumLayout(LowerAlnum);
}
void FrmKeyB::ShowUpperAlnumKeys()
{
    ShowAlnumLayout(UpperAlnum);
}

void FrmKeyB::ShowKanaLayout(int layout)
{
    // Keys 0 to KeyAlnumSwitch get this layout's captions. Keys 0 to 14 (the three right-hand
    // columns) take the kana-block colour and KeyVoiced to KeySmall dark grey. Every caption is
    // made visible again, undoing the blanks of an alphanumeric layout.
    for (int i = 0; i <= KeyAlnumSwitch; ++i) {
        Label3[i]->setText(KeyCaption(layout, i));
        if (i <= 14)
            SetKeyColor(i, kWindowText);
        else if (i >= KeyVoiced && i <= KeySmall)
            SetKeyColor(i, kDarkGrey);
        Label3[i]->setVisible(true);
    }
}

void FrmKeyB::ShowAlnumLayout(int layout)
{
    // A blank key keeps its face, and a touch on it still runs PressKey, which appends its empty
    // caption, that is, nothing.
    for (int i = 0; i <= KeyAlnumSwitch; ++i) {
        if (IsBlankAlnumKey(i)) {
            Label3[i]->setVisible(false); // the face stays, the caption keeps its text
            continue;
        }
        Label3[i]->setText(KeyCaption(layout, i));
        if (i <= 14)
            SetKeyColor(i, kDarkBlue);
    }
}

void FrmKeyB::SelectAllText()
{
    Text1->setSelection(SelectionStart, int(Text1->text().size()));
}

// ---------------------------------------------------------------- colours

void FrmKeyB::SetKeyColor(int index, qint64 colour)
{
    SetFaceColor(index, colour);
    SetCaptionColor(index, colour);
}

void FrmKeyB::SetFaceColor(int index, qint64 colour)
{
    // Recorded so FaceColor reads back the number rather than the widget.
    mFaceColor[index] = colour;
    ui::setBackColor(Picture1[index], colourOf(colour));
}

void FrmKeyB::SetCaptionColor(int index, qint64 colour)
{
    mCaptionColor[index] = colour;
    ui::setBackColor(Label3[index], colourOf(colour));
    QPalette p = Label3[index]->palette();
    // The caption text is set back to green each time, whatever background it is given.
    p.setColor(QPalette::WindowText, kCaptionText);
    Label3[index]->setPalette(p);
}

// ---------------------------------------------------------------- kana marks

void FrmKeyB::ApplyDakuten()
{
    Text1->setText(ConvertLastKana(Text1->text(), KanaMark::Voiced));
}

void FrmKeyB::ApplyHandakuten()
{
    Text1->setText(ConvertLastKana(Text1->text(), KanaMark::SemiVoiced));
}

void FrmKeyB::ApplySmallKana()
{
    Text1->setText(ConvertLastKana(Text1->text(), KanaMark::Small));
}

// ---------------------------------------------------------------- keys

void FrmKeyB::Picture1_Click(int index)
{
    PressKey(index);
}

void FrmKeyB::Label3_Click(int index)
{
    PressKey(index);
}

void FrmKeyB::Append(const QString& text)
{
    if (!text.isEmpty())
        Text1->setText(Text1->text() + text);
}

void FrmKeyB::PressKey(int index)
{
    ui::beep();
    const int layout = KeyLayout.toInt();
    const bool kana = layout == Hiragana || layout == Katakana;

    // Keys up to KeyHyphen type characters. The mark keys convert the last kana only in a kana
    // layout; in an alphanumeric one they append their caption like any other key. In hiragana,
    // key 5 appends か.
    if (index >= 0 && index <= KeyHyphen) {
        if (kana && index == KeyVoiced)
            ApplyDakuten();
        else if (kana && index == KeySemiVoiced)
            ApplyHandakuten();
        else if (kana && index == KeySmall)
            ApplySmallKana();
        else
            Append(KeyCaption(layout, index)); // empty on the blank alphanumeric keys
    } else {
        switch (index) {
        case KeyKanaSwitch: {
            // Every layout but hiragana goes to hiragana, so from an alphanumeric layout this key
            // also lands there.
            const int next = layout == Hiragana ? Katakana : Hiragana;
            KeyLayout = QString::number(next);
            ShowLayout(next);
            break;
        }
        case KeyAlnumSwitch: {
            const int next = layout == LowerAlnum ? UpperAlnum : LowerAlnum;
            KeyLayout = QString::number(next);
            ShowLayout(next);
            // The mark keys lose the dark grey of the kana layouts, because ShowAlnumLayout does
            // not recolour them.
            for (int k = KeyVoiced; k <= KeySmall; ++k)
                SetKeyColor(k, kMenuText);
            break;
        }
        case KeyBackSpace: {
            const QString t = Text1->text();
            if (!t.isEmpty())
                Text1->setText(t.left(t.size() - 1));
            break;
        }
        case KeySend:
            SendKeyboardText();
            break;
        case KeyClose:
            CloseKeyboard();
            break;
        default:
            break;
        }
    }

    // Skipped once the keyboard is closing, after 確定 or 閉じる.
    if (!mClosing)
        SelectAllText();
}

// ---------------------------------------------------------------- sending

void FrmKeyB::SendKeyboardText()
{
    // TargetFormOf gives None for a code missing from the destinations, such as 0 or 4.
    if (TargetFormOf(mCode) == TargetForm::None)
        return; // names no field: the keyboard stays open with its text
    // The receiver its opener connected takes the text while it exists;
    // closed, the text goes nowhere.
    emit textTyped(mCode, Text1->text());
    CloseKeyboard();
}

// ---------------------------------------------------------------- reconversion

void FrmKeyB::RequestReconversion()
{
    Parts::ImeReconvert(Text1);
}

// ---------------------------------------------------------------- labels that open it

namespace keyboard {

void OnTouch(QLabel* label, std::function<void()> touched)
{
    // The filter is a child of label, so it goes with the label; the touched object is ignored.
    auto* clicks = new TouchClicks(label, [touched = std::move(touched)](QObject*) { touched(); });
    clicks->watch(label);
}

} // namespace keyboard
