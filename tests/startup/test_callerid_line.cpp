// Caller-ID lines: reading the number for each adapter model, and collecting
// received characters into whole lines.
#include "startup/CallerIdLine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

using callerid::Kind;
using callerid::parseLine;

namespace {

struct LineCase {
    const char* model;
    const char* line;
    Kind kind;
    const char* number;  // the number handed over
    const char* display; // the order screen's number box
};

const LineCase kCases[] = {
    // V30Slim: the third blank-separated field, up to its first ";".
    {"V30Slim", "RING 01 0312345678;NAME", Kind::Number, "0312345678", "0312345678"},
    {"V30Slim", "RING 01 0312345678", Kind::Number, "0312345678", "0312345678"},
    {"V30Slim", "  RING 01 0312345678;x y  ", Kind::Number, "0312345678", "0312345678"},
    {"V30Slim", "RING 01 0312345678 MORE TEXT", Kind::Number, "0312345678", "0312345678"},
    // Two blanks between the first two words: the second word is the third field.
    {"V30Slim", "RING  01 0312345678", Kind::Number, "01", "01"},
    // Two blanks before the third word: the third field is empty.
    {"V30Slim", "RING 01  0312345678", Kind::Failure, "", ""},
    {"V30Slim", "RING 01", Kind::Failure, "", ""},
    {"V30Slim", "RING", Kind::Failure, "", ""},
    // A line without a number is noise, not a call.
    {"V30Slim", "", Kind::Failure, "", ""},
    {"V30Slim", "    ", Kind::Failure, "", ""},
    {"V30Slim", "RING 01 ;NAME", Kind::Failure, "", ""},
    {"V30Slim", "RING 01 /2", Kind::Failure, "", ""},
    {"V30Slim", "RING 01 O", Kind::Withheld, "O", "非通知"},
    {"V30Slim", "RING 01 P;", Kind::Refused, "P", "通知拒否"},
    {"V30Slim", "RING 01 C", Kind::PublicPhone, "C", "公衆電話"},
    // Only digits and "-" make a number; lower-case "o" is no code.
    {"V30Slim", "RING 01 o", Kind::Failure, "", ""},
    {"V30Slim", "RING 01 03-1234-5678", Kind::Number, "03-1234-5678", "03-1234-5678"},
    {"V30Slim", "RING 01 03\x01\x7f" "99", Kind::Failure, "", ""},
    {"V30Slim", "RING 01 ０３１２", Kind::Failure, "", ""},
    {"V30Slim", "RING 01 0312345678/2", Kind::Number, "0312345678", "0312345678"},
    {"V30Slim", "RING 01 O/x", Kind::Withheld, "O", "非通知"},
    // Only blanks are trimmed: a tab stays part of the number, which is then no number.
    {"V30Slim", "RING 01 0312\t", Kind::Failure, "", ""},
    // A number has a digit: dashes alone are no caller.
    {"V30Slim", "CID 01 -;", Kind::Failure, "", ""},
    {"V30Slim", "CID 01 --", Kind::Failure, "", ""},
    {"FS-A01", "[CID:-:1211]", Kind::Failure, "", ""},

    // FS-A01: after "[CID:" up to the next ":" within 15 characters.
    {"FS-A01", "[CID:0312345678:20261211]", Kind::Number, "0312345678", "0312345678"},
    {"FS-A01", "RING[CID:0312345678:x", Kind::Number, "0312345678", "0312345678"},
    {"FS-A01", "[CID: 0312345678 :x", Kind::Number, "0312345678", "0312345678"},
    {"FS-A01", "[CID:12345678901234:", Kind::Number, "12345678901234", "12345678901234"},
    {"FS-A01", "[CID:123456789012345:", Kind::Failure, "", ""},
    {"FS-A01", "[CID:0312345678]", Kind::Failure, "", ""},
    // Without "[CID:" the line is read from its fifth character.
    {"FS-A01", "ABCD0312345678:x", Kind::Number, "0312345678", "0312345678"},
    {"FS-A01", "AB:CD0312:", Kind::Failure, "", ""},
    {"FS-A01", "ABCD0312:", Kind::Number, "0312", "0312"},
    {"FS-A01", "ABC", Kind::Failure, "", ""},
    {"FS-A01", "", Kind::Failure, "", ""},
    {"FS-A01", "[CID:O:", Kind::Withheld, "O", "非通知"},
    {"FS-A01", "[CID:P:", Kind::Refused, "P", "通知拒否"},
    {"FS-A01", "[CID:C:", Kind::PublicPhone, "C", "公衆電話"},
    {"FS-A01", "[CID:0312/55:", Kind::Number, "0312", "0312"},
    {"FS-A01", "[CID::1211]", Kind::Failure, "", ""},
    {"FS-A01", "[CID:   :1211]", Kind::Failure, "", ""},

    // Any other model reads no number and does not fail; models are exact.
    {"Other", "RING 01 0312345678", Kind::Number, "", ""},
    {"v30slim", "RING 01 0312345678", Kind::Number, "", ""},
    {"", "[CID:0312345678:", Kind::Number, "", ""},
};

} // namespace

TEST(CallerIdParse, ReadsTheNumberOfEachModel)
{
    for (const LineCase& c : kCases) {
        SCOPED_TRACE(std::string(c.model) + " | " + c.line);
        const auto r = parseLine(QString::fromUtf8(c.model), QString::fromUtf8(c.line));
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.number, QString::fromUtf8(c.number));
        EXPECT_EQ(r.displayText, QString::fromUtf8(c.display));
        EXPECT_EQ(r.ok(), c.kind != Kind::Failure);
        EXPECT_EQ(r.failure.isEmpty(), c.kind != Kind::Failure);
    }
}

TEST(CallerIdParse, ALineLongerThanAnAdapterSendsIsAFailure)
{
    const QString longest = "RING 01 0312345678;" + QString(128 - 19, 'x');
    ASSERT_EQ(longest.size(), 128);
    for (const QString& model : {callerid::kModelV30Slim, callerid::kModelFsA01}) {
        EXPECT_EQ(parseLine(model, "[CID:0312345678:" + QString(112, 'x')).kind,
                  model == callerid::kModelFsA01 ? Kind::Number : Kind::Failure);
        EXPECT_EQ(parseLine(model, longest + "x").kind, Kind::Failure) << model.toStdString();
        const auto huge = parseLine(model, "[CID:0312345678:" + QString(1 << 20, '9'));
        EXPECT_EQ(huge.kind, Kind::Failure);
        EXPECT_TRUE(huge.number.isEmpty());
        EXPECT_LE(huge.line.size(), 128);
    }
    EXPECT_EQ(parseLine(callerid::kModelV30Slim, longest).number, "0312345678");
}

TEST(CallerIdParse, V30SlimKeepsTheTrimmedLineForItsHiddenBox)
{
    const auto ok = parseLine("V30Slim", "  RING 01 0312;x  ");
    EXPECT_TRUE(ok.writesLine);
    EXPECT_EQ(ok.line, "RING 01 0312;x");
    // The line is kept even when it cannot be read.
    const auto bad = parseLine("V30Slim", " RING ");
    EXPECT_TRUE(bad.writesLine);
    EXPECT_EQ(bad.line, "RING");
    EXPECT_FALSE(parseLine("FS-A01", "[CID:0312:").writesLine);
}

TEST(CallerIdParse, FailureGivesTheModelMessageThenTheGeneralOne)
{
    const QString general = QStringLiteral("着信機能が正常に動作していない為、TAを再起動するか\n"
                                           "Tarvoni!のポート設定を全て未設定に変更して下さい。");
    for (const QString& model : {QStringLiteral("V30Slim"), QStringLiteral("FS-A01")}) {
        SCOPED_TRACE(model.toStdString());
        const auto r = parseLine(model, "X");
        ASSERT_EQ(r.failure.size(), 2);
        EXPECT_EQ(r.failure[0].text, "[" + model + "]から正常な情報が出力されていません。再度設定状況をご確認して下さい。");
        EXPECT_EQ(r.failure[1].text, general);
        for (const auto& m : r.failure) {
            EXPECT_EQ(m.title, "システムエラー");
            EXPECT_EQ(m.style, msgbox::Style::Critical);
        }
    }
    // A port whose model is not recognised gets the general message only.
    const auto other = callerid::failureMessages("Other");
    ASSERT_EQ(other.size(), 1);
    EXPECT_EQ(other[0].text, general);
}

// Through the port a line is a call only from where the model begins a
// line: stray text whose third word or fifth character happens to hold
// digits is noise.
TEST(CallerIdParse, AReceivedLineIsACallOnlyFromTheModelsLineStart)
{
    const struct {
        const char* model;
        const char* line;
        const char* number; // empty: a failure
    } cases[] = {
        {"V30Slim", "garbage line 5", ""},
        {"V30Slim", "hello CID 0312345678", ""},
        {"V30Slim", "0312 0312 0312", ""},
        {"V30Slim", "-- 01 0312", ""},
        {"V30Slim", "RING 01 0312345678;x", "0312345678"},
        {"V30Slim", "  NMB 1211 0312345678", "0312345678"},
        {"V30Slim", "RING 01 O", "O"},
        {"FS-A01", "abcd0471:", ""},
        {"FS-A01", "ABCD0312345678:x", ""},
        {"FS-A01", "xx[CID:0312345678:", ""},
        {"FS-A01", "[CID:0312345678:1211]", "0312345678"},
        {"FS-A01", "RING[CID:0312345678:1211]", "0312345678"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " | " + c.line);
        const auto r = callerid::readReceived(c.model, c.line);
        EXPECT_EQ(r.ok(), *c.number != 0);
        EXPECT_EQ(r.number, QString::fromUtf8(c.number));
        EXPECT_EQ(r.failure.size(), *c.number ? 0 : 2);
        EXPECT_EQ(callerid::readingScore(c.model, c.line), *c.number ? int(std::strlen(c.number)) : -1);
    }
    // A model that reads no number has no line starts to hold to.
    EXPECT_TRUE(callerid::readReceived("Other", "garbage line 5").ok());
}

// Whether more characters could change what a line reads: a number that
// nothing has closed yet could go on.
TEST(CallerIdParse, ALineReadsWholeOnceItsNumberIsClosed)
{
    const struct {
        const char* model;
        const char* line;
        bool whole;
    } cases[] = {
        {"V30Slim", "CID 01 0471", false},
        {"V30Slim", "CID 01 0471900002;X", true},
        {"V30Slim", "CID 01 0471900002;", true},
        {"V30Slim", "CID 01 0471900002 ", true},
        {"V30Slim", "CID 01 0471900002 MORE", true},
        {"V30Slim", "CID 01", false},
        {"V30Slim", "garbage line 5;", false},
        {"FS-A01", "[CID:0471", false},
        {"FS-A01", "[CID:0471:", true},
        {"FS-A01", "RING[CID:0471900002:1211]", true},
        {"Other", "CID 01 0471", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " | " + c.line);
        EXPECT_EQ(callerid::readsWhole(c.model, c.line), c.whole);
    }
}

// A burst of bad lines is told once; a call ends the run, and the next bad
// line is told again.
TEST(CallerIdParse, ARunOfBadLinesIsToldOnce)
{
    callerid::FailureRun run;
    const QString model = callerid::kModelV30Slim;
    const struct {
        const char* line;
        int messages;
    } steps[] = {
        {"garbage line 5", 2}, {"garbage line 5", 0}, {"NMB 5", 0}, {"RING 01 0312345678", 0},
        {"RING 01 0312345678", 0}, {"NMB 5", 2}, {"garbage line 5", 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.line);
        const auto r = callerid::readReceived(model, step.line);
        const auto messages = run.messagesFor(r, step.line);
        EXPECT_EQ(messages.size(), step.messages);
        if (step.messages) {
            EXPECT_EQ(messages[0].text, callerid::failureMessages(model)[0].text);
        }
    }
}

// ---- assembling lines

namespace {

QStringList linesOf(const QSignalSpy& spy)
{
    QStringList out;
    for (const auto& args : spy)
        out << args.at(0).toString();
    return out;
}

// Processes events until done() holds; false when it still does not after
// the limit, which only a fault reaches.
bool waitUntil(const std::function<bool()>& done, int limitMs = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Processes events until the spy has n signals (see waitUntil).
bool waitForLines(QSignalSpy& spy, int n)
{
    return waitUntil([&spy, n] { return spy.size() >= n; });
}

// Processes events until a timer of ms, started now, fires. Qt fires timers
// in the order they fall due, however late the loop comes round to them, so
// whatever a timer that falls due earlier does (an assembler's quiet
// interval) has been done when this returns: a line not delivered by then
// was not delivered within ms. The assembler's timers are coarse (they may
// fall due up to 5% late): give ms a margin above their intervals.
void runTimersDueWithin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Records what the caller-ID code logs while it lives.
class CallerIdLog {
public:
    CallerIdLog()
    {
        s_records = &m_records;
        s_previous = qInstallMessageHandler(&CallerIdLog::record);
    }
    ~CallerIdLog()
    {
        qInstallMessageHandler(s_previous);
        s_records = nullptr;
    }
    bool has(const QString& part) const
    {
        return std::any_of(m_records.cbegin(), m_records.cend(),
                           [&part](const QString& r) { return r.contains(part); });
    }

private:
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (s_records && qstrcmp(context.category, "tarvoni.callerid") == 0)
            s_records->append(text);
        if (s_previous)
            s_previous(type, context, text);
    }
    static inline QStringList* s_records = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
    QStringList m_records;
};

} // namespace

TEST(CallerIdAssembler, LineBreaksEndLines)
{
    struct {
        QStringList pieces;
        QStringList lines;
    } cases[] = {
        // A line in two pieces is one line.
        {{"RING 01 03123", "45678;x\r"}, {"RING 01 0312345678;x"}},
        {{"RING 01 0312345678\n"}, {"RING 01 0312345678"}},
        {{"RING 01 0312345678\r\n"}, {"RING 01 0312345678"}},
        {{"RING 01 0312345678\r", "\n"}, {"RING 01 0312345678"}},
        {{"RING 01 0312345678\n\r"}, {"RING 01 0312345678"}},
        // Two lines in one piece are two lines, in order.
        {{"\r\n[CID:0311:\r\n[CID:0322:\r\n"}, {"[CID:0311:", "[CID:0322:"}},
        {{"A B C\rD E", " F\r"}, {"A B C", "D E F"}},
        {{"\r\n", "\r"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pieces.join("|").toStdString());
        CallerIdLineAssembler a;
        QSignalSpy spy(&a, &CallerIdLineAssembler::lineReady);
        for (const QString& p : c.pieces)
            a.addPiece(p);
        EXPECT_EQ(linesOf(spy), c.lines);
        EXPECT_TRUE(a.pending().isEmpty());
    }
}

TEST(CallerIdAssembler, QuietIntervalEndsALine)
{
    CallerIdLineAssembler a;
    QSignalSpy spy(&a, &CallerIdLineAssembler::lineReady);
    QElapsedTimer t;
    qint64 deliveredAt = -1;
    QObject::connect(&a, &CallerIdLineAssembler::lineReady, &a, [&] { deliveredAt = t.elapsed(); });
    t.start();
    a.addPiece("RING 01 0312345678;x");
    EXPECT_EQ(spy.size(), 0);
    ASSERT_TRUE(waitForLines(spy, 1));
    // Not before the quiet interval (less what a coarse timer may take off).
    EXPECT_GE(deliveredAt, CallerIdLineAssembler::kQuietMs * 9 / 10);
    EXPECT_EQ(linesOf(spy), QStringList{"RING 01 0312345678;x"});
    EXPECT_TRUE(a.pending().isEmpty());
    // Delivered once.
    runTimersDueWithin(2 * CallerIdLineAssembler::kQuietMs);
    EXPECT_EQ(spy.size(), 1);
}

TEST(CallerIdAssembler, EachPieceRestartsTheQuietInterval)
{
    const int quiet = 400;
    CallerIdLineAssembler a(nullptr, quiet);
    QSignalSpy spy(&a, &CallerIdLineAssembler::lineReady);
    QElapsedTimer t;
    qint64 restAt = -1;
    qint64 deliveredAt = -1;
    int linesBeforeTheRest = -1;
    QObject::connect(&a, &CallerIdLineAssembler::lineReady, &a, [&] { deliveredAt = t.elapsed(); });
    // The rest comes halfway through the first piece's quiet interval: its
    // timer starts before that interval does, and timers fire in the order
    // they fall due, however late the loop comes round to them.
    QTimer::singleShot(quiet / 2, Qt::PreciseTimer, &a, [&] {
        linesBeforeTheRest = int(spy.size());
        restAt = t.elapsed();
        a.addPiece("12345678:");
    });
    t.start();
    a.addPiece("[CID:03");
    ASSERT_TRUE(waitForLines(spy, 1));
    EXPECT_EQ(linesBeforeTheRest, 0);
    // A whole quiet interval after the rest (less what a coarse timer may
    // take off), not what was left of the first piece's.
    EXPECT_GE(deliveredAt - restAt, quiet * 9 / 10);
    EXPECT_EQ(linesOf(spy), QStringList{"[CID:0312345678:"});
}

TEST(CallerIdAssembler, TextAfterTheLastLineBreakWaitsForTheQuietInterval)
{
    CallerIdLineAssembler a;
    QSignalSpy spy(&a, &CallerIdLineAssembler::lineReady);
    a.addPiece("A B 0311\rA B 0322");
    EXPECT_EQ(linesOf(spy), QStringList{"A B 0311"});
    EXPECT_EQ(a.pending(), "A B 0322");
    ASSERT_TRUE(waitForLines(spy, 2));
    EXPECT_EQ(linesOf(spy), (QStringList{"A B 0311", "A B 0322"}));
}

TEST(CallerIdAssembler, ClearDropsPendingText)
{
    CallerIdLineAssembler a;
    QSignalSpy spy(&a, &CallerIdLineAssembler::lineReady);
    a.addPiece("half a li");
    a.clear();
    runTimersDueWithin(2 * CallerIdLineAssembler::kQuietMs);
    EXPECT_EQ(spy.size(), 0);
    a.addPiece("ne\r");
    EXPECT_EQ(linesOf(spy), QStringList{"ne"});
}

// A receiver that waits in a message box lets more characters arrive while
// it handles a line; every line still comes once and in order.
TEST(CallerIdAssembler, PiecesArrivingWhileALineIsHandledKeepTheirOrder)
{
    CallerIdLineAssembler a;
    QStringList got;
    QObject::connect(&a, &CallerIdLineAssembler::lineReady, &a, [&](const QString& line) {
        got << line;
        if (got.size() == 1)
            a.addPiece("third\r");
    });
    a.addPiece("first\rsecond\r");
    EXPECT_EQ(got, (QStringList{"first", "second", "third"}));
}

TEST(CallerIdAssembler, ALineInTwoPiecesIsOneCall)
{
    CallerIdLineAssembler a;
    QVector<callerid::LineResult> results;
    QObject::connect(&a, &CallerIdLineAssembler::lineReady, &a,
                     [&](const QString& line) { results << parseLine("V30Slim", line); });
    a.addPiece("RING 0"); // 7 characters: the port's first receive event
    a.addPiece("1 0312345678;NAME\r\n");
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].ok());
    EXPECT_EQ(results[0].number, "0312345678");
}

// A cut-off line, a burst of noise or an over-long line followed within the
// quiet interval by a whole call: the call comes out as if the noise had not
// been there, while a line in pieces that reads as a whole stays one line.
TEST(CallerIdAssembler, NoiseBeforeAGoodLineDoesNotTakeItAlong)
{
    const QString call = "CID 01 0312345678;NAME";
    struct {
        const char* what;
        QStringList pieces;
        QStringList lines;
    } cases[] = {
        {"cut-off line", {"CID 01 0471", call + "\r\n"}, {call}},
        {"NULs", {QString(200, QChar(0)), call + "\r\n"}, {call}},
        {"NULs in the same piece", {QString(200, QChar(0)) + call + "\r\n"}, {call}},
        {"control characters", {"CID 01 04\x03\x7f" + call + "\r"}, {call}},
        {"long line", {QString(300, 'x'), call + "\r\n"}, {call}},
        {"long line in pieces", {QString(100, '7'), QString(100, ' '), "9 9", call + "\r\n"}, {call}},
        {"call in pieces", {"CID 01 0471", "CID 01 03123", "45678;NAME\r\n"}, {call}},
        {"cut-off line in pieces", {"CID 0", "1 0471", call + "\r\n"}, {call}},
        {"call and another", {"CID 01 0471", call + "\r\nRING 01 0398765432\r"}, {call, "RING 01 0398765432"}},
        {"noise, line break", {"NMB", "12\r", call + "\r"}, {"NMB12", call}},
        // A line in pieces that reads as a whole is one line.
        {"one line in pieces", {"RING 0", "1 0312345678;NAME\r\n"}, {"RING 01 0312345678;NAME"}},
        {"glued but readable", {"AB", call + "\r"}, {"AB" + call}},
        // Nothing from a later piece reads: the whole line, for its failure.
        {"no good line", {"CID 01 0471", "x\r"}, {"CID 01 0471x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CallerIdLineAssembler a;
        a.setLineCheck([](const QString& line) { return callerid::readingScore(callerid::kModelV30Slim, line); });
        QSignalSpy spy(&a, &CallerIdLineAssembler::lineReady);
        for (const QString& p : c.pieces)
            a.addPiece(p);
        EXPECT_EQ(linesOf(spy), c.lines);
        EXPECT_TRUE(a.pending().isEmpty());
    }
}

// Pieces received on a port of the model, and the lines they give.
struct PiecesCase {
    const char* what;
    QString model;
    QStringList pieces;
    QStringList lines;
};

// The assembler as the main menu sets it up for the port's model.
void setUpForModel(CallerIdLineAssembler& a, const QString& model)
{
    a.setLineCheck([model](const QString& line) { return callerid::readingScore(model, line); });
    a.setLineStarts([model](const QString& text) { return callerid::lineStarts(model, text); });
    a.setLineWhole([model](const QString& line) { return callerid::readsWhole(model, line); });
}

// The adapter pauses in the middle of a call for longer than the quiet
// interval: the line waits for the rest of it. When a new line begins
// instead, the new line is the call and the cut one is dropped as noise.
TEST(CallerIdAssembler, ALineCutByAPauseWaitsForItsRest)
{
    const int quiet = 50;
    const int end = 2000;
    const int pause = 3 * quiet;
    const PiecesCase cases[] = {
        {"rest of the number", "V30Slim", {"CID 01 0471", "000009;X\r\n"}, {"CID 01 0471000009;X"}},
        {"in three pieces", "V30Slim", {"CID 0", "1 0471", "000009;X\r\n"}, {"CID 01 0471000009;X"}},
        {"rest of the line", "FS-A01", {"[CID:0471", "000009:1211]\r"}, {"[CID:0471000009:1211]"}},
        {"not read yet", "V30Slim", {"CID 01", " 0471000009;X\r"}, {"CID 01 0471000009;X"}},
        {"a new line begins", "V30Slim", {"CID 01 0471", "CID 01 0312345678;X\r\n"}, {"CID 01 0312345678;X"}},
        {"a new line begins", "FS-A01", {"RING[CID:0471", "RING[CID:0398765432:1211]\r"},
         {"RING[CID:0398765432:1211]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.model.toStdString());
        CallerIdLineAssembler a(nullptr, quiet, end);
        setUpForModel(a, c.model);
        QSignalSpy spy(&a, &CallerIdLineAssembler::lineReady);
        for (qsizetype i = 0; i < c.pieces.size(); ++i) {
            // The pause outlasts the quiet interval and ends before the end
            // interval, which starts only when the quiet one has passed.
            if (i > 0)
                runTimersDueWithin(pause);
            a.addPiece(c.pieces[i]);
        }
        EXPECT_EQ(linesOf(spy), c.lines);
        EXPECT_TRUE(a.pending().isEmpty());
    }
}

// A number cut by a pause longer than the end interval is never a call of
// its own: the line goes on waiting and its rest completes it; a line that
// reads whole ends with the quiet interval.
TEST(CallerIdAssembler, ALineCutLongerThanTheEndIntervalWaitsForItsRest)
{
    const int quiet = 50;
    const int end = 300;
    CallerIdLineAssembler cut(nullptr, quiet, end);
    CallerIdLineAssembler whole(nullptr, quiet, end);
    setUpForModel(cut, callerid::kModelV30Slim);
    setUpForModel(whole, callerid::kModelV30Slim);
    QSignalSpy cutLines(&cut, &CallerIdLineAssembler::lineReady);
    QSignalSpy wholeLines(&whole, &CallerIdLineAssembler::lineReady);
    CallerIdLog log;
    cut.addPiece("CID 01 0471");
    whole.addPiece("CID 01 0312345678;X");
    ASSERT_TRUE(waitForLines(wholeLines, 1));
    EXPECT_EQ(linesOf(wholeLines), QStringList{"CID 01 0312345678;X"});
    // The end interval passes: the cut line is logged as waiting, and then
    // nothing more is due that could deliver it.
    ASSERT_TRUE(waitUntil([&log] { return log.has("got no rest within"); }));
    runTimersDueWithin(end);
    EXPECT_EQ(cutLines.size(), 0);
    EXPECT_EQ(cut.pending(), "CID 01 0471");
    cut.addPiece("900077;X\r\n");
    EXPECT_EQ(linesOf(cutLines), QStringList{"CID 01 0471900077;X"});
    EXPECT_TRUE(cut.pending().isEmpty());
}

// The adapter pauses after the number's ";": the call goes with the quiet
// interval, and what comes up to the line break is its rest, not a line of
// its own (no failure to tell); a call after the break is a call again.
TEST(CallerIdAssembler, TheRestOfALineAfterAPauseIsNoLine)
{
    const int quiet = 50;
    CallerIdLineAssembler a(nullptr, quiet, 300);
    setUpForModel(a, callerid::kModelV30Slim);
    QSignalSpy spy(&a, &CallerIdLineAssembler::lineReady);
    a.addPiece("CID 01 0471900077;");
    ASSERT_TRUE(waitForLines(spy, 1));
    runTimersDueWithin(4 * quiet);
    a.addPiece("X\r\n");
    runTimersDueWithin(4 * quiet);
    EXPECT_EQ(linesOf(spy), QStringList{"CID 01 0471900077;"});
    a.addPiece("JUNK\r\n");
    a.addPiece("CID 01 0312345678;X\r\n");
    EXPECT_EQ(linesOf(spy), (QStringList{"CID 01 0471900077;", "JUNK", "CID 01 0312345678;X"}));
}

// Noise and a call in one read (the reader came to the port late): the call
// begins at the latest of the model's line starts from which the line reads,
// wherever the reads cut the text; a line that reads from its own start
// alone stays whole.
TEST(CallerIdAssembler, TheCallBeginsAtTheLatestLineStartThatReads)
{
    const QString v30 = "CID 01 0471900002;X";
    const QString fs = "RING[CID:0398765432:1211]";
    const PiecesCase cases[] = {
        {"cut-off line", "V30Slim", {"CID 01 0471" + v30 + "\r\n"}, {v30}},
        {"cut-off line, two cut-offs", "V30Slim", {"CID 01 04CID 0" + v30 + "\r"}, {v30}},
        {"long line", "V30Slim", {QString(300, 'x') + v30 + "\r\n"}, {v30}},
        {"long line of capitals", "V30Slim", {QString(300, 'X') + " " + v30 + "\r\n"}, {v30}},
        // Stray words before the call shift its fields: read whole, the
        // second word of the call would be its number.
        {"stray text", "V30Slim", {"hello " + v30 + "\r\n"}, {v30}},
        {"stray capitals", "V30Slim", {"STRAY TEXT " + v30 + "\r\n"}, {v30}},
        {"cut-off line, call in pieces", "V30Slim", {"CID 01 0471CID 01 04", "71900002;X\r\n"}, {v30}},
        {"cut-off line", "FS-A01", {"RING[CID:0471" + fs + "\r"}, {fs}},
        {"cut-off line without its kind", "FS-A01", {"[CID:0471[CID:0398765432:1211]\r"}, {"[CID:0398765432:1211]"}},
        // Lines that read from their own start.
        {"words after the number", "V30Slim", {"RING 01 0312345678 MORE TEXT\r"}, {"RING 01 0312345678 MORE TEXT"}},
        {"one line", "V30Slim", {v30 + "\r\n"}, {v30}},
        {"one line", "FS-A01", {fs + "\r"}, {fs}},
        // No start reads: the whole line, for its failure.
        {"no call", "V30Slim", {"CID 01 0471CID 01\r"}, {"CID 01 0471CID 01"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.model.toStdString());
        CallerIdLineAssembler a;
        setUpForModel(a, c.model);
        QSignalSpy spy(&a, &CallerIdLineAssembler::lineReady);
        for (const QString& p : c.pieces)
            a.addPiece(p);
        EXPECT_EQ(linesOf(spy), c.lines);
    }
}

TEST(CallerIdAssembler, ACallAfterACutOffLineEndsWithTheQuietInterval)
{
    CallerIdLineAssembler a;
    a.setLineCheck([](const QString& line) { return callerid::readingScore(callerid::kModelFsA01, line); });
    QSignalSpy spy(&a, &CallerIdLineAssembler::lineReady);
    a.addPiece("[CID:0471");
    a.addPiece("[CID:03");
    a.addPiece("12345678:1211]");
    ASSERT_TRUE(waitForLines(spy, 1));
    EXPECT_EQ(linesOf(spy), QStringList{"[CID:0312345678:1211]"});
}

// An endless line without a line break: the pending text stays bounded and
// each piece costs the same, however much came before it.
TEST(CallerIdAssembler, AnUnendingLineStaysBoundedAndCheap)
{
    CallerIdLineAssembler a;
    QSignalSpy spy(&a, &CallerIdLineAssembler::lineReady);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 200000; ++i)
        a.addPiece("7");
    a.addPiece(QString(1 << 20, '8'));
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(a.pending().size(), callerid::kMaxLineLength + 1);
    a.addPiece("\r");
    ASSERT_EQ(spy.size(), 1);
    // Too long to be read as a call.
    EXPECT_FALSE(parseLine(callerid::kModelV30Slim, linesOf(spy)[0]).ok());
}
