/*
 * Sends notification mail: it checks both addresses, logs in over POP3, and only then composes and
 * sends over SMTP. A mail::Result that failed becomes a Failure with its text, message-box style,
 * title and cause. Batch sends one body to a list of addresses on a worker thread and passes a
 * shared atomic cancel flag into each send. It reports the collected failures on its own thread
 * through a queued call, which a generation counter discards once the batch has been cancelled or
 * restarted.
 */
#include "platform/MailMdl.h"

#include "platform/mail.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThread>

Q_LOGGING_CATEGORY(lcMail, "tarvoni.mail")

namespace MailMdl {

namespace {

// Tells which protocol produced a result, since the same stage maps to different messages for POP3
// and SMTP.
enum class Step { Pop3, Smtp };

// A critical failure with a fixed title and no cause.
Failure critical(const QString& text)
{
    return Failure{text, msgbox::Style::Critical, "エラー", QString()};
}

// An address as it may be shown: control characters become "?".
QString shown(const QString& address)
{
    // For example, an address holding a newline is shown with "?" in its place, so it cannot break
    // the message layout.
    QString s = address;
    for (QChar& c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = '?';
    return s;
}

// libcurl's words for what went wrong: its error buffer, else the code's text.
QString libcurlWords(const mail::Result& r)
{
    // The buffer may carry trailing NULs, so the text is cut at the first one. An empty result
    // falls back to codeText.
    const QString text = CutAtNull(QString::fromUtf8(r.errorBuffer.constData(), r.errorBuffer.size()));
    return text.isEmpty() ? r.codeText : text;
}

std::optional<Failure> failureOf(const mail::Result& r, Step step)
{
    // A cancelled send gives no failure, just like a success.
    if (r.stage == mail::Stage::Cancelled)
        return std::nullopt;
    const auto withCause = [&r](Failure f) {
        // The code and libcurl's words go into cause, apart from the message text.
        f.cause = "Code " + QString::number(r.code) + ": " + libcurlWords(r);
        return f;
    };
    // The cannot-start case is checked first, whatever the step. Anything not matched falls
    // through to the generic message.
    if (r.code == mail::kCannotStart)
        return withCause(critical("Socket:生成ができませんでした。"));
    if (step == Step::Pop3 && r.stage == mail::Stage::Connect)
        return withCause(critical("ＰＯＰサーバーに接続できません。\nサーバー名または接続ポートを確認してください。"));
    if (step == Step::Pop3 && r.stage == mail::Stage::Login)
        return withCause(critical("ＰＯＰサーバーに認証できません。\nユーザー名またはパスワードを確認してください。"));
    if (step == Step::Smtp && r.stage == mail::Stage::Connect)
        return withCause(critical("ＳＭＴＰサーバーに接続できません。\nサーバー名等を確認してください。"));
    QString text = libcurlWords(r);
    if (!r.serverLine.isEmpty())
        text += "\n" + r.serverLine;
    // For example, code 9 with buffer text "x" and server line "y" gives "Code : 9\n\nx\ny".
    return Failure{"Code : " + QString::number(r.code) + "\n\n" + text, msgbox::Style::OkOnly, QString(), QString()};
}

} // namespace

std::optional<Failure> SendNotifyMail(const Account& account, const QString& to, const QString& body,
                                      const QDateTime& date, const std::atomic<bool>* cancel)
{
    // Both addresses are checked before any network traffic.
    if (!mail::isSingleAddress(to))
        return critical("送信先のメールアドレスが正しくありません。\n" + shown(to));
    if (!mail::isSingleAddress(account.from))
        return critical("送信元のメールアドレスが正しくありません。\n" + shown(account.from));

    mail::Server server;
    server.host = account.server;
    server.pop3Port = mail::pop3PortOverride();
    server.smtpPort = mail::smtpPortOverride();

    // The POP3 login must succeed before sending. If it fails, no message is composed.
    const mail::Result login = mail::pop3Login(server, account.user, account.password, cancel);
    if (!login.ok())
        return failureOf(login, Step::Pop3);
    const QByteArray message = mail::composeMessage(account.from, to, kSubject, body, date);
    const mail::Result sent = mail::smtpSend(server, account.from, to, message, cancel);
    if (!sent.ok())
        return failureOf(sent, Step::Smtp);
    // No failure means the mail was sent, or the send was cancelled.
    return std::nullopt;
}

QString CutAtNull(const QString& text)
{
    const qsizetype p = text.indexOf(QChar(0));
    return p < 0 ? text : text.left(p);
}

// ---------------------------------------------------------------- Batch

Batch::Batch(QObject* parent) : QObject(parent)
{
    // A send still waiting on a server must not outlive the application.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &Batch::cancel);
}

Batch::~Batch()
{
    cancel();
}

bool Batch::start(const Account& account, const QStringList& to, const QString& body, const QDateTime& date)
{
    // One batch runs at a time. m_thread stays set until reap runs, so start also refuses while a
    // finished batch's report is still queued.
    if (m_thread)
        return false;
    m_cancel = false;
    // The worker captures this generation so that its report can be matched against the batch's
    // current one.
    const quint64 generation = ++m_generation;
    m_thread = QThread::create([this, account, to, body, date, generation] {
        QVector<Failure> failures;
        for (const QString& address : to) {
            // Checked between addresses. The same flag also reaches each send, so a cancel can
            // stop one that is waiting on a server.
            if (m_cancel)
                return;
            if (auto f = SendNotifyMail(account, address, body, date, &m_cancel))
                failures << *f;
        }
        // A cancelled batch posts no report.
        if (m_cancel)
            return;
        // Runs on the batch's own thread; the destructor waits for this
        // thread, so the batch is alive while the call is posted.
        QMetaObject::invokeMethod(
            this,
            [this, failures, generation] {
                // cancel raises m_generation, so a report posted just before the cancel finds a
                // mismatch here and is dropped.
                if (generation != m_generation)
                    return;  // a cancelled batch's late report
                // The thread is finishing, so this wait is short. Clearing m_thread before
                // finished lets a handler start the next batch.
                reap();
                emit finished(failures);
            },
            Qt::QueuedConnection);
    });
    m_thread->start();
    return true;
}

void Batch::cancel()
{
    if (!m_thread)
        return;
    // The flag is set before waiting, so the running send can return early. Raising the generation
    // voids any report already queued.
    m_cancel = true;
    ++m_generation;
    reap();
}

void Batch::reap()
{
    if (!m_thread)
        return;
    // A QThread must not be deleted while it runs, so it is waited for first.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

} // namespace MailMdl
