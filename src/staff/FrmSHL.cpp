/*
 * Shows one month of time cards for every named employee in one grid and corrects or exports them.
 * Form_Load stamps the data folder, gives each employee from SYSTEM.dat six columns, lays out the
 * current month's day rows and fills them from TC.dat. The month buttons clear the cells, move
 * mShownDate by one month and repeat the layout and load. A double-click on a day cell sets
 * mChosenCol, mChosenCode and mChosenDate and opens the correction frame, whose save stores
 * through staff::SaveCorrection and reloads the month. The export button copies the grid into a
 * workbook file.
 */
#include "staff/FrmSHL.h"

#include "platform/FlexGrid.h"
#include "platform/Workbook.h"
#include "platform/spreadsheet.h"
#include "platform/paths.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/Dates.h"
#include "shared/FolderGuard.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"
#include "staff/StaffList.h"
#include "staff/TimeCards.h"
#include "staff/WorkTime.h"

#include <QDir>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QResizeEvent>

using namespace Module1;
using namespace controls;
using msgbox::Style;

namespace {

// The five captions over each employee's columns; the sixth column of the group is the spacer and
// has none. kPairNames labels the four rows of the correction frame and names the time in its
// error messages.
const char* const kCaptions[] = {"出勤", "外出", "復帰", "退社", "勤務"};
const char* const kPairNames[] = {"出勤", "外出", "復帰", "退社"};

// Back colours of Saturday rows, Sunday rows, the total row and the spacer columns; weekend and
// total cells also get white text.
const QColor kSaturday(0, 0, 255);
const QColor kSunday(255, 100, 100);
const QColor kTotal(255, 70, 70);
const QColor kSpacer(150, 150, 150);

// Twips.
constexpr int kTimeColWidth = 600;
constexpr int kSpacerWidth = 100;
constexpr int kDayRowHeight = 230;

// A date text of the screen ("yyyy/M/d" or "yyyy/MM/dd").
QDate parseDate(const QString& text)
{
    // Any text that does not split into exactly three parts gives a null QDate, and a part that is
    // not a number becomes 0, which also gives an invalid date.
    const QStringList p = text.split('/');
    return p.size() == 3 ? QDate(p[0].toInt(), p[1].toInt(), p[2].toInt()) : QDate();
}

bool isSpacer(int col)
{
    // The spacer is offset 5 in each employee's group: column 8 gives (8 - 3) % 6 = 5, and so does
    // column 14; columns 0 to 2 never count.
    return col >= FrmSHL::kFirstEmployeeCol && (col - FrmSHL::kFirstEmployeeCol) % FrmSHL::kColsPerEmployee == 5;
}

// A time of the correction frame: both boxes empty is no time; otherwise
// a whole hour 0 to 23 and a minute 0 to 59, else nothing.
std::optional<QTime> correctionTime(const QString& hour, const QString& minute)
{
    // An empty box fails toInt, so two empty boxes also give nullopt here; callers check for
    // emptiness before calling. For example " 7" and "05" give 07:05, while "24" or "60" give
    // nullopt.
    bool okH = false, okM = false;
    const int h = Trim(hour).toInt(&okH);
    const int m = Trim(minute).toInt(&okM);
    if (!okH || !okM || h < 0 || h > 23 || m < 0 || m > 59)
        return std::nullopt;
    return QTime(h, m);
}

} // namespace

// Only buttons 4 and 5 of Command2 exist. Form_Load runs last because it needs every control
// built.
FrmSHL::FrmSHL()
{
    setObjectName("FrmSHL");
    setWindowTitle("タイムカード処理");
    resize(ui::tw(17400), ui::tw(10200));
    buildControls();
    for (int i : {4, 5})
        connect(Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    connect(Command7, &QPushButton::clicked, this, &FrmSHL::Command7_Click);
    connect(Command4, &QPushButton::clicked, this, &FrmSHL::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &FrmSHL::Command5_Click);
    connect(List3, &FlexGrid::DblClick, this, &FrmSHL::List3_DblClick);
    Form_Load();
}

void FrmSHL::buildControls()
{
    // Frame2[2] holds every control. Frame4, the correction frame, lies over the right of the grid
    // and is hidden until a double-click.
    Frame2[2] = frame(this, indexed("Frame2", 2), QString(), ui::twRect(120, 120, 17100, 9600));
    QWidget* f = Frame2[2];
    Label8 = label(f, "Label8", QString(), ui::twRect(240, 300, 7000, 420));
    QFont bold = Label8->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    Label8->setFont(bold);
    Label10 = label(f, "Label10", " 処理中･･･", ui::twRect(7400, 300, 1800, 420));
    Label10->setFont(bold);
    ui::setBackColor(Label10, QColor(255, 255, 192));
    Label10->setAutoFillBackground(true);
    Command2[4] = button(f, indexed("Command2", 4), "後月を表示", ui::twRect(12525, 240, 1380, 600));
    Command2[5] = button(f, indexed("Command2", 5), "前月を表示", ui::twRect(13965, 240, 1380, 600));
    Command7 = button(f, "Command7", "エクセル出力", ui::twRect(15405, 240, 1380, 600));

    List3 = new FlexGrid(f);
    List3->setObjectName("List3");
    List3->setGeometry(ui::twRect(150, 960, 16800, 8600));
    List3->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Rows 0 to 2 (name, code, captions) stay fixed while the day rows scroll.
    List3->setFixedRows(3);
    QFont gridFont = List3->font();
    gridFont.setPixelSize(11);
    List3->setFont(gridFont);
    // A zero minimum section size lets a height or width of 0 hide the code row, the date column
    // and the days past the month's end.
    List3->verticalHeader()->setMinimumSectionSize(0);
    List3->horizontalHeader()->setMinimumSectionSize(0);

    Frame4 = frame(f, "Frame4", "タイムカード修正", ui::twRect(12855, 1200, 3975, 3960));
    ui::setBackColor(Frame4, ui::buttonFace());
    Frame4->setAutoFillBackground(true);
    Label2 = label(Frame4, "Label2", QString(), ui::twRect(120, 300, 3735, 600));
    Label2->setWordWrap(true);
    // Each of the four rows has a caption, an hour combo at 2k, a ":" label at 4+k and a minute
    // combo at 2k+1, spaced 540 twips apart. This index order is also the order that Enter and the
    // arrow keys follow.
    for (int k = 0; k < 4; ++k) {
        const int top = 1020 + k * 540;
        Label9[k] = label(Frame4, indexed("Label9", k), kPairNames[k], ui::twRect(120, top + 30, 720, 360));
        Combo1[2 * k] = combo(Frame4, indexed("Combo1", 2 * k), ui::twRect(900, top, 1200, 390));
        Label9[4 + k] = label(Frame4, indexed("Label9", 4 + k), "：", ui::twRect(2130, top + 30, 240, 360));
        Combo1[2 * k + 1] = combo(Frame4, indexed("Combo1", 2 * k + 1), ui::twRect(2400, top, 1200, 390));
    }
    for (QComboBox* c : Combo1) {
        // A time is emptied by deleting its text.
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMaxVisibleItems(12);
        c->installEventFilter(this);
    }
    Command4 = button(Frame4, "Command4", "保存", ui::twRect(480, 3240, 1380, 540));
    Command5 = button(Frame4, "Command5", "戻る", ui::twRect(2100, 3240, 1380, 540));
}

// Return, Enter, Right and Left in any of the eight combos are consumed and passed to
// Combo1_KeyDown, so these keys never move the caret inside a combo's text. Every other key is
// handled as usual.
bool FrmSHL::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        for (int i = 0; i < 8; ++i) {
            if (watched == Combo1[i]) {
                const int key = static_cast<QKeyEvent*>(event)->key();
                if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Right || key == Qt::Key_Left) {
                    Combo1_KeyDown(i, key);
                    return true;
                }
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FrmSHL::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Only the loaded default instance unloads itself; any other FrmSHL just closes.
    if (loaded() && instance() == this)
        unload();
}

void FrmSHL::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void FrmSHL::Form_Resize()
{
    // The window's pixel size is multiplied by 15 to get twips. The frame is 300 narrower and 600
    // shorter than the window, and the grid is 300 narrower and 1000 shorter than the frame.
    const QRect outer = frameGeometry();
    const int w = outer.width() * 15, h = outer.height() * 15;
    const int frameW = w - 300, frameH = h - 600;
    // Too small a window leaves the layout as it was.
    if (frameW - 4575 < 0 || frameH - 1000 <= 0)
        return;
    Frame2[2]->resize(ui::tw(frameW), ui::tw(frameH));
    List3->resize(ui::tw(frameW - 300), ui::tw(frameH - 1000));
    // Frame4 and the three buttons keep a fixed distance from the right edge, 1440 twips apart.
    // For example, a window 1000 px wide gives frameW 14700, which puts Command2[4] at 10125
    // twips.
    Frame4->move(ui::tw(frameW - 300 - 4095), Frame4->y());
    Command2[4]->move(ui::tw(frameW - 4575), Command2[4]->y());
    Command2[5]->move(ui::tw(frameW - 3135), Command2[5]->y());
    Command7->move(ui::tw(frameW - 1695), Command7->y());
}

// ---------------------------------------------------------------- opening

void FrmSHL::Form_Load()
{
    // The order matters: ResetGrid leaves the three fixed columns, the folder is stamped before
    // anything is read, the employee columns must exist before the layout colours them, and the
    // cards need both the day rows and the code row.
    move(0, 0);
    Label8->clear();
    Frame4->hide();
    ResetGrid();
    mFolder.stamp();
    LoadEmployeeRows();
    mShownDate = clock_::today().toString("yyyy/MM/dd");
    LayoutMonthGrid();
    Label10->hide();
    // This lays out again only when the month of today differs from mShownMonth.
    SyncMonthToDay();
    LoadMonthCards();
    // Until the first month button the hour lists start an hour before the
    // shop's day.
    const int b = worktime::BusinessDayHour(gSettings.openHour);
    // For example, a business day hour of 6 gives the hour lists 5, 6, … 23, 0, … 4. These lists
    // replace the ones FillTimeCombos filled during LayoutMonthGrid.
    for (int i = 0; i < 8; i += 2)
        fillHourList(Combo1[i], (b + 23) % 24);
    for (int i = 1; i < 8; i += 2) {
        Combo1[i]->clear();
        for (int m = 0; m < 60; ++m)
            Combo1[i]->addItem(QString("%1").arg(m, 2, 10, QChar('0')));
    }
    // addItem on an empty combo selects its first item, so the boxes are cleared afterwards to
    // start empty.
    clearCorrectionBoxes();
}

void FrmSHL::fillHourList(QComboBox* c, int startHour)
{
    c->clear();
    // Gives 24 unpadded hours starting at startHour and wrapping: a start of 22 gives 22, 23, 0, …
    // 21.
    for (int i = 0; i < 24; ++i)
        c->addItem(QString::number((startHour + i) % 24));
}

void FrmSHL::clearCorrectionBoxes()
{
    for (QComboBox* c : Combo1) {
        // Both the index and the edit text are cleared, so currentText reads empty and
        // Command4_Click treats the pair as no time.
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
}

void FrmSHL::ResetGrid()
{
    // Clearing the spans removes the five-column name spans. The grid goes back to 35 rows and
    // only the date, day and weekday columns, and LoadEmployeeRows adds the employee columns after
    // this.
    List3->clearContents();
    List3->clearSpans();
    List3->setRows(kRows);
    List3->setCols(3);
    // The code row and the date column are hidden but keep the text that LoadMonthCards and
    // List3_DblClick use to match cards and cells.
    List3->setRowHeight(kCodeRow, 0);
    List3->setColWidth(kDateCol, 0);
    FillTimeCombos();
}

void FrmSHL::FillTimeCombos()
{
    // Every day row and the total row go back to full height first. This shows again the rows that
    // a shorter month hid.
    for (int r = kFirstDayRow; r <= kTotalRow && r < List3->Rows(); ++r)
        List3->setRowHeight(r, kDayRowHeight);
    // With openHour zero, the hour lists keep what they held.
    if (!gSettings.openHour)
        return;
    const int b = worktime::BusinessDayHour(gSettings.openHour);
    for (int i = 0; i < 8; i += 2)
        fillHourList(Combo1[i], b % 24);
    for (int i = 1; i < 8; i += 2) {
        Combo1[i]->clear();
        for (int m = 0; m < 60; ++m)
            Combo1[i]->addItem(QString("%1").arg(m, 2, 10, QChar('0')));
    }
}

void FrmSHL::LoadEmployeeRows()
{
    ui::BusyCursor busy;
    mEmployees = 0;
    try {
        // Employees with a name, by name.
        for (const staff::Employee& e : staff::NamedEmployees(mFolder.file("SYSTEM.dat"))) {
            // Employee n starts at column 3 + 6n: the third employee (n = 2) starts at column 15
            // and grows the grid to 21 columns.
            const int c = kFirstEmployeeCol + kColsPerEmployee * mEmployees;
            List3->setCols(c + kColsPerEmployee);
            List3->setTextMatrix(kNameRow, c, e.name);
            // The name reads across the employee's five columns.
            List3->setSpan(kNameRow, c, 1, 5);
            // The code text in the hidden row is the key LoadMonthCards matches each card's code
            // against.
            List3->setTextMatrix(kCodeRow, c, QString::number(e.code));
            for (int i = 0; i < 5; ++i)
                List3->setTextMatrix(kCaptionRow, c + i, kCaptions[i]);
            ++mEmployees;
        }
    } catch (const std::exception& e) {
        // The employees read so far keep their columns.
        logging::failure(e);
    }
}

void FrmSHL::LayoutMonthGrid()
{
    FillTimeCombos();
    const QDate shown = parseDate(mShownDate);
    // The last day of the month comes from the first day plus one month minus one day, so
    // mDayCount is 28 to 31 and mShownMonth is "yyyy/MM".
    const QDate last = QDate(shown.year(), shown.month(), 1).addMonths(1).addDays(-1);
    mDayCount = last.day();
    mShownMonth = last.toString("yyyy/MM");
    List3->setRows(kRows);
    const int lastCol = lastEmployeeCol();
    for (int d = 1; d <= mDayCount; ++d) {
        // Day d goes in row d + 2, so day 1 is row 3 and day 31 is row 33.
        const int r = d + 2;
        const QDate day(last.year(), last.month(), d);
        List3->setTextMatrix(r, kDayCol, QString("%1").arg(d, 2, 10, QChar('0')));
        List3->setTextMatrix(r, kDateCol, day.toString("yyyy/MM/dd"));
        const QString weekday = dates::WeekdayChar(day);
        List3->setTextMatrix(r, kWeekdayCol, weekday);
        // The colour is chosen from the weekday character: "土" gives the Saturday colour, "日"
        // gives the Sunday colour, and other days keep their colours.
        const QColor* back = weekday == "土" ? &kSaturday : weekday == "日" ? &kSunday : nullptr;
        if (back)
            for (int c = 1; c <= lastCol; ++c) {
                List3->setCellBackColor(r, c, *back);
                List3->setCellForeColor(r, c, Qt::white);
            }
    }
    // Columns 1 to 6n + 2 cover the day, the weekday and every employee group. For example, two
    // employees give columns 1 to 14, where 14 is the second spacer.
    for (int c = 1; c <= lastCol; ++c) {
        List3->setCellBackColor(kTotalRow, c, kTotal);
        List3->setCellForeColor(kTotalRow, c, Qt::white);
        List3->setColWidth(c, kTimeColWidth);
        List3->setColAlignment(c, Qt::AlignCenter);
    }
    // The spacers are columns 8, 14, …; they are grey from the caption row down to the total row
    // and narrower than the time columns.
    for (int c = kFirstEmployeeCol + 5; c <= lastCol; c += kColsPerEmployee) {
        for (int r = kCaptionRow; r <= kTotalRow; ++r)
            List3->setCellBackColor(r, c, kSpacer);
        List3->setColWidth(c, kSpacerWidth);
    }
    // A 30-day month hides row 33; a 28-day month hides rows 31 to 33.
    for (int r = mDayCount + 3; r <= kLastDayRow; ++r)
        List3->setRowHeight(r, 0);
}

void FrmSHL::SyncMonthToDay()
{
    // Only the "yyyy/MM" prefix of today is compared; cards are not reloaded here.
    const QString today = clock_::today().toString("yyyy/MM/dd");
    if (today.left(7) != mShownMonth) {
        mShownDate = today;
        LayoutMonthGrid();
    }
}

void FrmSHL::LoadMonthCards()
{
    ui::BusyCursor busy;
    const int b = worktime::BusinessDayHour(gSettings.openHour);
    const int lastCol = lastEmployeeCol();
    // Cards find their employee by the code in row 1 and their day by the
    // date in column 0.
    QHash<QString, int> colOfCode;
    // The map goes from each employee's code text to the first column of the group.
    for (int c = kFirstEmployeeCol; c <= lastCol; c += kColsPerEmployee)
        colOfCode.insert(List3->TextMatrix(kCodeRow, c), c);
    QHash<QString, int> rowOfDay;
    for (int r = kFirstDayRow; r <= kLastDayRow; ++r)
        rowOfDay.insert(List3->TextMatrix(r, kDateCol), r);
    // Rows that never received a date (days past a month's end since ResetGrid) would map the
    // empty key; removing it means no card can land on them.
    rowOfDay.remove(QString());

    int cards = 0;
    try {
        FlexGrid::BulkFill bulk(List3);
        // Later cards of a day are applied over earlier ones.
        const QVector<staff::TimeCard> month = staff::CardsBetween(
            mFolder.file("TC.dat"), mShownMonth + "/01", mShownMonth + "/" + QString::number(mDayCount));
        for (const staff::TimeCard& card : month) {
            // Every card read is counted, including those skipped below, so the count decides only
            // whether totals are written.
            ++cards;
            const int c = colOfCode.value(QString::number(card.code), -1);
            const int r = rowOfDay.value(card.day, -1);
            // A card whose employee has no column, or whose day has no row, is skipped.
            if (c < 0 || r < 0)
                continue;
            const QString* const times[] = {&card.clockIn, &card.breakStart, &card.breakEnd, &card.clockOut};
            for (int i = 0; i < 4; ++i) {
                const QString& t = *times[i];
                // Only the non-empty times of a card are written, so a later card's empty field
                // leaves an earlier card's time in the cell.
                if (!t.isEmpty())
                    List3->setTextMatrix(r, c + i, worktime::HourMinute(t));
            }
            // The work hours are computed from the grid cells rather than from the card, so they
            // reflect everything applied to that day so far. The day's hours cell is set only when
            // WorkHours gives a value.
            const std::optional<double> worked =
                worktime::WorkHours(List3->TextMatrix(r, c), List3->TextMatrix(r, c + 1),
                                    List3->TextMatrix(r, c + 2), List3->TextMatrix(r, c + 3), b);
            if (worked)
                List3->setTextMatrix(r, c + 4, worktime::HoursText(*worked));
        }
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラー TLoad", Style::Critical, msgbox::kSystemError, this);
        // On a failure, Label8 keeps its previous text and no totals are written.
        return;
    }
    if (cards > 0)
        for (int c = kFirstEmployeeCol + 4; c <= lastCol; c += kColsPerEmployee)
            List3->setTextMatrix(kTotalRow, c, numbers::NumberText(List3->Sum(c, kFirstDayRow, kLastDayRow)));
    Label8->setText(mShownMonth + "のタイムカード全てを表示しています。");
}

// ---------------------------------------------------------------- month buttons and time lists

void FrmSHL::Command2_Click(int index)
{
    const int lastCol = lastEmployeeCol();
    // The cell text and weekend or total colours of the old month are removed from the day rows
    // and the total row. Column 0 is not touched here.
    for (int r = kFirstDayRow; r <= kTotalRow; ++r)
        for (int c = 1; c <= lastCol; ++c) {
            List3->setCellBackColor(r, c, Qt::white);
            List3->setCellForeColor(r, c, Qt::black);
            List3->setTextMatrix(r, c, QString());
        }
    const QDate shown = parseDate(mShownDate);
    // Index 4 goes forward one month and any other index goes back one; addMonths carries over the
    // year, so December forward gives January of the next year.
    const QDate first = QDate(shown.year(), shown.month(), 1).addMonths(index == 4 ? 1 : -1);
    // The date is stored as "yyyy/M/1", unpadded, which parseDate reads as well as the padded
    // form.
    mShownDate = QString("%1/%2/1").arg(first.year()).arg(first.month());
    LayoutMonthGrid();
    LoadMonthCards();
}

void FrmSHL::Combo1_KeyDown(int index, int keyCode)
{
    // Enter, Return and Right go to the next combo and Left to the previous one; at combo 7 or
    // combo 0 the focus stays. From the minute of 出勤 (1), Enter goes to the hour of 外出 (2).
    const bool forward = keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter || keyCode == Qt::Key_Right;
    if (forward && index < 7)
        Combo1[index + 1]->setFocus();
    else if (keyCode == Qt::Key_Left && index > 0)
        Combo1[index - 1]->setFocus();
}

// ---------------------------------------------------------------- correction

void FrmSHL::List3_DblClick()
{
    const int r = List3->Row(), c = List3->Col();
    // Only a day of the month in an employee's time or work-hours column
    // opens a card.
    if (r < kFirstDayRow || r > mDayCount + 2 || c < kFirstEmployeeCol || c > lastEmployeeCol() || isSpacer(c))
        return;
    Frame4->show();
    Frame4->raise();
    clearCorrectionBoxes();
    // The employee's first column is found by subtracting the offset within the group: column 10
    // gives (10 - 3) % 6 = 1, so mChosenCol is 9.
    mChosenCol = c - (c - kFirstEmployeeCol) % kColsPerEmployee;
    mChosenCode = List3->TextMatrix(kCodeRow, mChosenCol).toLongLong();
    mChosenDate = List3->TextMatrix(r, kDateCol);
    // Only the four time columns are read; the work-hours column is derived and never edited. Each
    // "H:MM" text is split on ':' into the hour and minute combos.
    for (int i = 0; i < 4; ++i) {
        const QString t = List3->TextMatrix(r, mChosenCol + i);
        if (t.isEmpty())
            continue;
        const QStringList parts = t.split(':');
        showListText(Combo1[2 * i], parts.value(0));
        showListText(Combo1[2 * i + 1], parts.value(1));
    }
    // Between the name and the date is an ideographic space (U+3000).
    Label2->setText(List3->TextMatrix(kNameRow, mChosenCol) + QChar(0x3000) + mChosenDate + "のタイムカード");
}

void FrmSHL::Command4_Click()
{
    for (int k = 0; k < 4; ++k) {
        const QString h = Trim(Combo1[2 * k]->currentText()), m = Trim(Combo1[2 * k + 1]->currentText());
        // An hour without a minute, or a minute without an hour, is refused; two empty boxes mean
        // no time for that stamp.
        if (h.isEmpty() != m.isEmpty()) {
            msgbox::show(QString(kPairNames[k]) + "時間に不足があります。", Style::Exclamation, msgbox::kInputError, this);
            return;
        }
        if (!h.isEmpty() && !correctionTime(h, m)) {
            msgbox::show(QString(kPairNames[k]) + "時間が正しくありません。", Style::Exclamation, msgbox::kInputError, this);
            return;
        }
    }
    // A failed store keeps the frame open with what was typed.
    if (!SaveCorrection())
        return;
    // The employee cells of the day rows are emptied before reloading, so times and hours that the
    // correction removed do not stay on the screen.
    for (int r = kFirstDayRow; r <= kLastDayRow; ++r)
        for (int c = kFirstEmployeeCol; c <= lastEmployeeCol(); ++c)
            List3->setTextMatrix(r, c, QString());
    LoadMonthCards();
    // The frame closes only after a successful save.
    Frame4->hide();
}

bool FrmSHL::SaveCorrection()
{
    // The employee and day chosen are another shop's once the folder
    // changed: stored by employee code, the card would go to someone else.
    if (!datafolder::WriteAllowed(mFolder, this))
        return false;
    QString text, title;
    bool stored = false;
    {
        ui::BusyCursor busy;
        try {
            // An empty hour leaves its time as nullopt. The dereference relies on Command4_Click
            // having checked every non-empty pair with correctionTime.
            std::optional<QTime> times[4];
            for (int k = 0; k < 4; ++k) {
                const QString h = Combo1[2 * k]->currentText(), m = Combo1[2 * k + 1]->currentText();
                if (!Trim(h).isEmpty())
                    times[k] = *correctionTime(h, m);
            }
            // The result tells apart an overwritten card from a new one, and this choice picks the
            // message text and title.
            const bool overwrite =
                staff::SaveCorrection(mFolder.file("TC.dat"), mChosenCode, List3->TextMatrix(kNameRow, mChosenCol),
                                      mChosenDate, {times[0], times[1], times[2], times[3]})
                == staff::CorrectionResult::Overwritten;
            stored = true;
            text = overwrite ? "タイムカードの上書き保存が完了しました。" : "タイムカードの新規保存が完了しました。";
            title = overwrite ? "上書き保存" : "新規保存";
        } catch (const std::exception& e) {
            logging::failure(e);
        }
    }
    if (stored)
        msgbox::show(text, Style::Information, title, this);
    else
        msgbox::show("システムエラーの為、タイムカードの記録が行われませんでした。", Style::Critical, msgbox::kSystemError,
                     this);
    return stored;
}

void FrmSHL::Command5_Click()
{
    Frame4->hide();
    Label2->clear();
    clearCorrectionBoxes();
}

// ---------------------------------------------------------------- export

void FrmSHL::Command7_Click()
{
    // The busy label is repainted at once because the export runs before the event loop can paint
    // it.
    Label10->show();
    Label10->repaint();
    QString failed, notOpened;
    try {
        const spreadsheet::Handed handed = ExportGridToExcel();
        notOpened = spreadsheet::notOpenedText(handed);
    } catch (const std::exception& e) {
        logging::failure(e);
        failed = spreadsheet::failureText("システムエラーの為、エクセル出力が行われませんでした。", e);
    }
    // A failure message takes precedence; otherwise a non-empty text from notOpenedText is shown
    // as information.
    if (!failed.isEmpty())
        msgbox::show(failed, Style::Exclamation, msgbox::kSystemError, this);
    else if (!notOpened.isEmpty())
        msgbox::show(notOpened, Style::Information, msgbox::kAppTitle, this);
    Label10->hide();
}

spreadsheet::Handed FrmSHL::ExportGridToExcel()
{
    // Rows 0 to 33 (names, the codes, captions and every day row, the
    // missing days too) and columns 1 to 6n+2; not the hidden dates nor the
    // total row.
    QVector<QStringList> cells;
    // Grid column c is stored at index c - 1 and written to sheet column c, and grid row r goes to
    // sheet row r + 1. For example, grid cell (3, 4) becomes sheet cell (4, 4).
    for (int r = 0; r <= kLastDayRow; ++r) {
        QStringList row;
        for (int c = 1; c <= lastEmployeeCol(); ++c)
            row << List3->TextMatrix(r, c);
        cells << row;
    }
    // The names and the captions stay text as they are (a name "0120"
    // keeps its zero); every other text is read as a spreadsheet program
    // reads what is typed: codes, day numbers and hours become numbers,
    // hours and minutes times.
    xl::Workbook book;
    xl::Worksheet& sheet = book.addWorksheet("タイムカード");
    for (int r = 0; r < cells.size(); ++r)
        for (int c = 0; c < cells[r].size(); ++c) {
            // Empty grid cells are not written to the sheet.
            if (cells[r][c].isEmpty())
                continue;
            if (r == kNameRow || r == kCaptionRow)
                sheet.cells(r + 1, c + 1).setText(cells[r][c]);
            else
                sheet.cells(r + 1, c + 1).setTyped(cells[r][c]);
        }
    const int lastColumn = lastEmployeeCol();
    sheet.range(1, 1, kLastDayRow + 1, lastColumn).setHAlign(xl::HAlign::Center);
    // Sheet columns 1 and 2 hold the day and the weekday. lastColumn is at least 3 only when there
    // is at least one employee.
    sheet.columns(1, 2).setColumnWidth(5);
    if (lastColumn >= 3)
        sheet.columns(3, lastColumn).setColumnWidth(7);
    // The shown month with '-' and the export's time to the second make up the file name, so each
    // export writes a new file in the private data folder.
    const QString path = QDir(paths::privateDataFolder())
                             .filePath("タイムカード_" + QString(mShownMonth).replace('/', '-') + "_"
                                       + clock_::now().toString("yyyyMMdd-HHmmss") + ".xlsx");
    return spreadsheet::saveAndOpenAt(book, path);
}
