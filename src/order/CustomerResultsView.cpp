/*
 * Builds the order screen's customer results grid and fills it from search rows, one grid row per
 * customer, with the customer number in its own column. A click on a data row emits that row's
 * customer number through customerChosen, so the order screen learns which listed customer staff
 * picked.
 */
#include "order/CustomerResultsView.h"

#include "order/OrderGrids.h"
#include "platform/controls.h"
#include "platform/ui.h"
#include "shared/ScreenControls.h"

using namespace orderscreen;
using controls::place;

CustomerResultsView::CustomerResultsView(QWidget* parent) : QWidget(parent)
{
    setObjectName("CustomerResultsView");
    setGeometry(ui::twRect(0, 0, 7695, 10335));
    List1 = place(new FlexGrid(this), "List1", ui::twRect(60, 60, 7575, 10200));
    List1->setFont(sized(List1, 10));
    connect(List1, &FlexGrid::Click, this, [this] {
        // Row 0 holds the headings, so only rows 1 through Rows()-1 name a customer; a click on
        // the headings or below the last row emits nothing.
        const int r = List1->Row();
        if (r >= 1 && r < List1->Rows())
            emit customerChosen(List1->TextMatrix(r, ordergrid::rCustomer));
    });
}

void CustomerResultsView::showNoResults()
{
    // The customer number has a column of its own that does not show.
    List1->Clear();
    List1->setRows(1);
    List1->setColumns(ordergrid::kResultColumns);
}

void CustomerResultsView::showResults(const QVector<customers::PanelSearchRow>& rows)
{
    // The grid first drops to its heading row and takes the result columns, then grows to count+1
    // rows; an empty result leaves only the headings.
    List1->setRows(1);
    List1->setColumns(ordergrid::kResultColumns);
    const int count = int(rows.size());
    List1->setRows(count + 1);
    {
        FlexGrid::BulkFill bulk(List1);
        for (int n = 1; n <= count; ++n) {
            // Grid row n shows rows[n-1], because row 0 is the heading row.
            const customers::PanelSearchRow& r = rows[n - 1];
            FlexGrid::RowWriter row(List1, n);
            row.setText(ordergrid::rCustomer, r.id);
            row.setText(ordergrid::rName, r.name);
            row.setText(ordergrid::rTel1, r.tel1);
            row.setText(ordergrid::rTel2, r.tel2);
            row.setText(ordergrid::rAddress, r.address);
        }
    }
}
