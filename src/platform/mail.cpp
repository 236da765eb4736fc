/*
 * Logs in to a POP3 server and sends one SMTP message through a libcurl that is loaded at run
 * time, and composes plain-text MIME messages. Each public call first checks the host, the
 * addresses or the login text, and on bad input returns a refused() Result without touching the
 * network. It then gets the bound API from curl(), opens an Easy handle, applies commonOptions and
 * the protocol's own options, performs the transfer, and finish() turns the libcurl code and the
 * Trace that debugCallback filled into a Result. The extra CA file and the port overrides are
 * process-wide state, and the CA file is read under a mutex at the start of each transfer.
 */
#include "platform/mail.h"

#include "platform/lazylib.h"

#include <QRegularExpression>
#include <QUuid>
#include <curl/curl.h>
#include <cstring>
#include <memory>
#include <mutex>

namespace mail {

// Ties the header's constant to libcurl's own code, so callers can compare result codes without
// including curl.h.
static_assert(kCannotStart == CURLE_FAILED_INIT);

namespace {

std::atomic<int> g_pop3Port{0};
std::atomic<int> g_smtpPort{0};
std::mutex g_trustMutex;
QByteArray g_extraTrust;

// Returns a copy taken under the lock, so a transfer keeps the path it started with even if
// setExtraTrust runs in the meantime.
QByteArray extraTrust()
{
    std::lock_guard<std::mutex> lock(g_trustMutex);
    return g_extraTrust;
}

// libcurl, loaded by the first mail call rather than linked: the main menu
// starts without it and without the libraries it brings along (TLS,
// Kerberos, LDAP, SSH, ...). Only these entry points are used.
struct Curl {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

// The libcurl the program is built against.
lazylib::Library& curlLibrary()
{
    // A function-local static: it is built on the first call, and that first construction is
    // thread-safe.
    static lazylib::Library lib(TARVONI_CURL_SONAME);
    return lib;
}

// The entry points, bound and the library initialised once; nothing when
// it cannot be loaded (curlLibrary().error() says why).
const Curl* curl()
{
    static Curl api;
    static bool loaded = false;
    static std::once_flag once;
    // The binding and curl_global_init, which is not thread-safe, run exactly once even when
    // several threads make their first mail call together; after a failed bind, loaded stays false
    // and every later call returns null without trying again.
    std::call_once(once, [] {
        lazylib::Library& lib = curlLibrary();
        lib.bind(api.global_init, "curl_global_init");
        lib.bind(api.easy_init, "curl_easy_init");
        lib.bind(api.easy_cleanup, "curl_easy_cleanup");
        lib.bind(api.easy_setopt, "curl_easy_setopt");
        lib.bind(api.easy_perform, "curl_easy_perform");
        lib.bind(api.easy_strerror, "curl_easy_strerror");
        lib.bind(api.slist_append, "curl_slist_append");
        lib.bind(api.slist_free_all, "curl_slist_free_all");
        if (!lib.ok())
            return;
        api.global_init(CURL_GLOBAL_DEFAULT);
        loaded = true;
    });
    return loaded ? &api : nullptr;
}

// libcurl's generic text for a code; its own words for a failed start when
// the library could not be loaded.
QString codeText(CURLcode code)
{
    if (const Curl* c = curl())
        return QString::fromUtf8(c->easy_strerror(code));
    return QStringLiteral("Failed initialization");
}

// What one transfer saw: whether the server said anything at all, and its
// last refusal (an SMTP 4xx/5xx reply, a POP3 -ERR) for the error text; the
// polite reply to the QUIT that follows a refusal is not kept.
struct Trace {
    bool answered = false;
    QByteArray lastRefusal;
};

// For SMTP and POP3, header-in data holds the server's reply lines. A reply such as "550 ..." or
// "-ERR ..." is kept, and a later refusal replaces an earlier one; "+OK" and a "221" QUIT reply do
// not match, so they leave it unchanged.
int debugCallback(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    // Only what the server sent is looked at; what we send (the password
    // among it) is never kept.
    if (type == CURLINFO_HEADER_IN) {
        auto* trace = static_cast<Trace*>(user);
        trace->answered = true;
        const QByteArray line = QByteArray(data, int(size)).trimmed();
        if (line.startsWith('4') || line.startsWith('5') || line.startsWith("-ERR"))
            trace->lastRefusal = line;
    }
    return 0;
}

// A nonzero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which finish maps to
// Cancelled; a null flag never cancels.
int progressCallback(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* cancel = static_cast<const std::atomic<bool>*>(user);
    return cancel && cancel->load() ? 1 : 0;
}

struct Upload {
    QByteArray data;
    qsizetype pos = 0;
};

// Copies as much of the rest as fits in the buffer. For a 1000-byte message and a larger buffer,
// the first call returns 1000 and the next returns 0, which tells libcurl the upload has ended.
size_t readCallback(char* buffer, size_t size, size_t count, void* user)
{
    auto* up = static_cast<Upload*>(user);
    const qsizetype room = qsizetype(size * count);
    const qsizetype n = qMin(room, up->data.size() - up->pos);
    std::memcpy(buffer, up->data.constData() + up->pos, size_t(n));
    up->pos += n;
    return size_t(n);
}

size_t discardCallback(char*, size_t size, size_t count, void*)
{
    return size * count;
}

// Owns one handle. The error buffer is zeroed so that finish copies defined bytes even when
// libcurl writes nothing there, and caFile holds the path bytes for as long as the handle lives.
struct Easy {
    CURL* h;
    char error[CURL_ERROR_SIZE];
    Trace trace;
    QByteArray caFile;
    // Only made once curl() gave the library.
    Easy() : h(curl()->easy_init()) { std::memset(error, 0, sizeof error); }
    ~Easy() { curl()->easy_cleanup(h); }
    Easy(const Easy&) = delete;
    Easy& operator=(const Easy&) = delete;
};

void commonOptions(Easy& e, const Server& server, const std::atomic<bool>* cancel)
{
    e.caFile = extraTrust();
    if (!e.caFile.isEmpty())
        curl()->easy_setopt(e.h, CURLOPT_CAINFO, e.caFile.constData());
    // With NOSIGNAL set, libcurl does not use signals for its timeouts, which it needs when it
    // runs on threads other than the main one.
    curl()->easy_setopt(e.h, CURLOPT_NOSIGNAL, 1L);
    curl()->easy_setopt(e.h, CURLOPT_ERRORBUFFER, e.error);
    curl()->easy_setopt(e.h, CURLOPT_TIMEOUT_MS, long(server.timeoutMs));
    curl()->easy_setopt(e.h, CURLOPT_CONNECTTIMEOUT_MS, long(server.timeoutMs));
    curl()->easy_setopt(e.h, CURLOPT_DEBUGFUNCTION, debugCallback);
    curl()->easy_setopt(e.h, CURLOPT_DEBUGDATA, &e.trace);
    // The debug callback, and so the Trace, is only called while VERBOSE is on.
    curl()->easy_setopt(e.h, CURLOPT_VERBOSE, 1L);  // feeds the debug callback only
    // The transfer-info callback, and so cancelling, only runs once NOPROGRESS is off.
    curl()->easy_setopt(e.h, CURLOPT_NOPROGRESS, 0L);
    curl()->easy_setopt(e.h, CURLOPT_XFERINFOFUNCTION, progressCallback);
    curl()->easy_setopt(e.h, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel));
}

QByteArray url(const char* scheme, const Server& server, int port, const QString& path = QString())
{
    QByteArray u = QByteArray(scheme) + "://" + server.host.toLatin1();
    if (port > 0)
        u += ":" + QByteArray::number(port);
    return u + "/" + path.toLatin1();
}

Result finish(const Easy& e, CURLcode rc, bool login)
{
    Result r;
    if (rc == CURLE_OK)
        return r;
    r.code = int(rc);
    // The whole buffer is copied, trailing NULs included, as the header describes.
    r.errorBuffer = QByteArray(e.error, int(sizeof e.error));
    r.codeText = codeText(rc);
    r.serverLine = QString::fromUtf8(e.trace.lastRefusal);
    // A server that never answered maps to Connect, and so does a failed TLS requirement even when
    // the server did answer. LOGIN_DENIED maps to Login only for the POP3 call; for SMTP it falls
    // through to Protocol.
    if (rc == CURLE_ABORTED_BY_CALLBACK)
        r.stage = Stage::Cancelled;
    else if (!e.trace.answered || rc == CURLE_USE_SSL_FAILED)
        r.stage = Stage::Connect;
    else if (login && rc == CURLE_LOGIN_DENIED)
        r.stage = Stage::Login;
    else
        r.stage = Stage::Protocol;
    return r;
}

// Rejects C0 control characters and DEL, so a user name or password cannot carry a line break into
// the protocol exchange.
bool hasControl(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

// A call refused before any connection.
Result refused(Stage stage, const QString& text, CURLcode code = CURLE_URL_MALFORMAT)
{
    Result r;
    r.stage = stage;
    r.code = int(code);
    // Cut to CURL_ERROR_SIZE - 1 bytes and padded with NULs to CURL_ERROR_SIZE, so it has the same
    // shape as a libcurl error buffer: the same size, with the text NUL-ended.
    r.errorBuffer = text.toUtf8().left(CURL_ERROR_SIZE - 1);
    r.errorBuffer.resize(CURL_ERROR_SIZE, '\0');
    r.codeText = codeText(code);
    return r;
}

// Base64 in lines of 76 characters, each ended by CRLF.
QByteArray base64Lines(const QByteArray& data)
{
    // 100 input bytes give 136 base64 characters, which come out as a line of 76 and a line of 60,
    // each ended by CRLF.
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + "\r\n";
    return out;
}

// Printable ASCII only; an empty subject counts as plain and is written as it is.
bool plainAscii(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

// RFC 2047 encoded-words of at most 45 bytes of UTF-8 each, never splitting
// a character.
QByteArray encodedWords(const QString& text)
{
    // Each word's 45 bytes become 60 base64 characters, and with "=?UTF-8?B?" and "?=" a word is
    // 72 characters long, within RFC 2047's limit of 75. A text of 3-byte characters puts 15
    // characters in each word.
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        // Words after the first go on folded header lines, each line starting with a space.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString ch(text[i]);
        // A surrogate pair is joined, so a character of 4 UTF-8 bytes stays in one word; a high
        // surrogate at the very end goes on its own.
        if (text[i].isHighSurrogate() && i + 1 < text.size())
            ch += text[++i];
        const QByteArray bytes = ch.toUtf8();
        if (chunk.size() + bytes.size() > 45)
            flush();
        chunk += bytes;
    }
    flush();
    return out;
}

} // namespace

Result pop3Login(const Server& server, const QString& user, const QString& password,
                 const std::atomic<bool>* cancel)
{
    if (!isHostName(server.host))
        return refused(Stage::Connect, "invalid mail server name");
    if (user.isEmpty() || hasControl(user) || hasControl(password))
        return refused(Stage::Login, "invalid user name or password");
    // Loading is only tried here, after the cheap checks, so bad input never loads the library.
    if (!curl())
        return refused(Stage::Connect, "libcurl could not be loaded: " + curlLibrary().error(),
                       CURLE_FAILED_INIT);
    Easy e;
    if (!e.h)
        return refused(Stage::Connect, "libcurl could not start", CURLE_FAILED_INIT);
    commonOptions(e, server, cancel);
    const int port = server.pop3Port;
    curl()->easy_setopt(e.h, CURLOPT_URL, url("pop3", server, port).constData());
    curl()->easy_setopt(e.h, CURLOPT_PROTOCOLS_STR, "pop3");
    // The password goes only over TLS: without STLS the login stops here.
    curl()->easy_setopt(e.h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    const QByteArray u = user.toUtf8();
    const QByteArray p = password.toUtf8();
    curl()->easy_setopt(e.h, CURLOPT_USERNAME, u.constData());
    curl()->easy_setopt(e.h, CURLOPT_PASSWORD, p.constData());
    // Log in, say NOOP, log out: nothing is listed or fetched.
    curl()->easy_setopt(e.h, CURLOPT_CUSTOMREQUEST, "NOOP");
    curl()->easy_setopt(e.h, CURLOPT_NOBODY, 1L);
    // Any reply body is thrown away; only the result code and the Trace matter.
    curl()->easy_setopt(e.h, CURLOPT_WRITEFUNCTION, discardCallback);
    const CURLcode rc = curl()->easy_perform(e.h);
    return finish(e, rc, true);
}

Result smtpSend(const Server& server, const QString& from, const QString& to, const QByteArray& message,
                const std::atomic<bool>* cancel)
{
    if (!isHostName(server.host))
        return refused(Stage::Connect, "invalid mail server name");
    if (!isSingleAddress(from))
        return refused(Stage::Protocol, "invalid sender address: " + from);
    if (!isSingleAddress(to))
        return refused(Stage::Protocol, "invalid recipient address: " + to);
    if (!curl())
        return refused(Stage::Connect, "libcurl could not be loaded: " + curlLibrary().error(),
                       CURLE_FAILED_INIT);
    Easy e;
    if (!e.h)
        return refused(Stage::Connect, "libcurl could not start", CURLE_FAILED_INIT);
    commonOptions(e, server, cancel);
    curl()->easy_setopt(e.h, CURLOPT_URL, url("smtp", server, server.smtpPort, server.host).constData());
    curl()->easy_setopt(e.h, CURLOPT_PROTOCOLS_STR, "smtp");
    // CURLUSESSL_TRY uses STARTTLS when the server offers it and goes on in plain text otherwise.
    curl()->easy_setopt(e.h, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    const QByteArray fromAddr = "<" + from.toLatin1() + ">";
    curl()->easy_setopt(e.h, CURLOPT_MAIL_FROM, fromAddr.constData());
    const QByteArray toAddr = "<" + to.toLatin1() + ">";
    // The recipient list is freed by the unique_ptr when the function returns, after easy_perform,
    // since libcurl reads the list during the transfer.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> rcpt(
        curl()->slist_append(nullptr, toAddr.constData()), curl()->slist_free_all);
    curl()->easy_setopt(e.h, CURLOPT_MAIL_RCPT, rcpt.get());
    // The Upload lives on the stack until easy_perform returns, and readCallback moves pos forward
    // through it.
    Upload up{message, 0};
    curl()->easy_setopt(e.h, CURLOPT_READFUNCTION, readCallback);
    curl()->easy_setopt(e.h, CURLOPT_READDATA, &up);
    curl()->easy_setopt(e.h, CURLOPT_UPLOAD, 1L);
    const CURLcode rc = curl()->easy_perform(e.h);
    return finish(e, rc, false);
}

QByteArray composeMessage(const QString& from, const QString& to, const QString& subject, const QString& body,
                          const QDateTime& date)
{
    QString text = body;
    // CRLF is folded first, because replacing a lone CR first would turn "\r\n" into "\n\n". For
    // example "a\r\nb\rc" becomes "a\nb\nc\n" and then "a\r\nb\r\nc\r\n".
    text.replace("\r\n", "\n").replace('\r', '\n');
    if (!text.endsWith('\n'))
        text += '\n';
    text.replace("\n", "\r\n");

    // The field after the first '@'; an address without '@' gives an empty domain.
    const QString domain = from.section('@', 1);
    QByteArray m;
    m += "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    m += "From: " + from.toLatin1() + "\r\n";
    m += "To: " + to.toLatin1() + "\r\n";
    m += "Subject: " + (plainAscii(subject) ? subject.toLatin1() : encodedWords(subject)) + "\r\n";
    // A fresh random UUID at the sender's domain.
    m += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@"
         + domain.toLatin1() + ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: base64\r\n";
    m += "\r\n";
    m += base64Lines(text.toUtf8());
    return m;
}

bool isSingleAddress(const QString& address)
{
    // \A and \z anchor the whole string, so a trailing line break fails. The local part takes
    // atext characters and dots, and each domain label is letters, digits and hyphens that neither
    // starts nor ends with a hyphen.
    static const QRegularExpression re(
        "\\A[A-Za-z0-9!#$%&'*+/=?^_`{|}~.-]+@[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?"
        "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)*\\z");
    return address.size() <= 254 && re.match(address).hasMatch();
}

bool isHostName(const QString& host)
{
    static const QRegularExpression re(
        "\\A[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)*\\z");
    return host.size() <= 253 && re.match(host).hasMatch();
}

void setPortOverride(int pop3Port, int smtpPort)
{
    // Stored in atomics, so a setter on one thread and a reader on another need no lock.
    g_pop3Port = pop3Port;
    g_smtpPort = smtpPort;
}

int pop3PortOverride()
{
    return g_pop3Port;
}

int smtpPortOverride()
{
    return g_smtpPort;
}

void setExtraTrust(const QString& caFile)
{
    std::lock_guard<std::mutex> lock(g_trustMutex);
    // Kept in the local 8-bit encoding as a file path. An empty value makes commonOptions leave
    // CAINFO unset, so libcurl uses its default store.
    g_extraTrust = caFile.toLocal8Bit();
}

} // namespace mail
