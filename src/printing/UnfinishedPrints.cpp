#include "printing/UnfinishedPrints.h"

#include "platform/db.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/storage.h"
#include "platform/ui.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace unfinishedprints {

namespace {

constexpr char kSuffix[] = ".json";

QString fileOf(qint64 useId, const QDate& day)
{
    return Folder() + "/" + day.toString("yyyyMMdd") + "-" + QString::number(useId) + kSuffix;
}

QJsonObject toJson(const Print& p)
{
    const printing::PrintedOrder& o = p.order;
    QJsonArray lines;
    for (const printing::OrderLine& l : o.lines)
        lines.append(QJsonArray{l.text, l.quantity, l.amount});
    return QJsonObject{
        {"useId", QString::number(p.useId)},
        {"slipNumber", QString::number(p.slipNumber)},
        {"day", p.day.toString("yyyy/MM/dd")},
        {"total", QString::number(p.total)},
        {"printTime", p.printTime},
        {"lines", lines},
        {"itemCount", o.itemCount},
        {"orderTotal", o.total},
        {"tax", o.tax},
        {"slip", o.slipNumber},
        {"staff", o.staff},
        {"orderType", o.orderType},
        {"customerName", o.customerName},
        {"address", o.address},
        {"building", o.building},
        {"room", o.room},
        {"phone", o.phone},
        {"deliveryMemo", o.deliveryMemo},
        {"pointsBalance", o.pointsBalance},
        {"pointsEarned", o.pointsEarned},
        {"pointsUsed", o.pointsUsed},
        {"birthdayPointsIncluded", o.birthdayPointsIncluded},
    };
}

qint64 wholeOf(const QJsonObject& j, const char* key)
{
    bool ok = false;
    const qint64 n = j.value(key).toString().toLongLong(&ok);
    if (!ok)
        throw std::runtime_error(std::string("no ") + key + " in the record");
    return n;
}

Print fromJson(const QJsonObject& j)
{
    Print p;
    p.useId = wholeOf(j, "useId");
    p.slipNumber = wholeOf(j, "slipNumber");
    p.day = QDate::fromString(j.value("day").toString(), "yyyy/MM/dd");
    if (!p.day.isValid())
        throw std::runtime_error("no day in the record");
    p.total = wholeOf(j, "total");
    p.printTime = j.value("printTime").toString();
    printing::PrintedOrder& o = p.order;
    for (const QJsonValue& v : j.value("lines").toArray()) {
        const QJsonArray l = v.toArray();
        o.lines.append({l.at(0).toString(), l.at(1).toString(), l.at(2).toString()});
    }
    o.itemCount = j.value("itemCount").toString();
    o.total = j.value("orderTotal").toString();
    o.tax = j.value("tax").toString();
    o.slipNumber = j.value("slip").toString();
    o.staff = j.value("staff").toString();
    o.orderType = j.value("orderType").toInt(5);
    o.customerName = j.value("customerName").toString();
    o.address = j.value("address").toString();
    o.building = j.value("building").toString();
    o.room = j.value("room").toString();
    o.phone = j.value("phone").toString();
    o.deliveryMemo = j.value("deliveryMemo").toString();
    o.pointsBalance = j.value("pointsBalance").toString();
    o.pointsEarned = j.value("pointsEarned").toString();
    o.pointsUsed = j.value("pointsUsed").toString();
    o.birthdayPointsIncluded = j.value("birthdayPointsIncluded").toBool();
    return p;
}


void removeFile(const QString& path)
{
    QFile file(path);
    if (file.exists() && !file.remove())
        logging::failure("cannot remove " + path + ": " + file.errorString());
}

// Whether the order log holds the record's order as a stored order.
bool isStored(db::Database& use, const Print& p)
{
    return use.scalar("SELECT COUNT(*) FROM USE WHERE USEID = ? AND USEDAY = ? AND DID = ? AND USETAX = ? "
                      "AND USEJUB = 0",
                      {p.useId, p.day, p.slipNumber, p.total})
               .toLongLong()
           > 0;
}

} // namespace

QString Folder()
{
    return paths::programFolder() + "/unprinted";
}

void Begin(const Print& print)
{
    const QString folder = Folder();
    if (!QDir().mkpath(folder))
        throw storage::FileError("cannot make the folder " + folder, folder, errno);
    const QString path = fileOf(print.useId, print.day);
    QSaveFile out(path);
    const QByteArray text = QJsonDocument(toJson(print)).toJson(QJsonDocument::Compact);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
        throw storage::FileError("cannot write " + path + ": " + out.errorString(), path,
                                 out.error() == QFileDevice::ResourceError ? ENOSPC : errno);
    storage::syncFolder(folder);
}

void End(qint64 useId, const QDate& day)
{
    QFile file(fileOf(useId, day));
    if (file.exists() && !file.remove())
        throw std::runtime_error(("cannot remove " + file.fileName() + ": " + file.errorString()).toStdString());
}

QVector<Print> Unfinished(const QString& useFile, const QDate& day)
{
    const QString folder = Folder();
    const QStringList names = paths::filesIn(folder, [](const QString&) { return true; });
    if (names.isEmpty())
        return {};
    QVector<Print> found;
    db::Database use(useFile, db::Mode::ReadOnly);
    for (const QString& name : names) {
        const QString path = folder + "/" + name;
        // A record half written when the copy ended is no record.
        if (!name.endsWith(kSuffix)) {
            removeFile(path);
            continue;
        }
        try {
            QFile in(path);
            if (!in.open(QIODevice::ReadOnly))
                throw std::runtime_error(("cannot read " + path + ": " + in.errorString()).toStdString());
            QJsonParseError error;
            const QJsonDocument doc = QJsonDocument::fromJson(in.readAll(), &error);
            if (!doc.isObject())
                throw std::runtime_error(("unreadable record " + path + ": " + error.errorString()).toStdString());
            const Print p = fromJson(doc.object());
            if (p.day == day && isStored(use, p)) {
                found.append(p);
                continue;
            }
            // Another day's order, or one whose commit did not complete.
            logging::failure("print record " + path + " dropped: not an order stored on "
                             + day.toString("yyyy/MM/dd"));
        } catch (const db::Error&) {
            throw;
        } catch (const std::exception& e) {
            logging::failure(e);
        }
        removeFile(path);
    }
    std::sort(found.begin(), found.end(), [](const Print& a, const Print& b) { return a.slipNumber < b.slipNumber; });
    return found;
}

void OfferReprint(const QString& useFile, const QDate& today, QWidget* owner)
{
    QVector<Print> prints;
    try {
        prints = Unfinished(useFile, today);
    } catch (const std::exception& e) {
        logging::failure(e);
        return;
    }
    if (prints.isEmpty())
        return;
    QStringList slips;
    for (const Print& p : prints)
        slips << QString::number(p.slipNumber);
    const QString text = "前回、印刷が終わる前にプログラムが終了した為、次の注文の伝票とレシートが印刷されていません。\n"
                         "伝票No："
                         + slips.join("、") + "\n今、印刷しますか？";
    const bool again = msgbox::show(text, msgbox::Style::YesNoQuestion, "印刷されていない注文", owner) == msgbox::Yes;
    printing::PrintFailures failures;
    for (const Print& p : prints) {
        bool ended = !again;
        if (again) {
            ui::BusyCursor busy;
            const printing::OrderRun run = printing::PrintOrderRun(p.order, Module1::gSettings, p.day, p.printTime);
            ended = run.failures.empty();
            // Each document not printed is told under its slip number.
            failures.addAll(run.failures, "伝票No " + QString::number(p.slipNumber) + " の");
        }
        if (!ended)
            continue;
        try {
            End(p.useId, p.day);
        } catch (const std::exception& e) {
            logging::failure(e);
        }
    }
    if (!failures.empty())
        msgbox::show(failures.notice(), msgbox::Style::Exclamation, QString(), owner);
}

} // namespace unfinishedprints
