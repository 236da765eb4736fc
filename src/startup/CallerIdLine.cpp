#include "startup/CallerIdLine.h"

#include <QTimer>

namespace callerid {

QString codeWord(const QString& code)
{
    if (code == QLatin1String("O"))
        return QStringLiteral("非通知");
    if (code == QLatin1String("P"))
        return QStringLiteral("通知拒否");
    if (code == QLatin1String("C"))
        return QStringLiteral("公衆電話");
    return QString();
}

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

    const QString word = codeWord(number);
    if (word.isEmpty()) {
        for (const QChar c : number)
            if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-')))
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

} // namespace callerid

CallerIdLineAssembler::CallerIdLineAssembler(QObject* parent, int quietMs)
    : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(quietMs);
    connect(m_timer, &QTimer::timeout, this, &CallerIdLineAssembler::quietTimeout);
}

void CallerIdLineAssembler::addPiece(const QString& text)
{
    if (text.isEmpty())
        return;
    m_buffer += text;
    // Each line leaves the buffer before it is delivered, so a receiver
    // that waits in a message box while more characters arrive sees them
    // handled in order, each line once.
    for (;;) {
        qsizetype end = -1;
        for (qsizetype i = 0; i < m_buffer.size(); ++i) {
            const QChar c = m_buffer.at(i);
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                end = i;
                break;
            }
        }
        if (end < 0)
            break;
        const QString line = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        if (!line.isEmpty())
            emit lineReady(line);
    }
    if (m_buffer.isEmpty())
        m_timer->stop();
    else
        m_timer->start();
}

void CallerIdLineAssembler::clear()
{
    m_buffer.clear();
    m_timer->stop();
}

void CallerIdLineAssembler::quietTimeout()
{
    if (m_buffer.isEmpty())
        return;
    const QString line = m_buffer;
    m_buffer.clear();
    emit lineReady(line);
}
