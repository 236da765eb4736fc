// The shop's notification mail: one mail to one address, sent through the
// shop's mail account by a POP3 login followed by SMTP, and the message that
// tells staff what failed. Batch sends to several addresses off the
// user-interface thread and reports back once they are all done.
#pragma once

#include "platform/msgstyle.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <atomic>
#include <optional>

class QThread;

Q_DECLARE_LOGGING_CATEGORY(lcMail)

namespace MailMdl {

// The shop's mail account, from the settings row.
struct Account {
    QString server;    // host of both POP3 and SMTP
    QString user;      // POP3 account
    QString password;  // POP3 password
    QString from;      // sender address
};

// Subject of every notification mail: the shop's name.
inline const QString kSubject = QStringLiteral("Tobrenna");

// A message box to show for a mail that was not sent.
struct Failure {
    QString text;
    msgbox::Style style = msgbox::Style::OkOnly;
    QString title;  // empty: the program's default title
    QString cause;  // for the log: libcurl's own words when the text does not give them
};

// Sends body to one address: checks the addresses, logs in to the POP3
// mailbox, then sends over SMTP. Blocks (each connection gives up after
// mail::kTimeoutMs); may run on any thread and shows nothing. Gives the
// message for staff when the mail was not sent; nothing when it was sent or
// the cancel flag stopped it.
std::optional<Failure> SendNotifyMail(const Account& account, const QString& to, const QString& body,
                                      const QDateTime& date, const std::atomic<bool>* cancel = nullptr);

// The part of a text before its first NUL; the whole text when it has none.
QString CutAtNull(const QString& text);

// One body to several addresses, one after another, on a thread of its own.
class Batch : public QObject {
    Q_OBJECT
public:
    explicit Batch(QObject* parent = nullptr);
    // Cancels a batch still running and waits for its thread.
    ~Batch() override;
    bool running() const { return m_thread != nullptr; }
    // Starts sending; refused (false) while a batch is running.
    bool start(const Account& account, const QStringList& to, const QString& body, const QDateTime& date);
    // Stops a running batch at once; it reports nothing.
    void cancel();

signals:
    // On the thread that owns the batch, once every address has had its try:
    // the failures in address order.
    void finished(const QVector<MailMdl::Failure>& failures);

private:
    void reap();
    QThread* m_thread = nullptr;
    std::atomic<bool> m_cancel{false};
    quint64 m_generation = 0;  // raised by every start and cancel
};

} // namespace MailMdl
