/*
 * Shows the usage history of one customer. LoadUsageHistory reads the customer's rows from
 * USE.dat, fills the history grid row by row, sets the totals labels and then calls
 * BuildMonthlySummary, which sums the kept rows by month into the second grid. ShowCustomerHistory
 * stores the customer number and reads only for a non-zero one. mRows is emptied before each read
 * and set only once the grid is filled; isDeletedRow and the summary read it. Form_Resize runs on
 * every resize, stretches the history grid and places the summary grid and labels against the
 * bottom and right edges.
 */
#include "customers/FrmRH.h"
#include "platform/log.h"

#include "platform/ui.h"
#include "shared/Dates.h"
#include "shared/DataFiles.h"
#include <QStringList>
#include "shared/Numbers.h"

#include <QCloseEvent>
#include <QDate>
#include <QResizeEvent>
#include <exception>
#include <stdexcept>

using namespace Module1;

namespace {

// Slip-cell colours of a deleted row. The second pair marks a return, which is a deleted row with
// a negative amount; the first pair marks any other deletion.
const QColor kDeletedColour(255, 0, 255);
const QColor kReturnedColour(255, 0, 0);
const QString kDeletedNote = "このデータは削除されています。";
const QString kReturnedNote = "返品処理されたデータになります。";

// Row height in twips for an order text of the given length.
int orderRowHeight(qsizetype length)
{
    // Steps of 55 characters. For example, a 60-character order is not below 55 but is below 110,
    // so it gets 500 twips; 165 characters or more get the tallest row.
    if (length < 55)
        return 300;
    if (length < 110)
        return 500;
    if (length < 165)
        return 750;
    return 1000;
}

// The weekday of a stored date "yyyy/MM/dd"; "" for no date.
QString weekdayOf(const QString& day)
{
    // An empty or unparsable day becomes an invalid QDate before the weekday is asked for.
    return dates::WeekdayChar(dates::ParseDate(day).value_or(QDate()));
}

} // namespace

// Builds the controls and runs Form_Load; no history is read until ShowCustomerHistory is given a
// customer.
FrmRH::FrmRH()
{
    setObjectName("FrmRH");
    setWindowTitle("利用履歴");
    resize(ui::tw(13515), ui::tw(7365));
    buildControls();
    Form_Load();
}

void FrmRH::buildControls()
{
    QFont titleFont = font();
    titleFont.setPointSize(titleFont.pointSize() + 4);
    titleFont.setBold(true);
    QFont pointFont = font();
    pointFont.setPointSize(pointFont.pointSize() + 4);

    for (int k = 0; k < 3; ++k) {
        Label1[k] = new QLabel(this);
        Label1[k]->setObjectName(QString("Label1(%1)").arg(k));
        Label2[k] = new QLabel(this);
        Label2[k]->setObjectName(QString("Label2(%1)").arg(k));
        Label2[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Label2[k]->setFont(pointFont);
        Label3[k] = new QLabel(this);
        Label3[k]->setObjectName(QString("Label3(%1)").arg(k));
        Label3[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Only the title label gets a full geometry here. The other labels get a size only, and
    // Form_Resize places them from the form's size.
    Label1[0]->setGeometry(ui::twRect(120, 120, 5415, 400));
    Label1[0]->setFont(titleFont);
    Label1[1]->resize(ui::tw(2325), ui::tw(360));
    Label1[2]->resize(ui::tw(3300), ui::tw(360));
    Label1[1]->setFont(pointFont);
    Label1[2]->setFont(pointFont);
    Label1[1]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label3[0]->setText("発生ポイント");
    Label3[1]->setText("利用ポイント");
    Label3[2]->setText("現在のポイント");
    for (int k = 0; k < 3; ++k) {
        // The last caption is the longest: its label reaches further left.
        Label3[k]->resize(ui::tw(k == 2 ? 1605 : 1395), ui::tw(240));
        Label2[k]->resize(ui::tw(1395), ui::tw(400));
    }

    List = new FlexGrid(this);
    List->setObjectName("List");
    List->setGeometry(ui::twRect(120, 600, 13165, 4420));
    // Word wrap lets a long order text fill the taller rows that orderRowHeight gives it.
    List->setWordWrap(true);

    S_List = new FlexGrid(this);
    S_List->setObjectName("S_List");
    S_List->setGeometry(ui::twRect(120, 5165, 6420, 1575));
    // The summary grid gets its header here, and BuildMonthlySummary sets it up again before each
    // fill.
    setupSummaryGrid();
}

void FrmRH::Form_Load()
{
    // Only centres the form and sets the empty history grid; no data is read here.
    ui::centreOnScreen(this);
    SetupHistoryGrid();
}

void FrmRH::ShowCustomerHistory(qint64 customerNo)
{
    // With 0 the number is kept but nothing is read, so the grids and labels keep what they
    // showed.
    mCustomerNo = customerNo;
    if (mCustomerNo != 0)
        LoadUsageHistory();
}

void FrmRH::SetupHistoryGrid()
{
    for (int k = 0; k < 3; ++k) {
        // Empties the title, visits, amount and point labels along with the grid, which is left
        // with its header row only.
        Label1[k]->clear();
        Label2[k]->clear();
    }
    List->Clear();
    List->setCols(hCols);
    List->setRows(1);
    static const QStringList headers{"", "日付", "曜", "時間", "伝票", "人数", "金額", "加算pt", "利用Pt", "オーダー", ""};
    // Wide enough for a whole date, time, amount and header at the program's font.
    static const int widths[hCols] = {0, 1350, 400, 1050, 400, 400, 900, 850, 850, -1, 0};
    for (int c = 0; c < hCols; ++c) {
        List->setTextMatrix(0, c, headers[c]);
        if (widths[c] >= 0)
            List->setColWidth(c, widths[c]);
    }
}

void FrmRH::setupSummaryGrid()
{
    S_List->Clear();
    S_List->setCols(sCols);
    S_List->setRows(1);
    static const QStringList headers{"", "月別", "利用回数", "利用金額", "発生Pt", "利用Pt", "来店人数"};
    for (int c = 0; c < sCols; ++c) {
        S_List->setTextMatrix(0, c, headers[c]);
        // Every summary column is 1050 wide except sNone, which is set to width 0.
        S_List->setColWidth(c, c == sNone ? 0 : 1050);
    }
}

bool FrmRH::isDeletedRow(int row) const
{
    // Grid row 0 is the header, so grid row r maps to mRows[r - 1]. Any row outside
    // 1..mRows.size() counts as not deleted, including while mRows is empty during a load.
    return row >= 1 && row <= mRows.size() && mRows[row - 1].deleted;
}

void FrmRH::LoadUsageHistory()
{
    ui::BusyCursor busy;
    try {
        mRows.clear();
        // If this read throws, the catch below only logs. mRows is already empty by then, and the
        // grid keeps its earlier rows.
        const customers::UsageHistory history = customers::ReadUsageHistory(DataFile("USE.dat"), mCustomerNo);
        const QVector<customers::UsageEntry>& rows = history.rows;
        // The grid is sized once and repainted once.
        List->setRows(1 + int(rows.size()));
        {
            // The inner block ends the BulkFill before mRows and the labels are set.
            const FlexGrid::BulkFill fill(List);
            for (int r = 1; r <= rows.size(); ++r) {
                const customers::UsageEntry& u = rows[r - 1];
                FlexGrid::RowWriter row(List, r);
                // Column hNo holds the 1-based list number of the row.
                row.setText(hNo, QString::number(r));
                row.setText(hDay, u.day);
                row.setText(hWeekday, weekdayOf(u.day));
                row.setText(hTime, u.time);
                row.setText(hSlip, u.slipText);
                row.setText(hGuests, u.guestsText);
                row.setText(hAmount, u.amountText);
                row.setText(hEarned, u.earnedText);
                row.setText(hUsed, u.usedText);
                row.setText(hOrder, u.order);
                row.setText(hVisit, u.visitText);
                List->setRowHeight(r, orderRowHeight(u.order.length()));
                if (u.deleted) {
                    // Rows that are not deleted keep the grid's default colour and have no
                    // tooltip.
                    const bool returned = u.amount < 0;
                    row.setForeColor(hSlip, returned ? kReturnedColour : kDeletedColour);
                    row.setToolTip(hSlip, returned ? kReturnedNote : kDeletedNote);
                }
            }
        }
        // mRows is set only after the fill, so isDeletedRow matches the rows now shown.
        mRows = rows;
        mHistoryRows = long(mRows.size());

        // The amount takes every listed row; the visits and the points are
        // the customer's point totals, which leave deleted orders out.
        qint64 amount = 0;
        for (const customers::UsageEntry& u : mRows)
            amount += numbers::RoundHalfEven(u.amount);
        const points::PointTotals& totals = history.totals;
        Label1[0]->setText(history.name + "様の利用履歴");
        Label1[1]->setText("利用回数  " + QString::number(totals.visits) + "回");
        Label1[2]->setText("合計　" + QString::number(amount) + "円の利用");
        Label2[0]->setText(numbers::DecimalText(totals.earned));
        Label2[1]->setText(numbers::DecimalText(totals.used));
        // Current points are earned minus used: for example, 120 earned and 45 used show 75.
        Label2[2]->setText(numbers::DecimalText(totals.earned - totals.used));

        // A date without a month makes BuildMonthlySummary throw after it has written its grid.
        // The catch below logs it, and the labels set above stay.
        BuildMonthlySummary();
    } catch (const std::exception& e) {
        logging::failure(e);
        // Left without a message: what was listed so far stays.
    }
}

void FrmRH::BuildMonthlySummary()
{
    struct Month {
        QString key;
        qint64 visits = 0, amount = 0, earned = 0, used = 0, guests = 0;
    };
    // The months are summed first and written at once; a date without a
    // month ends the summary with the month it had begun, without its sums.
    std::vector<Month> months;
    QString badDate;
    QString monthKey;
    for (const customers::UsageEntry& u : std::as_const(mRows)) {
        // An empty day keeps the previous row's month key, so that row is added to the month
        // before it; on the very first row the key is empty.
        if (!u.day.isEmpty()) {
            const qsizetype first = u.day.indexOf(u'/');
            if (first < 0) {
                badDate = u.day;
                break;
            }
            // The first two parts of the date split at "/", joined again.
            const qsizetype second = u.day.indexOf(u'/', first + 1);
            // A day yyyy/MM/dd gives the key yyyy/MM; a day with a single slash is taken whole as
            // its key.
            monthKey = second < 0 ? u.day : u.day.left(second);
        }
        // A new month opens wherever the key changes. Rows of one month that are not next to each
        // other therefore make separate summary rows.
        if (months.empty() || monthKey != months.back().key)
            months.push_back(Month{monthKey});
        // A row with slip 0 can still open a month but adds nothing to it.
        if (u.slip != 0) {
            Month& m = months.back();
            m.amount += numbers::RoundHalfEven(u.amount);
            // Deleted orders count for neither the visits, the guests nor the points.
            if (!u.deleted) {
                m.guests += numbers::RoundHalfEven(u.guests);
                m.visits += numbers::RoundHalfEven(u.visit);
                m.earned += numbers::RoundHalfEven(u.earned);
                m.used += numbers::RoundHalfEven(u.used);
            }
        }
    }

    // Resets the summary grid to its header before sizing it for the months found.
    setupSummaryGrid();
    S_List->setRows(1 + int(months.size()));
    {
        const FlexGrid::BulkFill fill(S_List);
        for (size_t k = 0; k < months.size(); ++k) {
            const Month& m = months[k];
            FlexGrid::RowWriter row(S_List, int(k) + 1);
            row.setText(sMonth, m.key);
            // After a bad date, the last month gets its caption only, and the loop stops there.
            if (!badDate.isEmpty() && k + 1 == months.size())
                break;
            row.setText(sVisits, QString::number(m.visits));
            row.setText(sAmount, QString::number(m.amount));
            row.setText(sEarned, QString::number(m.earned));
            row.setText(sUsed, QString::number(m.used));
            row.setText(sGuests, QString::number(m.guests));
        }
    }
    if (!badDate.isEmpty())
        throw std::runtime_error("date without a month: " + badDate.toStdString());
}

void FrmRH::Form_Resize()
{
    // The form's size in twips, at 15 twips a pixel; all margins below are in twips.
    const int H = height() * 15;
    const int W = width() * 15;
    // A form made too small leaves the rest as it was.
    if (H - 2945 < 0)
        return;
    List->resize(List->width(), ui::tw(H - 2945));
    if (W - 350 < 0)
        return;
    List->resize(ui::tw(W - 350), List->height());
    // 6600 twips are kept for the other columns. For example, a form 900 pixels wide is 13500
    // twips, which leaves 13500 - 350 - 6600 = 6550 for the order column.
    const int orderWidth = W - 350 - 6600;
    if (orderWidth < 0)
        return;
    List->setColWidth(hOrder, orderWidth);
    // The summary grid and the labels follow the bottom edge. They move only if all three size
    // checks above have passed.
    S_List->move(S_List->x(), ui::tw(H - 2200));
    Label1[1]->move(ui::tw(W - 2445), ui::tw(H - 930));
    Label1[2]->move(ui::tw(W - 5805), ui::tw(H - 930));
    // Each point caption and its value share a left edge, measured from the right edge of the
    // form.
    static const int lefts[3] = {4875, 3435, 1725};
    for (int k = 0; k < 3; ++k) {
        Label3[k]->move(ui::tw(W - lefts[k]), ui::tw(H - 1650));
        Label2[k]->move(ui::tw(W - lefts[k]), ui::tw(H - 1410));
    }
}

void FrmRH::resizeEvent(QResizeEvent* event)
{
    // The base handler runs first, so Form_Resize reads the new size.
    QWidget::resizeEvent(event);
    Form_Resize();
}

void FrmRH::closeEvent(QCloseEvent* event)
{
    // The next opening reads the history afresh.
    event->accept();
    // Only the default instance is unloaded; any other instance just closes.
    if (loaded() && instance() == this)
        unload();
}
