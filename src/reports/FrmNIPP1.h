// The daily report screen: totals one day by hour and order class, the
// day's delivery persons, or a period by hour and class; writes them into
// the work tables of print.dat and prints them on the register printer.
//
// The hour grid and the person grid are the screen's working state: plain
// data kept between runs (a closing writes them into the work tables once
// more), read by the tests through HourGrid() and PersonGrid().
#pragma once

#include "platform/Form.h"
#include "reports/DailyTotals.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <array>

// What a run totals and prints, from the three check boxes.
enum class ReportKind { None = 0, Day = 1, DayAndPersons = 2, Persons = 3, Period = 4 };

class FrmNIPP1 : public QWidget, public DefaultInstance<FrmNIPP1> {
    Q_OBJECT
public:
    FrmNIPP1();
    // Shows the screen owned by owner; its busy notices show in the
    // program's notice (Dialog1).
    static void openOwnedBy(QWidget* owner);

    QCalendarWidget* MonthView1;
    QGroupBox* Frame2;                 // the period pickers
    std::array<QLabel*, 2> Label3{};
    std::array<QDateEdit*, 2> DTP{};   // first and last day of the period
    QLabel* Label1;                    // status line
    QGroupBox* Frame1;                 // 出力する内容
    std::array<QCheckBox*, 3> Check1{};
    QPushButton* Command1;             // 日報作成
    QLabel* Label2;                    // the subject: a day or "first～last"; never shown

    void Form_Load();
    void Check1_Click(int index);
    void MonthView1_DateClick(const QDate& day);
    void Command1_Click();

    // The steps of a run; each totalling step tells whether it could read
    // its figures, the saving and the printing what kept them from being
    // done ("" when done), after their message.
    bool SetupReportList();
    bool TotalDayByHour();
    bool TotalByDeliveryPerson();
    bool TotalPeriodByKind();
    bool TotalPeriodByDay();
    QString SaveReportTables();
    QString OpenDailyReports();

    ReportKind kind() const { return mReportKind; }
    // Column 0 of the hour grid is the empty first column; then the hours
    // of the business day, then the order classes.
    const QVector<dailyreport::ReportColumn>& HourGrid() const { return mHourGrid; }
    // The delivery persons and "合計", or after a period run the breakdown
    // by day and class.
    const QVector<dailyreport::ReportRow>& PersonGrid() const { return mPersonGrid; }

signals:
    // The busy notice of a run: to be shown modeless, owned by owner (this
    // screen), with its window caption and text while the run collects the
    // report; closed when the run ends. The opener connects them to the
    // program's busy notice.
    void busyNoticeShown(QWidget* owner, const QString& caption, const QString& text);
    void busyNoticeClosed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    QDate subjectDay() const;
    // The status line's failure, the busy notice closed.
    void runFailed();
    // Tells on the status line how the output went: failed (why), taken by
    // the printer, or waiting for it until it takes the reports.
    void showOutput(const QString& failed);

    ReportKind mReportKind = ReportKind::None;
    int mOutputRun = 0; // the last run whose output the status line tells
    QStringList mHourTexts;
    QVector<dailyreport::ReportColumn> mHourGrid;
    QVector<dailyreport::ReportRow> mPersonGrid;
};
