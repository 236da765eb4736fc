// Mail over the network: a POP3 login (the server then lets this address
// send, "POP before SMTP") and the sending of one message over SMTP, both on
// libcurl. Each call opens and closes its own connection, blocks until it is
// done and may run on any thread; neither logs nor shows anything.
//
// The POP3 login, which carries the password, goes only over TLS: a server
// that does not offer STLS (or whose offer someone on the way strips) is
// left before the user name or password is sent. SMTP switches to TLS when
// the server offers it (STARTTLS). The server's certificate must be valid
// for the host named; connections give up after the timeout, connecting
// included.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <atomic>

namespace mail {

constexpr int kTimeoutMs = 10000;

struct Server {
    QString host;          // a host name or IPv4 address, used for both protocols
    int pop3Port = 0;      // 0: the standard port
    int smtpPort = 0;
    int timeoutMs = kTimeoutMs;
};

// Where a call stopped.
enum class Stage {
    Done,        // it worked
    Connect,     // the server was not reached, never answered, or (POP3) offered no TLS
    Login,       // the server refused the user name or password
    Protocol,    // the server answered, then something else failed
    Cancelled,   // the cancel flag was raised
};

// The code of a call that could not even start its network layer.
constexpr int kCannotStart = 2;  // CURLE_FAILED_INIT

struct Result {
    Stage stage = Stage::Done;
    int code = 0;             // libcurl's result code, 0 when it worked
    QByteArray errorBuffer;   // libcurl's error buffer as it was left, NULs included
    QString codeText;         // libcurl's generic text for the code
    QString serverLine;       // the server's last refusal, empty when it refused nothing
    bool ok() const { return stage == Stage::Done; }
};

// Logs in to the POP3 mailbox and logs out again.
Result pop3Login(const Server& server, const QString& user, const QString& password,
                 const std::atomic<bool>* cancel = nullptr);

// Sends a composed message from one address to one address. The SMTP
// greeting names the server's host.
Result smtpSend(const Server& server, const QString& from, const QString& to, const QByteArray& message,
                const std::atomic<bool>* cancel = nullptr);

// A plain-text message in UTF-8 with its MIME headers: the subject
// encoded-word when it is not plain ASCII, the body base64 with CRLF lines.
QByteArray composeMessage(const QString& from, const QString& to, const QString& subject, const QString& body,
                          const QDateTime& date);

// One bare address (local@domain) in ASCII: no blanks, line breaks, control
// characters, lists or display names.
bool isSingleAddress(const QString& address);
// A host name (letters, digits, hyphens, dots) or an IPv4 address.
bool isHostName(const QString& host);

// Tests point the connections at a loopback server; 0 restores the
// standard ports.
void setPortOverride(int pop3Port, int smtpPort);
int pop3PortOverride();
int smtpPortOverride();
// Tests trust their own certificate authority (a PEM file) instead of the
// system's; the empty text returns to the system's.
void setExtraTrust(const QString& caFile);

} // namespace mail
