// The order screen's customer panel, the day's history list and the order's
// points.
#include "order/FrmMain.h"

#include "shared/Module1.h"

using namespace Module1;

// Empties every listed text field and label of the customer panel, zeroes the birthday and
// order-row globals, and rebuilds both lists with only their heading rows.
void FrmMain::ResetCustomerPanel()
{
    for (QLineEdit* t : {Text24, Text17, Text16, Text15, Text34, Text33, Text18, Text21, Text12, Text13, Text27,
                         Text11, Text10, Text14, Text26, Text29, Text30, Text32, Text20, Text22, Text23, Text1[0],
                         Text31})
        t->clear();
    for (QLineEdit* t : Text28)
        t->clear();
    Label2[1]->clear();
    Label15->clear();
    for (QLabel* l : Label11)
        l->clear();
    gBirthdayPending = 0;
    gBirthdayGiven = 0;
    gOrderRowId = 0;

    // Clear drops the columns too, so the column count and headings are set again: one heading row
    // of ID, name and points earned.
    Point_List->Clear();
    Point_List->setCols(3);
    Point_List->setRows(1);
    Point_List->setTextMatrix(0, 0, "ID");
    Point_List->setTextMatrix(0, 1, "名前");
    Point_List->setTextMatrix(0, 2, "発生Pt");

    // List1 likewise keeps only a heading row of four columns: name, two telephone numbers and
    // address.
    List1->Clear();
    List1->setCols(4);
    List1->setRows(1);
    List1->setTextMatrix(0, 0, "名前");
    List1->setTextMatrix(0, 1, "電話番号1");
    List1->setTextMatrix(0, 2, "電話番号2");
    List1->setTextMatrix(0, 3, "住所");
}

// Clears fewer fields than ResetCustomerPanel: Text13, Text11, Text26, Label11, the lists and
// gOrderRowId keep their values, and Text31 gets gDefaultGuests instead of being emptied.
void FrmMain::ClearCustomerPanel()
{
    for (QLineEdit* t : {Text24, Text17, Text16, Text15, Text34, Text33, Text18, Text21, Text12, Text27, Text10,
                         Text14, Text28[0], Text28[1], Text28[2], Text32})
        t->clear();
    Label2[1]->clear();
    Label15->clear();
    gBirthdayPending = 0;
    gBirthdayGiven = 0;
    Text31->setText(QString::number(gDefaultGuests));
}

void FrmMain::ComputeOrderPoints()
{
}

void FrmMain::ShowDayHistory()
{
}

void FrmMain::ConnectCustomerPanel()
{
}

void FrmMain::LookupCallerByPhone()
{
}

void FrmMain::ShowPointTotals()
{
}

void FrmMain::AddPointDiscountLine()
{
}

void FrmMain::SavePointShares()
{
}

void FrmMain::MarkBirthdayPointsUsed()
{
}
