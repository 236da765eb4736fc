#include "printing/UnfinishedPrints.h"

#include "platform/db.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/storage.h"
#include "platform/ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace unfinishedprints {

namespace {

constexpr char kSuffix[] = ".json";

QString fileOf(qint64 useId, const QDate& day)
{
    return Folder() + "/" + day.toString("yyyyMMdd") + "-" + QString::number(useId) + kSuffix;
}

const char* NameOf(printing::Document d)
{
    switch (d) {
    case printing::Document::StoreSlip:
        return "storeSlip";
    case printing::Document::DeliverySlip:
        return "deliverySlip";
    case printing::Document::Receipt:
        return "receipt";
    }
    return "";
}

const char* NameOf(State s)
{
    switch (s) {
    case State::Waiting:
        return "waiting";
    case State::Handing:
        return "handing";
    case State::Printed:
        return "printed";
    }
    return "";
}

template <typename E>
E FromName(const QString& name, std::initializer_list<E> values)
{
    for (E e : values)
        if (name == NameOf(e))
            return e;
    throw std::runtime_error(("unknown " + name + " in the record").toStdString());
}

QJsonArray DocumentsToJson(const QVector<Document>& documents)
{
    QJsonArray a;
    for (const Document& d : documents)
        a.append(QJsonObject{{"document", NameOf(d.document)}, {"state", NameOf(d.state)}, {"file", d.file}});
    return a;
}

QVector<Document> DocumentsFromJson(const QJsonArray& a)
{
    QVector<Document> documents;
    for (const QJsonValue& v : a) {
        const QJsonObject j = v.toObject();
        Document d;
        d.document = FromName(j.value("document").toString(), {printing::Document::StoreSlip,
                                                               printing::Document::DeliverySlip,
                                                               printing::Document::Receipt});
        d.state = FromName(j.value("state").toString(), {State::Waiting, State::Handing, State::Printed});
        d.file = j.value("file").toString();
        documents.append(d);
    }
    return documents;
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
        {"documents", DocumentsToJson(p.documents)},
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
    p.documents = DocumentsFromJson(j.value("documents").toArray());
    return p;
}

std::function<void(const QString&)> gStepHook; // set by tests only

void Step(const QString& name)
{
    if (gStepHook)
        gStepHook(name);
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

bool IsSlip(const Document& d)
{
    return d.document != printing::Document::Receipt;
}

// The documents of a run that are in state, named as staff are told them:
// 伝票 and レシート, joined by と; the slips counted when only some of
// them are.
QString DocumentsNamed(const QVector<Document>& documents, State state)
{
    const auto slips = std::count_if(documents.begin(), documents.end(), IsSlip);
    const auto slipsIn = std::count_if(documents.begin(), documents.end(),
                                       [&](const Document& d) { return IsSlip(d) && d.state == state; });
    const bool receipt = std::any_of(documents.begin(), documents.end(), [&](const Document& d) {
        return !IsSlip(d) && d.state == state;
    });
    QStringList named;
    if (slipsIn == slips && slips > 0)
        named << "伝票";
    else if (slipsIn > 0)
        named << QString("伝票（%1枚のうち%2枚）").arg(slips).arg(slipsIn);
    if (receipt)
        named << "レシート";
    return named.join("と");
}

// The slip number as staff are told it: with its day when that is not
// today (slip numbers start again every day).
QString SlipNamed(const Print& p, const QDate& today)
{
    return QString::number(p.slipNumber) + (p.day == today ? QString() : "（" + p.day.toString("yyyy/MM/dd") + "）");
}

// The notice of the start: for each set of documents, the orders whose
// documents those are, not printed first and then those that may be.
QString NoticeOf(const QVector<Print>& prints, const QDate& today)
{
    QVector<std::pair<QString, QStringList>> groups;
    for (const State state : {State::Waiting, State::Handing}) {
        for (const Print& p : prints) {
            const QString named = DocumentsNamed(p.documents, state);
            if (named.isEmpty())
                continue;
            const QString sentence = state == State::Waiting ? "次の注文の" + named + "が印刷されていません。"
                                                             : "次の注文の" + named + "は、印刷されたか分かりません。";
            const auto group = std::find_if(groups.begin(), groups.end(),
                                            [&](const auto& g) { return g.first == sentence; });
            if (group == groups.end())
                groups.append({sentence, {SlipNamed(p, today)}});
            else
                group->second << SlipNamed(p, today);
        }
    }
    QString text = "前回、印刷が終わる前にプログラムが終了した為、";
    for (int i = 0; i < groups.size(); ++i)
        text += (i > 0 ? "\n" : "") + groups[i].first + "\n伝票No：" + groups[i].second.join("、");
    return text + "\n今、印刷しますか？";
}

// What a crash left of the run: a document being handed over to make a PDF
// printed when the PDF is there, and waiting when it is not.
void Resolve(Print& p)
{
    if (p.documents.isEmpty())
        for (const printing::Document d : printing::RunDocuments(p.order, Module1::gSettings))
            p.documents.append({d, State::Waiting, {}});
    for (Document& d : p.documents) {
        if (d.state != State::Handing || d.file.isEmpty())
            continue;
        d.state = QFileInfo::exists(d.file) ? State::Printed : State::Waiting;
        d.file.clear();
    }
}

bool HasUnprinted(const Print& p)
{
    return std::any_of(p.documents.begin(), p.documents.end(),
                       [](const Document& d) { return d.state != State::Printed; });
}

} // namespace

QString Folder()
{
    return paths::programFolder() + "/unprinted";
}

void Write(const Print& print)
{
    Step("before write");
    const QString folder = Folder();
    if (!QDir().mkpath(folder))
        throw RecordError("cannot make the folder " + folder, errno);
    const QString path = fileOf(print.useId, print.day);
    QSaveFile out(path);
    const QByteArray text = QJsonDocument(toJson(print)).toJson(QJsonDocument::Compact);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
        throw RecordError("cannot write " + path + ": " + out.errorString(),
                          out.error() == QFileDevice::ResourceError ? ENOSPC : errno);
    try {
        storage::syncFolder(folder);
    } catch (const storage::FileError& e) {
        throw RecordError(QString::fromUtf8(e.what()), e.systemError());
    }
    Step("after write");
}

void End(qint64 useId, const QDate& day)
{
    Step("before end");
    QFile file(fileOf(useId, day));
    if (file.exists() && !file.remove())
        throw std::runtime_error(("cannot remove " + file.fileName() + ": " + file.errorString()).toStdString());
    Step("after end");
}

QString CannotRecordNotice(const std::exception& e)
{
    const QString folder = Folder();
    const QFileInfo in(folder);
    const auto* recordError = dynamic_cast<const RecordError*>(&e);
    const int error = recordError ? recordError->systemError() : 0;
    QString cause;
    if (in.exists() && !in.isDir())
        cause = "（同じ名前のファイルがあります）";
    else if (error == ENOSPC)
        cause = "（ディスクの空き容量が足りません）";
    else if (error == EACCES || error == EPERM || error == EROFS || (in.isDir() && !in.isWritable()))
        cause = "（書き込みが許可されていません）";
    return QString("注文は登録されましたが、印刷の記録をフォルダ %1 に書き込めません%2。\n"
                   "印刷が終わる前にプログラムが終了しても、次の起動時にこの注文を印刷し直すことは出来ません。")
        .arg(QDir::toNativeSeparators(folder), cause);
}

printing::RunProgress Follow(Print& print)
{
    auto broken = std::make_shared<bool>(false);
    const auto note = [&print, broken](int document, State state, const QString& file) {
        if (*broken || document < 0 || document >= print.documents.size())
            return;
        print.documents[document].state = state;
        print.documents[document].file = file;
        try {
            Write(print);
        } catch (const std::exception& e) {
            logging::failure(e);
            *broken = true;
        }
    };
    printing::RunProgress progress;
    progress.handing = [note](int document, const QString& file) { note(document, State::Handing, file); };
    progress.printed = [note](int document) { note(document, State::Printed, QString()); };
    progress.failed = [note](int document) { note(document, State::Waiting, QString()); };
    return progress;
}

QVector<Print> Unfinished(const QString& useFile)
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
            Print p = fromJson(doc.object());
            Resolve(p);
            if (!isStored(use, p)) {
                // An order whose commit did not complete.
                logging::failure("print record " + path + " dropped: not a stored order");
            } else if (HasUnprinted(p)) {
                found.append(p);
                continue;
            }
        } catch (const db::Error&) {
            throw;
        } catch (const std::exception& e) {
            logging::failure(e);
        }
        removeFile(path);
    }
    std::sort(found.begin(), found.end(), [](const Print& a, const Print& b) {
        return std::pair(a.day, a.slipNumber) < std::pair(b.day, b.slipNumber);
    });
    return found;
}

void OfferReprint(const QString& useFile, const QDate& today, QWidget* owner)
{
    QVector<Print> prints;
    try {
        prints = Unfinished(useFile);
    } catch (const std::exception& e) {
        logging::failure(e);
        return;
    }
    if (prints.isEmpty())
        return;
    const bool again = msgbox::show(NoticeOf(prints, today), msgbox::Style::YesNoQuestion, "印刷されていない注文", owner)
                       == msgbox::Yes;
    printing::PrintFailures failures;
    for (Print& p : prints) {
        bool ended = !again;
        if (again) {
            ui::BusyCursor busy;
            QVector<printing::Document> documents;
            QVector<int> due;
            for (int i = 0; i < p.documents.size(); ++i) {
                documents.append(p.documents[i].document);
                if (p.documents[i].state != State::Printed)
                    due.append(i);
            }
            const printing::OrderRun run = printing::PrintDocuments(p.order, Module1::gSettings, p.day, p.printTime,
                                                                    documents, due, Follow(p));
            ended = run.failures.empty();
            // Each document not printed is told under its slip number.
            failures.addAll(run.failures, "伝票No " + SlipNamed(p, today) + " の");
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

void SetStepHook(std::function<void(const QString& step)> hook)
{
    gStepHook = std::move(hook);
}

} // namespace unfinishedprints
