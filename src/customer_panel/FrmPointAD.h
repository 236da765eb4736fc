// Point sharing: the points an order earns, split over up to ten customers.
// The order screen's 分配 opens it with the order's points (Open); the touch
// pad picks further customers; 決定 hands the complete rows back
// (sharesDecided) to become the recipients of the order's points, asking
// first when they add up to other points than the order earns (いいえ keeps
// the form open with its rows). Closed any
// other way, the form hands nothing back and the order's points stay as
// they were.
#pragma once

#include "customer_panel/CustomerPanel.h"
#include "customer_panel/Points.h"
#include "platform/Form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVector>
#include <array>

class FrmPointAD : public QWidget, public DefaultInstance<FrmPointAD> {
    Q_OBJECT
public:
    static constexpr int kRows = 10;

    FrmPointAD();

    // One row: the customer's number and name and the points, as the form
    // shows them.
    struct Share {
        QString customerNo;
        QString name;
        QString points;
        bool operator==(const Share&) const = default;
    };

    // Fills the form for sharing total: the rows in use are shares, in
    // order (the first is the order's own customer), the form is as high as
    // they need, and the difference is shown. A form opened again drops the
    // connections of the opening before.
    void Open(const QString& total, const QVector<Share>& shares);

    // The controls show the rows; the rows themselves are kept as data
    // (a row's points box writes what staff type back to its row).
    std::array<QLabel*, kRows> Label2{};      // customer number of each row
    std::array<QLabel*, kRows> Label3{};      // name of each row
    std::array<QLineEdit*, kRows> Text1{};    // points of each row
    std::array<QPushButton*, kRows> Picture1{}; // +1
    std::array<QPushButton*, kRows> Picture3{}; // -1
    std::array<QPushButton*, kRows> Picture2{}; // empty the row
    std::array<QPushButton*, kRows> Picture4{}; // pick the row's customer
    QLabel* Label4;        // points to share
    QLabel* Label5;        // difference
    QPushButton* Command2; // 決定
    QPushButton* Command1; // hidden: empty all rows
    QPushButton* Command3; // hidden: recompute the difference

    // The form's height (twips) that shows the rows in use and one empty
    // row below them; 0 for 10 rows, which keep the height the form has.
    static int HeightForRows(int rowsInUse);
    // Sets the form's height for the rows in use (no change for 10).
    void setHeightForRows(int rowsInUse);
    // Sets the form's outer height, title bar included, in twips.
    void setOuterHeight(int twips);

    void Form_Load();
    void ClearShareRows();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Picture1_Click(int index);
    // Removes the recipient of a row in use (the rows below move up and the
    // points are split evenly over the rows left), or empties a row below
    // them; the first row, the order's own customer, stays.
    void Picture2_Click(int index);
    void Picture3_Click(int index);
    void Picture4_Click(int index);
    void Text1_KeyDown(int index, int key);

    // The rows in use while the form is open: the recipients when it opened,
    // then moved by the picks of the touch pad.
    int mShareCount = 0;

signals:
    // 決定: the complete rows, in order.
    void sharesDecided(const QVector<FrmPointAD::Share>& shares);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // Row i of the data, shown in its controls.
    void setRow(int i, const Share& row);
    // Shows the difference between the points to share and the rows.
    void ShowDifference();
    // A customer picked on the touch pad for row: on a row in use the
    // customer is replaced and the row keeps its points; below them the
    // customer takes the next row and the points to share are split evenly
    // over the rows in use, this one included.
    void TakePick(int row, const customerpanel::Customer& picked);
    // The points to share, split evenly over the rows in use.
    void SplitEvenly();

    QString mToShare;                // the points to share, as Open got them
    std::array<Share, kRows> mRows{}; // the rows, as the controls show them
};
