// The time-card administration: one month of every employee's cards in one
// grid (a row per day, six columns per employee: clock-in, break start,
// break end, clock-out, the day's work hours and a spacer), the month's
// totals, month by month; a day's card corrected in a frame over the grid;
// the month exported to a workbook.
#pragma once

#include "platform/Form.h"
#include "platform/spreadsheet.h"
#include "shared/FolderStamp.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <array>

class FlexGrid;

class FrmSHL : public QWidget, public DefaultInstance<FrmSHL> {
    Q_OBJECT
public:
    FrmSHL();

    // Grid places.
    static constexpr int kNameRow = 0, kCodeRow = 1, kCaptionRow = 2, kFirstDayRow = 3, kLastDayRow = 33,
                         kTotalRow = 34, kRows = 35;
    static constexpr int kDateCol = 0, kDayCol = 1, kWeekdayCol = 2, kFirstEmployeeCol = 3, kColsPerEmployee = 6;

    std::array<QGroupBox*, 3> Frame2{}; // (2) holds the grid and its buttons
    FlexGrid* List3 = nullptr;          // the month grid
    QLabel* Label8 = nullptr;           // which month is shown
    QLabel* Label10 = nullptr;          // busy label of the export
    std::array<QPushButton*, 6> Command2{}; // (4) 後月を表示, (5) 前月を表示
    QPushButton* Command7 = nullptr;    // エクセル出力
    QGroupBox* Frame4 = nullptr;        // タイムカード修正
    std::array<QComboBox*, 8> Combo1{}; // hour and minute of 出勤, 外出, 復帰, 退社
    std::array<QLabel*, 8> Label9{};    // captions and ":" of the correction
    QLabel* Label2 = nullptr;           // whose card the correction shows
    QPushButton* Command4 = nullptr;    // save the correction (保存)
    QPushButton* Command5 = nullptr;    // back (戻る)

    void Form_Load();
    void Command2_Click(int index);
    void Combo1_KeyDown(int index, int keyCode);
    void ResetGrid();
    void FillTimeCombos();
    void LoadEmployeeRows();
    void LayoutMonthGrid();
    void SyncMonthToDay();
    void LoadMonthCards();
    void List3_DblClick();
    void Command4_Click();
    // Gives whether the card was stored; false (told) when the data folder
    // changed.
    bool SaveCorrection();
    void Command5_Click();
    void Command7_Click();
    // Writes the month to a workbook file and hands it to the desktop to
    // open; throws spreadsheet::SaveError when it cannot be written.
    spreadsheet::Handed ExportGridToExcel();

    int employeeCount() const { return mEmployees; }
    int dayCount() const { return mDayCount; }
    QString shownMonth() const { return mShownMonth; }
    // The employee code and date the correction frame stores to.
    qint64 chosenCode() const { return mChosenCode; }
    QString chosenDate() const { return mChosenDate; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void Form_Resize();
    int lastEmployeeCol() const { return kColsPerEmployee * mEmployees + 2; }
    void fillHourList(QComboBox* c, int startHour);
    void clearCorrectionBoxes();

    QString mShownDate;  // its year and month select the shown month
    QString mShownMonth; // "yyyy/MM"
    int mDayCount = 0;
    int mEmployees = 0;
    qint64 mChosenCode = 0;
    QString mChosenDate;
    int mChosenCol = 0;
    // The data folder the employees and cards were read from: the months
    // are read from there too, a correction is stored there only and is
    // refused once the counter works in another data folder.
    datafolder::FolderStamp mFolder{"タイムカード処理"};
};
