/*
 * Totals the sales and material use of a calendar day, a picked period or a whole month, shows
 * them in grids and writes them to spreadsheets. Form_Load reads the recipe lines and the menu
 * groups once into mRecipe and mGroups, which every run then shares. A day or period run goes in a
 * fixed order: hour bands, menus sold, their categories from the groups, each menu's materials
 * from the recipe, and finally the sums per material; each step reads what the one before it left
 * in the members. A month run fills the hidden EXList grids day by day, shows its last day in the
 * lists and opens the monthly sheet. The Excel button writes whatever the grids hold, without
 * totalling again.
 */
#include "reports/material_totals/FrmNI.h"

#include "platform/FlexGrid.h"
#include "platform/Workbook.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/fitstyle.h"
#include "platform/legible.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/spreadsheet.h"
#include "platform/ui.h"
#include "reports/material_totals/ReportSheets.h"
#include "shared/Dates.h"
#include <QStringList>
#include <optional>
#include "shared/Trim.h"
#include "statistics/StatGrids.h"
#include "statistics/StatSheets.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QResizeEvent>

using namespace controls;
using dailyreport::Figures;
using msgbox::Style;

namespace {

// The 合計 row of the hour list is drawn with this red background and white text.
const QColor kTotalBack(255, 0, 0);
const QColor kWhite(255, 255, 255);
// Caption of the failure messages on this screen.
const QString kTitle = QStringLiteral("Tarvoni!");

// Takes the font by value, so the caller's font is left unchanged; bold = false gives the plain
// weight at the given size.
QFont boldFont(QFont f, double points, bool bold = true)
{
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Every grid starts at 9 points with no word wrap and rows 270 twips high; List3 overrides its
// font and row height afterwards.
FlexGrid* grid(QWidget* parent, const QString& name, const QRect& r, bool bold = false)
{
    auto* g = place(new FlexGrid(parent), name, r);
    g->setFont(boldFont(g->font(), 9, bold));
    g->setWordWrap(false);
    g->verticalHeader()->setDefaultSectionSize(ui::tw(270));
    return g;
}

// Empties a grid and gives it its caption row.
void layOut(FlexGrid* g, int rows, std::initializer_list<FlexGrid::Column> columns)
{
    // Clearing comes first so that setRows and setColumns lay out an empty grid; the single fixed
    // row 0 holds the column captions.
    g->clear();
    g->setRows(rows);
    g->setFixedRows(1);
    g->setColumns(std::span<const FlexGrid::Column>(columns.begin(), columns.size()));
}

void rightAlign(FlexGrid* g, std::initializer_list<int> cols)
{
    for (int c : cols)
        g->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
}

// Whole figures are written as plain decimal text with no grouping.
QString num(qint64 v)
{
    return QString::number(v);
}

// A figure carried through text: at most 15 significant digits.
QString amountText(double v)
{
    // With 'g' and 15 digits no trailing zeros appear: 0.5 gives "0.5", 120.0 gives "120", and
    // 1e16 switches to "1e+16".
    return QString::number(v, 'g', 15);
}

} // namespace

FrmNI::FrmNI()
{
    setObjectName("FrmNI");
    setWindowTitle("材料集計");
    // The min/max buttons let the user resize the window, and Form_Resize then stretches the lists
    // to the new height.
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(ui::tw(9495), ui::tw(10665));
    buildControls();
    Form_Load();
}

void FrmNI::buildControls()
{
    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName("TabStrip1");
    for (const char* caption : {"一日単位", "期間を指定", "月報"})
        TabStrip1->addTab(QString::fromUtf8(caption));
    TabStrip1->setDrawBase(false);
    TabStrip1->setExpanding(false);
    // The three captions side by side on the narrow strip.
    TabStrip1->setFont(boldFont(font(), 8, false));
    TabStrip1->setUsesScrollButtons(false);
    TabStrip1->setGeometry(ui::tw(240), ui::tw(120), ui::tw(2895), TabStrip1->sizeHint().height());
    // mCurrentTab still holds the page last shown, so BeforeClick must run before TabStrip1_Click
    // overwrites it; in the other order the newly chosen page would be hidden.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int chosen) {
        TabStrip1_BeforeClick(mCurrentTab);
        TabStrip1_Click(chosen);
    });
    // One page per tab, with the same index as the tab; Form_Load sets their geometry.
    for (int k = 0; k < 3; ++k) {
        auto* f = new QFrame(this);
        f->setObjectName(indexed("Frame1", k));
        f->setFrameShape(QFrame::StyledPanel);
        f->setAutoFillBackground(true);
        Frame1[k] = f;
    }

    View1 = place(new QCalendarWidget(Frame1[0]), "View1", ui::twRect(120, 240, 2385, 2220));
    View1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    View1->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    View1->setFirstDayOfWeek(Qt::Sunday);
    View1->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    View1->setFont(boldFont(font(), 7, false));
    fitstyle::fitToWidth(View1);
    legible::readableDays(View1);

    using statistics::datePicker;
    // First and last day of the period, which Period() reads when mTotalsMode is 1.
    DTP1 = datePicker(Frame1[1], "DTP1", ui::twRect(120, 360, 1815, 375));
    Label1[0] = label(Frame1[1], indexed("Label1", 0), "～", ui::twRect(360, 960, 375, 255));
    Label1[0]->setFont(boldFont(font(), 12));
    DTP2 = datePicker(Frame1[1], "DTP2", ui::twRect(720, 840, 1815, 375));

    // Editable so that a month can also be typed in; NoInsert keeps typed text out of the list.
    Combo1 = combo(Frame1[2], "Combo1", ui::twRect(240, 480, 2055, 360));
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setFont(boldFont(font(), 12));

    Frame2 = frame(this, "Frame2", QString(), ui::twRect(3240, 360, 2415, 2775));
    Command1[0] = button(Frame2, indexed("Command1", 0), "集計開始", ui::twRect(120, 240, 2175, 735));
    Command1[1] = button(Frame2, indexed("Command1", 1), "エクセルへ出力", ui::twRect(120, 1200, 2175, 735));
    for (int i = 0; i < 2; ++i)
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    Label2 = label(Frame2, "Label2", "エクセル出力･･･", ui::twRect(120, 2280, 2175, 315));
    Label2->setFont(boldFont(font(), 12));

    // Each entry carries its own index into Label3 and its own place on the form.
    const struct {
        int index;
        const char* text;
        QRect place;
    } titles[] = {
        {3, "時間別集計", ui::twRect(6000, 120, 2415, 255)},
        {0, " メニュー別件数", ui::twRect(120, 3600, 2415, 255)},
        {2, " 材料使用量の合計", ui::twRect(4800, 3600, 2415, 255)},
    };
    for (const auto& t : titles) {
        Label3[t.index] = label(this, indexed("Label3", t.index), QString::fromUtf8(t.text), t.place);
        Label3[t.index]->setFont(boldFont(font(), 9));
    }

    // All fourteen rows in view and the band labels whole: a smaller bold
    // font, low rows and a little more width than the hour list was drawn with.
    List3 = grid(this, "List3", ui::twRect(6000, 360, 3375, 3210), true);
    List3->setFont(boldFont(List3->font(), 8));
    List3->verticalHeader()->setMinimumSectionSize(ui::tw(225));
    List3->verticalHeader()->setDefaultSectionSize(ui::tw(225));
    List3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List1 = grid(this, "List1", ui::twRect(120, 3840, 3990, 6615));
    List6 = grid(this, "List6", ui::twRect(4800, 3840, 4455, 6615));
    // The work grids lie beyond the right edge, hidden.
    List2 = grid(this, "List2", ui::twRect(10800, 2160, 5910, 6615));
    List4 = grid(this, "List4", ui::twRect(10560, 120, 4095, 1455));
    List5 = grid(this, "List5", ui::twRect(10560, 1920, 4095, 975));
    EXList = grid(this, "EXList", ui::twRect(7440, 5400, 8655, 2415));
    EXList2 = grid(this, "EXList2", ui::twRect(8040, 5280, 8775, 3975));
}

// ---------------------------------------------------------------- load and layout

void FrmNI::Form_Load()
{
    // InitTotalsGrids runs before the loads, and the page geometry is taken from the tab strip
    // that buildControls has already sized.
    move(0, 0);
    EXList->hide();
    EXList2->hide();
    const QDate today = clock_::today();
    DTP1->setDate(today);
    DTP2->setDate(today);
    View1->setSelectedDate(today);
    InitTotalsGrids();
    Label2->hide();
    List4->hide();
    List5->hide();
    List2->hide();
    LoadMenuMaterials();
    LoadMenuGroups();

    // Every page onto the tab strip's client area, hidden; the first in front.
    const QRect tabs = TabStrip1->geometry();
    // The client area runs from just under the tab bar down to 3135 twips from the top, and is
    // exactly as wide as the strip.
    const QRect client(tabs.left(), tabs.bottom() + 1, ui::tw(2895), ui::tw(120 + 3015) - tabs.bottom() - 1);
    for (QFrame* f : Frame1) {
        f->setGeometry(client);
        f->hide();
    }
    Frame1[0]->show();
    Frame1[0]->raise();
    LoadMonthList();
}

void FrmNI::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void FrmNI::Form_Resize()
{
    // The lists follow the window's height; a window lower than that
    // (minimised) leaves them as they are.
    const int h = frameGeometry().height() - ui::tw(4335);
    if (h < 0)
        return;
    for (FlexGrid* g : {List1, List2, List6})
        g->resize(g->width(), h);
}

void FrmNI::TabStrip1_BeforeClick(int leaving)
{
    // Range check, because both the leaving index and the chosen index come straight from the tab
    // bar's signal.
    if (leaving >= 0 && leaving < int(Frame1.size()))
        Frame1[leaving]->hide();
}

void FrmNI::TabStrip1_Click(int chosen)
{
    mCurrentTab = chosen;
    if (chosen >= 0 && chosen < int(Frame1.size())) {
        Frame1[chosen]->show();
        Frame1[chosen]->raise();
    }
}

void FrmNI::closeEvent(QCloseEvent* event)
{
    // Only the default instance unloads itself; any other FrmNI simply closes.
    event->accept();
    if (loaded() && instance() == this)
        unload();
}

// ---------------------------------------------------------------- grids and loads

void FrmNI::InitTotalsGrids()
{
    // Rebuilds every visible grid and the usage grid from scratch, band labels included, so each
    // run starts from empty figures.
    layOut(List1, 1, {{"", 0}, {"カテゴリ", 1000}, {"メニュー", 2000}, {"件数", 600}});
    rightAlign(List1, {3});
    layOut(List2, 1,
           {{"", 0}, {"カテゴリ", 1000}, {"メニュー", 2000}, {"材料名", 1200}, {"件数", 450}, {"使用", 450},
            {"単位", 450}});
    rightAlign(List2, {4, 5});
    layOut(List3, 14, {{"", 0}, {"時間帯", 1300}, {"件数", 550}, {"枚数", 550}, {"売上", 900}});
    rightAlign(List3, {2, 3, 4});
    const QStringList& bands = materialtotals::BandLabels();
    for (int b = 0; b < bands.size(); ++b)
        List3->setTextMatrix(b + 1, 1, bands[b]);
    // The band column as wide as its labels, the sales column the rest.
    const int labelWidth = QFontMetrics(List3->font()).horizontalAdvance(bands.last()) + 10;
    if (labelWidth > List3->columnWidth(1)) {
        const int rest = List3->viewport()->width() - labelWidth - List3->columnWidth(2) - List3->columnWidth(3);
        List3->setColumnWidth(1, labelWidth);
        List3->setColumnWidth(4, std::max(rest, ui::tw(600)));
    }
    List3->setTextMatrix(13, 1, "合計");
    for (int c = 1; c <= 4; ++c) {
        List3->setCellBackColor(13, c, kTotalBack);
        List3->setCellForeColor(13, c, kWhite);
    }
    layOut(List6, 1, {{"", 0}, {"材料名", 2800}, {"使用", 600}, {"単位", 600}});
    rightAlign(List6, {2});
}

void FrmNI::LoadMenuMaterials()
{
    // The counts are zeroed before the read, so a failed read leaves List4 with only its caption
    // row and a count of 0.
    layOut(List4, 1, {{"", 400}, {"", 2000}, {"", 1500}, {"", 960}, {"", 960}});
    mRecipe.clear();
    mRecipeRowCount = 0;
    try {
        mRecipe = materialtotals::ReadRecipeLines();
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、材料のロードを行う事が出来ませんでした。", Style::Exclamation, kTitle, this);
        return;
    }
    // BulkFill is held for the whole loop; rows are numbered from 1 in column 0, matching
    // mRecipe[r - 1].
    FlexGrid::BulkFill bulk(List4);
    List4->setRows(int(mRecipe.size()) + 1);
    for (int r = 1; r <= mRecipe.size(); ++r) {
        const recipes::RecipeLine& l = mRecipe[r - 1];
        FlexGrid::RowWriter w(List4, r);
        w.setText(0, num(r));
        w.setText(1, l.menu);
        w.setText(2, l.material);
        w.setText(3, amountText(l.amount));
        w.setText(4, l.unit);
    }
    // Set only after the fill has finished, so it always matches the rows actually written.
    mRecipeRowCount = long(mRecipe.size());
}

void FrmNI::LoadMenuGroups()
{
    layOut(List5, 1, {{"", 400}, {"", 1000}, {"", 1500}});
    mGroups.clear();
    mCategoryRowCount = 0;
    try {
        mGroups = materialtotals::ReadMenuGroups();
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、メニューのロードを行う事が出来ませんでした。", Style::Exclamation, kTitle,
                     this);
        return;
    }
    // Same shape as the recipe grid: row r shows mGroups[r - 1].
    FlexGrid::BulkFill bulk(List5);
    List5->setRows(int(mGroups.size()) + 1);
    for (int r = 1; r <= mGroups.size(); ++r) {
        FlexGrid::RowWriter w(List5, r);
        w.setText(0, num(r));
        w.setText(1, mGroups[r - 1].category);
        w.setText(2, mGroups[r - 1].menu);
    }
    mCategoryRowCount = long(mGroups.size());
}

// No month is preselected and the edit text is cleared, so a month run cannot start until the user
// picks or types a month.
void FrmNI::LoadMonthList()
{
    // A failure leaves the list as it was, without a message.
    try {
        const QStringList months = materialtotals::MonthsWithOrders();
        Combo1->clear();
        Combo1->addItems(months);
        Combo1->setCurrentIndex(-1);
        Combo1->clearEditText();
    } catch (const std::exception& e) {
        logging::failure(e);
    }
}

// ---------------------------------------------------------------- the totals

std::pair<QDate, QDate> FrmNI::Period() const
{
    // The mode is the one saved at the start of the last run, not the current tab. Mode 2 parses
    // mRunDay, the month's last day; text that does not parse gives a pair of invalid dates.
    switch (mTotalsMode) {
    case 1:
        return {DTP1->date(), DTP2->date()};
    case 2: {
        const QDate d = dates::ParseDate(mRunDay).value_or(QDate());
        return {d, d};
    }
    default:
        return {View1->selectedDate(), View1->selectedDate()};
    }
}

// repaint paints at once, because the run that follows blocks the event loop.
void FrmNI::ShowBusy(const QString& caption)
{
    Label2->setText(caption);
    Label2->show();
    Label2->repaint();
}

void FrmNI::Command1_Click(int index)
{
    // Index 1 is the Excel button: it writes what the grids already hold and does not total again.
    if (index == 1) {
        ShowBusy("エクセル出力中･･･");
        WriteDailySheet();
        Label2->hide();
        return;
    }
    // The tab index at the moment of the click decides the run: 0 is one day, 1 a period, 2 a
    // month.
    mTotalsMode = TabStrip1->currentIndex();
    if (mTotalsMode == 2) {
        // A month run needs a month: the list's entries, or one typed as
        // year and month.
        const std::optional<QDate> first = materialtotals::MonthFirstDay(Combo1->currentText());
        if (!first) {
            msgbox::show("月報を作成する月を選択して下さい。", Style::Exclamation, msgbox::kInputError, this);
            return;
        }
        ShowBusy("集計中･･･");
        ui::BusyCursor busy;
        // The month's last day comes from daysInMonth: a 30-day month gives day 30, and that 30
        // becomes mMonthDayCount.
        const QDate last(first->year(), first->month(), first->daysInMonth());
        mMonthLastDate = dates::DateText(last);
        mMonthDayCount = last.day();
        BuildMonthlyTotals();
        Label2->hide();
        return;
    }
    // The order of these calls matters, since categories need the menus, usage needs both, and the
    // sums need mUse. Their results are ignored, so a failing step leaves its grid as
    // InitTotalsGrids laid it out and the run carries on.
    ShowBusy("集計中･･･");
    ui::BusyCursor busy;
    InitTotalsGrids();
    TotalSalesByHour();
    CountMenusSold();
    AssignMenuCategories();
    ExpandMaterialUsage();
    SumMaterialUsage();
    const auto [from, to] = Period();
    // A single day gets the daily sheet title; a period joins the two long dates with ～.
    mListsTitle = from == to ? reportsheets::DailySheetTitle(from)
                             : dates::LongDate(from) + "～" + dates::LongDate(to);
    Label2->hide();
}

bool FrmNI::TotalSalesByHour()
{
    // A failure leaves the hour list as it was.
    try {
        const auto [from, to] = Period();
        mBands = materialtotals::TotalHourBands(from, to);
    } catch (const std::exception& e) {
        logging::failure(e);
        return false;
    }
    ShowBands();
    return true;
}

void FrmNI::ShowBands()
{
    // r stays below List3's row count, so any bands beyond the grid's rows are dropped.
    for (int r = 1; r <= mBands.size() && r < List3->Rows(); ++r) {
        const Figures& f = mBands[r - 1];
        List3->setTextMatrix(r, 2, num(f.count));
        List3->setTextMatrix(r, 3, num(f.sheets));
        List3->setTextMatrix(r, 4, num(f.amount));
    }
}

bool FrmNI::CountMenusSold()
{
    // Cleared first, so a failed read leaves no menus from the previous run behind for the later
    // steps.
    mMenus.clear();
    mMenuRowCount = 0;
    try {
        const auto [from, to] = Period();
        mMenus = materialtotals::CountMenusSold(from, to);
    } catch (const std::exception& e) {
        logging::failure(e);
        return false;
    }
    ShowMenus();
    return true;
}

void FrmNI::ShowMenus()
{
    FlexGrid::BulkFill bulk(List1);
    List1->setRows(int(mMenus.size()) + 1);
    for (int r = 1; r <= mMenus.size(); ++r) {
        FlexGrid::RowWriter w(List1, r);
        w.setText(1, mMenus[r - 1].category);
        w.setText(2, mMenus[r - 1].menu);
        w.setText(3, num(mMenus[r - 1].quantity));
    }
    mMenuRowCount = long(mMenus.size());
}

void FrmNI::AssignMenuCategories()
{
    materialtotals::AssignMenuCategories(mMenus, mGroups);
    // Only column 1 is rewritten, once AssignMenuCategories has filled in the categories from
    // mGroups.
    for (int r = 1; r <= mMenus.size() && r < List1->Rows(); ++r)
        List1->setTextMatrix(r, 1, mMenus[r - 1].category);
}

void FrmNI::ExpandMaterialUsage()
{
    mUse = materialtotals::MaterialUse(mMenus, mRecipe);
    // Menu-to-category lookup; if the same menu name appears twice, the later insert wins.
    QHash<QString, QString> categoryOf;
    for (const materialtotals::MenuSold& m : mMenus)
        categoryOf.insert(m.menu, m.category);
    FlexGrid::BulkFill bulk(List2);
    List2->setRows(int(mUse.uses.size()) + 1);
    QString lastMenu;
    for (int r = 1; r <= mUse.uses.size(); ++r) {
        const recipes::MaterialUse& u = mUse.uses[r - 1];
        FlexGrid::RowWriter w(List2, r);
        // The category and the menu only on the first line of each menu.
        if (r == 1 || u.menu != lastMenu) {
            w.setText(1, categoryOf.value(u.menu));
            w.setText(2, u.menu);
        }
        lastMenu = u.menu;
        w.setText(3, u.material);
        w.setText(4, amountText(u.quantity));
        w.setText(5, amountText(u.used));
        w.setText(6, u.unit);
    }
    mUsageRowCount = long(mUse.uses.size());
}

void FrmNI::SumMaterialUsage()
{
    FlexGrid::BulkFill bulk(List6);
    List6->setRows(int(mUse.totals.size()) + 1);
    for (int r = 1; r <= mUse.totals.size(); ++r) {
        const recipes::MaterialTotal& t = mUse.totals[r - 1];
        FlexGrid::RowWriter w(List6, r);
        w.setText(1, t.material);
        w.setText(2, num(t.used));
        w.setText(3, t.unit);
    }
    mMaterialRowCount = long(mUse.totals.size());
    // On a day run this equals the row count; a month run replaces it afterwards with the month's
    // material count.
    mMaterialListCount = mMaterialRowCount;
    statistics::editableFigures(List6);
    statistics::editableFigures(List1);
}

// Redraws the lists from mBands and mMenus as they stand, with no new reading; the month run uses
// it for its last day.
void FrmNI::ShowDayTotals()
{
    InitTotalsGrids();
    ShowBands();
    ShowMenus();
    ExpandMaterialUsage();
    SumMaterialUsage();
}

void FrmNI::BuildMonthlyTotals()
{
    try {
        const QString month = Module1::Trim(Combo1->currentText());
        const std::optional<QDate> first = materialtotals::MonthFirstDay(month);
        // Throwing sends an unreadable month to the catch below, which logs it and shows the
        // message.
        if (!first)
            throw std::invalid_argument("no month chosen: " + month.toStdString());
        mMonth = materialtotals::TotalMonth(month, *first, mGroups, mRecipe);
        const int days = mMonth.days;
        // The month text plus its day count, for example "M/30" for a 30-day month M; Period()
        // reads this back in mode 2.
        mRunDay = month + "/" + QString::number(days);

        // Hours by day: three columns a day (orders, pieces, sales).
        {
            EXList->clear();
            FlexGrid::BulkFill bulk(EXList);
            EXList->setRows(14);
            // One label column plus three per day: day d starts at column 1 + 3(d - 1), so day 2
            // fills columns 4–6 and a 31-day month needs 94 columns.
            EXList->setCols(1 + 3 * days);
            const QStringList& bands = materialtotals::BandLabels();
            for (int b = 0; b < bands.size(); ++b)
                EXList->setTextMatrix(b + 1, 0, bands[b]);
            EXList->setTextMatrix(13, 0, "合計");
            for (int d = 1; d <= days; ++d) {
                const int col = 1 + 3 * (d - 1);
                EXList->setTextMatrix(0, col, QString::number(d));
                EXList->setColWidth(col, 1200);
                for (int r = 1; r <= 13; ++r) {
                    // mMonth.bands is indexed by [day - 1][row - 1]; rows 1–13 include the total
                    // row.
                    const Figures& f = mMonth.bands[d - 1][r - 1];
                    EXList->setTextMatrix(r, col, num(f.count));
                    EXList->setTextMatrix(r, col + 1, num(f.sheets));
                    EXList->setTextMatrix(r, col + 2, num(f.amount));
                }
            }
            // The first column after the days, for example 94 for a 31-day month.
            mMonthNextColumn = 1 + 3 * days;
        }
        // Materials by day.
        {
            EXList2->clear();
            FlexGrid::BulkFill bulk(EXList2);
            const int n = int(mMonth.materials.size());
            EXList2->setRows(n + 1);
            EXList2->setCols(1 + days);
            EXList2->setColWidth(0, 1300);
            for (int d = 1; d <= days; ++d)
                EXList2->setTextMatrix(0, d, QString::number(d));
            for (int k = 1; k <= n; ++k) {
                const auto& mat = mMonth.materials[k - 1];
                EXList2->setTextMatrix(k, 0, mat.name);
                for (int d = 1; d <= days; ++d)
                    if (mat.byDay[d - 1])
                        EXList2->setTextMatrix(k, d, num(*mat.byDay[d - 1]));
            }
        }

        // The lists show the month's last day.
        mBands = mMonth.lastDay.bands;
        mMenus = mMonth.lastDay.menus;
        ShowDayTotals();
        mMaterialListCount = long(mMonth.materials.size());
        mListsTitle = reportsheets::DailySheetTitle(first->addDays(days - 1));
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、月報集計を行う事が出来ませんでした。", Style::Exclamation, kTitle, this);
        return;
    }
    // Outside the try, so the sheet is written only when the totals succeeded; a failure has
    // already returned.
    WriteMonthlySheet();
}

// ---------------------------------------------------------------- sheets

void FrmNI::OpenSheet(const std::function<xl::Workbook()>& build, const QString& stem)
{
    // build() is called inside the try, so its exceptions are reported like save failures. The
    // saved path is kept even when the sheet could not be opened, and the user is told so in that
    // case.
    try {
        const spreadsheet::Handed handed = spreadsheet::saveAndOpen(build(), stem);
        mLastSheetFile = handed.path;
        if (handed.opened != desktop::Opened::Yes)
            msgbox::show(spreadsheet::notOpenedText(handed), Style::Information, msgbox::kAppTitle, this);
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show(spreadsheet::failureText(statistics::kExportFailed, e), Style::Exclamation, kTitle, this);
    }
}

void FrmNI::WriteMonthlySheet()
{
    OpenSheet([this] { return reportsheets::MonthlySheet(mMonth); }, "月報表");
}

xl::Workbook FrmNI::DailySheetWorkbook() const
{
    // Copies rows 0 (the captions) through lastRow and columns 1..cols, leaving out column 0. Both
    // limits are bounded by the grid's own size.
    auto rows = [](const FlexGrid* g, long lastRow, int cols) {
        reportsheets::GridRows out;
        for (int r = 0; r <= lastRow && r < g->Rows(); ++r) {
            QStringList row;
            for (int c = 1; c <= cols && c < g->Cols(); ++c)
                row << g->TextMatrix(r, c);
            out << row;
        }
        return out;
    };
    // Before any run has set a title, the sheet is titled with the day selected on the calendar.
    const QString title = mListsTitle.isEmpty() ? reportsheets::DailySheetTitle(View1->selectedDate()) : mListsTitle;
    return reportsheets::DailySheet(title, rows(List3, 13, 4), rows(List1, mMenuRowCount, 3),
                                    rows(List6, mMaterialRowCount, 3));
}

void FrmNI::WriteDailySheet()
{
    OpenSheet([this] { return DailySheetWorkbook(); }, "日報");
}

void FrmNI::WriteBusinessDailySheet()
{
    // The business daily sheet is built for today's date, whatever the last run covered.
    OpenSheet([] { return reportsheets::BusinessDailySheet(clock_::today()); }, "業務日報");
}
