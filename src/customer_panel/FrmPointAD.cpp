#include "customer_panel/FrmPointAD.h"

#include "customer_panel/FrmKK.h"
#include "platform/controls.h"
#include "platform/legible.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/Numbers.h"
#include "shared/Trim.h"

#include <QKeyEvent>

using controls::indexed;

// ---------------------------------------------------------------- form

namespace {
constexpr int kRowTop = 840;     // twips, row 0
constexpr int kRowStep = 480;    // twips between rows
constexpr int kTitleBar = 405;   // twips of caption and border in the heights below
constexpr int kFullHeight = kRowTop + FrmPointAD::kRows * kRowStep + 120;
} // namespace

FrmPointAD::FrmPointAD()
{
    setObjectName("FrmPointAD");
    setWindowTitle("ポイントの分配");
    resize(ui::tw(7200), ui::tw(kFullHeight));

    auto caption = [this](const QString& text, const QRect& r) {
        auto* l = new QLabel(text, this);
        l->setGeometry(r);
        return l;
    };
    caption("対象Pt", ui::twRect(120, 120, 900, 360));
    Label4 = caption(QString(), ui::twRect(1020, 120, 900, 360));
    Label4->setObjectName("Label4");
    caption("差額Pt", ui::twRect(2040, 120, 900, 360));
    Label5 = caption(QString(), ui::twRect(2940, 120, 900, 360));
    Label5->setObjectName("Label5");
    for (QLabel* l : {Label4, Label5}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    Command2 = new QPushButton("決定", this);
    Command2->setObjectName("Command2");
    Command2->setGeometry(ui::twRect(5640, 60, 1440, 480));
    connect(Command2, &QPushButton::clicked, this, &FrmPointAD::Command2_Click);

    caption("顧客ＩＤ", ui::twRect(120, 540, 900, 300));
    caption("名前", ui::twRect(1080, 540, 2100, 300));
    caption("発生Pt", ui::twRect(3240, 540, 900, 300));

    for (int i = 0; i < kRows; ++i) {
        const int top = kRowTop + i * kRowStep;
        Label2[i] = caption(QString(), ui::twRect(120, top, 900, 420));
        Label2[i]->setObjectName(indexed("Label2", i));
        Label3[i] = caption(QString(), ui::twRect(1080, top, 2100, 420));
        Label3[i]->setObjectName(indexed("Label3", i));
        legible::showWholeOnTip(Label3[i]);
        for (QLabel* l : {Label2[i], Label3[i]})
            l->setFrameShape(QFrame::Panel);
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(indexed("Text1", i));
        Text1[i]->setGeometry(ui::twRect(3240, top, 900, 420));
        Text1[i]->setAlignment(Qt::AlignRight);
        Text1[i]->installEventFilter(this);
        connect(Text1[i], &QLineEdit::textChanged, this, [this, i](const QString& text) { mRows[i].points = text; });

        auto rowButton = [this, top](const char* name, int i, const QString& text, int left) {
            auto* b = new QPushButton(text, this);
            b->setObjectName(indexed(name, i));
            b->setGeometry(ui::twRect(left, top, 660, 420));
            b->setFocusPolicy(Qt::NoFocus);
            return b;
        };
        Picture1[i] = rowButton("Picture1", i, "+1", 4200);
        Picture3[i] = rowButton("Picture3", i, "-1", 4920);
        Picture2[i] = rowButton("Picture2", i, "空", 5640);
        Picture4[i] = rowButton("Picture4", i, "選択", 6360);
        Picture4[i]->setGeometry(ui::twRect(6360, top, 720, 420));
        connect(Picture1[i], &QPushButton::clicked, this, [this, i] { Picture1_Click(i); });
        connect(Picture3[i], &QPushButton::clicked, this, [this, i] { Picture3_Click(i); });
        connect(Picture2[i], &QPushButton::clicked, this, [this, i] { Picture2_Click(i); });
        connect(Picture4[i], &QPushButton::clicked, this, [this, i] { Picture4_Click(i); });
    }

    // The first row is the order's own customer: it is neither emptied nor
    // picked anew.
    Picture2[0]->setEnabled(false);
    Picture4[0]->setEnabled(false);

    Command1 = new QPushButton(this);
    Command1->setObjectName("Command1");
    Command1->setGeometry(ui::twRect(4200, 120, 60, 60));
    connect(Command1, &QPushButton::clicked, this, &FrmPointAD::Command1_Click);
    Command3 = new QPushButton(this);
    Command3->setObjectName("Command3");
    Command3->setGeometry(ui::twRect(4320, 120, 60, 60));
    connect(Command3, &QPushButton::clicked, this, &FrmPointAD::Command3_Click);
    Form_Load();
}

void FrmPointAD::Form_Load()
{
    Command1->hide();
    Command3->hide();
}

void FrmPointAD::Open(const QString& total, const QVector<Share>& shares)
{
    disconnect(this, &FrmPointAD::sharesDecided, nullptr, nullptr);
    ClearShareRows();
    mToShare = total;
    Label4->setText(total);
    mShareCount = int(qMin<qsizetype>(shares.size(), kRows));
    for (int k = 0; k < shares.size() && k < kRows; ++k)
        setRow(k, shares[k]);
    setHeightForRows(mShareCount);
    ShowDifference();
}

int FrmPointAD::HeightForRows(int rowsInUse)
{
    if (rowsInUse < 1 || rowsInUse >= kRows)
        return 0;
    // The client area ends where the row after the empty one begins: the
    // rows shown are whole and nothing of that row shows.
    return kRowTop + (rowsInUse + 1) * kRowStep + kTitleBar;
}

void FrmPointAD::setHeightForRows(int rowsInUse)
{
    if (const int h = HeightForRows(rowsInUse))
        setOuterHeight(h);
}

void FrmPointAD::setOuterHeight(int twips)
{
    resize(width(), ui::tw(twips - kTitleBar));
}

void FrmPointAD::setRow(int i, const Share& row)
{
    mRows[i] = row;
    Label2[i]->setText(row.customerNo);
    Label3[i]->setText(row.name);
    // A box that shows these points already keeps its cursor.
    if (Text1[i]->text() != row.points)
        Text1[i]->setText(row.points);
}

void FrmPointAD::ClearShareRows()
{
    for (int i = 0; i < kRows; ++i)
        setRow(i, Share{});
}

void FrmPointAD::Command1_Click()
{
    ClearShareRows();
}

void FrmPointAD::Command3_Click()
{
    ShowDifference();
}

void FrmPointAD::ShowDifference()
{
    QStringList rows;
    for (const Share& row : mRows)
        rows << row.points;
    Label5->setText(numbers::DecimalText(points::ShareDifference(mToShare, rows)));
}

void FrmPointAD::Picture1_Click(int index)
{
    Share row = mRows[index];
    if (!Module1::Trim(row.points).isEmpty() && !row.customerNo.isEmpty()) {
        row.points = numbers::DecimalText(numbers::DecimalUnits(row.points) + points::kScale);
        setRow(index, row);
    }
    ShowDifference();
}

void FrmPointAD::Picture3_Click(int index)
{
    Share row = mRows[index];
    if (!Module1::Trim(row.points).isEmpty() && !row.customerNo.isEmpty()) {
        const qint64 less = numbers::DecimalUnits(row.points) - points::kScale;
        // A row never goes below one point this way.
        if (less >= points::kScale) {
            row.points = numbers::DecimalText(less);
            setRow(index, row);
        }
    }
    ShowDifference();
}

void FrmPointAD::Picture2_Click(int index)
{
    if (index < 1 || index >= kRows)
        return;
    if (index < mShareCount) {
        // A recipient leaves the list: the rows below move up, and the points
        // to share are split evenly over the rows left, as a pick splits them.
        for (int i = index; i + 1 < mShareCount; ++i)
            setRow(i, mRows[i + 1]);
        index = --mShareCount;
        SplitEvenly();
        setHeightForRows(mShareCount);
    }
    setRow(index, Share{});
    ShowDifference();
}

void FrmPointAD::Picture4_Click(int index)
{
    FrmKK::instance()->openShareCustomer(
        this, [this, index](const customerpanel::Customer& picked) { TakePick(index, picked); });
}

void FrmPointAD::TakePick(int row, const customerpanel::Customer& picked)
{
    if (row < 0 || row >= kRows)
        return;
    // A pick on a row in use replaces its customer, who keeps the row's
    // points; a pick below them adds the next row, and the points are split
    // evenly over all rows in use.
    const bool added = row >= mShareCount;
    if (added)
        row = mShareCount++;
    setRow(row, {picked.id, picked.name, mRows[row].points});
    if (added) {
        SplitEvenly();
        setHeightForRows(mShareCount);
    }
    ShowDifference();
}

void FrmPointAD::SplitEvenly()
{
    const QString each = QString::number(points::EvenShare(mToShare, mShareCount));
    for (int i = 0; i < mShareCount && i < kRows; ++i)
        setRow(i, {mRows[i].customerNo, mRows[i].name, each});
}

void FrmPointAD::Text1_KeyDown(int, int)
{
    // Runs before the key reaches the box, so the difference shown is that
    // of the text before this key.
    ShowDifference();
}

bool FrmPointAD::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        for (int i = 0; i < kRows; ++i)
            if (watched == Text1[i]) {
                Text1_KeyDown(i, static_cast<QKeyEvent*>(event)->key());
                break;
            }
    }
    return QWidget::eventFilter(watched, event);
}

void FrmPointAD::Command2_Click()
{
    // The complete rows, in order, become the recipients of the order's points.
    QVector<Share> shares;
    for (const Share& row : mRows) {
        if (row.customerNo.isEmpty() || row.name.isEmpty() || row.points.isEmpty())
            continue;
        shares.append(row);
    }
    // Rows that add up to other points than the order earns may be meant;
    // the operator is shown the difference and decides.
    qint64 sharedUnits = 0;
    for (const Share& s : shares)
        sharedUnits += numbers::DecimalUnits(s.points);
    const qint64 earnedUnits = numbers::DecimalUnits(mToShare);
    if (sharedUnits != earnedUnits) {
        const QString text = "分配するポイントの合計（" + numbers::DecimalText(sharedUnits) + "）が獲得ポイント（"
                             + numbers::DecimalText(earnedUnits) + "）と"
                             + numbers::DecimalText(qAbs(sharedUnits - earnedUnits))
                             + "ポイント違います。このまま決定しますか？";
        if (msgbox::show(text, msgbox::Style::YesNoQuestion, QString(), this) != msgbox::Yes)
            return;
    }
    emit sharesDecided(shares);
    ClearShareRows();
    unload();
}

void FrmPointAD::closeEvent(QCloseEvent* e)
{
    e->accept();
    // Without 決定 the order's points stand as they were.
    if (loaded() && instance() == this)
        unload();
}
