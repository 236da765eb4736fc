// Caller-ID lines from the adapter on the main menu's serial port: the
// parser that reads the caller number out of one line for each adapter
// model, and the assembler that collects received characters into lines.
#pragma once

#include "shared/Module1.h"

#include "platform/msgbox.h"

#include <QObject>
#include <QString>
#include <QVector>

class QTimer;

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
    // The caller number as handed over (gCall.callerNumber): the number, or the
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


// "非通知", "通知拒否" or "公衆電話" for "O", "P" or "C" (upper case only);
// the empty text for anything else.
QString codeWord(const QString& code);

// The messages shown when a received line could not be handed over: the
// model's own message when the model is known, then the general one.
QVector<Message> failureMessages(const QString& model);

// The longest line an adapter sends; a longer one is garbled.
constexpr int kMaxLineLength = 128;

// Reads the caller number from one received line of the given adapter model.
// Any other model gives an empty number. A line longer than kMaxLineLength,
// or a number with characters other than digits and "-" (the one-letter
// codes aside), is a failure.
LineResult parseLine(const QString& model, const QString& line);

} // namespace callerid

// Collects the characters the port delivers, piece by piece, into complete
// lines: a line ends at a CR or LF, or when no new characters have come for
// a quiet interval (150 ms). Each complete line is delivered once, without
// its line break; line breaks with nothing before them deliver nothing.
class CallerIdLineAssembler : public QObject {
    Q_OBJECT
public:
    static constexpr int kQuietMs = 150;

    explicit CallerIdLineAssembler(QObject* parent = nullptr, int quietMs = kQuietMs);

    // Adds received characters; delivers every line they complete.
    void addPiece(const QString& text);
    // Characters received but not yet part of a complete line.
    QString pending() const { return m_buffer; }
    // Drops the pending characters.
    void clear();

signals:
    void lineReady(const QString& line);

private:
    void quietTimeout();
    QString m_buffer;
    QTimer* m_timer;
};
