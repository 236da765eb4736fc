// The time clock: an employee types the employee code, sees today's stamps,
// chooses clock-in, break start, break end or clock-out and confirms with
// 確定. Each confirmation checks the order of the stamps on today's card in
// TC.dat and stores the current time; a night shift stamps its break and
// clock-out after midnight on the card of the day it clocked in.
#pragma once

#include "platform/Form.h"
#include "shared/FolderStamp.h"
#include "staff/StaffList.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <array>
#include <optional>

class FrmSHT : public QWidget, public DefaultInstance<FrmSHT> {
    Q_OBJECT
public:
    FrmSHT();

    // The pending action, as the action buttons choose it.
    enum ClockAction { ClockInAction = 0, BreakStartAction = 1, BreakEndAction = 2, ClockOutAction = 3 };

    QGroupBox* Frame1 = nullptr;         // 従業員情報
    std::array<QLabel*, 2> Label1{};      // 従業員コード, 名前
    std::array<QLineEdit*, 2> Text1{};    // (0) employee code, (1) name
    QPushButton* Command2 = nullptr;      // load the employee
    std::array<QPushButton*, 4> Command1{}; // 休憩（終わり）, 休憩（開始）, 出勤, 退勤
    std::array<QLineEdit*, 4> Text4{};    // times: (0) 出勤, (1) 退勤, (2) 休憩開始, (3) 休憩終わり
    QLabel* Label2 = nullptr;             // date and time of the opening
    QLabel* Label3 = nullptr;             // status line
    QPushButton* Command3 = nullptr;      // 確定
    QPushButton* Command4 = nullptr;      // 閉じる

    void Form_Load();
    void Text1_KeyDown(int index, int keyCode);
    void Command2_Click();
    void Command1_Click(int index);
    void Command3_Click();
    void Command4_Click();
    // The staff row a stamp is made for.
    using Employee = staff::Employee;
    // Each gives whether a stamp was stored.
    bool ClockIn(const Employee& who, const QTime& now);
    bool StampBreakOrLeave(const Employee& who, const QTime& now);
    void LoadTodayCard();
    // Shows the name of the code's staff row; false (with its message) when
    // the code has none.
    bool LoadEmployeeName();
    void ComputeMonthKey();
    void LoadSchedule();

    int pendingAction() const { return mAction; }
    bool unconfirmed() const { return mUnconfirmed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void refocus();
    void clearTimeBoxes();
    void showReady();
    // The staff row of the code box; nothing when the code is empty, not a
    // number, or names no employee (no row, or a slot without a name).
    // Throws on a database failure.
    std::optional<Employee> lookUpEmployee() const;
    // The code box as a number (full-width digits read as ASCII ones).
    std::optional<qint64> typedCode() const;
    // Checks the code box before a stamp; shows the refusal and gives
    // nothing when it names no employee.
    std::optional<Employee> employeeToStamp();

    int mAction = ClockInAction;
    bool mUnconfirmed = false;
    QString mMonthKey;    // year "/" month of the current month
    int mDayCount = 0;    // days of the current month
    QString mScheduleCode;
    Qt::WindowFlags mOldFlags;
    // The data folder the clock was opened in: employees and cards are read
    // there, stamps are stored there only and are refused once the counter
    // works in another data folder.
    datafolder::FolderStamp mFolder{"タイムカード"};
};
