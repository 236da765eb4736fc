/*
 * Lays out the order screen's customer group box and fills its boxes from a Customer. Each edit
 * the user makes is turned back into a Customer and emitted as detailsEdited. m_shown keeps the
 * last customer, so fields that have no box survive edits. m_showing tells programmatic fills
 * apart from typing. An event filter on some of the boxes refuses characters outside each box's
 * rule and moves focus on the mail box's arrow keys.
 */
#include "customer_panel/CustomerPanelBox.h"

#include "platform/fitstyle.h"
#include "platform/legible.h"
#include "platform/ui.h"
#include "shared/CustomerCodes.h"
#include "shared/Numbers.h"
#include "shared/ScreenControls.h"

#include <QKeyEvent>
#include <QRegularExpression>

using namespace orderscreen;
using controls::indexed;

namespace customerpanel {

bool TypedCharsFit(TypedChars rule, const QString& typed)
{
    // Each pattern matches exactly one character; the text is tested one character at a time.
    static const QRegularExpression digits("^[0-9]$");
    static const QRegularExpression halfWidthKana(QString::fromUtf8("^[ｱ-ﾝﾞﾟｰｯｬｭｮｧｨｩｪｫ]$"));
    static const QRegularExpression latinOrDigit("^[0-9a-zA-Z]$");
    static const QRegularExpression memberCode("^[-a-zA-Z0-9]$");
    const QRegularExpression& pattern = rule == TypedChars::Digits          ? digits
                                        : rule == TypedChars::HalfWidthKana ? halfWidthKana
                                        : rule == TypedChars::LatinOrDigit  ? latinOrDigit
                                                                            : memberCode;
    // An empty text fits every rule. Any single character outside the pattern refuses the whole
    // text.
    for (const QChar ch : typed)
        if (!pattern.match(QString(ch)).hasMatch())
            return false;
    return true;
}

bool TypesCharacters(int key, const QString& typed)
{
    // A key press with no text, such as an arrow, or Backspace or Tab, is not treated as typing
    // and passes unchecked.
    return !typed.isEmpty() && key != Qt::Key_Backspace && key != Qt::Key_Tab && key != Qt::Key_Backtab;
}

} // namespace customerpanel

CustomerPanelBox::CustomerPanelBox(QWidget* parent) : QGroupBox("顧客情報", parent)
{
    setObjectName("Frame6(2)");
    setGeometry(ui::twRect(120, 1200, 6915, 3420));
    setFont(sized(this, 9, true));
    // Row r's top is 300 + r·390, for example 300 for row 0 and 1080 for row 2. Every box is 345
    // high, leaving a 45 gap between rows.
    auto row = [](int r) { return 300 + r * 390; };
    const int h = 345;
    const char* captions21[] = {"建物", "メモ", "誕生日　メール", "住所", "性別", "年代", "ID", "来店"};
    // Each entry is left, row and width for the Label21 caption of the same index. A left of 0
    // stands for the usual left edge of 90.
    const int at21[][3] = {{0, 5, 900}, {0, 6, 900}, {0, 7, 1250}, {0, 4, 900},
                           {2900, 0, 450}, {4050, 0, 450}, {90, 0, 450}, {1850, 0, 450}};
    for (int i = 0; i < 8; ++i) {
        // For example, Label21[4] ("性別") sits at left 2900 on row 0, 450 wide, while Label21[0]
        // ("建物") falls back to 90 on row 5.
        const int left = at21[i][0] ? at21[i][0] : 90;
        Label21[i] = label(this, indexed("Label21", i), QString::fromUtf8(captions21[i]),
                           ui::twRect(left, row(at21[i][1]), at21[i][2], h));
    }
    Text24 = textBox(this, "Text24", ui::twRect(560, row(0), 1200, h));
    Label11[2] = label(this, "Label11(2)", QString(), ui::twRect(2320, row(0), 540, h));
    Label11[0] = label(this, "Label11(0)", QString(), ui::twRect(3370, row(0), 640, h));
    Label11[1] = label(this, "Label11(1)", QString(), ui::twRect(4520, row(0), 1100, h));
    // The background is filled so that setBackColor's colour shows, which the sex caption's colour
    // relies on.
    for (QLabel* l : Label11) {
        l->setAutoFillBackground(true);
        l->setAlignment(Qt::AlignCenter);
    }
    // A height of 735 is 390 + 345, so each button spans two rows: 履歴 covers rows 0 and 1, and 詳細
    // covers rows 2 and 3.
    Command37 = button(this, "Command37", "履歴", ui::twRect(5700, row(0), 1110, 735), 10);
    Command23 = button(this, "Command23", "詳細", ui::twRect(5700, row(2), 1110, 735), 10);

    Label17 = label(this, "Label17", "カナ", ui::twRect(90, row(1), 800, h));
    Text16 = textBox(this, "Text16", ui::twRect(1000, row(1), 4620, h));
    Text16->setToolTip("ﾌﾙｶﾞﾅは必ず半角ｶﾀｶﾅで入力して下さい。");

    Text17 = textBox(this, "Text17", ui::twRect(90, row(2), 3300, h), 10);
    Label18 = label(this, "Label18", "現在のポイント", ui::twRect(3450, row(2), 1250, h));
    fitstyle::shrinkToFit(Label18);
    fitstyle::shrinkToFit(Label21[2]);
    Text26 = textBox(this, "Text26", ui::twRect(4700, row(2), 920, h));

    Label14 = label(this, "Label14", "電話番号1", ui::twRect(90, row(3), 900, h));
    Text15 = textBox(this, "Text15", ui::twRect(1000, row(3), 1900, h));
    Text15->setToolTip("”-”ハイフンは入れずに入力を行なって下さい。");
    // Both telephone boxes take at most 11 characters; the key filter also limits them to digits.
    Text15->setMaxLength(11);
    Label34 = label(this, "Label34", "電話番号2", ui::twRect(2960, row(3), 900, h));
    Text34 = textBox(this, "Text34", ui::twRect(3860, row(3), 1760, h));
    Text34->setMaxLength(11);

    Text33 = textBox(this, "Text33", ui::twRect(1000, row(4), 5810, h));
    Text18 = textBox(this, "Text18", ui::twRect(1000, row(5), 3800, h));
    Text18->setToolTip("後に検索で使用する為、半角ｶﾀｶﾅで入力して下さい。");
    Text21 = textBox(this, "Text21", ui::twRect(4880, row(5), 1930, h));
    Text12 = memoBox(this, "Text12", ui::twRect(1000, row(6), 2900, h));
    Text12->setToolTip("顧客に対してのメモを入力する事が出来ます。");
    Text27 = memoBox(this, "Text27", ui::twRect(3980, row(6), 2830, h));

    Text28[0] = textBox(this, "Text28(0)", ui::twRect(1350, row(7), 620, h));
    Text28[1] = textBox(this, "Text28(1)", ui::twRect(2000, row(7), 400, h));
    Text28[2] = textBox(this, "Text28(2)", ui::twRect(2430, row(7), 400, h));
    Text11 = textBox(this, "Text11", ui::twRect(2860, row(7), 1660, h));
    // The box that showCustomer fills with the mail address.
    fitstyle::keepWhole(Text11); // a long address in smaller, then narrower letters
    Label12 = label(this, "Label12", "紹介者ID", ui::twRect(4560, row(7), 800, h));
    Text29 = textBox(this, "Text29", ui::twRect(5360, row(7), 700, h));
    Text13 = textBox(this, "Text13", ui::twRect(6100, row(7), 710, h));

    // The area and the postal code go with the customer, out of sight.
    Text10 = textBox(this, "Text10", ui::twRect(90, row(8), 600, h));
    // These boxes are filled and read like the others, so the area and postal code travel in
    // typed() and detailsEdited.
    Text30 = textBox(this, "Text30", ui::twRect(1350, row(8), 600, h));
    Text10->hide();
    Text30->hide();
    // Only the program writes the customer number and the balance.
    Text24->setReadOnly(true);
    Text26->setReadOnly(true);

    // A long name, reading, address, building, mail or memo shows its start;
    // the whole text shows on a tooltip.
    for (QLineEdit* box : {Text17, Text16, Text33, Text18, Text21, Text11})
        legible::showStart(box);
    for (controls::MemoBox* memo : {Text12, Text27})
        legible::showStart(memo);

    // Text26 (the balance) and Text13 are not connected, so changes to them never emit
    // detailsEdited.
    for (QLineEdit* box : {Text24, Text17, Text16, Text15, Text34, Text33, Text18, Text21, Text11, Text28[0], Text28[1],
                           Text28[2], Text29, Text10, Text30})
        connect(box, &QLineEdit::textChanged, this, &CustomerPanelBox::boxEdited);
    for (controls::MemoBox* memo : {Text12, Text27})
        connect(memo, &QPlainTextEdit::textChanged, this, &CustomerPanelBox::boxEdited);
    // Only these boxes pass their key presses through keyRule; the others take any character.
    for (QLineEdit* box : {Text11, Text13, Text15, Text34, Text16, Text21})
        box->installEventFilter(this);
    connect(Command37, &QPushButton::clicked, this, &CustomerPanelBox::historyWanted);
    connect(Command23, &QPushButton::clicked, this, &CustomerPanelBox::detailsWanted);
}

void CustomerPanelBox::showCustomer(const customerpanel::Customer& c)
{
    // Stored first so that typed(), called while the boxes fill, starts from this customer's
    // fields that have no box (map, sex, age band, birthday flag).
    m_shown = c;
    m_showing = true;
    const auto show = [](auto* box, const QString& text) {
        // A box is set only when its text differs, so an unchanged box keeps its cursor and emits
        // no textChanged.
        if (box->text() != text)
            box->setText(text);
    };
    show(Text24, c.id);
    show(Text17, c.name);
    show(Text16, c.kana);
    show(Text15, c.tel1);
    show(Text34, c.tel2);
    show(Text11, c.mail);
    show(Text18, c.building);
    show(Text21, c.room);
    show(Text12, c.memo);
    show(Text33, c.address);
    show(Text10, c.area);
    show(Text27, c.deliveryMemo);
    show(Text29, c.referrer);
    show(Text30, c.postalCode);
    const QStringList birthday = customerpanel::BirthdayParts(c.birthday);
    for (int i = 0; i < 3; ++i)
        show(Text28[size_t(i)], birthday[i]);
    // ValInt turns the stored text into a code, and the captions and colour come from
    // customercodes; any other code gives the empty caption.
    const int sex = numbers::ValInt(c.sex);
    Label11[0]->setText(customercodes::sexCaption(sex));
    ui::setBackColor(Label11[0], customercodes::sexColour(sex));
    Label11[1]->setText(customercodes::ageBandCaption(numbers::ValInt(c.ageBand)));
    m_showing = false;
}

void CustomerPanelBox::showVisits(const QString& visits)
{
    Label11[2]->setText(visits);
}

void CustomerPanelBox::clearCode()
{
    Text13->clear();
}

// Any Box other than Name or Address focuses the member code box, Text13.
void CustomerPanelBox::focusBox(Box box)
{
    (box == Box::Name ? Text17 : box == Box::Address ? Text33 : Text13)->setFocus();
}

customerpanel::Customer CustomerPanelBox::typed() const
{
    // Copying m_shown keeps the fields that have no box; every field with a box is then replaced
    // by its text.
    customerpanel::Customer c = m_shown;
    c.id = Text24->text();
    c.name = Text17->text();
    c.kana = Text16->text();
    c.tel1 = Text15->text();
    c.tel2 = Text34->text();
    c.address = Text33->text();
    c.building = Text18->text();
    c.room = Text21->text();
    c.mail = Text11->text();
    c.memo = Text12->text();
    c.area = Text10->text();
    c.deliveryMemo = Text27->text();
    c.referrer = Text29->text();
    c.postalCode = Text30->text();
    // The three parts as typed, so that the boxes show them back unchanged.
    const bool noBirthday = Text28[0]->text().isEmpty() && Text28[1]->text().isEmpty() && Text28[2]->text().isEmpty();
    // A birthday with some parts empty keeps its empty parts: "1980", "" and "3" give "1980//3",
    // which BirthdayParts splits back into the same three texts.
    c.birthday = noBirthday ? QString() : Text28[0]->text() + "/" + Text28[1]->text() + "/" + Text28[2]->text();
    return c;
}

void CustomerPanelBox::boxEdited()
{
    // Changes made by showCustomer are not edits, so no detailsEdited is sent for each box as a
    // customer is shown.
    if (m_showing)
        return;
    m_shown = typed();
    emit detailsEdited(m_shown);
}

bool CustomerPanelBox::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on line edits are judged; every other event goes on to the group box's own
    // filter.
    if (event->type() == QEvent::KeyPress)
        if (auto* box = qobject_cast<QLineEdit*>(watched)) {
            const auto* e = static_cast<QKeyEvent*>(event);
            // A true result swallows the key, so the box never sees it.
            return keyRule(box, e->key(), e->text());
        }
    return QGroupBox::eventFilter(watched, event);
}

bool CustomerPanelBox::keyRule(QLineEdit* box, int key, const QString& text)
{
    using customerpanel::TypedChars;
    if (box == Text11) {
        // The arrows move from the mail address to its neighbours.
        if (key == Qt::Key_Down) {
            Text12->setFocus();
            Text12->selectAll();
            return true;
        }
        // On the mail box, Down moves to the memo, Left to the room and Up to the building, each
        // with its text selected. Any other key, characters too, goes to the box unchecked.
        QLineEdit* to = key == Qt::Key_Left ? Text21 : key == Qt::Key_Up ? Text18 : nullptr;
        if (!to)
            return false;
        to->setFocus();
        to->selectAll();
        return true;
    }
    if (!customerpanel::TypesCharacters(key, text))
        return false;
    // Text13 takes the member-code characters, the two telephone boxes digits, and the reading
    // half-width kana. Text21, the only other filtered box, takes Latin letters and digits.
    const TypedChars rule = box == Text13                     ? TypedChars::MemberCode
                            : box == Text15 || box == Text34  ? TypedChars::Digits
                            : box == Text16                   ? TypedChars::HalfWidthKana
                                                              : TypedChars::LatinOrDigit;
    // Enter and other control characters are refused with the rest.
    return !customerpanel::TypedCharsFit(rule, text);
}

void CustomerPanelBox::showBalance(std::optional<qint64> balance, bool usable, bool unread)
{
    static const QColor kUsable(255, 192, 192);
    // A balance that could not be read shows "不明", with a tooltip saying it will be read once
    // free. A known balance with no value shows 0.
    Text26->setText(unread ? QString("不明") : QString::number(balance.value_or(0)));
    Text26->setToolTip(unread ? "他のレジが履歴を使用中の為、ポイントを読み込めませんでした。空き次第、読み込みます。"
                              : QString());
    // A usable balance is shown on a light red background; otherwise the box takes the scroll-bar
    // colour.
    ui::setBackColor(Text26, usable ? kUsable : ui::scrollBars());
}
