/*
 * Keeps calls whose order-log row failed as one JSON file per call in Folder(), and writes their
 * rows later. Log tries the row first and keeps the call only when the row fails; once a row is
 * written, End removes the record. At the start, Kept reads every record in order of day, time and
 * key. LogKept then writes each row into its own folder's USE.dat, filling in the caller from the
 * customers first where it can, and gathers what is left for LeftNotice. Each record step calls
 * Step, which reaches the hook set by SetStepHook.
 */
#include "order/KeptCalls.h"
#include "customer_panel/CallerLookup.h"

#include "platform/log.h"
#include "platform/paths.h"
#include "platform/storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cerrno>
#include <source_location>
#include <tuple>
#include <unistd.h>

namespace keptcalls {

namespace {

constexpr char kSuffix[] = ".json";
constexpr char kDay[] = "yyyy/MM/dd";
constexpr char kTime[] = "HH:mm:ss";

// Empty until SetStepHook sets it; Step does nothing while it is empty.
std::function<void(const QString&)> gStepHook;

void Step(const QString& name)
{
    if (gStepHook)
        gStepHook(name);
}

// The key is used as the file name as it stands: key "abc" gives Folder() + "/abc.json".
QString FileOf(const QString& key)
{
    return Folder() + "/" + key + kSuffix;
}

// Gives the first field with that name, or an invalid QVariant when there is none; a call without
// USEDAY then has an invalid day(), which Read refuses.
QVariant FieldOf(const Call& call, const char* name)
{
    for (const auto& f : call.fields)
        if (f.first == QLatin1String(name))
            return f.second;
    return QVariant();
}

// A field's value with its type, so that it is written back as it was
// kept: a day or a time in the order log's formats, a number, a text.
QJsonObject ToJson(const QPair<QString, QVariant>& field)
{
    QJsonObject o{{"name", field.first}};
    const QVariant& v = field.second;
    switch (v.typeId()) {
    case QMetaType::QDate:
        o["date"] = v.toDate().toString(kDay);
        break;
    case QMetaType::QTime:
        o["time"] = v.toTime().toString(kTime);
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        o["integer"] = QString::number(v.toLongLong());
        break;
    case QMetaType::Double:
        o["real"] = v.toDouble();
        break;
    // A null value writes no typed member, so FromJson gives back an invalid QVariant for it; any
    // other type is kept as its string.
    default:
        if (!v.isNull())
            o["text"] = v.toString();
        break;
    }
    return o;
}

// The typed members are tried in the order date, time, integer, real, text, and the first one
// present wins. A field without a name throws, which makes the whole record unreadable to Kept.
QPair<QString, QVariant> FromJson(const QJsonObject& o)
{
    const QString name = o["name"].toString();
    if (name.isEmpty())
        throw std::runtime_error("a field without a name");
    QVariant v;
    if (o.contains("date"))
        v = QDate::fromString(o["date"].toString(), kDay);
    else if (o.contains("time"))
        v = QTime::fromString(o["time"].toString(), kTime);
    else if (o.contains("integer"))
        v = o["integer"].toString().toLongLong();
    else if (o.contains("real"))
        v = o["real"].toDouble();
    else if (o.contains("text"))
        v = o["text"].toString();
    return {name, v};
}

// A file that cannot be opened or parsed gives an empty object, so the key comes out empty and the
// record is refused with the file's or the parser's reason.
Call Read(const QString& path)
{
    QFile in(path);
    QJsonParseError parsed{};
    const QJsonObject record =
        in.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(in.readAll(), &parsed).object() : QJsonObject();
    Call call;
    call.key = record["key"].toString();
    call.folder = record["folder"].toString();
    for (const QJsonValue& f : record["fields"].toArray())
        call.fields << FromJson(f.toObject());
    // A record without the call's identity or day names no call.
    if (call.key.isEmpty() || !call.day().isValid()) {
        // The file error is checked first: when the open fails, nothing was parsed, so the parse
        // error says nothing useful.
        const QString why = in.error() != QFileDevice::NoError ? in.errorString() : parsed.errorString();
        throw std::runtime_error(("unreadable record " + path + ": " + why).toStdString());
    }
    return call;
}

// A failure of the records, logged as no failure of a data file: the note
// of the order log's failure stays for the message staff see.
void LogFailure(const storage::FileError& e, std::source_location where = std::source_location::current())
{
    logging::failure(QString::fromUtf8(e.what()), where);
}

} // namespace

QDate Call::day() const
{
    return FieldOf(*this, "USEDAY").toDate();
}

QTime Call::time() const
{
    return FieldOf(*this, "USETI").toTime();
}

QString Call::number() const
{
    return FieldOf(*this, "USETEL").toString();
}

QString Call::named() const
{
    // The hour has no leading zero while the day has them all: 2026/12/11 9:05:00, then a
    // full-width space and the number.
    return day().toString(kDay) + " " + time().toString("H:mm:ss") + QStringLiteral("　") + number();
}

QString Folder()
{
    return paths::programFolder() + "/unlogged";
}

void Keep(const Call& call)
{
    Step("before keep");
    QJsonArray fields;
    for (const auto& f : call.fields)
        fields.append(ToJson(f));
    QJsonObject record{{"key", call.key}, {"fields", fields}};
    // The folder is written only when the call has one; Read then gives an empty folder, and
    // UseFileOf sends such a call to startFolder's log.
    if (!call.folder.isEmpty())
        record["folder"] = call.folder;
    const QByteArray text = QJsonDocument(record).toJson();
    const QString folder = Folder();
    if (!QDir().mkpath(folder)) {
        // When a file that is not a folder stands at the path, ENOTDIR is reported; otherwise
        // whatever errno holds.
        const int error = QFileInfo::exists(folder) && !QFileInfo(folder).isDir() ? ENOTDIR : errno;
        throw storage::FileError("cannot make the folder " + folder, folder, error);
    }
    storage::writeWhole(FileOf(call.key), text);
    Step("after keep");
}

void End(const QString& key)
{
    Step("before end");
    const QString path = FileOf(key);
    // Uses unlink so that errno tells the cause. ENOENT counts as done, so ending a key that has
    // no record does nothing.
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        throw storage::FileError("cannot remove " + path, path, errno);
    Step("after end");
}

QString CannotKeepNotice(const storage::FileError& e)
{
    const QString cause = storage::writeCause(e.systemError());
    // The cause goes in full-width parentheses, and only when writeCause gives some text.
    return QString("この着信を、着信の記録のフォルダ %1 にも書き込めません%2。\n"
                   "履歴に登録される前にプログラムが終了すると、この着信は失われます。")
        .arg(QDir::toNativeSeparators(Folder()), cause.isEmpty() ? QString() : "（" + cause + "）");
}

QString KeepOrTell(const Call& call)
{
    try {
        Keep(call);
        return QString();
    } catch (const storage::FileError& e) {
        LogFailure(e);
        return CannotKeepNotice(e);
    }
}

// The row is tried before anything else. If AppendCallRow throws, the failure is logged, row stays
// 0, and the call is kept only with Record::NotKept; a record kept already is left untouched.
Logged Log(const QString& useFile, const Call& call, db::Wait wait, Record record)
{
    Logged logged;
    try {
        logged.row = orderlog::AppendCallRow(useFile, call.fields, call.key, wait);
    } catch (const std::exception& e) {
        logging::failure(e);
        if (record == Record::NotKept)
            logged.cannotKeepNote = KeepOrTell(call);
        return logged;
    }
    try {
        End(call.key);
    } catch (const storage::FileError& e) {
        // The row is written: a record left is found written at the next
        // start, which writes nothing for it.
        LogFailure(e);
    }
    return logged;
}

// Read failures are logged and their paths added to unreadable; those files are not removed, so
// the next start sees them again.
Found Kept()
{
    const QString folder = Folder();
    Found found;
    for (const QString& name : paths::filesIn(folder, [](const QString&) { return true; })) {
        const QString path = folder + "/" + name;
        // A record half written when the copy ended is no record: the call
        // was not told kept yet.
        if (!name.endsWith(kSuffix)) {
            if (!QFile::remove(path))
                logging::failure("cannot remove " + path);
            continue;
        }
        try {
            found.calls << Read(path);
        } catch (const std::exception& e) {
            logging::failure(e);
            found.unreadable << path;
        }
    }
    // Calls of the same second are ordered by key, so the order stays the same from one start to
    // the next.
    std::sort(found.calls.begin(), found.calls.end(), [](const Call& a, const Call& b) {
        return std::make_tuple(a.day(), a.time(), a.key) < std::make_tuple(b.day(), b.time(), b.key);
    });
    return found;
}

namespace {

// call's row naming the customer its number has in customerFile, when it is
// a row logged without a window (no status) that names no customer yet.
orderlog::Fields NamingItsCaller(const Call& call, customerpanel::CallerLookup& lookup, const QString& customerFile)
{
    // Checks only that a field of that name exists, whatever its value.
    const auto has = [&call](const char* field) {
        return std::any_of(call.fields.begin(), call.fields.end(), [field](const auto& f) { return f.first == field; });
    };
    if (customerFile.isEmpty() || has("USEJUB") || has("USENO") || !FieldOf(call, "USENAM").toString().isEmpty())
        return call.fields;
    const customerpanel::Caller caller = customerpanel::LookUpCaller(lookup, customerFile, call.number(), call.number());
    if (!caller.customer)
        return call.fields;
    const customerpanel::Customer& c = *caller.customer;
    orderlog::Fields named = call.fields;
    for (auto& f : named) {
        if (f.first == "USENAM")
            f.second = c.name;
        else if (f.first == "USEADD")
            f.second = c.address + c.building + c.room;
    }
    if (!c.id.isEmpty())
        named << qMakePair(QString("USENO"), QVariant(c.id));
    return named;
}

} // namespace

QString UseFileOf(const Call& call, const QString& startFolder)
{
    // The folder carries its final separator, so "/shop/data/" gives "/shop/data/USE.dat".
    return (call.folder.isEmpty() ? startFolder : call.folder) + "USE.dat";
}

Found LogKept(const QString& startFolder, bool readCustomers)
{
    // One lookup serves every call of the run.
    customerpanel::CallerLookup lookup;
    Found found = Kept();
    Found left;
    // Unreadable records are passed on as they are; LogKept does not try them again.
    left.unreadable = found.unreadable;
    // The folders whose order log refused a row: their later calls wait
    // too, so that one that cannot be reached is not asked again for each.
    QStringList refused;
    for (const Call& call : found.calls) {
        const QString folder = call.folder.isEmpty() ? startFolder : call.folder;
        if (refused.contains(folder)) {
            left.calls << call;
            continue;
        }
        try {
            // An empty customers path makes NamingItsCaller leave the fields as kept, so
            // readCustomers false never reads SYSTEM.dat.
            const QString customers = readCustomers ? folder + "SYSTEM.dat" : QString();
            orderlog::AppendCallRow(UseFileOf(call, startFolder), NamingItsCaller(call, lookup, customers), call.key);
        } catch (const std::exception& e) {
            logging::failure(e);
            left.calls << call;
            refused << folder;
            continue;
        }
        try {
            // The row is written by now, so the call is not put back in left even when its record
            // cannot be removed.
            End(call.key);
        } catch (const storage::FileError& e) {
            LogFailure(e);
        }
    }
    return left;
}

// Gives one heading, then one line per waiting call; the folder is added only when it is not empty
// and not startFolder. Then a second heading and one line per unreadable file, all joined with
// "\n".
QString LeftNotice(const Found& left, const QString& startFolder)
{
    if (left.calls.isEmpty() && left.unreadable.isEmpty())
        return QString();
    QStringList lines;
    if (!left.calls.isEmpty()) {
        lines << "前回、履歴に登録出来ないままプログラムが終了した着信を、今も登録出来ませんでした。"
                 "次の起動時に、もう一度登録します。";
        for (const Call& call : left.calls)
            lines << "着信：" + call.named()
                         + (call.folder.isEmpty() || call.folder == startFolder
                                ? QString()
                                : "（データフォルダ " + QDir::toNativeSeparators(call.folder) + "）");
    }
    if (!left.unreadable.isEmpty()) {
        lines << "次の着信の記録を読み込めませんでした。履歴に登録されていない着信があるかもしれません。";
        for (const QString& file : left.unreadable)
            lines << QDir::toNativeSeparators(file);
    }
    return lines.join("\n");
}

// An empty function clears the hook.
void SetStepHook(std::function<void(const QString& step)> hook)
{
    gStepHook = std::move(hook);
}

} // namespace keptcalls
