// The order log of the statistics tests with order lines and an opening
// hour of 9 (the test clock is Friday 2026/12/11); a line stores its
// quantity and unit price:
//   2026/11/28 23:50 ラーメン 2 x 800 (1 600 yen), order type not chosen
//   2026/11/29 00:15 餃子 4 x 300 (1 200 yen), not chosen
//   2026/12/01 12:30 ラーメン 1 x 800 (800 yen), 店頭
//   2026/12/01 12:59:30 炒飯 3 x 700 (2 100 yen), 店頭
//   2026/12/05 13:00:00 炒飯 1 x 700 (700 yen), 店頭
#pragma once

#include "shared/Module1.h"
#include "statistics/StatisticsFixture.h"

namespace stattest {

inline const char* kOrderLines =
    "INSERT INTO ORD (ORDID, ORDDAY, ORDNO, ORDMEN, ORDNU, ORDMON, ORDTIME, ORDJUB) VALUES"
    " (1, '2026/11/28', 1, 'ラーメン', 2, 800, '23:50:00', 5),"
    " (2, '2026/11/29', 2, '餃子', 4, 300, '00:15:09', 5),"
    " (3, '2026/12/01', 6, 'ラーメン', 1, 800, '12:30:00', 0),"
    " (4, '2026/12/01', 6, '炒飯', 3, 700, '12:59:30', 0),"
    " (5, '2026/12/05', 7, '炒飯', 1, 700, '13:00:00', 0);";

class RankingDataTest : public FewDaysTest {
protected:
    void SetUp() override
    {
        FewDaysTest::SetUp();
        exec("USE.dat", kOrderLines);
        Module1::gSettings.openHour = 9;
    }
};

// The grid column of an hour when the business day opens at 9.
inline int hourCol(int hour)
{
    return 2 + (hour - 9 + 24) % 24;
}

} // namespace stattest
