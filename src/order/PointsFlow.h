// The points of the order on the screen, without widgets: what staff are
// told and asked when they use points, share them, or change lines that
// change the points. The session keeps the rules; this flow gives them
// their words through Questions.
#pragma once

#include "order/OrderSession.h"
#include "order/Questions.h"

#include <QVector>
#include <functional>
#include <optional>

namespace order {

class PointsFlow {
public:
    PointsFlow(OrderSession& session, Questions& questions);

    // A row of the sharing screen, as it shows it: the customer number
    // (empty for none), the name and the points.
    struct ShareRow {
        QString customerNo;
        QString name;
        QString points;
    };
    // 分配: the rows the sharing screen opens with (the order's customer
    // with all the points, or the sharing the order holds). None when the
    // order earns for no one, or for no customer (staff are told).
    std::optional<QVector<ShareRow>> sharing();
    // The sharing screen's rows as recipients of the order's points.
    static QVector<PointRecipient> Recipients(const QVector<ShareRow>& decided);
    // The sharing screen's 決定 for sharedPoints (the points it opened
    // with): taken, or refused and told why.
    void takeShares(const QVector<PointRecipient>& recipients, qint64 sharedPoints);
    // takeShares for the sharing screen opened now with the points the
    // order earns: its rows are taken only by the order and the customer
    // that opened it; after another took the screen staff are told and
    // nothing changes.
    std::function<void(const QVector<ShareRow>& decided)> takeSharesLater();
    // A change of the lines shrank or removed the point discount or undid a
    // sharing: staff are told.
    void tellAdjusted(const PointsAdjusted& adjusted);

    // ポイント利用 opens only for a customer with a point to spend.
    bool mayUsePoints() const;
    // The touch pad's points: the order uses usedUnits points in all, and
    // the discount line follows, asking before one already on the order is
    // replaced; refused and told without a customer or above the balance.
    void usePoints(qint64 usedUnits);
    // The touch pad opened now for points the order uses beside those it
    // uses already (a running total): the most it may take (what the
    // customer's balance leaves of the running total, in points::kScale
    // units; none once the order or the customer that opened the pad left
    // the screen, so that the pad checks nothing against another customer)
    // and, for its answer, usePoints of the running total with the typed
    // points added, which only that order and customer take: after another
    // took the screen staff are told and nothing changes.
    struct PointsPad {
        std::function<std::optional<qint64>()> limit;
        std::function<void(qint64 typedUnits)> answer;
    };
    PointsPad pointsPad();

    // The stored balance and visits of the order's customer; none without a
    // customer, or when they cannot be read (logged). A customer without a
    // counted row has no points yet. The read does not wait for an order
    // log another counter holds: held tells that it was held.
    struct Balance {
        qint64 points = 0;
        QString visits;
    };
    struct StoredBalance {
        std::optional<Balance> balance;
        bool held = false;
    };
    StoredBalance storedBalance() const;

    // The notice of a birthday bonus granted to the customer name.
    static QString BirthdayNotice(const QString& name, qint64 bonusPoints);

private:
    enum class Pad { Points, Sharing };
    // Whether the order serial and its customer customerNo, which opened
    // pad, are still the ones on screen; otherwise staff are told that the
    // pad's answer was not applied.
    bool answerIsFor(Pad pad, quint64 serial, qint64 customerNo);
    void confirmDiscount();
    void addDiscount();

    OrderSession& m_session;
    Questions& m_questions;
};

} // namespace order
