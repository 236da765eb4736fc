// The columns of the order screen's grids, each grid's in one place: which
// column holds what, with its heading and width (FlexGrid::setColumns).
#pragma once

#include "customer_panel/DayHistory.h"
#include "platform/FlexGrid.h"

namespace ordergrid {

using Column = FlexGrid::Column;

// The order lines MList1: one row per line of the order (order/OrderLines).
enum LineCol {
    ColNo = 0,
    ColName = 1,
    ColUnitPrice = 2,
    ColQuantity = 3,
    ColAmount = 4,
    ColDish = 5,          // OMEM
    ColNoodle = 6,        // SUBMEM
    ColModifiers = 7,     // SUBMEM1
    ColToppings = 8,      // OMEM2
    ColDishPrice = 9,     // T1
    ColToppingPrice = 10, // T2
    ColFlag = 11,         // F
    ColGroupKind = 12,    // menhan
    ColMenuNumber = 13,   // TTBTC
    ColCount = 14
};
inline constexpr Column kLineColumns[ColCount] = {
    {"", 300},   {"商品名", 4200}, {"単価", 600},    {"数", 400},   {"金額", 800}, {"OMEM", 0},   {"SUBMEM", 0},
    {"SUBMEM1", 0}, {"OMEM2", 0},  {"T1", 0},        {"T2", 0},     {"F", 0},      {"menhan", 0}, {"TTBTC", 0},
};

// The day's history List2: one row per order-log row of the day shown, its
// columns those of the day history (customer_panel/DayHistory.h).
using customerpanel::HistoryCol;
using enum customerpanel::HistoryCol;
inline constexpr Column kHistoryColumns[hCols] = {
    {"", 0},      {"伝票", 800}, {"時間", 750}, {"種別", 0}, {"Tel番号", 1600}, {"客名", 1800}, {"住所", 6000},
    {"金額", 850}, {"対応", 700}, {"メモ", 0},   {"", 0},     {"配達", 0},       {"人数", 600},
};

// The customer search results List1.
enum ResultCol { rCustomer = 0, rName, rTel1, rTel2, rAddress, rCols };
inline constexpr Column kResultColumns[rCols] = {
    {"", 0}, {"名前", 1500}, {"電話番号1", 2000}, {"電話番号2", 2000}, {"住所", 5500},
};

// The point list Point_List: the order's customer in row 1, the further
// customers of a share after it, each with the points the order gives them.
enum PointCol { pCustomer = 0, pName, pPoints, pCols };
inline constexpr Column kPointColumns[pCols] = {{"ID", 700}, {"名前", 1050}, {"発生Pt", 700}};

} // namespace ordergrid
