// The hourly sales mail's rules without a network: which tick sends, the
// body, the addresses used, the error-text cut and the message layout.
#include "platform/MailMdl.h"
#include "platform/mail.h"
#include "startup/SalesMail.h"

#include <gtest/gtest.h>

namespace {

// Parses the tests' stamps in local time; a text not in exactly this form gives an invalid
// QDateTime, so every literal below must match it.
QDateTime at(const QString& text)
{
    return QDateTime::fromString(text, "yyyy/MM/dd HH:mm:ss");
}

// take() is true once per full hour reached since the last one it counted, on the first tick at or
// after it; several skipped hours give one mail, as 15:20 covers both 14:00 and 15:00.
TEST(HourlySchedule, OneMailPerFullHourOnTheFirstTickAtOrAfterIt)
{
    struct Tick {
        const char* time;
        bool sends;
    };
    // Started in the 11 o'clock hour: that hour has passed and is not mailed.
    const Tick ticks[] = {
        {"2026/12/11 11:59:57", false},
        {"2026/12/11 11:59:59", false},
        {"2026/12/11 12:00:01", true},   // no tick fell on 12:00:00 itself
        {"2026/12/11 12:00:03", false},
        {"2026/12/11 12:45:00", false},
        {"2026/12/11 13:00:00", true},
        {"2026/12/11 13:00:02", false},
        {"2026/12/11 15:20:00", true},   // 14:00 went by while the counter was off
        {"2026/12/11 23:59:59", true},   // the 23 o'clock hour, late
        {"2026/12/12 00:00:01", true},   // a new day's first hour
        {"2026/12/12 00:00:03", false},
    };
    salesmail::HourlySchedule s;
    // Starting at 11:30 counts the 11 o'clock hour as already passed, so the first mail belongs to
    // 12:00.
    s.start(at("2026/12/11 11:30:00"));
    for (const Tick& t : ticks)
        EXPECT_EQ(s.take(at(t.time)), t.sends) << t.time;
}

// The schedule starts inside 13 o'clock; after the clock goes back to 12:10, reaching 13:00 again
// sends once, and 13:30 does not send a second time.
TEST(HourlySchedule, AClockSetBackSendsNothingUntilTheNextFullHour)
{
    salesmail::HourlySchedule s;
    s.start(at("2026/12/11 13:10:00"));
    EXPECT_FALSE(s.take(at("2026/12/11 12:10:00")));
    EXPECT_FALSE(s.take(at("2026/12/11 12:59:59")));
    EXPECT_TRUE(s.take(at("2026/12/11 13:00:01")));
    EXPECT_FALSE(s.take(at("2026/12/11 13:30:00")));
}

TEST(SalesMailBody, DateTimeAFullWidthSpaceAndTheCaption)
{
    // The hour has no leading zero (9:00:01) while month and day keep theirs; a full-width space
    // sits between the time and the caption.
    EXPECT_EQ(salesmail::Body(at("2026/12/11 09:00:01"), "売上合計： 2480円"),
              "2026/12/11 9:00:01　売上合計： 2480円");
}

TEST(SalesMailRecipients, EveryBoxThatIsNotBlankInOrder)
{
    // Each box is trimmed and blank ones are dropped, keeping the order of the rest; all blank
    // gives an empty list.
    EXPECT_EQ(salesmail::Recipients({"", " b@shop.example ", "c@shop.example"}),
              QStringList({"b@shop.example", "c@shop.example"}));
    EXPECT_EQ(salesmail::Recipients({"  ", "", ""}), QStringList());
}

TEST(MailAddress, OnlyOneBareAddressIsAccepted)
{
    struct Case {
        const char* address;
        bool ok;
    };
    // Only a bare local@domain passes: whitespace or control characters, a second address after a
    // comma or semicolon, a display name, a doubled @, a domain label starting with '-' and
    // non-ASCII in the local part are all refused.
    const Case cases[] = {
        {"owner@shop.example", true},
        {"o.w-n+er_1@mail.shop-1.example", true},
        {"", false},
        {"owner", false},
        {"owner@", false},
        {"@shop.example", false},
        {"owner@shop.example\r\nBcc: all@else.example", false},
        {"owner@shop.example\n", false},
        {"owner@shop.example\t", false},
        {"owner@shop .example", false},
        {"owner@shop.example, second@shop.example", false},
        {"owner@shop.example;second@shop.example", false},
        {"Owner <owner@shop.example>", false},
        {"owner@@shop.example", false},
        {"owner@-shop.example", false},
        {"店長@shop.example", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mail::isSingleAddress(QString::fromUtf8(c.address)), c.ok) << c.address;
    // An embedded NUL also fails, so the whole QString is checked and not only the text before the
    // first zero.
    EXPECT_FALSE(mail::isSingleAddress(QString("owner@shop.example") + QChar(0) + "x"));
}

TEST(MailServerName, HostNamesOnly)
{
    // A dotted IPv4 passes; empty text, a path, a user part, a port or a line end are each
    // refused.
    EXPECT_TRUE(mail::isHostName("mail.tobrenna.jp"));
    EXPECT_TRUE(mail::isHostName("127.0.0.1"));
    EXPECT_FALSE(mail::isHostName(""));
    EXPECT_FALSE(mail::isHostName("mail.example/../x"));
    EXPECT_FALSE(mail::isHostName("user@mail.example"));
    EXPECT_FALSE(mail::isHostName("mail.example:25"));
    EXPECT_FALSE(mail::isHostName("mail.example\r\n"));
}

TEST(CutAtNull, ThePartBeforeTheFirstNul)
{
    // The text before the first QChar(0) is kept: a leading NUL gives empty text, and text with no
    // NUL comes back whole.
    EXPECT_EQ(MailMdl::CutAtNull(QString("timeout") + QChar(0) + QChar(0) + "junk"), "timeout");
    EXPECT_EQ(MailMdl::CutAtNull(QString(QChar(0)) + "x"), "");
    EXPECT_EQ(MailMdl::CutAtNull("whole text"), "whole text");
    EXPECT_EQ(MailMdl::CutAtNull(""), "");
}

TEST(ComposedMessage, HeadersAreAsciiAndEveryLineEndsInCrLf)
{
    // The subject and body hold non-ASCII text, yet every byte must be below 0x80: the subject
    // goes as a base64 encoded word and the body as base64 UTF-8.
    const QByteArray m = mail::composeMessage("counter@shop.example", "owner@shop.example", "麺処の売上報告",
                                              "2026/12/11 12:00:01　売上合計： 2480円",
                                              at("2026/12/11 12:00:01"));
    for (char c : m)
        ASSERT_TRUE(static_cast<unsigned char>(c) < 0x80) << "8-bit byte in the message";
    EXPECT_TRUE(m.contains("\r\nSubject: =?UTF-8?B?"));
    EXPECT_TRUE(m.contains("\r\nContent-Type: text/plain; charset=UTF-8\r\n"));
    EXPECT_TRUE(m.contains("\r\nContent-Transfer-Encoding: base64\r\n"));
    // Splitting on '\n' leaves the text after the last newline as the final element; the message
    // ends in CRLF, so that element is empty and only the ones before it must end in CR.
    const QList<QByteArray> lines = m.split('\n');
    for (int i = 0; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(lines[i].endsWith('\r')) << "line " << i;
    EXPECT_TRUE(m.endsWith("\r\n"));
}

TEST(SendNotifyMail, BadAddressesAreRefusedBeforeAnyConnection)
{
    // The server name points nowhere: a refusal must come before any try.
    MailMdl::Account account{"host.invalid", "shop", "secret12", "counter@shop.example"};
    const QDateTime now = at("2026/12/11 12:00:01");

    auto f = MailMdl::SendNotifyMail(account, "owner@shop.example\r\nBcc: x@else.example", "body", now);
    ASSERT_TRUE(f.has_value());
    // Each control character of the refused address shows as '?' in the message, two for the CR LF
    // here.
    EXPECT_EQ(f->text, "送信先のメールアドレスが正しくありません。\nowner@shop.example??Bcc: x@else.example");
    EXPECT_EQ(f->style, msgbox::Style::Critical);
    EXPECT_EQ(f->title, "エラー");

    // A sender that is not one address is refused with its own message; the recipient in this call
    // is valid.
    account.from = "counter";
    f = MailMdl::SendNotifyMail(account, "owner@shop.example", "body", now);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->text, "送信元のメールアドレスが正しくありません。\ncounter");
}

TEST(SendNotifyMail, AServerNameThatIsNoHostIsAConnectionFailure)
{
    // A server name with a path fails the host check and is told with the same text as a POP
    // server that cannot be reached.
    MailMdl::Account account{"mail.example/evil", "shop", "secret12", "counter@shop.example"};
    auto f = MailMdl::SendNotifyMail(account, "owner@shop.example", "body", at("2026/12/11 12:00:01"));
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->text, "ＰＯＰサーバーに接続できません。\nサーバー名または接続ポートを確認してください。");
}

} // namespace
