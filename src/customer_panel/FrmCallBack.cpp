/*
 * A customer search dialog: digits typed on an on-screen pad (Text1) lead to SearchByPhone, a row
 * key or a query typed on the kana keyboard (Text2) leads to SearchByKana, and results fill List.
 * open stores the request (opener, served-call query, chosen and decided callbacks) and shows the
 * dialog owned by the opener; 決定 or a double-click answers that opener only while it is set. While
 * the kana keyboard (Frame2) is shown it covers the row-key frame (Frame1), and the chosen search
 * kind is copied between the two option pairs whenever the keyboard opens or runs a search. The
 * constructor builds every control and ends by running Form_Load.
 */
#include "customer_panel/FrmCallBack.h"
#include "platform/log.h"

#include "keyboard/KeyboardRules.h"
#include "platform/fitstyle.h"
#include "platform/msgbox.h"
#include "platform/ui.h"

#include <QCloseEvent>
#include <QFont>

namespace {

const QString kTitle = QStringLiteral("Tarvoni!");

// The widget's own font is copied and only its size and weight are changed, so the font family is
// kept.
void setBoldFont(QWidget* w, double points)
{
    QFont f = w->font();
    f.setPointSizeF(points);
    f.setBold(true);
    w->setFont(f);
}

// Buttons take no focus, so pressing a key leaves keyboard focus where it was.
QPushButton* makeButton(QWidget* parent, const QString& name, int left, int top, int width, int height,
                        double points)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setGeometry(ui::twRect(left, top, width, height));
    b->setFocusPolicy(Qt::NoFocus);
    setBoldFont(b, points);
    return b;
}

QRadioButton* makeOption(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                         int width, int height)
{
    auto* o = new QRadioButton(caption, parent);
    o->setObjectName(name);
    o->setGeometry(ui::twRect(left, top, width, height));
    return o;
}

// The kana keys, column by column (columns run right to left on the
// keyboard); an empty entry is a key that carries no kana and stays hidden.
const char16_t* const kKanaColumns[10][5] = {
    {u"ア", u"イ", u"ウ", u"エ", u"オ"}, {u"カ", u"キ", u"ク", u"ケ", u"コ"},
    {u"サ", u"シ", u"ス", u"セ", u"ソ"}, {u"タ", u"チ", u"ツ", u"テ", u"ト"},
    {u"ナ", u"ニ", u"ヌ", u"ネ", u"ノ"}, {u"ハ", u"ヒ", u"フ", u"ヘ", u"ホ"},
    {u"マ", u"ミ", u"ム", u"メ", u"モ"}, {u"ヤ", u"ユ", u"ヨ", u"", u""},
    {u"ラ", u"リ", u"ル", u"レ", u"ロ"}, {u"ワ", u"ヲ", u"ン", u"", u""},
};
// Row tops shared by the row keys (through i / 2), the kana keys (through r) and the mark keys
// Bt(51) to Bt(53).
const int kKeyTops[5] = {960, 1800, 2640, 3480, 4320};

// The result list: the row's number, the customer's fields (DialogListFields)
// and, in column 6, the address as the list shows it.
const FlexGrid::Column kListColumns[13] = {
    {"", 0},        {"ID", 800},   {"顧客名", 2500}, {"カナ", 0},   {"電話1", 0}, {"電話2", 0},       {"住所", 4500},
    {"建物", 2500}, {"号室", 800}, {"メモ", 0},      {"エリア", 0}, {"予備", 0},  {"配達用メモ", 0},
};
// Column 11 has zero width in kListColumns; it holds the full address that the shown address in
// column 6 is computed from.
enum ListCol { cRowNo = 0, cShownAddress = 6, cAddress = 11 };

// The conversion keys turn the last kana as the search dialog's tables say.
QString convertLastKana(const QString& text, keyboard::KanaMark mark)
{
    return keyboard::ConvertLastKana(text, mark, keyboard::KanaTables::SearchDialog);
}

QString kanaOfKey(int index)
{
    // Valid indexes are 0 to 49. Index / 5 picks the column and index % 5 the key in it: 7 gives
    // column 1, row 2, which is "ク". A hidden key gives an empty string.
    if (index < 0 || index >= 50)
        return {};
    return QString::fromUtf16(kKanaColumns[index / 5][index % 5]);
}

} // namespace

const std::array<FrmCallBack::RowKey, 10>& FrmCallBack::RowKeys()
{
    // Each row key has a caption and the first and last kana of its range. Ranges such as カ to ゴ
    // end on a voiced form, so in character order they also take in the voiced kana of the row (ガ
    // and so on).
    static const std::array<RowKey, 10> keys = {{
        {u"あ行", u'ア', u'オ'},
        {u"か行", u'カ', u'ゴ'},
        {u"さ行", u'サ', u'ゾ'},
        {u"た行", u'タ', u'ド'},
        {u"な行", u'ナ', u'ノ'},
        {u"は行", u'ハ', u'ボ'},
        {u"ま行", u'マ', u'モ'},
        {u"や行", u'ヤ', u'ヨ'},
        {u"ら行", u'ラ', u'ロ'},
        {u"わ行", u'ワ', u'ン'},
    }};
    return keys;
}

FrmCallBack::FrmCallBack()
{
    setObjectName("FrmCallBack");
    setWindowTitle("顧客検索");
    setFixedSize(ui::tw(15015), ui::tw(10680));

    // Telephone digits and their pad.
    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    Text1->setGeometry(ui::twRect(120, 120, 3015, 630));
    setBoldFont(Text1, 24);

    const int padLeft[3] = {120, 1145, 2170};
    const int padTop[4] = {840, 1680, 2520, 3360};
    struct PadKey {
        int index, col, row;
    };
    // Keys 7 to 9 make the top row of the pad, 0 sits at the bottom left and 10 (Bs, tinted red)
    // at the bottom right; the cell at column 1 of the bottom row is left empty.
    const PadKey pad[11] = {{7, 0, 0}, {8, 1, 0}, {9, 2, 0}, {4, 0, 1}, {5, 1, 1}, {6, 2, 1},
                            {1, 0, 2}, {2, 1, 2}, {3, 2, 2}, {0, 0, 3}, {10, 2, 3}};
    for (const PadKey& k : pad) {
        QPushButton* b = makeButton(this, QString("Command1(%1)").arg(k.index), padLeft[k.col], padTop[k.row], 915,
                                    800, k.index == 9 ? 12 : 11.25);
        ui::setBackColor(b, k.index == 10 ? QColor(0xFF, 0xC0, 0xC0) : QColor(0xC0, 0xC0, 0xC0));
        // The index is captured by value, so each button reports its own key.
        connect(b, &QPushButton::clicked, this, [this, i = k.index] { Command1_Click(i); });
        Command1[size_t(k.index)] = b;
    }

    Command2[0] = makeButton(this, "Command2(0)", 120, 4320, 2895, 855, 15.75);
    Command2[0]->setText("検　索");
    ui::setBackColor(Command2[0], QColor(0xFF, 0xFF, 0xC0));

    // Search kind and row keys.
    Frame1 = new QGroupBox("50音検索", this);
    Frame1->setObjectName("Frame1");
    Frame1->setGeometry(ui::twRect(120, 5280, 2895, 5295));
    setBoldFont(Frame1, 9);
    // The options end where the keyboard button begins, their captions in a
    // font that fits there.
    Option1[0] = makeOption(Frame1, "Option1(0)", "名前フリガナ検索", 240, 280, 1650, 255);
    Option1[1] = makeOption(Frame1, "Option1(1)", "マンション名検索", 240, 550, 1650, 255);
    // Each option takes the dialog's font first, so shrinkToFit starts from that size.
    for (QRadioButton* o : Option1) {
        o->setFont(font());
        fitstyle::shrinkToFit(o);
    }
    Bt1 = new QPushButton("キーボード", Frame1);
    Bt1->setObjectName("Bt1");
    Bt1->setGeometry(ui::twRect(1920, 240, 855, 615));
    Bt1->setFont(font());
    Bt1->setFocusPolicy(Qt::NoFocus);
    connect(Bt1, &QPushButton::clicked, this, &FrmCallBack::Bt1_Click);
    for (int i = 0; i < 10; ++i) {
        // Row keys lie in two columns: even indexes on the left, odd ones on the right, in row i /
        // 2. For example i = 5 (は行) is the right-hand key at top 2640.
        Command3[size_t(i)] = makeButton(Frame1, QString("Command3(%1)").arg(i), i % 2 == 0 ? 120 : 1560,
                                         kKeyTops[i / 2], 1200, 800, 11.25);
        connect(Command3[size_t(i)], &QPushButton::clicked, this, [this, i] { Command3_Click(i); });
    }

    // Results.
    List = new FlexList(this);
    List->setObjectName("List");
    List->setGeometry(ui::twRect(3360, 120, 11535, 9375));
    List->setWordWrap(true);
    // The row's number and the shown address are made from the row when
    // they are drawn or read.
    List->setComputedColumn(cRowNo, [](const FlexList&, int row) { return QString::number(row); });
    List->setComputedColumn(cShownAddress, [](const FlexList& list, int row) {
        return customerpanel::ShortAddress(list.TextMatrix(row, cAddress));
    });
    connect(List, &FlexList::Click, this, &FrmCallBack::List_Click);
    connect(List, &FlexList::DblClick, this, &FrmCallBack::List_DblClick);

    Command2[1] = makeButton(this, "Command2(1)", 12000, 9600, 2895, 855, 15.75);
    Command2[1]->setText("決　定");
    Command2[2] = makeButton(this, "Command2(2)", 10200, 9600, 1575, 855, 15.75);
    Command2[2]->setText("閉じる");
    for (int i = 0; i < 3; ++i)
        connect(Command2[size_t(i)], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });

    // The kana keyboard; it lies above the lower part of the list and the
    // two buttons while it is shown.
    Frame2 = new QGroupBox(this);
    Frame2->setObjectName("Frame2");
    Frame2->setGeometry(ui::twRect(120, 5220, 14775, 5295));
    Frame2->setAutoFillBackground(true);
    Text2 = new QLineEdit(Frame2);
    Text2->setObjectName("Text2");
    Text2->setGeometry(ui::twRect(120, 360, 7575, 450));
    setBoldFont(Text2, 15.75);

    for (int c = 0; c < 10; ++c) {
        for (int r = 0; r < 5; ++r) {
            // Kana key i = 5c + r. Columns run right to left: c = 0 (the ア column) has left 13320
            // and c = 9 has left 1440.
            const int i = 5 * c + r;
            Bt[size_t(i)] = makeButton(Frame2, QString("Bt(%1)").arg(i), 13320 - 1320 * c, kKeyTops[r], 1200, 800, 12);
        }
    }
    // Bt(50) runs the search, Bt(51) to Bt(53) change the last kana, Bt(54) deletes one character
    // and Bt(55) closes; Bt_Click dispatches on these indexes.
    Bt[50] = makeButton(Frame2, "Bt(50)", 12000, 240, 2520, 675, 12);
    ui::setBackColor(Bt[50], QColor(0xFF, 0xC0, 0xC0));
    for (int i = 51; i <= 53; ++i)
        Bt[size_t(i)] = makeButton(Frame2, QString("Bt(%1)").arg(i), 120, kKeyTops[i - 51], 1200, 800, 12);
    Bt[54] = makeButton(Frame2, "Bt(54)", 8040, 240, 1320, 675, 12);
    Bt[54]->setText("一字消去");
    ui::setBackColor(Bt[54], palette().color(QPalette::Dark));
    Bt[55] = makeButton(Frame2, "Bt(55)", 10680, 240, 1200, 675, 12);
    Bt[55]->setText("閉じる");
    for (int i = 0; i < 56; ++i)
        connect(Bt[size_t(i)], &QPushButton::clicked, this, [this, i] { Bt_Click(i); });
    Option2[0] = makeOption(Frame2, "Option2(0)", "名前フリガナ検索", 240, 4320, 1815, 375);
    Option2[1] = makeOption(Frame2, "Option2(1)", "マンション名検索", 240, 4680, 1815, 375);
    // Raised so the keyboard stays above the list and the buttons it overlaps.
    Frame2->raise();

    Form_Load();
}

// ---------------------------------------------------------------- load

void FrmCallBack::open(QWidget* opener, ServedCall servedCall, Chosen chosen, Decided decided)
{
    // Each opening replaces the previous request, including its callbacks.
    mRequest = Request{opener, std::move(servedCall), std::move(chosen), std::move(decided)};
    forms::showOwned(this, opener);
}

bool FrmCallBack::awaits(const QObject* opener) const
{
    // A request without an opener awaits nobody, even when it is compared with a null pointer.
    return mRequest.opener && mRequest.opener == opener;
}

void FrmCallBack::GiveChosen(const Customer& customer, const HandOver& handOver)
{
    // Nothing is handed over unless there is an opener and a chosen callback.
    if (mRequest.opener && mRequest.chosen)
        mRequest.chosen(customer, handOver);
}

void FrmCallBack::Form_Load()
{
    try {
        SetListHeaders();
        SetDigitAndRowKeyCaptions();
        Text1->clear();
        Text1->setReadOnly(true);
        ui::centreOnScreen(this);
        // The name-kana search is the default kind after loading.
        Option1[0]->setChecked(true);
        Frame2->hide();
        SetKanaKeyCaptions();
        // Every opening starts without a chosen customer.
        mChosenRow = 0;
    } catch (const std::exception& e) {
        // A failure is logged and reported; the dialog stays as far as the load got.
        logging::failure(e);
        msgbox::show("初期データの読み込みに失敗しました。", msgbox::Style::Exclamation, kTitle, this);
    }
}

void FrmCallBack::SetListHeaders()
{
    List->Clear();
    List->setRows(1);
    List->setColumns(kListColumns);
}

void FrmCallBack::ShowRows(FlexRows&& rows)
{
    // The columns as designed, then the rows in one step: the list is
    // filled once and painted once.
    List->setColumns(kListColumns);
    // Every row gets the same height before the body is set, and mRowCount records how many rows
    // came with it.
    List->setRowHeights(1000);
    mRowCount = rows.rows();
    List->setBody(std::move(rows));
}

void FrmCallBack::SetDigitAndRowKeyCaptions()
{
    for (int i = 0; i <= 9; ++i)
        Command1[size_t(i)]->setText(QString::number(i));
    Command1[10]->setText("Bs");
    for (int i = 0; i < 10; ++i)
        Command3[size_t(i)]->setText(QString::fromUtf16(RowKeys()[size_t(i)].caption));
}

void FrmCallBack::SetKanaKeyCaptions()
{
    for (int i = 0; i < 50; ++i) {
        const QString kana = kanaOfKey(i);
        Bt[size_t(i)]->setText(kana);
        Bt[size_t(i)]->setVisible(!kana.isEmpty());
    }
    Bt[50]->setText("検索");
    Bt[51]->setText("゛");
    Bt[52]->setText("。");
    Bt[53]->setText("小");
    Text2->clear();
}

// ---------------------------------------------------------------- keys

void FrmCallBack::Command1_Click(int index)
{
    if (index >= 0 && index <= 9) {
        // A digit is appended to Text1; key 10 removes the last character and does nothing when
        // Text1 is empty.
        Text1->setText(Text1->text() + QString::number(index));
    } else if (index == 10) {
        const QString t = Text1->text();
        if (!t.isEmpty())
            Text1->setText(t.left(t.size() - 1));
    }
}

void FrmCallBack::Command2_Click(int index)
{
    try {
        switch (index) {
        case 0:
            SearchByPhone();
            break;
        case 1:
        {
            // Only a customer chosen in the list on screen is handed over.
            if (ChosenCustomerNo().isEmpty())
                return;
            // Only the request's opener is answered; with it gone, 決定 does nothing.
            if (!mRequest.opener)
                return;
            // A customer is attached only to the call being served.
            const std::optional<QString> call = mRequest.servedCall ? mRequest.servedCall() : std::nullopt;
            if (call)
                HandOverWithCallCheck(*call);
            else
                HandOverCustomer();
            // The request is kept through the hand-over (the dialog is only
            // unloaded), so decided still reaches its opener.
            if (mRequest.opener && mRequest.decided)
                mRequest.decided();
            break;
        }
        case 2:
            unload();
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        // Any std::exception from a search or a hand-over ends up here; when the hand-over throws,
        // decided is not called.
        logging::failure(e);
        msgbox::show("システムエラーの為、処理を完全に行う事が出来ませんでした。", msgbox::Style::Exclamation, kTitle,
                     this);
    }
}

void FrmCallBack::Command3_Click(int index)
{
    if (index < 0 || index >= 10)
        return;
    const RowKey& key = RowKeys()[size_t(index)];
    // For index 1 the prefix is "[カ-ゴ]" and the range holds カ and ゴ; both are set before
    // SearchByKana reads them.
    mSearchPrefix = QString("[%1-%2]").arg(QChar(key.first), QChar(key.last));
    mSearchRange = std::make_pair(key.first, key.last);
    SearchByKana();
}

void FrmCallBack::Bt1_Click()
{
    // The keyboard opens with empty text at its fixed place over Frame1, taking over Frame1's
    // search kind.
    Text2->clear();
    Frame2->move(ui::tw(120), ui::tw(5220));
    Frame1->hide();
    Frame2->show();
    Frame2->raise();
    if (Option1[0]->isChecked())
        Option2[0]->setChecked(true);
    if (Option1[1]->isChecked())
        Option2[1]->setChecked(true);
}

void FrmCallBack::Bt_Click(int index)
{
    if (index >= 0 && index < 50) {
        Text2->setText(Text2->text() + kanaOfKey(index));
        return;
    }
    switch (index) {
    case 50:
        // The typed kana become the prefix, and any row-key range is dropped so it does not apply
        // to this search.
        mSearchPrefix = Text2->text();
        mSearchRange.reset();
        if (Option2[0]->isChecked())
            Option1[0]->setChecked(true);
        if (Option2[1]->isChecked())
            Option1[1]->setChecked(true);
        SearchByKana();
        break;
    case 51:
        // The mark keys change only the last kana, using the conversion tables of the search
        // dialog.
        Text2->setText(convertLastKana(Text2->text(), keyboard::KanaMark::Voiced));
        break;
    case 52:
        Text2->setText(convertLastKana(Text2->text(), keyboard::KanaMark::SemiVoiced));
        break;
    case 53:
        Text2->setText(convertLastKana(Text2->text(), keyboard::KanaMark::Small));
        break;
    case 54: {
        const QString t = Text2->text();
        if (!t.isEmpty())
            Text2->setText(t.left(t.size() - 1));
        break;
    }
    case 55:
        Frame2->hide();
        Frame1->show();
        break;
    default:
        break;
    }
}

void FrmCallBack::List_Click()
{
    // Records the list's current row at the click; 決定 and a double-click act on this row.
    mChosenRow = List->Row();
}

void FrmCallBack::List_DblClick()
{
    // A double-click acts exactly as 決定, including the check that a customer has been chosen.
    Command2_Click(1); // 決定
}

void FrmCallBack::closeEvent(QCloseEvent* e)
{
    // Closing the window is accepted and unloads the dialog in the same way as 閉じる.
    e->accept();
    unload();
}
