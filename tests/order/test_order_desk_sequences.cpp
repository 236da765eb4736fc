// Generated sequences of staff operations on the order desk over the sample
// shop, with a second desk on the same data folder standing for another
// counter: customers chosen on a pad, in the search list, by the history's
// double click and by a call taken over; registration of each purpose; lines,
// open prices, points, shares and the birthday bonus; 確定 with the staff
// dialog answered, closed or left waiting while staff go on; 全てクリア; F1;
// and the other counter using points, deleting orders and customers and
// registering. After every step the order on the desk, the stored rows and
// the balances are checked. Every sequence comes from a seed and runs again
// the same; a failure names its seed and the shortest sequence of steps that
// still fails.
#include "customer_panel/Points.h"
#include "customers/CustomerStore.h"
#include "fixtures/Installation.h"
#include "menus/MenuBook.h"
#include "order/OrderDesk.h"
#include "order/OrderStore.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "shared/DataFiles.h"
#include "shared/Module1.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <set>

using namespace Module1;

namespace {

constexpr qint64 kScale = points::kScale;
constexpr int kSides = 3;     // the sample shop's side dishes
constexpr int kOpenPrice = 7; // その他, priced on the pad

// ---------------------------------------------------------------- steps

enum class Op {
    Customer,         // a customer chosen on the touch pad (birthday bonus granted there)
    Listed,           // a customer of the search list
    Item,             // a side dish added
    OpenPrice,        // その他 at a price, a return when below 0
    RemoveLine,       // 消去 of a line
    Increment,        // ＋１ on a line
    UsePoints,        // points used on the pad
    Share,            // 分配 with another customer, 決定
    Commit,           // 確定
    StaffChosen,      // the staff dialog answers
    StaffClosed,      // the staff dialog closed without a choice
    ClearAll,         // 全てクリア
    History,          // the history's double click on a row
    DeleteOrder,      // F1 on a history row
    CallTakeOver,     // a call logged and taken over with オーダー入力
    RegisterNew,      // 新規顧客 opened
    RegisterSave,     // the registration open saves a new customer
    RegisterClose,    // the registration open closes without a save
    OtherUsesPoints,  // another counter commits an order paid with a customer's points
    OtherDeletes,     // another counter deletes an order (F1, はい)
    OtherRegisters,   // another counter registers a customer
    OtherDeletesCustomer,
    Count
};

const char* OpName(Op op)
{
    static const char* const names[] = {"Customer", "Listed", "Item", "OpenPrice", "RemoveLine", "Increment",
                                        "UsePoints", "Share", "Commit", "StaffChosen", "StaffClosed", "ClearAll",
                                        "History", "DeleteOrder", "CallTakeOver", "RegisterNew", "RegisterSave",
                                        "RegisterClose", "OtherUsesPoints", "OtherDeletes", "OtherRegisters",
                                        "OtherDeletesCustomer"};
    return names[int(op)];
}

// One step: the operation, a number that picks what it acts on, and the
// answers staff give to the questions the step asks (bit i: the i-th).
struct Step {
    Op op = Op::Item;
    quint32 pick = 0;
    quint32 answers = 0;
};

QString StepsText(const std::vector<Step>& steps)
{
    QStringList t;
    for (const Step& s : steps)
        t << QString("%1(%2, answers %3)").arg(OpName(s.op)).arg(s.pick).arg(s.answers, 0, 2);
    return t.join("\n  ");
}

// Staff at a counter: every notice and question recorded; a question is
// answered by the step's answer bits.
class ScriptedStaff final : public order::Questions {
public:
    bool answer(const QString& text, msgbox::Style style, const QString&) override
    {
        told << text;
        if (!order::asks(style))
            return true;
        const bool yes = (answers >> (asked++ % 32)) & 1u;
        return yes;
    }
    QStringList told;
    quint32 answers = ~0u;
    int asked = 0;
};

// The screen as the desk sees it: the staff dialog opens; stores recorded.
class RecordingScreen final : public order::DeskScreen {
public:
    bool openStaffDialog() override { return true; }
    void staffDialogAwaits(quint64 ticket) override { staffTicket = ticket; }
    void showBusyNotice(const QString&) override {}
    void setBusyNoticeText(const QString&) override {}
    void closeBusyNotice() override {}
    order::CommitNote printDue() override { return {}; }
    void orderStored(const order::StoredOrder& s) override { stored.push_back(s); }
    void openSharing() override {}

    std::optional<quint64> staffTicket;
    std::vector<order::StoredOrder> stored;
};

struct Counter {
    ScriptedStaff staff;
    RecordingScreen screen;
    order::OrderDesk desk{staff, screen};
};

// What the order on a desk holds of its customer and money.
struct OrderLook {
    quint64 serial = 0;
    qint64 customer = 0;
    std::optional<qint64> used;
    QVector<order::PointRecipient> recipients;
    bool bonus = false;
    bool awaiting = false;
    bool stored = false;

    static OrderLook of(const order::OrderSession& s)
    {
        return {s.serial(),
                s.customer().number,
                s.points().usedUnits,
                s.points().recipients,
                s.points().birthdayGiven,
                s.isAwaitingStaff(),
                s.isStored()};
    }
};

QString SystemFile() { return DataFile("SYSTEM.dat"); }
QString UseFile() { return DataFile("USE.dat"); }

// ---------------------------------------------------------------- the run

class SequenceRun {
public:
    explicit SequenceRun(const QString& pristine) : m_pristine(pristine) {}

    // Runs steps on a fresh copy of the sample shop; the first failure: the
    // index of its step and what was wrong.
    std::optional<std::pair<int, QString>> run(const std::vector<Step>& steps)
    {
        QTemporaryDir dir;
        for (const QString& f : QDir(m_pristine).entryList(QDir::Files))
            QFile::copy(m_pristine + "/" + f, dir.path() + "/" + f);
        gDataFolder = dir.path() + "/";
        Counter a, b;
        m_a = &a;
        m_b = &b;
        m_registrations = 0;
        m_overdrawAsked = false;
        // The menu pad's categories, read once as the order screen loads them.
        for (Counter* c : {&a, &b}) {
            c->desk.session().setCategories(menus::ReadCategoriesInButtonOrder(SystemFile()), 5);
            c->desk.startNewOrder();
        }
        for (int i = 0; i < int(steps.size()); ++i) {
            if (std::optional<QString> wrong = step(steps[size_t(i)]))
                return std::make_pair(i, *wrong);
        }
        ordersStored += int(a.screen.stored.size() + b.screen.stored.size());
        questions += int(a.staff.told.size());
        return std::nullopt;
    }

    int stepsRun = 0;
    int ordersStored = 0; // by sequences that passed
    int questions = 0;    // notices and questions of this counter in them

private:
    using Uses = std::map<qint64, qint64>; // USEID -> USENO

    static Uses CustomersOfRows()
    {
        Uses uses;
        db::Database d(UseFile(), db::Mode::ReadOnly);
        db::Reader rs(d, "SELECT USEID, IFNULL(USENO, 0) FROM USE");
        while (rs.next())
            uses[rs.integer(0)] = rs.integer(1);
        return uses;
    }

    std::optional<QString> step(const Step& s)
    {
        ++stepsRun;
        order::OrderDesk& d = m_a->desk;
        const OrderLook before = OrderLook::of(d.session());
        const Uses usesBefore = CustomersOfRows();
        const std::optional<order::RegistrationRequest> registration = d.registration();
        const qint64 servedBefore = d.session().target().callRowId;
        const qint64 otherServed = m_b->desk.session().target().callRowId;
        const int toldBefore = int(m_a->staff.told.size());
        const size_t storedByA = m_a->screen.stored.size(), storedByB = m_b->screen.stored.size();
        m_a->staff.answers = s.answers;
        m_a->staff.asked = 0;

        perform(s);

        const QStringList told = m_a->staff.told.mid(toldBefore);
        for (const QString& t : m_a->staff.told + m_b->staff.told)
            if (t.contains("ポイント残高"))
                m_overdrawAsked = true;
        const OrderLook after = OrderLook::of(d.session());
        if (std::optional<QString> wrong = checkOrder(s.op, before, after, told))
            return wrong;
        if (std::optional<QString> wrong = checkRows(s.op, usesBefore, registration, servedBefore, otherServed))
            return wrong;
        if (m_a->screen.stored.size() != storedByA)
            if (std::optional<QString> wrong = checkStored(*m_a, told))
                return wrong;
        if (m_b->screen.stored.size() != storedByB)
            if (std::optional<QString> wrong = checkStored(*m_b, m_b->staff.told))
                return wrong;
        return std::nullopt;
    }

    // ---- the operations
    void perform(const Step& s)
    {
        order::OrderDesk& d = m_a->desk;
        order::OrderSession& session = d.session();
        const quint32 p = s.pick;
        switch (s.op) {
        case Op::Customer:
            if (const auto c = customers::ReadCustomer(SystemFile(), 1 + p % 6)) {
                if (d.chooseCustomer(*c, 1))
                    session.grantBirthdayBonus();
            }
            break;
        case Op::Listed:
            d.chooseListedCustomer(QString::number(1 + p % 6));
            break;
        case Op::Item:
            addItem(d, int(p % 7), std::nullopt);
            break;
        case Op::OpenPrice:
            addItem(d, kOpenPrice, int(p % 1300) - 500);
            break;
        case Op::RemoveLine:
            if (!session.lines().isEmpty()) {
                session.chooseLineToDelete(1 + int(p % quint32(session.lines().size())));
                session.removeChosenLine({});
            }
            break;
        case Op::Increment:
            if (!session.lines().isEmpty())
                session.incrementLine(1 + int(p % quint32(session.lines().size())));
            break;
        case Op::UsePoints:
            if (d.points().mayUsePoints())
                d.points().usePoints(qint64(p % quint32(session.customer().balance.value_or(0) + 30)) * kScale);
            break;
        case Op::Share:
            share(d, 1 + p % 6);
            break;
        case Op::Commit:
            d.commit();
            break;
        case Op::StaffChosen:
            if (m_a->screen.staffTicket)
                d.staffChosen(*std::exchange(m_a->screen.staffTicket, std::nullopt), "高橋　健一");
            break;
        case Op::StaffClosed:
            if (m_a->screen.staffTicket)
                d.staffDialogClosed(*std::exchange(m_a->screen.staffTicket, std::nullopt));
            break;
        case Op::ClearAll:
            d.dropCustomer();
            d.startNewOrder();
            break;
        case Op::History:
            if (chooseHistoryRow(d, p)) {
                if (const auto next = d.openHistoryRow(); next && next->registration)
                    d.registrationOpened(*next->registration);
            }
            break;
        case Op::DeleteOrder:
            if (const int row = chooseHistoryRow(d, p)) {
                if (d.history().deleteOrder(row, session.customer().number).customerBalanceChanged)
                    d.rereadBalance();
            }
            break;
        case Op::CallTakeOver:
            takeCallOver(d, 1 + p % 6);
            break;
        case Op::RegisterNew:
            d.registrationOpened({order::RegistrationRequest::Purpose::NewCustomer, 0, QString()});
            break;
        case Op::RegisterSave:
            if (d.registration()) {
                customerpanel::Customer c = newCustomer();
                d.customerRegistered(c, customerpanel::CustomerKind::NewCaller);
            }
            break;
        case Op::RegisterClose:
            if (d.registration())
                d.registrationClosed();
            break;
        case Op::OtherUsesPoints:
            otherUsesPoints(1 + p % 6);
            break;
        case Op::OtherDeletes:
            if (const int row = chooseHistoryRow(m_b->desk, p))
                m_b->desk.history().deleteOrder(row, 0);
            break;
        case Op::OtherRegisters:
            (void)newCustomer();
            break;
        case Op::OtherDeletesCustomer:
            customers::DeleteCustomer(SystemFile(), 2 + p % 5);
            break;
        case Op::Count:
            break;
        }
    }

    static void addItem(order::OrderDesk& d, int slot, std::optional<int> price)
    {
        order::OrderSession& session = d.session();
        // A category pressed on a stored order starts the next one (全てクリア).
        if (session.isStored()) {
            d.dropCustomer();
            d.startNewOrder();
        }
        session.showCategory(kSides, [] { return menus::ReadMenuSlots(SystemFile(), kSides); });
        if (session.chooseItem(slot, price) == order::OrderSession::ItemChoice::AsksPrice)
            return;
        d.addPendingLine(price.has_value());
    }

    static void share(order::OrderDesk& d, qint64 with)
    {
        order::OrderSession& session = d.session();
        if (with == session.customer().number || !d.points().sharing())
            return;
        const std::optional<customerpanel::Customer> other = customers::ReadCustomer(SystemFile(), with);
        const qint64 earned = session.points().earned;
        const qint64 half = earned / 2;
        d.points().takeShares({{session.customer().number, session.customer().name, (earned - half) * kScale},
                               {with, other ? other->name : QString(), half * kScale}},
                              earned);
    }

    // The history of today listed; row p of it chosen (0: none listed).
    static int chooseHistoryRow(order::OrderDesk& d, quint32 p)
    {
        d.history().listDaysBefore(0);
        const int rows = int(d.history().readDay().size());
        if (rows == 0)
            return 0;
        const int row = 1 + int(p % quint32(rows));
        d.history().chooseRow(row);
        return row;
    }

    static void takeCallOver(order::OrderDesk& d, qint64 customer)
    {
        const std::optional<customerpanel::Customer> c = customers::ReadCustomer(SystemFile(), customer);
        if (!c || !d.beginCallTakeOver())
            return;
        const qint64 row = orderlog::AppendRow(
            UseFile(), {qMakePair(QString("USENAM"), QVariant(c->name)), qMakePair(QString("USEDAY"), QVariant(clock_::today())),
                        qMakePair(QString("USETI"), QVariant(clock_::time())),
                        qMakePair(QString("USETEL"), QVariant(c->tel1)), qMakePair(QString("USENO"), QVariant(c->id)),
                        qMakePair(QString("USEJUB"), QVariant(3)), qMakePair(QString("USEC2"), QVariant(1)),
                        qMakePair(QString("USETAX"), QVariant(0))});
        d.takeCallOver(row, c->tel1, *c, customerpanel::CustomerKind::Registered);
    }

    customerpanel::Customer newCustomer()
    {
        customerpanel::Customer c;
        c.name = QString("新規　%1").arg(++m_registrations);
        c.tel1 = QString("02270%1").arg(m_registrations, 5, 10, QChar('0'));
        c.id = QString::number(customers::AddCustomer(SystemFile(), c));
        return c;
    }

    void otherUsesPoints(qint64 customer)
    {
        order::OrderDesk& d = m_b->desk;
        d.dropCustomer();
        d.startNewOrder();
        const std::optional<customerpanel::Customer> c = customers::ReadCustomer(SystemFile(), customer);
        if (!c || !d.chooseCustomer(*c, 1))
            return;
        d.rereadBalance();
        addItem(d, 3, std::nullopt); // 半チャーハン 350
        addItem(d, 3, std::nullopt);
        if (d.points().mayUsePoints())
            d.points().usePoints(qMin<qint64>(d.session().customer().balance.value_or(0), 300) * kScale);
        d.commit();
        if (m_b->screen.staffTicket)
            d.staffChosen(*std::exchange(m_b->screen.staffTicket, std::nullopt), "佐々木　翔");
    }

    // ---- the checks
    static bool ChangesCustomer(Op op)
    {
        switch (op) {
        case Op::Customer:
        case Op::Listed:
        case Op::ClearAll:
        case Op::History:
        case Op::CallTakeOver:
        case Op::RegisterSave:
        case Op::Item: // on a stored order: the next order
            return true;
        default:
            return false;
        }
    }

    std::optional<QString> checkOrder(Op op, const OrderLook& before, const OrderLook& after, const QStringList& told)
    {
        const order::OrderSession& s = m_a->desk.session();
        // The order is whole.
        if (s.isComposing() && s.lines().amount() < 0)
            return QString("the order's total is below 0: %1").arg(s.lines().amount());
        if (!s.points().recipients.isEmpty()) {
            qint64 sum = 0;
            for (const order::PointRecipient& r : s.points().recipients)
                sum += r.units;
            if (sum != s.points().earned * kScale && s.isComposing())
                return QString("the shares (%1) are not the points earned (%2)").arg(sum).arg(s.points().earned);
        }
        if (s.points().usedUnits.value_or(0) > 0 && s.customer().number == 0)
            return QString("points used on an order for no customer");
        // What the order is for changes only by an operation that names it,
        // or after staff were told or asked.
        if (before.awaiting && after.customer != before.customer && op != Op::ClearAll)
            return QString("the customer changed from %1 to %2 while 確定's staff dialog waited")
                .arg(before.customer)
                .arg(after.customer);
        const bool sameOrder = before.serial == after.serial && !after.stored;
        if (!sameOrder || !told.isEmpty())
            return std::nullopt;
        if (after.customer != before.customer && !ChangesCustomer(op))
            return QString("the customer changed from %1 to %2 unsaid").arg(before.customer).arg(after.customer);
        const bool moneyOp = ChangesCustomer(op) || op == Op::UsePoints || op == Op::Share || op == Op::Commit;
        if (!moneyOp && op != Op::Customer) {
            if (after.used != before.used && op != Op::RemoveLine && op != Op::OpenPrice)
                return QString("the points used changed unsaid");
            if (after.bonus != before.bonus)
                return QString("the birthday bonus changed unsaid");
        }
        // The touch pad grants a bonus that is due; nothing else of the
        // order's own customer shown again changes.
        const bool bonusGranted = op == Op::Customer && !before.bonus && after.bonus;
        if (ChangesCustomer(op) && after.customer == before.customer && before.customer != 0
            && (after.used != before.used || (after.bonus != before.bonus && !bonusGranted)))
            return QString("showing the order's own customer again changed the points used or the bonus");
        return std::nullopt;
    }

    std::optional<QString> checkRows(Op op, const Uses& before, const std::optional<order::RegistrationRequest>& registration,
                                     qint64 served, qint64 otherServed)
    {
        // A row's customer changes only by the registration of its caller
        // or the commit that fills it.
        const Uses after = CustomersOfRows();
        std::set<qint64> allowed;
        if (op == Op::RegisterSave && registration && registration->purpose == order::RegistrationRequest::Purpose::CallerOfRow)
            allowed.insert(registration->row);
        if (op == Op::Commit || op == Op::StaffChosen || op == Op::RegisterSave || op == Op::RegisterClose)
            allowed.insert(served);
        if (op == Op::OtherUsesPoints)
            allowed.insert(otherServed);
        for (const auto& [id, customer] : before) {
            const auto now = after.find(id);
            if (now != after.end() && now->second != customer && !allowed.count(id))
                return QString("row %1 went from customer %2 to %3").arg(id).arg(customer).arg(now->second);
        }
        // Every stored order's total after points is 0 or more; every
        // balance is the sum of its rows and below 0 only when staff agreed.
        const qint64 below = fixture::query(UseFile(), "SELECT COUNT(*) FROM USE WHERE USETAX < 0 AND IFNULL(USEJUB, 0) <> 1").toLongLong();
        if (below != 0)
            return QString("%1 stored orders total below 0").arg(below);
        for (qint64 c = 1; c <= 6 + m_registrations; ++c) {
            const qint64 balance = points::ReadPointTotals(c).balance;
            const qint64 rows = fixture::query(UseFile(),
                                               "SELECT IFNULL(SUM(USEPOI), 0) - IFNULL(SUM(USEPOI2), 0) FROM USE"
                                               " WHERE USENO = ? AND IFNULL(USEJUB, 0) <> 1",
                                               {c})
                                    .toLongLong();
            if (balance != rows)
                return QString("customer %1's balance %2 is not the sum of their rows %3").arg(c).arg(balance).arg(rows);
            if (balance < 0 && !m_overdrawAsked)
                return QString("customer %1's balance went below 0 (%2) unsaid").arg(c).arg(balance);
        }
        return std::nullopt;
    }

    // The order just stored: what the receipt prints, what the order row and
    // its share rows hold and what the desk shows agree.
    std::optional<QString> checkStored(Counter& counter, const QStringList& told)
    {
        const order::StoredOrder& s = counter.screen.stored.back();
        const order::OrderRecord& r = s.record;
        const qint64 own = fixture::query(UseFile(), "SELECT USEPOI FROM USE WHERE USEID = ?", {s.useId}).toLongLong();
        const qint64 used = fixture::query(UseFile(), "SELECT USEPOI2 FROM USE WHERE USEID = ?", {s.useId}).toLongLong();
        const qint64 total = fixture::query(UseFile(), "SELECT USETAX FROM USE WHERE USEID = ?", {s.useId}).toLongLong();
        if (own != r.pointsEarned || used != r.pointsUsed)
            return QString("order %1 prints %2 earned / %3 used, its row holds %4 / %5")
                .arg(s.useId).arg(r.pointsEarned).arg(r.pointsUsed).arg(own).arg(used);
        if (total < 0)
            return QString("order %1 was stored at %2 yen").arg(s.useId).arg(total);
        if (r.customerNo != 0 && s.balanceAfter && *s.balanceAfter != points::ReadPointTotals(r.customerNo).balance)
            return QString("order %1 prints a balance of %2, the customer has %3")
                .arg(s.useId).arg(*s.balanceAfter).arg(points::ReadPointTotals(r.customerNo).balance);
        const order::OrderSession& shown = counter.desk.session();
        if (r.customerNo != 0 && !shown.points().recipients.isEmpty()
            && shown.points().recipients.first().units / kScale != own)
            return QString("order %1 shows %2 points for its customer, stores %3")
                .arg(s.useId).arg(shown.points().recipients.first().units / kScale).arg(own);
        const qint64 shares = fixture::query(UseFile(),
                                             "SELECT IFNULL(SUM(USEPOI), 0) FROM USE WHERE USEC2 = 2 AND USEID > ?"
                                             " AND DID = (SELECT DID FROM USE WHERE USEID = ?) AND USEDAY = (SELECT USEDAY FROM USE WHERE USEID = ?)",
                                             {s.useId, s.useId, s.useId})
                                  .toLongLong();
        if (r.customerNo != 0 && told.isEmpty() && own + shares != shown.points().earned)
            return QString("order %1 stores %2 + %3 shared of %4 points earned")
                .arg(s.useId).arg(own).arg(shares).arg(shown.points().earned);
        return std::nullopt;
    }

    QString m_pristine;
    Counter* m_a = nullptr;
    Counter* m_b = nullptr;
    int m_registrations = 0;
    bool m_overdrawAsked = false;
};

std::vector<Step> Generate(std::mt19937& rng, int length)
{
    // Weights: the counter's own work most, the other counter now and then.
    static const std::vector<std::pair<Op, int>> weights = {
        {Op::Customer, 8},     {Op::Listed, 3},        {Op::Item, 14},        {Op::OpenPrice, 3},
        {Op::RemoveLine, 4},   {Op::Increment, 3},     {Op::UsePoints, 7},    {Op::Share, 5},
        {Op::Commit, 8},       {Op::StaffChosen, 6},   {Op::StaffClosed, 2},  {Op::ClearAll, 2},
        {Op::History, 6},      {Op::DeleteOrder, 3},   {Op::CallTakeOver, 3}, {Op::RegisterNew, 2},
        {Op::RegisterSave, 3}, {Op::RegisterClose, 1}, {Op::OtherUsesPoints, 3}, {Op::OtherDeletes, 2},
        {Op::OtherRegisters, 1}, {Op::OtherDeletesCustomer, 1},
    };
    std::vector<int> w;
    for (const auto& [op, weight] : weights)
        w.push_back(weight);
    std::discrete_distribution<int> pick(w.begin(), w.end());
    std::vector<Step> steps;
    for (int i = 0; i < length; ++i)
        steps.push_back({weights[size_t(pick(rng))].first, quint32(rng()), quint32(rng())});
    return steps;
}

// The shortest sequence found that still fails: each step left out in turn
// while the rest still fails.
std::vector<Step> Shrink(SequenceRun& run, std::vector<Step> steps)
{
    bool shorter = true;
    while (shorter) {
        shorter = false;
        for (size_t i = 0; i < steps.size(); ++i) {
            std::vector<Step> without = steps;
            without.erase(without.begin() + long(i));
            if (const auto failure = run.run(without)) {
                without.resize(size_t(failure->first) + 1);
                steps = without;
                shorter = true;
                break;
            }
        }
    }
    return steps;
}

class OrderDeskSequences : public fixture::SampleShopTest {
protected:
    void SetUp() override
    {
        SampleShopTest::SetUp();
        gSettings.taxRate = numbers::Decimal::fromText("10");
        gSettings.pointRate = numbers::Decimal::fromText("0.05");
        gSettings.birthdayPointsOn = true;
        gSettings.birthdayPoints = 50;
        gSettings.defaultGuests = 1;
        gSettings.askCustomerOnCommit = false;
        // The sample day is the test's day; two customers have a birthday bonus due.
        const QString day = testNow().date().toString("yyyy/MM/dd");
        exec("USE.dat", "UPDATE USE SET USEDAY = '" + day + "'");
        exec("USE.dat", "UPDATE ORD SET ORDDAY = '" + day + "'");
        exec("SYSTEM.dat", "UPDATE CUSTOMER SET CUSBIRF = 1 WHERE CUSID IN (1, 3)");
    }
};

TEST_F(OrderDeskSequences, EveryGeneratedSequenceKeepsOrdersRowsAndBalancesWhole)
{
    const quint32 seed = qEnvironmentVariableIsSet("TARVONI_SEQUENCE_SEED")
                             ? quint32(qEnvironmentVariableIntValue("TARVONI_SEQUENCE_SEED"))
                             : 20261214u;
    const int sequences = qEnvironmentVariableIsSet("TARVONI_SEQUENCES") ? qEnvironmentVariableIntValue("TARVONI_SEQUENCES") : 150;
    constexpr int kLength = 40;
    SequenceRun run(folder());
    for (int n = 0; n < sequences; ++n) {
        std::mt19937 rng(seed + quint32(n));
        const std::vector<Step> steps = Generate(rng, kLength);
        if (const auto failure = run.run(steps)) {
            std::vector<Step> failing(steps.begin(), steps.begin() + failure->first + 1);
            const std::vector<Step> shortest = Shrink(run, failing);
            const auto again = run.run(shortest);
            ADD_FAILURE() << "seed " << seed + quint32(n) << ": " << qPrintable(again ? again->second : failure->second)
                          << "\nshortest failing sequence:\n  " << qPrintable(StepsText(shortest));
            return;
        }
    }
    std::printf("[ sequences ] seed %u: %d sequences of %d steps, %d steps run, %d orders stored, %d notices and "
                "questions\n",
                seed, sequences, kLength, run.stepsRun, run.ordersStored, run.questions);
}

} // namespace
