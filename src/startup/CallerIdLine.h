// Caller-ID lines from the adapter on the main menu's serial port: the
// parser that reads the caller number out of one line for each adapter
// model, and the assembler that collects received characters into lines.
#pragma once

#include "shared/Module1.h"

#include "platform/msgstyle.h"

#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QTimer;

// The records of the caller-ID line.
Q_DECLARE_LOGGING_CATEGORY(lcCallerId)

namespace callerid {

// Adapter models, compared exactly.
inline const QString kModelV30Slim = QStringLiteral("V30Slim");
inline const QString kModelFsA01 = QStringLiteral("FS-A01");

enum class Kind {
    Number,      // a number (possibly empty)
    Withheld,    // "O"
    Refused,     // "P"
    PublicPhone, // "C"
    Failure      // the line could not be read
};

struct Message {
    QString text;
    QString title;
    msgbox::Style style;
};

struct LineResult {
    Kind kind = Kind::Number;
    // The caller number as handed over to the order screen: the number, or the
    // one-letter code for a withheld, refused or public-phone call.
    QString number;
    // What the order screen's number box shows: the number, or the word
    // for a code ("非通知", "通知拒否", "公衆電話").
    QString displayText;
    // The V30Slim reader keeps the trimmed line in the main menu's Tx5(0);
    // other models leave it alone.
    bool writesLine = false;
    QString line;
    // For a failure: the message boxes to show, in order.
    QVector<Message> failure;

    bool ok() const { return kind != Kind::Failure; }
};



// The messages shown when a received line could not be handed over: the
// model's own message when the model is known, then the general one.
QVector<Message> failureMessages(const QString& model);

// The longest line an adapter sends; a longer one is garbled.
constexpr int kMaxLineLength = 128;

// Reads the caller number from one received line of the given adapter model.
// Any other model gives an empty number. A line longer than kMaxLineLength,
// a line without a number (blanks only, an empty number field), or a number
// with characters other than digits and "-" or without a digit (the
// one-letter codes aside), is a failure.
LineResult parseLine(const QString& model, const QString& line);

// Reads a line as the port delivers it: as parseLine, but a line of a known
// model is a call only when it begins (after its leading blanks) where the
// model begins a line (lineStarts); any other line is noise, a failure,
// whatever its third word or its fifth character holds.
LineResult readReceived(const QString& model, const QString& line);

// How well a received line reads, for telling a call from noise glued to it:
// -1 for a failure (readReceived), else the length of the number (or code)
// it hands over.
int readingScore(const QString& model, const QString& line);

// True when more characters could not change what a received line reads:
// it reads, and its number is closed (V30Slim: by a ";" or a blank after
// it; FS-A01: by its ":"). A line of any other model is always whole.
bool readsWhole(const QString& model, const QString& line);

// Where a line of the model may begin in the text, in ascending order: a
// V30Slim line begins with its kind, a word of capital letters ("NMB",
// "CID", "RING") and a blank; an FS-A01 line with "[CID:", after the capital
// letters of its kind when there are any. The start of a run of capitals
// counts, not each letter in it. Any other model gives none.
QVector<qsizetype> lineStarts(const QString& model, const QString& text);

// A run of unreadable lines is told once: the first bad line after a call
// (or after the start) brings the failure's messages, the lines after it
// only their log record, until a line reads again. A burst of noise on the
// port so gives staff one notice, not one per line.
class FailureRun {
public:
    // The messages to show for the result of one received line: none for a
    // call, the failure's messages for the first bad line of a run. Every bad
    // line is logged with what was received.
    QVector<Message> messagesFor(const LineResult& result, const QString& received);

private:
    bool m_told = false;
    int m_count = 0;
};

} // namespace callerid

// Collects the characters the port delivers, piece by piece, into complete
// lines: a line ends at a CR or LF, or when no new characters have come for
// a quiet interval (150 ms) and the line reads whole (see setLineWhole). A
// line that does not (a call cut by a pause in the middle of its number) is
// kept for the rest of it, however long the pause (logged once kEndMs have
// passed): what comes meanwhile joins it, and when that begins a new line
// the new line is the call and the cut one noise (below). A line ended by
// the quiet interval is followed by the rest of it up to its line break:
// text there that reads as no call is that rest, logged and not delivered.
// Each complete line is delivered once, without its line break; line breaks
// with nothing before them deliver nothing.
//
// Noise does not take a call after it along, however the reads cut the
// text. Where the model's line starts are known, the latest of them from
// which the rest of the line reads is where the call began: what came
// before it (a cut-off line, stray text, the tail of a long line) is
// dropped and logged, and only the call is delivered. Without such a start,
// a line the check refuses is tried from the start of each later piece and
// from after each control character: of those that read, the one whose
// reading gives the most (the longest number) wins, the earliest among
// equals, since noise glued to a call shifts its fields and a start in the
// middle of the call cuts its number short. A line refused from every start
// is delivered whole, for its failure to be reported.
// The pending text is bounded: a line longer than kMaxLineLength keeps only
// its last kMaxLineLength + 1 characters (too long to read on its own, room
// enough for a good line that follows), and each piece is scanned for line
// breaks once.
class CallerIdLineAssembler : public QObject {
    Q_OBJECT
public:
    static constexpr int kQuietMs = 150;
    // How long a line that does not read whole waits before it is logged
    // as waiting for the rest of it.
    static constexpr int kEndMs = 3000;
    // How well a line reads: negative when it cannot be read, else how much
    // it gives (more is better). Without a check every line reads.
    using LineCheck = std::function<int(const QString& line)>;
    // Where a line may begin in the pending text, in ascending order.
    using LineStarts = std::function<QVector<qsizetype>(const QString& text)>;

    // Whether a line read on its own is whole: more characters could not
    // change what it reads. Without it every line is whole.
    using LineWhole = std::function<bool(const QString& line)>;

    explicit CallerIdLineAssembler(QObject* parent = nullptr, int quietMs = kQuietMs, int endMs = kEndMs);

    void setLineCheck(LineCheck check) { m_check = std::move(check); }
    void setLineStarts(LineStarts starts) { m_starts = std::move(starts); }
    void setLineWhole(LineWhole whole) { m_whole = std::move(whole); }
    // Adds received characters; delivers every line they complete.
    void addPiece(const QString& text);
    // Characters received but not yet part of a complete line.
    QString pending() const { return m_buffer; }
    // Drops the pending characters.
    void clear();
    // The characters stop here (their device went): the pending line is
    // delivered when it reads whole, and dropped and logged otherwise, so
    // that what comes after, the device back, never completes it.
    void endOfInput();

signals:
    void lineReady(const QString& line);

private:
    void quietTimeout();
    // Adds one piece to the pending line, delivering each line it ends.
    void feed(const QString& piece);
    // endOfInput in its turn among the pieces.
    void cutPending();
    void appendPending(const QString& text, bool pieceStart);
    // Delivers the pending line (if any) and starts a new one; byBreak: a
    // line break ended it, not the quiet interval.
    void endLine(bool byBreak);
    // tailOfLast: the line follows one ended by the quiet interval before
    // any line break, so that text which reads as no call is its rest.
    void deliver(const QString& line, const QVector<qsizetype>& pieceStarts, bool headLost, bool tailOfLast);
    // Where the call in line begins, as deliver() finds it; -1 when it reads
    // from nowhere and goes whole, for its failure.
    qsizetype callStart(const QString& line, const QVector<qsizetype>& pieceStarts, bool headLost) const;
    // True when the pending line, from where its call begins, reads whole.
    bool pendingReadsWhole() const;
    // Delivers the line from start on, logging what is dropped before it.
    void deliverFrom(const QString& line, qsizetype start, bool headLost);
    int score(const QString& line) const { return m_check ? m_check(line) : 0; }

    QString m_buffer;                   // the pending line, at most kMaxLineLength + 1 characters
    QVector<qsizetype> m_pieceStarts;   // where each piece after its first began in m_buffer
    bool m_headLost = false;            // the pending line's first characters were dropped
    // Pieces added while a line is being delivered wait here, so that lines
    // keep their order; a null text stands for the end of input.
    QStringList m_queue;
    bool m_feeding = false;
    bool m_clearedWhileFeeding = false;
    LineCheck m_check;
    LineStarts m_starts;
    LineWhole m_whole;
    QTimer* m_timer;
    int m_quietMs;
    int m_endMs;
    bool m_waitingForEnd = false; // the quiet interval passed; the line waits for the rest of it
    bool m_lastLineOpen = false;  // the last line was ended by the quiet interval, its line break not seen
};
