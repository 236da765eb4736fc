// Tells whether the order screen's day history was listed again or updated:
// a row logged behind the screen's back shows only then.
#pragma once

#include "fixtures/Installation.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"
#include "platform/FlexGrid.h"
#include "platform/clock.h"
#include "shared/DataFiles.h"

#include <gtest/gtest.h>

namespace ordertest {

class HistoryWatch {
public:
    // Lists today on screen, then logs row useId for today unseen.
    HistoryWatch(FrmMain* screen, qint64 useId) : mScreen(screen), mUseId(useId)
    {
        listToday(screen);
        fixture::execSql(Module1::DataFile("USE.dat"), QString("INSERT INTO USE (USEID, USEDAY, DID) VALUES (%1, '%2', 1)")
                                                  .arg(useId)
                                                  .arg(clock_::today().toString("yyyy/MM/dd")));
    }
    bool historyFollowed() const
    {
        for (int r = 1; r < ordertest::control<FlexGrid>(mScreen->historyView(), "List2")->Rows(); ++r)
            if (ordertest::control<FlexGrid>(mScreen->historyView(), "List2")->TextMatrix(r, 0) == QString::number(mUseId))
                return true;
        return false;
    }

private:
    FrmMain* mScreen;
    qint64 mUseId;
};

// A click on the day history's row of order useId, in column col.
inline void chooseHistoryRow(FrmMain* screen, qint64 useId, int col)
{
    FlexGrid* list = ordertest::control<FlexGrid>(screen->historyView(), "List2");
    int row = 1;
    while (row < list->Rows() && list->TextMatrix(row, 0) != QString::number(useId))
        ++row;
    ASSERT_LT(row, list->Rows()) << "order " << useId << " is not listed";
    list->clickCell(row, col);
}

// A key pressed on the day history's row of order useId, chosen first.
inline void pressOnHistoryRow(FrmMain* screen, qint64 useId, int key)
{
    ASSERT_NO_FATAL_FAILURE(chooseHistoryRow(screen, useId, 5));
    emit ordertest::control<FlexGrid>(screen->historyView(), "List2")->KeyDown(key, Qt::NoModifier);
}

} // namespace ordertest

namespace ordertest {

// ---------------------------------------------------------------- orders and history

// 配達 on the day history's row of order useId, and the staff dialog's
// button staffButton pressed: the row gets its delivery person and the list
// is read again.
inline void chooseDeliveryPersonOf(FrmMain* screen, qint64 useId, int staffButton)
{
    if (staff::Roster().isEmpty())
        readStaffList();
    ASSERT_NO_FATAL_FAILURE(chooseHistoryRow(screen, useId, 1));
    ordertest::control<QPushButton>(screen->historyView(), "Command39")->click();
    ASSERT_TRUE(FrmACCT::loaded());
    FrmACCT::instance()->Command1[size_t(staffButton)]->click();
    forms::flushUnloaded();
}

} // namespace ordertest
