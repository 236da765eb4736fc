#include "reports/FrmNIPP1.h"

#include "platform/clock.h"
#include "platform/DataReportPrint.h"
#include "platform/controls.h"
#include "platform/fitstyle.h"
#include "platform/legible.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "platform/storage.h"
#include "platform/ui.h"
#include "reports/DailyReportLayouts.h"
#include "shared/Dialog1.h"
#include "shared/Module1.h"
#include "statistics/BusinessHours.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QStyle>
#include <exception>

using namespace Module1;
using msgbox::Style;
using namespace dailyreport;

namespace {

const QString kDateFormat = QStringLiteral("yyyy/MM/dd");
// The status line's cause when the printing gives none of its own.
const QString kNotPrinted = QStringLiteral("日報を印刷出来ませんでした。");
// Said while the reports wait for the printer to take them.
const QString kWaitsForPrinter = QStringLiteral("プリンタの応答を待っています。応答したら出力します。");

QFont boldFont(const QFont& base, double points)
{
    QFont f = base;
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

} // namespace

void FrmNIPP1::openOwnedBy(QWidget* owner)
{
    if (!loaded()) {
        connect(instance(), &FrmNIPP1::busyNoticeShown, &Dialog1::showFor);
        connect(instance(), &FrmNIPP1::busyNoticeClosed, &Dialog1::closeNotice);
    }
    forms::showOwned(instance(), owner);
}

FrmNIPP1::FrmNIPP1()
{
    setObjectName("FrmNIPP1");
    setWindowTitle("日報作成");
    setFixedSize(ui::tw(9060), ui::tw(5760));
    buildControls();
    Form_Load();
}

void FrmNIPP1::buildControls()
{
    using controls::indexed;

    MonthView1 = controls::place(new QCalendarWidget(this), "MonthView1", ui::twRect(240, 240, 4650, 5370));
    MonthView1->setFont(boldFont(font(), 14));
    MonthView1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MonthView1->setFirstDayOfWeek(Qt::Sunday);
    MonthView1->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    // Weekday and month names in Japanese, whatever the machine's locale.
    MonthView1->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    fitstyle::fitToWidth(MonthView1);
    legible::readableDays(MonthView1);
    connect(MonthView1, &QCalendarWidget::selectionChanged, this,
            [this] { MonthView1_DateClick(MonthView1->selectedDate()); });

    Frame2 = controls::frame(this, "Frame2", "売上集計（期間）", ui::twRect(240, 120, 4695, 5415));
    const QFont pickerFont = boldFont(font(), 14.25);
    const int labelTops[] = {480, 2400};
    const int pickerTops[] = {960, 2880};
    const char* const labelTexts[] = {"集計開始日を選択して下さい。", "集計終了日を選択して下さい。"};
    for (int i = 0; i < 2; ++i) {
        Label3[i] = controls::label(Frame2, indexed("Label3", i), labelTexts[i], ui::twRect(240, labelTops[i], 4095, 375));
        Label3[i]->setFont(pickerFont);
        DTP[i] = controls::place(new QDateEdit(Frame2), indexed("DTP", i), ui::twRect(2160, pickerTops[i], 2175, 375));
        DTP[i]->setDisplayFormat(kDateFormat);
        DTP[i]->setCalendarPopup(true);
        DTP[i]->setFont(pickerFont);
    }

    Label1 = controls::label(this, "Label1", "日報を作成したい日付をカレンダーから選択して下さい。",
                             ui::twRect(5040, 240, 3735, 615));
    Label1->setFont(boldFont(font(), 9.75));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Frame1 = controls::frame(this, "Frame1", "出力する内容", ui::twRect(5040, 1440, 3735, 2295));
    const int boxTops[] = {360, 870, 1440};
    const char* const boxTexts[] = {"売上集計を印字", "配達伝票照会", "売上集計（期間）"};
    for (int i = 0; i < 3; ++i) {
        Check1[i] = controls::checkBox(Frame1, indexed("Check1", i), boxTexts[i], ui::twRect(240, boxTops[i], 3300, 615));
        Check1[i]->setFont(boldFont(font(), 18));
        // The rules run on every change of a box, by a click or by another rule.
        connect(Check1[i], &QCheckBox::toggled, this, [this, i] { Check1_Click(i); });
    }

    Command1 = controls::button(this, "Command1", "日報作成", ui::twRect(5040, 3960, 3855, 1575));
    Command1->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    Command1->setIconSize(QSize(48, 48));
    Command1->setFont(boldFont(font(), 18));
    connect(Command1, &QPushButton::clicked, this, &FrmNIPP1::Command1_Click);

    // The subject lies beyond the right edge, as working state.
    Label2 = controls::label(this, "Label2", QString(), ui::twRect(9720, 4920, 1815, 255));
    Label2->hide();
}

void FrmNIPP1::Form_Load()
{
    ui::centreOnScreen(this);
    mReportKind = ReportKind::None;
    const QDate today = clock_::today();
    Label2->setText(today.toString(kDateFormat));
    MonthView1->setSelectedDate(today);
    Check1[0]->setChecked(true);
    DTP[0]->setDate(today);
    DTP[1]->setDate(today);
    MonthView1->show();
    Frame2->hide();
}

void FrmNIPP1::Check1_Click(int index)
{
    const bool ticked = Check1[index]->isChecked();
    if (index == 2) {
        if (ticked) {
            Check1[0]->setChecked(false);
            Check1[1]->setChecked(false);
            MonthView1->hide();
            Frame2->show();
        } else {
            Check1[0]->setChecked(true);
        }
        return;
    }
    if (ticked) {
        Check1[2]->setChecked(false);
        MonthView1->show();
        Frame2->hide();
    }
}

void FrmNIPP1::MonthView1_DateClick(const QDate& day)
{
    if (day.isValid())
        Label2->setText(day.toString(kDateFormat));
}

QDate FrmNIPP1::subjectDay() const
{
    return QDate::fromString(Trim(Label2->text()), kDateFormat);
}

void FrmNIPP1::Command1_Click()
{
    ui::beep();
    const bool day = Check1[0]->isChecked();
    const bool persons = Check1[1]->isChecked();
    const bool period = Check1[2]->isChecked();
    ReportKind k = ReportKind::None;
    if (day && !persons && !period)
        k = ReportKind::Day;
    else if (day && persons && !period)
        k = ReportKind::DayAndPersons;
    else if (!day && persons && !period)
        k = ReportKind::Persons;
    else if (!day && !persons && period)
        k = ReportKind::Period;
    if (k == ReportKind::None) {
        msgbox::show("集計内容が選択されていません。集計内容を選択してから日報の作成を行って下さい。",
                     Style::Exclamation, "選択エラー", this);
        return;
    }
    mReportKind = k;

    try {
        emit busyNoticeShown(this, "必要なデータを収集しています。しばらくお待ちください･･･", "集計作業中･･･");
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        ui::BusyCursor busy;

        // After a period run the subject is the period; a day report is of
        // the day chosen on the calendar.
        if (k != ReportKind::Period && !subjectDay().isValid())
            MonthView1_DateClick(MonthView1->selectedDate());
        Label1->setText(Label2->text() + " の集計と出力を行っています。しばらくお待ちください･･･");

        mHourGrid.clear();
        bool read = true;
        if (k != ReportKind::Persons)
            read = SetupReportList() && read;
        if (k == ReportKind::Day || k == ReportKind::DayAndPersons)
            read = TotalDayByHour() && read;
        if (k == ReportKind::DayAndPersons || k == ReportKind::Persons)
            read = TotalByDeliveryPerson() && read;
        if (k == ReportKind::Period) {
            read = TotalPeriodByKind() && read;
            TotalPeriodByDay(); // the breakdown by day is neither stored nor printed
        }
        // Figures that could not be read are never stored or printed as if
        // they were the day's: the work tables keep the last good run's rows,
        // and closing the screen writes nothing.
        if (!read) {
            mReportKind = ReportKind::None;
            mHourTexts.clear();
            runFailed();
            return;
        }
        // Reports are printed only from tables that hold this run's figures.
        QString failed = SaveReportTables();
        if (failed.isEmpty())
            failed = OpenDailyReports();

        emit busyNoticeClosed();
        showOutput(failed);
        mHourTexts.clear();
    } catch (const std::exception& e) {
        logging::failure(e);
        runFailed();
    }
}

void FrmNIPP1::showOutput(const QString& failed)
{
    const int run = ++mOutputRun;
    if (!failed.isEmpty()) {
        Label1->setText("出力できませんでした：" + failed);
        return;
    }
    if (printer::handedOver()) {
        Label1->setText("出力完了");
        return;
    }
    // Told once the printer has taken the reports (or refused them), and
    // again should the print system then end a report's job unprinted
    // (aborted, or cancelled by another): 出力完了 no longer stands. A later
    // run's reports are told by that run.
    Label1->setText(kWaitsForPrinter);
    printer::whenHandedOver(this, [this, run](const QStringList& notPrinted) {
        if (run == mOutputRun)
            Label1->setText(notPrinted.isEmpty() ? QString("出力完了") : "出力できませんでした：" + notPrinted.join("、"));
    });
}

void FrmNIPP1::runFailed()
{
    ++mOutputRun;
    Label1->setText("システムエラーの為出力作業を完了させる事が出来ませんでした。");
    emit busyNoticeClosed();
}

bool FrmNIPP1::SetupReportList()
{
    try {
        mHourTexts = statistics::HourTexts(gSettings.openHour);
        mHourGrid = HourColumns(mHourTexts);
        return true;
    } catch (const std::exception& e) {
        logging::failure(e);
        return false;
    }
}

bool FrmNIPP1::TotalDayByHour()
{
    try {
        const QDate d = subjectDay();
        FillHours(mHourGrid, TotalByHour(d, d));
        mHourGrid += TotalByClass(d, d);
        return true;
    } catch (const std::exception& e) {
        logging::failure(e);
        return false;
    }
}

bool FrmNIPP1::TotalByDeliveryPerson()
{
    mPersonGrid.clear();
    try {
        mPersonGrid = dailyreport::TotalByDeliveryPerson(subjectDay());
        return true;
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、配達者集計を正常に行う事が出来ませんでした。", Style::OkOnly, QString(), this);
        return false;
    }
}

bool FrmNIPP1::TotalPeriodByKind()
{
    try {
        const QDate f = DTP[0]->date();
        const QDate t = DTP[1]->date();
        Label2->setText(f.toString(kDateFormat) + "～" + t.toString(kDateFormat));
        FillHours(mHourGrid, TotalByHour(f, t));
        mHourGrid += TotalByClass(f, t);
        return true;
    } catch (const std::exception& e) {
        logging::failure(e);
        return false;
    }
}

bool FrmNIPP1::TotalPeriodByDay()
{
    mPersonGrid.clear();
    try {
        mPersonGrid = TotalByDayAndClass(DTP[0]->date(), DTP[1]->date());
        return true;
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、日別集計を正常に行う事が出来ませんでした。", Style::OkOnly, QString(), this);
        return false;
    }
}

QString FrmNIPP1::SaveReportTables()
{
    const ReportKind k = mReportKind;
    try {
        if (k == ReportKind::Day || k == ReportKind::DayAndPersons || k == ReportKind::Period)
            RefillNip(NipRows(mHourGrid, Label2->text()));
        if (k == ReportKind::DayAndPersons || k == ReportKind::Persons)
            RefillDeli(DeliRows(mPersonGrid));
        return QString();
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、データの一時保存が行えませんでした。K_DELL", Style::Exclamation, msgbox::kAppTitle,
                     this);
        // The file and its trouble, where the storage tells them.
        const QString trouble = storage::describe(storage::problemOf(e));
        return "データの一時保存が行えませんでした。" + (trouble.isEmpty() ? QString() : "\n" + trouble);
    }
}

QString FrmNIPP1::OpenDailyReports()
{
    // Reports are printed at once; nothing shows them first.
    if (kReportOutput != 1)
        return QString();
    const ReportKind k = mReportKind;
    // Each job is titled with its report and the subject of this run (the
    // day, or the period), so that two days' reports differ in a queue list.
    const auto titled = [subject = Label2->text()](const QString& report) { return report + " " + subject; };
    try {
        if (k == ReportKind::Day || k == ReportKind::DayAndPersons || k == ReportKind::Period)
            datareport::print(ReportNIP(), ReadPrintRows(), clock_::now(), "レジ日報", titled("レジ日報"));
        if (k == ReportKind::DayAndPersons || k == ReportKind::Persons)
            datareport::print(ReportDeli(), ReadDeliRows(), clock_::now(), "配達者伝票金額照会",
                              titled("配達者伝票金額照会"));
        return QString();
    } catch (const printer::Error& e) {
        // Why it did not print, when the printer layer knows: the folder of
        // the PDFs and its cause, or the printer.
        logging::failure(e);
        const QString why = e.reason().isEmpty() ? QString() : "\n" + e.reason();
        msgbox::show("システムエラーの為、日報の出力が行われませんでした。" + why, Style::Exclamation, msgbox::kAppTitle,
                     this);
        return e.reason().isEmpty() ? kNotPrinted : e.reason();
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、日報の出力が行われませんでした。", Style::Exclamation, msgbox::kAppTitle, this);
        return kNotPrinted;
    }
}

void FrmNIPP1::closeEvent(QCloseEvent* event)
{
    // The work tables get the screen's figures once more.
    if (mReportKind != ReportKind::None)
        SaveReportTables();
    event->accept();
    if (loaded() && instance() == this)
        unload();
}
