// One customer's usage history: every order-log row of the customer, newest
// day first, with the totals of visits, amount and points, and a summary by
// month. Reads USE.dat only; the rows are read once, when the form loads.
#pragma once

#include "customers/UsageHistory.h"
#include "platform/FlexGrid.h"
#include "platform/Form.h"

#include <QLabel>
#include <array>

class FrmRH : public QWidget, public DefaultInstance<FrmRH> {
    Q_OBJECT
public:
    FrmRH();

    // Columns of the history grid.
    enum { hNo = 0, hDay, hWeekday, hTime, hSlip, hGuests, hAmount, hEarned, hUsed, hOrder, hVisit, hCols };
    // Columns of the monthly summary.
    enum { sNone = 0, sMonth, sVisits, sAmount, sEarned, sUsed, sGuests, sCols };

    FlexGrid* List;
    FlexGrid* S_List;
    std::array<QLabel*, 3> Label1{}; // title, visits, amount
    std::array<QLabel*, 3> Label2{}; // points earned, used, current
    std::array<QLabel*, 3> Label3{}; // captions of Label2

    // Number of history rows loaded.
    long mHistoryRows = 0;

    void Form_Load();
    // Loads the usage history of the customer (0: none, the list stays empty).
    void ShowCustomerHistory(qint64 customerNo);
    qint64 mCustomerNo = 0;
    void SetupHistoryGrid();
    void LoadUsageHistory();
    void BuildMonthlySummary();
    void Form_Resize();

    // Whether a listed history row is a deleted order (status 1).
    bool isDeletedRow(int row) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QVector<customers::UsageEntry> mRows; // list row r is mRows[r - 1]

    void buildControls();
    void setupSummaryGrid();
};
