#include "startup/CallerIdLine.h"

#include "customer_panel/CallerWords.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <utility>

Q_LOGGING_CATEGORY(lcCallerId, "tarvoni.callerid")

namespace {

// Received text as it may be logged: at most 40 characters, control
// characters as \xNN.
QString printable(const QString& text)
{
    QString out;
    for (const QChar c : text.left(40)) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return text.size() > 40 ? out + QStringLiteral("...") : out;
}

} // namespace

namespace callerid {

QVector<Message> failureMessages(const QString& model)
{
    const QString title = QStringLiteral("システムエラー");
    QVector<Message> out;
    if (model == kModelV30Slim || model == kModelFsA01)
        out.append({QStringLiteral("[%1]から正常な情報が出力されていません。再度設定状況をご確認して下さい。").arg(model),
                    title, msgbox::Style::Critical});
    out.append({QStringLiteral("着信機能が正常に動作していない為、TAを再起動するか\n"
                               "Tarvoni!のポート設定を全て未設定に変更して下さい。"),
                title, msgbox::Style::Critical});
    return out;
}

namespace {

LineResult failed(const QString& model, LineResult r)
{
    r.kind = Kind::Failure;
    r.number.clear();
    r.displayText.clear();
    r.failure = failureMessages(model);
    return r;
}

} // namespace

LineResult parseLine(const QString& model, const QString& received)
{
    LineResult r;
    const QString line = Module1::Trim(received);
    QString number;
    if (received.size() > kMaxLineLength) {
        if (model == kModelV30Slim) {
            r.writesLine = true;
            r.line = line.left(kMaxLineLength);
        }
        return failed(model, r);
    }

    if (model == kModelV30Slim) {
        r.writesLine = true;
        r.line = line;
        if (!line.isEmpty()) {
            // Fields are separated by single blanks; two blanks in a row
            // leave an empty field between them.
            const QStringList fields = line.split(QLatin1Char(' '), Qt::KeepEmptyParts);
            if (fields.size() < 3 || fields.at(2).isEmpty())
                return failed(model, r);
            const QString& third = fields.at(2);
            const qsizetype semi = third.indexOf(QLatin1Char(';'));
            number = Module1::Trim(semi >= 0 ? third.left(semi) : third);
        }
    } else if (model == kModelFsA01) {
        // The number follows "[CID:" and ends at the next ":" within the
        // 15 characters read; without "[CID:" the reading starts at the
        // fifth character.
        const qsizetype tag = line.indexOf(QLatin1String("[CID:"));
        const qsizetype start = tag >= 0 ? tag + 5 : 4;
        const QString part = line.mid(start, 15);
        const qsizetype colon = part.indexOf(QLatin1Char(':'));
        if (colon < 0)
            return failed(model, r);
        number = Module1::Trim(part.left(colon));
    }

    const qsizetype slash = number.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        number = Module1::Trim(number.left(slash));

    // A line without a number (blanks only, an empty number field) is
    // noise, not a call.
    if (number.isEmpty() && (model == kModelV30Slim || model == kModelFsA01))
        return failed(model, r);

    const QString word = customerpanel::codeWord(number);
    if (word.isEmpty()) {
        bool digit = false;
        for (const QChar c : number) {
            if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-')))
                return failed(model, r);
            digit = digit || c != QLatin1Char('-');
        }
        // A number has a digit: "-" alone (or "--") is no caller.
        if (!digit && (model == kModelV30Slim || model == kModelFsA01))
            return failed(model, r);
    }
    r.number = number;
    r.displayText = word.isEmpty() ? number : word;
    if (number == QLatin1String("O"))
        r.kind = Kind::Withheld;
    else if (number == QLatin1String("P"))
        r.kind = Kind::Refused;
    else if (number == QLatin1String("C"))
        r.kind = Kind::PublicPhone;
    else
        r.kind = Kind::Number;
    return r;
}

LineResult readReceived(const QString& model, const QString& line)
{
    LineResult r = parseLine(model, line);
    if (!r.ok() || (model != kModelV30Slim && model != kModelFsA01))
        return r;
    const QString trimmed = Module1::Trim(line);
    const QVector<qsizetype> starts = lineStarts(model, trimmed.left(kMaxLineLength));
    if (starts.isEmpty() || starts.first() != 0)
        return failed(model, r);
    return r;
}

int readingScore(const QString& model, const QString& line)
{
    const LineResult r = readReceived(model, line);
    return r.ok() ? int(r.number.size()) : -1;
}

bool readsWhole(const QString& model, const QString& line)
{
    if (model != kModelV30Slim && model != kModelFsA01)
        return true;
    if (!readReceived(model, line).ok())
        return false;
    if (model == kModelFsA01)
        return true; // it reads, so the ":" after its number has come
    // The number is the third field; a ";" in it or a fourth field after it
    // (a trailing blank too) closes it.
    qsizetype from = 0;
    while (from < line.size() && line.at(from) == QLatin1Char(' '))
        ++from;
    const QStringList fields = line.mid(from).split(QLatin1Char(' '), Qt::KeepEmptyParts);
    return fields.size() > 3 || fields.at(2).contains(QLatin1Char(';'));
}

QVector<Message> FailureRun::messagesFor(const LineResult& result, const QString& received)
{
    if (result.ok()) {
        m_told = false;
        m_count = 0;
        return {};
    }
    ++m_count;
    qCWarning(lcCallerId).noquote() << QStringLiteral("Caller-ID line not read (%1 in a row%2): %3")
                                           .arg(m_count)
                                           .arg(m_told ? QStringLiteral(", told already") : QString())
                                           .arg(printable(received));
    if (m_told)
        return {};
    m_told = true;
    return result.failure;
}

QVector<qsizetype> lineStarts(const QString& model, const QString& text)
{
    static const QRegularExpression v30Slim(QStringLiteral("(?<![A-Z])[A-Z]+ "));
    static const QRegularExpression fsA01(QStringLiteral("(?<![A-Z])[A-Z]*\\[CID:"));
    const QRegularExpression* start = model == kModelV30Slim ? &v30Slim : model == kModelFsA01 ? &fsA01 : nullptr;
    QVector<qsizetype> out;
    if (!start)
        return out;
    for (auto it = start->globalMatch(text); it.hasNext();)
        out.append(it.next().capturedStart());
    return out;
}

} // namespace callerid

CallerIdLineAssembler::CallerIdLineAssembler(QObject* parent, int quietMs, int endMs)
    : QObject(parent), m_timer(new QTimer(this)), m_quietMs(quietMs), m_endMs(endMs)
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &CallerIdLineAssembler::quietTimeout);
}

void CallerIdLineAssembler::addPiece(const QString& text)
{
    if (text.isEmpty())
        return;
    m_queue.append(text);
    if (m_feeding)
        return; // the call below takes it in turn
    m_feeding = true;
    // Each line leaves the pending text before it is delivered, so a
    // receiver that waits in a message box while more characters arrive
    // sees them handled in order, each line once.
    while (!m_queue.isEmpty()) {
        m_clearedWhileFeeding = false;
        const QString piece = m_queue.takeFirst();
        if (piece.isNull())
            cutPending();
        else
            feed(piece);
    }
    m_feeding = false;
    m_waitingForEnd = false;
    if (m_buffer.isEmpty())
        m_timer->stop();
    else
        m_timer->start(m_quietMs);
}

void CallerIdLineAssembler::feed(const QString& piece)
{
    bool pieceStart = true;
    qsizetype from = 0;
    for (qsizetype i = 0; i < piece.size(); ++i) {
        const QChar c = piece.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        appendPending(piece.mid(from, i - from), pieceStart);
        pieceStart = false;
        from = i + 1;
        endLine(true);
        if (m_clearedWhileFeeding)
            return;
    }
    appendPending(piece.mid(from), pieceStart);
}

void CallerIdLineAssembler::appendPending(const QString& text, bool pieceStart)
{
    if (text.isEmpty())
        return;
    if (pieceStart && !m_buffer.isEmpty())
        m_pieceStarts.append(m_buffer.size());
    m_buffer += text;
    // Longer than any line an adapter sends: keep the end, where a good
    // line after the garbage may have begun.
    const qsizetype excess = m_buffer.size() - (callerid::kMaxLineLength + 1);
    if (excess <= 0)
        return;
    m_buffer.remove(0, excess);
    m_headLost = true;
    QVector<qsizetype> kept;
    for (const qsizetype start : std::as_const(m_pieceStarts))
        if (start - excess > 0)
            kept.append(start - excess);
    m_pieceStarts = kept;
}

void CallerIdLineAssembler::endLine(bool byBreak)
{
    const QString line = m_buffer;
    const QVector<qsizetype> starts = m_pieceStarts;
    const bool headLost = m_headLost;
    const bool tailOfLast = m_lastLineOpen;
    m_buffer.clear();
    m_pieceStarts.clear();
    m_headLost = false;
    // A line ended by the quiet interval has not seen its line break: what
    // comes before that break and reads as no call is the rest of it.
    m_lastLineOpen = !byBreak && !line.isEmpty();
    if (!line.isEmpty())
        deliver(line, starts, headLost, tailOfLast);
}

void CallerIdLineAssembler::deliver(const QString& line, const QVector<qsizetype>& pieceStarts, bool headLost,
                                    bool tailOfLast)
{
    const qsizetype start = callStart(line, pieceStarts, headLost);
    if (start < 0 && tailOfLast) {
        // The end of the call delivered before it (a pause after its
        // number): no call, and no sign of a faulty line either.
        qCInfo(lcCallerId).noquote() << QStringLiteral("The rest of a caller-ID line came after a pause: %1")
                                            .arg(printable(line));
        m_lastLineOpen = false;
        return;
    }
    if (start < 0)
        emit lineReady(line);
    else
        deliverFrom(line, start, headLost);
}

qsizetype CallerIdLineAssembler::callStart(const QString& line, const QVector<qsizetype>& pieceStarts,
                                           bool headLost) const
{
    if (m_starts) {
        const QVector<qsizetype> starts = m_starts(line);
        for (auto it = starts.crbegin(); it != starts.crend(); ++it)
            if (score(line.mid(*it)) >= 0)
                return *it;
    }
    if (!headLost && score(line) >= 0)
        return 0;
    // Where a good line may begin: where a piece began, and after a run of
    // control characters (no adapter sends one), which finds it behind a
    // burst of noise that came in the same piece.
    const auto control = [&line](qsizetype i) {
        const char16_t c = line.at(i).unicode();
        return c < 0x20 || c == 0x7F;
    };
    QVector<qsizetype> starts = pieceStarts;
    for (qsizetype i = 0; i + 1 < line.size(); ++i)
        if (control(i) && !control(i + 1))
            starts.append(i + 1);
    std::sort(starts.begin(), starts.end());
    qsizetype best = -1;
    int bestScore = -1;
    for (const qsizetype start : std::as_const(starts)) {
        const int s = score(line.mid(start));
        if (s > bestScore) {
            best = start;
            bestScore = s;
        }
    }
    return best;
}

bool CallerIdLineAssembler::pendingReadsWhole() const
{
    if (!m_whole)
        return true;
    const qsizetype start = callStart(m_buffer, m_pieceStarts, m_headLost);
    return start >= 0 && m_whole(m_buffer.mid(start));
}

void CallerIdLineAssembler::deliverFrom(const QString& line, qsizetype start, bool headLost)
{
    if (start == 0 && !headLost) {
        emit lineReady(line);
        return;
    }
    qCWarning(lcCallerId).noquote()
        << QStringLiteral("Dropped %1 characters of noise%2 before a caller-ID line: %3")
               .arg(start)
               .arg(headLost ? QStringLiteral(" (and more before them)") : QString())
               .arg(printable(line.left(start)));
    emit lineReady(line.mid(start));
}

void CallerIdLineAssembler::clear()
{
    m_buffer.clear();
    m_pieceStarts.clear();
    m_headLost = false;
    m_lastLineOpen = false;
    m_queue.clear();
    m_clearedWhileFeeding = m_feeding;
    m_waitingForEnd = false;
    m_timer->stop();
}

void CallerIdLineAssembler::endOfInput()
{
    // In turn after the pieces that came before it; a null text is never a
    // piece (addPiece takes no empty text).
    if (m_feeding) {
        m_queue.append(QString());
        return;
    }
    m_timer->stop();
    cutPending();
}

void CallerIdLineAssembler::cutPending()
{
    m_waitingForEnd = false;
    if (!m_buffer.isEmpty() && pendingReadsWhole()) {
        endLine(true);
    } else if (!m_buffer.isEmpty()) {
        qCWarning(lcCallerId).noquote()
            << QStringLiteral("A caller-ID line was cut off as its device went; dropped: %1").arg(printable(m_buffer));
        m_buffer.clear();
        m_pieceStarts.clear();
        m_headLost = false;
    }
    // No rest of an earlier line comes either.
    m_lastLineOpen = false;
}

void CallerIdLineAssembler::quietTimeout()
{
    // A line cut by a pause waits for the rest of it, however long the
    // pause: a number cut short is never a call. Past the end interval it
    // is logged once; it goes on waiting until its rest, a line break or a
    // new line (which drops it as noise) comes.
    if (!pendingReadsWhole()) {
        if (!m_waitingForEnd) {
            m_waitingForEnd = true;
            m_timer->start(qMax(0, m_endMs - m_quietMs));
        } else {
            qCWarning(lcCallerId).noquote()
                << QStringLiteral("A caller-ID line got no rest within %1 ms; it waits for it: %2")
                       .arg(m_endMs)
                       .arg(printable(m_buffer));
        }
        return;
    }
    m_waitingForEnd = false;
    endLine(false);
}
