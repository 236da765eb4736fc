// The order screen's commit: the customer and staff questions, the busy
// notice, and the row writers that store the order row, its order lines and
// the day's slip number in one transaction; the door that stores an order
// without the questions, and the cash-drawer button.
#include "order/FrmMain.h"

#include "order/FrmACCT.h"
#include "order/SlipNumber.h"
#include "platform/cashdrawer.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/Module1.h"
#include "startup/Dialog1.h"
#include "startup/FrmStart.h"

#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QVector>

using namespace Module1;
using msgbox::Style;

// SYSTEM.dat holds the slip counter, USE.dat the order log. USE.dat is
// attached to the SYSTEM.dat connection, so that one BEGIN IMMEDIATE locks
// both files and one COMMIT stores the number, the row and the lines
// together (SQLite commits attached files atomically).
struct FrmMain::OrderStore {
    db::Database db;

    OrderStore() : db(DataFile("SYSTEM.dat"), db::Mode::Shared)
    {
        // ATTACH would create a missing file; the program creates none.
        const QString usePath = DataFile("USE.dat");
        if (!QFileInfo(usePath).isFile())
            throw db::Error("cannot open " + usePath);
        db.exec("ATTACH DATABASE ? AS usedb", {usePath});
        db.exec("PRAGMA usedb.synchronous=FULL");
    }
};

namespace {

// Columns of the order grid MList1 read here.
enum GridCol { ColName = 1, ColQuantity = 3, ColGroupKind = 12, ColMenuNumber = 13 };
// Columns of the detail list OList.
enum DetailCol { DetMenuId = 0, DetMenu = 1, DetQuantity = 2, DetTime = 3, DetMenhan = 4, DetPrice = 5 };

const char* const kOrderTypeText[] = {"店頭", "店頭持帰", "出前", "社員"};

using Fields = QVector<QPair<QString, QVariant>>;

qint64 number(const QString& text)
{
    return RoundHalfEven(Val(text));
}

void insertRow(db::Database& d, const QString& table, const Fields& fields)
{
    QStringList names;
    db::Params params;
    for (const auto& f : fields) {
        names << db::identifier(f.first);
        params << f.second;
    }
    d.exec("INSERT INTO " + db::identifier(table) + " (" + names.join(", ") + ") VALUES ("
               + QString("?, ").repeated(int(names.size())).chopped(2) + ")",
           params);
}

// Gives the number of rows changed (0 when no row has the key).
int updateRow(db::Database& d, const QString& table, const QString& keyField, qint64 key, const Fields& fields)
{
    QStringList sets;
    db::Params params;
    for (const auto& f : fields) {
        sets << db::identifier(f.first) + " = ?";
        params << f.second;
    }
    params << key;
    return d.exec("UPDATE " + db::identifier(table) + " SET " + sets.join(", ") + " WHERE "
                      + db::identifier(keyField) + " = ?",
                  params);
}

// The fields of an order row as the screen shows the order. A new row also
// gets its key, day and time; a served call row keeps its own.
Fields orderRowFields(const FrmMain& f, bool newRow, qint64 useId, qint64 slipNumber, const QString& summary)
{
    const bool customerShown = !Trim(f.Text24->text()).isEmpty();
    Fields r;
    if (newRow) {
        r << qMakePair(QString("USEID"), QVariant(useId));
        r << qMakePair(QString("USEDAY"), QVariant(clock_::today()));
        r << qMakePair(QString("USETI"), QVariant(clock_::time()));
    }
    r << qMakePair(QString("USEACC"), QVariant(gStaffName));
    r << qMakePair(QString("USENAM"), QVariant(f.Text17->text()));
    r << qMakePair(QString("DID"), QVariant(slipNumber));
    r << qMakePair(QString("USENO"), QVariant(customerShown ? number(f.Text24->text()) : 0));
    r << qMakePair(QString("USEADD"), QVariant(f.Text33->text() + f.Text18->text() + f.Text21->text()));
    // A blank phone box leaves the row's phone as it is.
    if (!Trim(f.Text15->text()).isEmpty())
        r << qMakePair(QString("USETEL"), QVariant(f.Text15->text()));
    r << qMakePair(QString("USETAX"), QVariant(number(f.Text19->text())));
    r << qMakePair(QString("USEC1"), QVariant(Trim(f.Text10->text())));
    r << qMakePair(QString("USEC2"), QVariant(number(f.Text14->text())));
    if (gOrderType >= 0 && gOrderType <= 3)
        r << qMakePair(QString("USECLA"), QVariant(QString::fromUtf8(kOrderTypeText[gOrderType])));
    r << qMakePair(QString("USEJUB"), QVariant(0));
    r << qMakePair(QString("USEORD"), QVariant(summary));
    r << qMakePair(QString("USEPEP"), QVariant(number(f.Text31->text())));
    r << qMakePair(QString("USEDIM"), QVariant(0));
    r << qMakePair(QString("USEPOI2"), QVariant(number(f.Label15->text())));
    r << qMakePair(QString("USEC3"), QVariant(1));
    qint64 earned = 0;
    if (customerShown && f.Point_List->Rows() >= 2 && f.Point_List->Cols() >= 3)
        earned = number(f.Point_List->TextMatrix(1, 2));
    r << qMakePair(QString("USEPOI"), QVariant(earned));
    return r;
}

} // namespace

// ---------------------------------------------------------------- doors

void FrmMain::ConnectCommit()
{
    connect(Command7, &QPushButton::clicked, this, &FrmMain::Command7_Click);
    connect(Command26, &QPushButton::clicked, this, &FrmMain::Command26_Click);
    connect(Command41, &QPushButton::clicked, this, &FrmMain::Command41_Click);

    // The staff dialog presses the commit after the choice and the history
    // refresh after storing a delivery person.
    orderdoors::pressCommit = [] {
        if (FrmMain::loaded())
            FrmMain::instance()->Command7->click();
    };
    orderdoors::refreshHistory = [] {
        if (FrmMain::loaded())
            FrmMain::instance()->Command6->click();
    };
}

void FrmMain::Command41_Click()
{
    cashdrawer::open();
}

void FrmMain::Command26_Click()
{
    // A stored order is never stored a second time, and an order without
    // lines is no order.
    if (gOrderState == 1 || mNextLineRow < 2)
        return;
    if (AddOrderRow())
        gOrderState = 1;
}

// ---------------------------------------------------------------- commit

void FrmMain::Command7_Click()
{
    Dialog1* notice = nullptr;
    try {
        // Customer question: asked until a staff member is chosen.
        if (gStaffName.isEmpty() && gAskCustomerOnCommit == 1 && Trim(Text24->text()).isEmpty()) {
            if (msgbox::show("顧客情報が表示されていません。顧客情報を設定しますか？", Style::YesNoQuestion, QString(),
                             this)
                == msgbox::Yes)
                return;
        }

        // Staff question: the dialog sets gStaffName and presses this button again.
        if (gEditionMode == 0 && gStaffName.isEmpty() && mStaffAsked == 0) {
            gStaffEditUseId = 0;
            mStaffAsked = 1;
            ui::beep();
            forms::showOwned(FrmACCT::instance(), this);
            return;
        }

        ui::beep();

        // The words the incoming call writes for a number it does not have
        // are no phone number.
        if (Trim(Text24->text()).isEmpty()) {
            const QString phone = Trim(Text15->text());
            if (phone == "非通知" || phone == "通知拒否" || phone == "公衆電話")
                Text15->clear();
        }

        notice = Dialog1::instance();
        notice->Label1->setText("レシートと伝票を発行しています。　伝票No = ");
        forms::showOwned(notice, this);

        mNoticeWaitsForSlip = true;
        const bool stored = SaveOrder();
        mNoticeWaitsForSlip = false;

        if (stored) {
            mStaffAsked = 0;
            if (gShareCount >= 2)
                SavePointShares();
            gBirthdayPending = 0;
            gBirthdayGiven = 0;
        }
    } catch (const std::exception&) {
        mNoticeWaitsForSlip = false;
        msgbox::show("システムエラーの為清算作業を完了する事が出来ませんでした。", Style::Exclamation, "Tarvoni!",
                     this);
    }
    // The notice closes whatever happened: its own button is hidden.
    if (notice && Dialog1::loaded())
        Dialog1::instance()->Command1->click();
}

bool FrmMain::SaveOrder()
{
    const bool stored = gSaveMode == 1 ? UpdateOrderRow() : AddOrderRow();
    if (stored) {
        gOrderState = 1;
        Command7->setEnabled(false);
    }
    return stored;
}

qint64 FrmMain::NextSlipNumber(OrderStore& store)
{
    return AllocateSlipNumber(store.db, clock_::today());
}

// ---------------------------------------------------------------- row writers

QString FrmMain::OrderSummaryText() const
{
    QString summary;
    for (int r = 1; r < mNextLineRow && r < MList1->Rows(); ++r) {
        const QString piece = MList1->TextMatrix(r, ColName) + "×" + MList1->TextMatrix(r, ColQuantity);
        summary += summary.isEmpty() ? piece : "/" + piece;
    }
    return summary;
}

bool FrmMain::AddOrderRow()
{
    if (!StoreOrder(0, "データベースにエラーが発生しました。L-reg"))
        return false;
    gCallHistoryId = 0;
    gStaffEditUseId = 0;
    if (gBirthdayPointsOn == 1 && gBirthdayPending == 1 && gBirthdayGiven == 1)
        MarkBirthdayPointsUsed();
    return true;
}

bool FrmMain::UpdateOrderRow()
{
    if (gCallHistoryId != 0)
        gOrderRowId = gCallHistoryId;
    gTableName = "USE";
    if (!StoreOrder(gOrderRowId, "データベースにエラーが発生しました。His_reg"))
        return false;
    if (gBirthdayPointsOn == 1 && gBirthdayGiven == 1)
        MarkBirthdayPointsUsed();
    gCallHistoryId = 0;
    gStaffEditUseId = 0;
    gSaveMode = 0;
    return true;
}

bool FrmMain::StoreOrder(qint64 callRowId, const QString& failure)
{
    BuildMenuDetailList();
    ui::BusyCursor busy;
    mOrderSummary = OrderSummaryText();
    qint64 slip = 0;
    try {
        OrderStore store;
        db::Transaction tx(store.db);
        slip = NextSlipNumber(store);
        qint64 useId = callRowId;
        const bool filled = useId > 0
                            && updateRow(store.db, "USE", "USEID", useId,
                                         orderRowFields(*this, false, useId, slip, mOrderSummary))
                                   == 1;
        if (!filled) {
            // No call row to fill (or it is gone): the order becomes a row
            // of its own rather than being lost.
            useId = NextTableId(store.db, "USE", "USEID");
            insertRow(store.db, "USE", orderRowFields(*this, true, useId, slip, mOrderSummary));
        }
        if (!mOrderSummary.isEmpty())
            WriteOrderLines(store, useId);
        tx.commit();
    } catch (const std::exception&) {
        msgbox::show(failure, Style::OkOnly, "システムエラー", this);
        return false;
    }
    OrderStored(slip);
    return true;
}

void FrmMain::OrderStored(qint64 slipNumber)
{
    FrmStart::instance()->Text4->setText(QString::number(slipNumber));
    if (mNoticeWaitsForSlip && Dialog1::loaded())
        Dialog1::instance()->Label1->setText("レシートと伝票を発行しています。　伝票No = "
                                             + QString::number(slipNumber));
    FinishStoredOrder();
}

void FrmMain::FinishStoredOrder()
{
    Command34->setEnabled(false);
    Command7->setEnabled(false);
    MList1->setBackColor(ui::scrollBars());
    // The order is stored: printing and the history list report their own
    // troubles and never undo it.
    try {
        PrintOrderDocuments();
    } catch (const std::exception&) {
    }
    ShowHistoryAfterStore();
}

void FrmMain::ShowHistoryAfterStore()
{
    try {
        mHistoryDay = clock_::today().addDays(-mHistoryDayOffset).toString("yyyy/MM/dd");
        ShowDayHistory();
    } catch (const std::exception&) {
    }
}

// ---------------------------------------------------------------- detail list and lines

void FrmMain::BuildMenuDetailList()
{
    mDetailRows = 1;
    OList->Clear();
    OList->setRows(1);
    OList->setCols(6);
    OList->setColWidth(1, 3000);
    const char* headings[] = {"menuID", "メニュー", "個数", "時間", "menhan", "金額"};
    for (int c = 0; c < 6; ++c)
        OList->setTextMatrix(0, c, QString::fromUtf8(headings[c]));

    try {
        const QString now = clock_::time().toString("H:mm:ss");
        // Menu number -> price from the main menu's cache; a number cached
        // twice takes its last row.
        QHash<qint64, QString> prices;
        FlexGrid* menuCache = FrmStart::instance()->MList;
        for (int m = 0; m < menuCache->Rows(); ++m)
            prices.insert(RoundHalfEven(Val(menuCache->TextMatrix(m, 0))),
                          QString::number(RoundHalfEven(Val(menuCache->TextMatrix(m, 2)))));
        for (int i = 1; i < mNextLineRow && i < MList1->Rows(); ++i) {
            const QString name = MList1->TextMatrix(i, ColName);
            const QString quantity = MList1->TextMatrix(i, ColQuantity);
            const bool menhan = Val(MList1->TextMatrix(i, ColGroupKind)) >= 1;
            gSplitSource = name;

            auto add = [&](const QString& piece, bool withMenhan) {
                ++mDetailRows;
                OList->setRows(mDetailRows);
                const int r = mDetailRows - 1;
                OList->setTextMatrix(r, DetMenu, piece);
                OList->setTextMatrix(r, DetQuantity, quantity);
                OList->setTextMatrix(r, DetTime, now);
                if (withMenhan)
                    OList->setTextMatrix(r, DetMenhan, quantity);
                return r;
            };

            const bool slash = name.contains('/');
            const bool star = name.contains('*');
            if (!slash && !star) {
                const int r = add(name, menhan);
                const QString menuNumber = MList1->TextMatrix(i, ColMenuNumber);
                OList->setTextMatrix(r, DetMenuId, menuNumber);
                // A line without a menu number (the point discount) is no
                // menu item: it must not take the price of menu number 0.
                if (!Trim(menuNumber).isEmpty())
                    OList->setTextMatrix(r, DetPrice, prices.value(RoundHalfEven(Val(menuNumber))));
            } else if (!star || !slash) {
                // Split at the one separator the name holds.
                gSplitParts = name.split(slash ? '/' : '*');
                for (int p = 0; p < gSplitParts.size(); ++p)
                    add(gSplitParts[p], p == 0 && menhan);
            } else {
                // Dish and modifiers before the first "*", toppings after it:
                // the first two "/" pieces, then every topping.
                gSplitParts = name.split('*');
                gSplitParts2 = gSplitParts[0].split('/');
                for (int p = 0; p < gSplitParts2.size() && p < 2; ++p)
                    add(gSplitParts2[p], p == 0 && menhan);
                for (int p = 1; p < gSplitParts.size(); ++p)
                    add(gSplitParts[p], false);
            }
        }
    } catch (const std::exception&) {
        msgbox::show("システムエラーの為、メニューの個別情報を保存する事が出来ません。\r\n"
                     "通常の利用データ保存には影響ありません。",
                     Style::Information, "Tarvoni!", this);
    }
}

void FrmMain::WriteOrderLines(OrderStore& store, qint64 useId)
{
    qint64 key = NextTableId(store.db, "ORD", "ORDID");
    const QDate today = clock_::today();
    for (int r = 1; r < mDetailRows; ++r) {
        // A piece of a combined name has no price of its own: 0.
        const QTime built = QTime::fromString(OList->TextMatrix(r, DetTime), "H:mm:ss");
        insertRow(store.db, "ORD",
                  {qMakePair(QString("ORDID"), QVariant(key++)),
                   qMakePair(QString("ORDDAY"), QVariant(today)),
                   qMakePair(QString("ORDNO"), QVariant(useId)),
                   qMakePair(QString("ORDMEN"), QVariant(OList->TextMatrix(r, DetMenu))),
                   qMakePair(QString("ORDNU"), QVariant(number(OList->TextMatrix(r, DetQuantity)))),
                   qMakePair(QString("ORDMON"), QVariant(number(OList->TextMatrix(r, DetPrice)))),
                   qMakePair(QString("ORDTIME"), built.isValid() ? QVariant(built) : QVariant()),
                   qMakePair(QString("ORDJUB"), QVariant(gOrderType))});
    }
}

// ---------------------------------------------------------------- customer attach

void FrmMain::AttachCustomerToRow()
{
    ui::BusyCursor busy;
    try {
        db::Database d(DataFile("USE.dat"), db::Mode::Shared);
        gTableName = "USE";
        Fields f;
        f << qMakePair(QString("USENO"), QVariant(number(Text24->text())));
        const bool callPhoneUsed = !gCallRowPhone.isEmpty();
        if (callPhoneUsed) {
            f << qMakePair(QString("USETEL"), QVariant(gCallRowPhone));
        } else if (!Trim(Text15->text()).isEmpty()) {
            f << qMakePair(QString("USETEL"), QVariant(Text15->text()));
        } else if (!Trim(Text34->text()).isEmpty()) {
            f << qMakePair(QString("USETEL"), QVariant(Text34->text()));
        }
        f << qMakePair(QString("USENAM"), QVariant(Text17->text()));
        f << qMakePair(QString("USEADD"), QVariant(Text33->text() + Text18->text() + Text21->text()));
        f << qMakePair(QString("USEC1"), QVariant(Trim(Text10->text())));
        f << qMakePair(QString("USEC2"), QVariant(number(Text14->text())));
        // No row has key 0: nothing is written until a call row is served.
        const bool written = updateRow(d, "USE", "USEID", gCallHistoryId, f) == 1;
        // The call row's phone is used up only once it was written.
        if (callPhoneUsed && written)
            gCallRowPhone.clear();
    } catch (const std::exception&) {
        msgbox::show("データベースにエラーが発生しました。 His_reg1", Style::OkOnly, "システムエラー", this);
        return;
    }
    ShowHistoryAfterStore();
}
