#include "printing/UnfinishedPrints.h"

#include "platform/clock.h"
#include "platform/db.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/printer.h"
#include "platform/printjobs.h"
#include "platform/storage.h"
#include "platform/ui.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <optional>
#include <utility>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <stdexcept>
#include <tuple>

namespace unfinishedprints {

namespace {

constexpr char kSuffix[] = ".json";

// day-row-folder.json: records of another shop's orders may wait beside
// this shop's (a folder the start could not reach), so the folder is in
// the name, and two shops' orders of the same row and day keep a record
// each. A record read keeps the file it was read from.
QString fileOf(const Print& p)
{
    if (!p.file.isEmpty())
        return p.file;
    QString name = p.day.toString("yyyyMMdd") + "-" + QString::number(p.useId);
    if (!p.folder.isEmpty())
        name += "-" + QString::fromLatin1(QCryptographicHash::hash(p.folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
    return Folder() + "/" + name + kSuffix;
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
    case State::Queued:
        return "queued";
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
        a.append(QJsonObject{
            {"document", NameOf(d.document)}, {"state", NameOf(d.state)}, {"file", d.file}, {"job", d.job},
            {"failed", d.failed}});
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
        d.state = FromName(j.value("state").toString(), {State::Waiting, State::Handing, State::Queued, State::Printed});
        d.file = j.value("file").toString();
        d.job = j.value("job").toString();
        d.failed = d.state == State::Waiting && j.value("failed").toBool();
        documents.append(d);
    }
    return documents;
}

QJsonObject ReceiptToJson(const printing::ReceiptSettings& r)
{
    return QJsonObject{
        {"logoPath", r.logoPath},
        {"title", r.title},
        {"headers", QJsonArray::fromStringList(r.headers)},
        {"footers", QJsonArray::fromStringList(r.footers)},
        {"changeTable", r.changeTable},
        {"pointsBlock", r.pointsBlock},
    };
}

printing::ReceiptSettings ReceiptFromJson(const QJsonObject& j)
{
    printing::ReceiptSettings r;
    r.logoPath = j.value("logoPath").toString();
    r.title = j.value("title").toString();
    for (const QJsonValue& v : j.value("headers").toArray())
        r.headers << v.toString();
    for (const QJsonValue& v : j.value("footers").toArray())
        r.footers << v.toString();
    r.changeTable = j.value("changeTable").toBool();
    r.pointsBlock = j.value("pointsBlock").toBool();
    return r;
}

QJsonObject toJson(const Print& p)
{
    const printing::PrintedOrder& o = p.order;
    QJsonArray lines;
    for (const printing::OrderLine& l : o.lines)
        lines.append(QJsonArray{l.text, l.quantity, l.amount});
    return QJsonObject{
        {"useId", QString::number(p.useId)},
        {"orderKey", p.orderKey},
        {"folder", p.folder},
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
        {"receipt", p.receipt ? ReceiptToJson(*p.receipt) : QJsonValue()},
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
    p.orderKey = j.value("orderKey").toString();
    if (p.orderKey.isEmpty())
        throw std::runtime_error("no order identity in the record");
    p.folder = j.value("folder").toString();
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
    if (j.value("receipt").isObject())
        p.receipt = ReceiptFromJson(j.value("receipt").toObject());
    return p;
}

std::function<void(const QString&)> gStepHook; // set by tests only
std::function<void()> gSyncHook;               // set by tests only

void Synced()
{
    if (gSyncHook)
        gSyncHook();
}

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

// Whether the order log holds the record's order as a stored order: by
// the identity written with it, which no other order carries.
bool isStored(db::Database& use, const Print& p)
{
    return use.scalar("SELECT COUNT(*) FROM USE WHERE USEID = ? AND USEKEY = ? AND USEJUB = 0", {p.useId, p.orderKey})
               .toLongLong()
           > 0;
}

bool IsSlip(const Document& d)
{
    return d.document != printing::Document::Receipt;
}

// The documents of a run that are in state (or not, with in false), named
// as staff are told them: 伝票 and レシート, joined by と; the slips
// counted when only some of them are.
QString DocumentsNamed(const QVector<Document>& documents, State state, bool in = true)
{
    const auto counted = [&](const Document& d) { return (d.state == state) == in; };
    const auto slips = std::count_if(documents.begin(), documents.end(), IsSlip);
    const auto slipsIn = std::count_if(documents.begin(), documents.end(),
                                       [&](const Document& d) { return IsSlip(d) && counted(d); });
    const bool receipt = std::any_of(documents.begin(), documents.end(), [&](const Document& d) {
        return !IsSlip(d) && counted(d);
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
QString SlipNamed(qint64 slipNumber, const QDate& day, const QDate& today)
{
    return QString::number(slipNumber) + (day == today ? QString() : "（" + day.toString("yyyy/MM/dd") + "）");
}

QString SlipNamed(const Print& p, const QDate& today)
{
    return SlipNamed(p.slipNumber, p.day, today);
}

// A question of the start: for each set of documents in state (waiting:
// not printed; being handed over: may have printed), the orders whose
// documents those are.
QString NoticeOf(const QVector<Print>& prints, const QDate& today, State state)
{
    // Why, then which documents of which orders: the orders whose documents
    // the print system failed while the program ran (staff were told then)
    // come after those the program ended before.
    struct Group {
        bool failed;
        QString sentence;
        QStringList slips;
    };
    QVector<Group> groups;
    for (const bool failedGroups : {false, true})
        for (const Print& p : prints) {
            const QString named = DocumentsNamed(p.documents, state);
            if (named.isEmpty())
                continue;
            const bool failed = std::all_of(p.documents.begin(), p.documents.end(),
                                            [state](const Document& d) { return d.state != state || d.failed; });
            if (failed != failedGroups)
                continue;
            const QString sentence = state == State::Waiting ? "次の注文の" + named + "が印刷されていません。"
                                                             : "次の注文の" + named + "は、印刷されたか分かりません。";
            const auto group = std::find_if(groups.begin(), groups.end(),
                                            [&](const Group& g) { return g.failed == failed && g.sentence == sentence; });
            if (group == groups.end())
                groups.append({failed, sentence, {SlipNamed(p, today)}});
            else
                group->slips << SlipNamed(p, today);
        }
    QString text;
    for (int i = 0; i < groups.size(); ++i) {
        if (i == 0 || groups[i].failed != groups[i - 1].failed)
            text += QString(i > 0 ? "\n" : "") + "前回、"
                    + (groups[i].failed ? "プリンタで印刷出来なかった為、" : "印刷が終わる前にプログラムが終了した為、");
        else
            text += "\n";
        text += groups[i].sentence + "\n伝票No：" + groups[i].slips.join("、");
    }
    if (state == State::Handing)
        text += "\n印刷されていた場合は、二重に印刷されます。";
    return text + "\n今、印刷しますか？";
}

// The notice of the start for records that cannot be read: the slip
// numbers their files' names tell, and the files that tell none.
QString NoticeOf(const QVector<Unreadable>& records, const QDate& today)
{
    QStringList slips, files;
    for (const Unreadable& r : records) {
        if (r.slipNumber > 0)
            slips << SlipNamed(r.slipNumber, r.day, today);
        else
            files << QDir::toNativeSeparators(r.file);
    }
    // What a run prints of any order, as the settings say.
    QVector<Document> run;
    for (const printing::Document d : printing::RunDocuments({}, Module1::gSettings))
        run.append({d, State::Waiting, {}, {}});
    const QString documents = DocumentsNamed(run, State::Waiting);
    QString text = "前回、印刷が終わる前にプログラムが終了しましたが、印刷の記録が読めない為、";
    if (!slips.isEmpty())
        text += "次の注文の" + documents + "が印刷されたか分かりません。\n伝票No：" + slips.join("、");
    if (!files.isEmpty())
        text += (slips.isEmpty() ? "次の記録の注文の" + documents + "が" : "\n次の記録の注文の" + documents + "も、")
                + "印刷されたか分かりません。\n" + files.join("\n");
    return text + "\n印刷されたか確かめて下さい。";
}

// The stored order a record's file is named after (day-useId.json or
// day-useId-folder.json, as fileOf names it): its slip number, or 0 when
// the name tells none.
qint64 SlipNamedByFile(db::Database& use, const QString& name, QDate& day)
{
    static const QRegularExpression named("^(\\d{8})-(\\d+)(?:-[0-9a-f]{8})?\\.json$");
    const QRegularExpressionMatch m = named.match(name);
    if (!m.hasMatch())
        return 0;
    day = QDate::fromString(m.captured(1), "yyyyMMdd");
    if (!day.isValid())
        return 0;
    return use.scalar("SELECT DID FROM USE WHERE USEID = ? AND USEDAY = ? AND USEJUB = 0",
                      {m.captured(2).toLongLong(), day})
        .toLongLong();
}

// Why the records' folder cannot be written, as staff are told it after
// the folder: "（…）", or "" when the failure e tells no cause.
QString CauseOf(const std::exception& e)
{
    const QFileInfo in(Folder());
    const auto* recordError = dynamic_cast<const RecordError*>(&e);
    const int error = recordError ? recordError->systemError() : 0;
    if (in.exists() && !in.isDir())
        return "（同じ名前のファイルがあります）";
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        return "（ディスクの空き容量が足りません）";
    if (error == EACCES || error == EPERM || error == EROFS || (in.isDir() && !in.isWritable()))
        return "（書き込みが許可されていません）";
    return QString();
}

// What staff are told at once when the record of a run cannot be written
// partway (e the failure): the documents of the record on the disk that it
// does not hold as printed, which nothing follows up any more.
QString CannotFollowNotice(const std::exception& e, const Print& print, const QVector<Document>& recorded)
{
    return QString("印刷の途中で、印刷の記録をフォルダ %1 に書き込めなくなりました%2。\n"
                   "伝票No %3 の%4は、この後印刷されても記録されません。印刷が終わる前にプログラムが終了した場合は、"
                   "次の起動時に印刷されていないとお知らせします。\n"
                   "印刷が終わったら、これらが印刷されたか確かめて下さい。")
        .arg(QDir::toNativeSeparators(Folder()), CauseOf(e), SlipNamed(print, clock_::today()),
             DocumentsNamed(recorded, State::Printed, false));
}

// What a crash left of the run: a document being handed over to make a PDF
// printed when the PDF is there, and waiting when it is not.
void Resolve(Print& p)
{
    if (p.documents.isEmpty())
        for (const printing::Document d : printing::RunDocuments(p.order, Module1::gSettings))
            p.documents.append({d, State::Waiting, {}, {}});
    for (Document& d : p.documents) {
        if (d.state != State::Handing || d.file.isEmpty())
            continue;
        d.state = QFileInfo::exists(d.file) ? State::Printed : State::Waiting;
        // What a job cut short left under its name goes.
        if (d.state == State::Waiting)
            printer::releasePdf(d.file);
        d.file.clear();
    }
}

bool HasUnprinted(const Print& p)
{
    return std::any_of(p.documents.begin(), p.documents.end(),
                       [](const Document& d) { return d.state != State::Printed; });
}

// Follow, with whether the record could no longer be kept (and went) in
// broken.
printing::RunProgress Following(Print& print, const std::shared_ptr<bool>& broken)
{
    // The documents as the record on the disk tells them at the next start.
    auto recorded = std::make_shared<QVector<Document>>(print.documents);
    const auto note = [&print, broken, recorded](int document, State state, const QString& file,
                                                 const QString& job = QString(), bool failed = false) {
        if (*broken || document < 0 || document >= print.documents.size())
            return;
        Document& d = print.documents[document];
        if (d.state == state && d.file == file && d.job == job && d.failed == failed)
            return;
        // A document handed over as a PDF is told at the next start by its
        // file, renamed into place only when whole: printed when it is
        // there, not printed when it is not. How its hand-over ended goes to
        // the disk with the next document's, or not at all when the run
        // ends; a printer tells nothing, so it is written at once.
        const bool toldByItsFile = d.state == State::Handing && !d.file.isEmpty() && state != State::Handing;
        d.state = state;
        d.file = file;
        d.job = job;
        d.failed = failed;
        if (toldByItsFile) {
            (*recorded)[document] = d;
            return;
        }
        try {
            Write(print);
            *recorded = print.documents;
        } catch (const std::exception& e) {
            logging::failure(e);
            *broken = true;
            // Told before the next document is handed over, so that staff
            // know what to check. The record stays as it was last written:
            // a copy that ends before the run does names at the next start
            // the documents it does not hold as printed.
            msgbox::show(CannotFollowNotice(e, print, *recorded), msgbox::Style::Exclamation);
        }
    };
    printing::RunProgress progress;
    // A document recorded as handed over to a PDF before the run becomes
    // that PDF: the record on the disk tells it already.
    progress.reservedFile = [&print](int document) {
        if (document < 0 || document >= print.documents.size())
            return QString();
        const Document& d = print.documents[document];
        return d.state == State::Handing ? d.file : QString();
    };
    progress.handing = [note](int document, const QString& file) { note(document, State::Handing, file); };
    // The next start follows its job, should the program end before it.
    progress.taken = [note](int document, const QString& job) { note(document, State::Queued, QString(), job); };
    progress.printed = [note](int document) { note(document, State::Printed, QString()); };
    progress.failed = [note](int document) { note(document, State::Waiting, QString(), QString(), true); };
    return progress;
}

} // namespace

QString JobName(const Print& print, int document)
{
    const bool receipt = print.documents.value(document).document == printing::Document::Receipt;
    // Read in a queue list from the left: what staff know it by first, the
    // order's identity short (its first part tells it from another's).
    return QString("伝票No%1 %2 %3 %4/%5 %6 %7")
        .arg(QString::number(print.slipNumber), receipt ? QString("レシート") : QString("伝票"), print.printTime,
             QString::number(document + 1), QString::number(print.documents.size()),
             print.day.toString("yyyy/MM/dd"), print.orderKey.left(8));
}

bool operator==(const Print& a, const Print& b)
{
    return toJson(a) == toJson(b);
}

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
    try {
        storage::writeWhole(fileOf(print), QJsonDocument(toJson(print)).toJson(QJsonDocument::Compact),
                            Synced);
    } catch (const storage::FileError& e) {
        throw RecordError(QString::fromUtf8(e.what()), e.systemError());
    }
    Step("after write");
}

void End(const Print& print)
{
    Step("before end");
    QFile file(fileOf(print));
    if (file.exists() && !file.remove())
        throw std::runtime_error(("cannot remove " + file.fileName() + ": " + file.errorString()).toStdString());
    Step("after end");
}

QString CannotRecordNotice(const std::exception& e)
{
    return QString("注文は登録されましたが、印刷の記録をフォルダ %1 に書き込めません%2。\n"
                   "印刷が終わる前にプログラムが終了しても、次の起動時にこの注文を印刷し直すことは出来ません。")
        .arg(QDir::toNativeSeparators(Folder()), CauseOf(e));
}

printing::RunProgress Follow(Print& print)
{
    return Following(print, std::make_shared<bool>(false));
}

Found Unfinished(const QString& useFile)
{
    const QString folder = Folder();
    const QStringList names = paths::filesIn(folder, [](const QString&) { return true; });
    if (names.isEmpty())
        return {};
    Found found;
    db::Database use(useFile, db::Mode::ReadOnly);
    // The order logs of other data folders the records name, opened once.
    const QString startFolder = useFile.left(useFile.lastIndexOf('/') + 1);
    std::map<QString, std::unique_ptr<db::Database>> others;
    const auto logOf = [&](const Print& p) -> db::Database& {
        if (p.folder.isEmpty() || p.folder == startFolder)
            return use;
        std::unique_ptr<db::Database>& other = others[p.folder];
        if (!other)
            other = std::make_unique<db::Database>(p.folder + "USE.dat", db::Mode::ReadOnly);
        return *other;
    };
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
            p.file = path;
            Resolve(p);
            bool stored = false;
            db::Database* log = nullptr;
            try {
                log = &logOf(p);
                stored = isStored(*log, p);
            } catch (const db::Error& e) {
                if (log == &use)
                    throw;
                // Its own shop's log cannot be read now: the record waits.
                logging::failure(e);
                found.unreached.append(p);
                continue;
            }
            if (!stored) {
                // An order whose commit did not complete.
                logging::failure("print record " + path + " dropped: not a stored order");
            } else if (HasUnprinted(p)) {
                found.prints.append(p);
                continue;
            }
        } catch (const db::Error&) {
            throw;
        } catch (const std::exception& e) {
            logging::failure(e);
            // Named to staff by the order its file is named after, or by
            // the file; one of an order not stored stands for nothing.
            Unreadable unreadable{path, 0, {}};
            unreadable.slipNumber = SlipNamedByFile(use, name, unreadable.day);
            if (unreadable.slipNumber > 0 || !unreadable.day.isValid()) {
                found.unreadable.append(unreadable);
                continue;
            }
            logging::failure("print record " + path + " dropped: not a stored order");
        }
        removeFile(path);
    }
    std::sort(found.prints.begin(), found.prints.end(), [](const Print& a, const Print& b) {
        return std::pair(a.day, a.slipNumber) < std::pair(b.day, b.slipNumber);
    });
    std::sort(found.unreadable.begin(), found.unreadable.end(), [](const Unreadable& a, const Unreadable& b) {
        return std::tuple(a.slipNumber == 0, a.day, a.slipNumber, a.file)
               < std::tuple(b.slipNumber == 0, b.day, b.slipNumber, b.file);
    });
    return found;
}

namespace {

// Documents that were being handed to a printer, or whose jobs the print
// system held, when the copy ended: the print system is asked what became
// of their jobs, by the ids noted, else by their names (JobName). One whose
// job completed counts as printed, one it dropped as not printed; one whose
// job still waits there is queued, its job to be followed to its end (as
// is one whose job's id was noted when the print system cannot be asked
// now); one whose fate it does not tell stays as it was (its job's id, no
// longer known there, forgotten). The screens go on meanwhile; the print
// system is given printjobs::kAskSeconds at most.
void LearnWhatPrinted(QVector<Print>& prints, QWidget* owner)
{
    const auto handedToAPrinter = [](const Document& d) { return d.state == State::Handing && d.file.isEmpty(); };
    QStringList jobs;
    bool unnamed = false; // a document without its job's id
    for (const Print& p : prints)
        for (const Document& d : p.documents) {
            if (d.state == State::Queued)
                jobs << d.job;
            unnamed = unnamed || handedToAPrinter(d);
        }
    if (jobs.isEmpty() && !unnamed)
        return;
    std::optional<printjobs::Fates> fates;
    std::optional<printjobs::JobStates> states;
    {
        // The screen that asks is there while the print system is asked:
        // one that does not answer holds the questions, not the screen.
        if (owner)
            owner->show();
        ui::BusyCursor busy;
        QEventLoop loop;
        // (By name too, for a job the print system no longer knows by its id.)
        int asking = 1 + (jobs.isEmpty() ? 0 : 1);
        const auto answered = [&] {
            if (--asking == 0)
                loop.quit();
        };
        printjobs::ask(&loop, [&](const std::optional<printjobs::Fates>& told) {
            fates = told;
            answered();
        });
        if (!jobs.isEmpty())
            printjobs::askJobs(&loop, qgetenv("CUPS_SERVER"), jobs, [&](const std::optional<printjobs::JobStates>& told) {
                states = told;
                answered();
            });
        if (asking > 0)
            loop.exec();
    }
    for (Print& p : prints)
        for (int i = 0; i < p.documents.size(); ++i) {
            Document& d = p.documents[i];
            if (d.state == State::Queued && states) {
                const std::optional<printjobs::JobState> state = states->value(d.job);
                if (!state)
                    d = {d.document, State::Handing, {}, {}};
                else if (*state == printjobs::JobState::Printed)
                    d = {d.document, State::Printed, {}, {}};
                else if (*state == printjobs::JobState::Dropped)
                    d = {d.document, State::Waiting, {}, {}};
            }
            if (!handedToAPrinter(d) || !fates)
                continue;
            const auto fate = fates->constFind(JobName(p, i));
            if (fate == fates->constEnd())
                continue;
            switch (fate->kind) {
            case printjobs::Fate::Printed: d.state = State::Printed; break;
            case printjobs::Fate::Dropped: d.state = State::Waiting; break;
            case printjobs::Fate::Pending: d = {d.document, State::Queued, {}, fate->job}; break;
            }
        }
}

// Ends the record of print; a failure is logged.
void EndOf(const Print& print)
{
    try {
        End(print);
    } catch (const std::exception& e) {
        logging::failure(e);
    }
}

// The reprint of the start: what its documents that did not print were
// told, once all its runs have ended. While its documents wait for the
// print system (to name its default printer, or to take them), the print
// service tells staff so by notice, until every one has ended.
struct Reprinting {
    printing::PrintFailures failures;
    int runs = 0;       // runs not ended
    bool made = false;  // every run was started
    QPointer<QWidget> owner;
    QDate today;
    printer::WaitNotice notice;
    // Documents that became PDF files because the printer they were meant
    // for is gone ("伝票No 7 の伝票"), and that printer ("" its name lost).
    QStringList filed;
    QString instead;

    void tellWhenDone()
    {
        if (!made || runs > 0)
            return;
        if (!filed.isEmpty()) {
            msgbox::post(printer::lostNotice(instead, filed.join("、")), msgbox::Style::Exclamation, QString(), owner);
            filed.clear();
        }
        if (failures.empty())
            return;
        msgbox::post(failures.notice(), msgbox::Style::Exclamation, QString(), owner);
        failures = {};
    }
};

// One record's reprint, its documents ending one by one: those printed
// again, and those whose jobs an earlier run left in the print system.
struct RunOfRecord {
    Print print;
    QVector<int> due; // the documents printed again
    QVector<int> followed; // the documents whose jobs are followed
    int left = 0; // documents not ended
    printing::PrintFailures failures;
    std::shared_ptr<bool> broken = std::make_shared<bool>(false);
    printing::RunProgress progress;
    std::shared_ptr<Reprinting> told;
    QStringList filed; // the documents that became PDF files for a printer gone

    void ended(int document, const printer::Ending& e)
    {
        if (e.taken()) {
            if (progress.printed)
                progress.printed(document);
            if (e.instead) {
                filed << (print.documents.value(document).document == printing::Document::Receipt ? "レシート" : "伝票");
                told->instead = *e.instead;
            }
        } else {
            failures.add(print.documents.value(document).document == printing::Document::Receipt ? "レシート" : "伝票",
                         e.refused);
            // (One whose fate the print system no longer tells stays handed
            // over in the record: the next start asks of it.)
            if (!e.unsure && progress.failed)
                progress.failed(document);
        }
        if (--left > 0)
            return;
        if (failures.empty()) {
            EndOf(print);
        } else if (!*broken) {
            // Kept for the next start: written as the run left it, so that
            // it does not rest on the PDFs it made.
            try {
                Write(print);
            } catch (const std::exception& e) {
                logging::failure(e);
            }
        }
        // Each document not printed is told under its slip number.
        told->failures.addAll(failures, "伝票No " + SlipNamed(print, told->today) + " の");
        if (!filed.isEmpty())
            told->filed << "伝票No " + SlipNamed(print, told->today) + " の" + printer::counted(filed, "と");
        --told->runs;
        told->tellWhenDone();
    }

    // Follows the jobs of its documents queued to their end, which comes
    // later.
    void follow(const std::shared_ptr<RunOfRecord>& self)
    {
        for (const int i : followed) {
            const Document& d = print.documents[i];
            printer::followJob(d.job,
                               QString("伝票No %1 の%2")
                                   .arg(SlipNamed(print, told->today),
                                        d.document == printing::Document::Receipt ? "レシート" : "伝票"),
                               [self, i](const printer::Ending& e) { self->ended(i, e); });
        }
    }

    // Hands its documents due to the print service; their ends come later.
    void start(const std::shared_ptr<RunOfRecord>& self)
    {
        QVector<printing::Document> documents;
        for (const Document& d : print.documents)
            documents.append(d.document);
        printing::RunProgress handing;
        handing.handing = progress.handing;
        handing.taken = progress.taken;
        handing.reservedFile = progress.reservedFile;
        handing.jobTitle = [self](int document) { return JobName(self->print, document); };
        handing.ended = [self](int document, const printer::Ending& e) { self->ended(document, e); };
        handing.waitNotice = told->notice;
        ui::BusyCursor busy;
        printing::PrintDocuments(print.order,
                                 print.receipt ? *print.receipt : printing::ReceiptSettingsOf(Module1::gSettings),
                                 print.day, print.printTime, documents, due, handing);
    }
};

// Asks staff whether to print the documents of prints that did not print,
// and apart, with a warning that they may print twice, those that may have
// printed; prints those they say. What they decline is not asked for again.
// While the print system has not named its default printer, nothing waits
// for it: the print service makes the documents once it has, their records
// kept meanwhile, as a commit's run's.
void Reprint(QVector<Print>& prints, const QDate& today, QWidget* owner)
{
    const auto anyIn = [&](State state) {
        return std::any_of(prints.begin(), prints.end(), [&](const Print& p) {
            return std::any_of(p.documents.begin(), p.documents.end(), [&](const Document& d) { return d.state == state; });
        });
    };
    const bool missing = anyIn(State::Waiting);
    const bool unknown = anyIn(State::Handing);
    const bool printMissing = missing
                              && msgbox::show(NoticeOf(prints, today, State::Waiting), msgbox::Style::YesNoQuestion,
                                              "印刷されていない注文", owner)
                                     == msgbox::Yes;
    const bool printUnknown = unknown
                              && msgbox::show(NoticeOf(prints, today, State::Handing), msgbox::Style::YesNoQuestion,
                                              "印刷されたか分からない注文", owner)
                                     == msgbox::Yes;
    // What did not print is told once every reprinted document has ended.
    const auto told = std::make_shared<Reprinting>();
    told->owner = owner;
    told->today = today;
    QVector<std::shared_ptr<RunOfRecord>> runs;
    // The slips and orders reprinted, and which of their documents.
    QStringList slips, orders;
    bool slip = false, receipt = false;
    for (Print& p : prints) {
        QVector<int> due, followed;
        for (int i = 0; i < p.documents.size(); ++i) {
            Document& d = p.documents[i];
            if (d.state == State::Printed)
                continue;
            if (d.state == State::Queued)
                followed.append(i);
            else if (d.state == State::Waiting ? printMissing : printUnknown)
                due.append(i);
            else
                d = {d.document, State::Printed, {}, {}}; // declined
        }
        if (due.isEmpty() && followed.isEmpty()) {
            EndOf(p);
            continue;
        }
        // Its record ends only once every document printed (its job
        // completed); the run follows it meanwhile, as a commit's does.
        const auto run = std::make_shared<RunOfRecord>();
        run->print = p;
        run->due = due;
        run->followed = followed;
        run->left = int(due.size() + followed.size());
        run->told = told;
        run->progress = Following(run->print, run->broken);
        ++told->runs;
        runs.append(run);
        if (due.isEmpty())
            continue;
        slips << SlipNamed(p, today);
        orders << QString::number(p.useId);
        for (const int i : due)
            (p.documents[i].document == printing::Document::Receipt ? receipt : slip) = true;
    }
    told->made = true;
    for (const auto& run : runs)
        run->follow(run);
    runs.removeIf([](const auto& run) { return run->due.isEmpty(); });
    if (runs.isEmpty()) {
        told->tellWhenDone();
        return;
    }
    told->notice = {"reprint: orders " + orders.join(","),
                     printing::PrinterWaitNotice(slips, slip && receipt ? "伝票とレシート" : slip ? "伝票" : "レシート", true)};
    // Made once it is known where they go (whatever screen is open then: a
    // program that ends first leaves the records, which name the documents
    // at the next start).
    printer::afterDefaultKnown(QCoreApplication::instance(), told->notice, [runs] {
        for (const auto& run : runs)
            run->start(run);
    });
}

} // namespace

void OfferReprint(const QString& useFile, const QDate& today, QWidget* owner)
{
    Found found;
    try {
        found = Unfinished(useFile);
    } catch (const std::exception& e) {
        logging::failure(e);
        return;
    }
    LearnWhatPrinted(found.prints, owner);
    // Those all of whose documents printed after all are done with.
    for (auto p = found.prints.begin(); p != found.prints.end();) {
        if (HasUnprinted(*p)) {
            ++p;
            continue;
        }
        try {
            End(*p);
        } catch (const std::exception& e) {
            logging::failure(e);
        }
        p = found.prints.erase(p);
    }
    if (!found.prints.isEmpty())
        Reprint(found.prints, today, owner);
    if (!found.unreached.isEmpty()) {
        QStringList lines{"次の注文の印刷記録は、注文を保存したデータフォルダに接続出来ない為、確認出来ませんでした。"
                          "次の起動時に、もう一度確認します。"};
        for (const Print& p : found.unreached)
            lines << QString("伝票番号 %1（%2）　データフォルダ %3")
                         .arg(p.slipNumber)
                         .arg(p.day.toString("yyyy/MM/dd"), QDir::toNativeSeparators(p.folder));
        msgbox::show(lines.join("\n"), msgbox::Style::Exclamation, msgbox::kSystemError, owner);
    }
    if (found.unreadable.isEmpty())
        return;
    // Nothing tells what they hold: told once, and gone.
    msgbox::show(NoticeOf(found.unreadable, today), msgbox::Style::Exclamation, "印刷されていない注文", owner);
    for (const Unreadable& r : found.unreadable)
        removeFile(r.file);
}

void SetStepHook(std::function<void(const QString& step)> hook)
{
    gStepHook = std::move(hook);
}

void SetSyncHook(std::function<void()> hook)
{
    gSyncHook = std::move(hook);
}

} // namespace unfinishedprints
