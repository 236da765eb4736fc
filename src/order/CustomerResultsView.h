// The order screen's list of the customers its search found (List1, on the
// right-hand panel Frame3(1)): one row per customer with name, both
// telephones and the address, the customer number in a column that does
// not show. It shows the result it is given and tells which listed customer
// staff clicked; the grid is its own.
#pragma once

#include "customers/CustomerStore.h"
#include "platform/FlexGrid.h"

#include <QWidget>

class CustomerResultsView : public QWidget {
    Q_OBJECT
public:
    // Fills the panel frame it sits in.
    explicit CustomerResultsView(QWidget* parent);

    // The headings alone, no customer listed.
    void showNoResults();
    // The customers of a search, in the order found, after the headings.
    void showResults(const QVector<customers::PanelSearchRow>& rows);

signals:
    // A click on the row of a listed customer, with their number; a click
    // on the headings or below the rows names no one and says nothing.
    void customerChosen(const QString& customerNo);

private:
    FlexGrid* List1;
};
