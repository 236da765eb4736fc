// The stores behind the touch pad's list, the search dialog's lists and the
// order confirmation, without widgets: what each key finds, in which order,
// the texts as the screens show them, and failures reported, not hidden.
#include "customer_panel/CustomerLists.h"
#include "customer_panel/OrderCheck.h"
#include "fixtures/Installation.h"
#include "platform/db.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace customerpanel;

namespace {

class CustomerListsTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        // Customers 1 and 3 have readings in full-width katakana and hiragana, customer 2 in
        // half-width katakana, so each search must match across the kana forms; customer 2 also
        // has a NULL second phone and birthday, and customer 3 a NULL building.
        exec("SYSTEM.dat",
             "INSERT INTO CUSTOMER (CUSID, CUSBIRF, CUSNAM, CUSNAK, CUSMAI, CUSBIL, CUSROO, CUSTEL1, CUSTEL2,"
             " CUSADD, CUSC1, CUSTI, CUSTI2, CUSTI3, CUSBIR) VALUES"
             " (1, 0, '佐藤　花子', 'サトウハナコ', '7300011', 'ハイツ大手', '101', '0822111234', '09012340001',"
             "  '広島市中区大手町1-2', '中区', 5, 2, 3, '1982/04/18'),"
             " (2, 1, '鈴木　一郎', 'ｽｽﾞｷｲﾁﾛｳ', '', 'ｺｰﾎﾟ本通', '', '0822225678', NULL, '呉市本通2-3', '呉', 0, 1,"
             "  19, NULL),"
             " (3, 0, '加藤　誠', 'かとうまこと', '', NULL, '', '09023456789', '', '東区光町3', '東区', 0, 0, 0, NULL),"
             " (1234, 0, '山本商事', 'ヤマモトショウジ', '', '', '', '0822651000', '', '', '', 0, 0, 0, NULL);");
        // Row 3 has every field filled. Row 4 has NULLs, so the order check can be shown turning
        // them into empty texts.
        exec("USE.dat",
             "INSERT INTO USE (USEID, USEDAY, USETI, USEACC, USENAM, USEADD, USECLA, USEORD, USETAX, USEMEM)"
             " VALUES (3, '2026/12/11', '09:05:00', '高橋', '山田', '中央1-2-3', '出前', 'ラーメン×2', 1850, '辛め'),"
             " (4, '2026/12/11', '11:30:15', '佐藤', NULL, '', NULL, NULL, 0, NULL);");
    }
    QString systemFile() const { return file("SYSTEM.dat"); }

    // The pad's rows for a key: each row's cells joined by '|'.
    QStringList padRows(PadSearch kind, const QString& typed) const
    {
        QStringList rows;
        // Rows come back in the order the callback is called, and the tests compare that order.
        // Each cell is turned into UTF-8 text and the cells are joined with '|'.
        ReadPadList(systemFile(), kind, typed, [&rows](std::span<const QByteArrayView> cells) {
            QStringList r;
            for (QByteArrayView c : cells)
                r << QString::fromUtf8(c);
            rows << r.join('|');
        });
        return rows;
    }
    QStringList padIds(PadSearch kind, const QString& typed) const
    {
        QStringList ids;
        for (const QString& row : padRows(kind, typed))
            ids << row.section('|', 0, 0);
        return ids;
    }
    static QStringList ids(const QVector<Customer>& found)
    {
        QStringList out;
        for (const Customer& c : found)
            out << c.id;
        return out;
    }
};

TEST_F(CustomerListsTest, PadFindsByNumberReadingOrTelephoneHighestReadingFirst)
{
    struct Case {
        PadSearch kind;
        const char* typed;
        QStringList ids;
    };
    // "1,234" and the full-width "１" find their customers, so commas are dropped and the digit
    // widths are made one. "トウ" finds both サトウ and かとう across the kana forms. " すずき " is trimmed
    // and matches ｽｽﾞｷ. "%" finds nothing, so it is no wildcard. A blank key lists every customer:
    // 1234, 2, 1, 3 is ヤマモト, スズキ, サトウ, かとう, highest reading first.
    const Case cases[] = {
        {PadSearch::Number, "1,234", {"1234"}},
        {PadSearch::Number, "１", {"1"}},
        {PadSearch::Number, "5", {}},
        {PadSearch::Reading, "トウ", {"1", "3"}},
        {PadSearch::Reading, "ｽｽﾞｷ", {"2"}},
        {PadSearch::Reading, " すずき ", {"2"}},
        {PadSearch::Reading, "%", {}},
        {PadSearch::Phone, "0001", {"1"}},          // part of the second number
        {PadSearch::Phone, "0822225678", {"2"}},    // ten: the whole number
        {PadSearch::Phone, " 082222567", {}},       // ten with the blank: whole number only
        {PadSearch::Phone, "  ", {"1234", "2", "1", "3"}},
        {PadSearch::Number, "", {"1234", "2", "1", "3"}},
    };
    for (const Case& c : cases) {
        // Each failure is labelled with its key and search kind.
        SCOPED_TRACE(std::string(c.typed) + " kind " + std::to_string(int(c.kind)));
        EXPECT_EQ(padIds(c.kind, QString::fromUtf8(c.typed)), c.ids);
    }
}

TEST_F(CustomerListsTest, PadRowsCarryEveryFieldAsTheScreensShowIt)
{
    ASSERT_EQ(PadListFields().size(), 19u);
    EXPECT_EQ(QString(PadListFields()[0]), "CUSID");
    EXPECT_EQ(QString(PadListFields()[18]), "CUSBIRF");
    // The cells follow PadListFields() order, so cells 8 to 10 and 12 are the columns this row
    // leaves unset.
    EXPECT_EQ(padRows(PadSearch::Number, "1"),
              QStringList{"1|佐藤　花子|0822111234|サトウハナコ|7300011|広島市中区大手町1-2|ハイツ大手|09012340001|||"
                          "|中区||101|1982/04/18|5|3|2|0"});
    // Null fields are empty texts.
    EXPECT_EQ(padRows(PadSearch::Number, "2").value(0).section('|', 7, 7), "");
    // Cell 14 is the birthday, which is NULL for customer 2.
    EXPECT_EQ(padRows(PadSearch::Number, "2").value(0).section('|', 14, 14), "");
}

TEST_F(CustomerListsTest, PadNumberSearchWithLettersAndAMissingFileFail)
{
    // Letters in a number key throw rather than finding nothing. After the file is removed, the
    // pad search and the dialog search both throw.
    EXPECT_THROW(padRows(PadSearch::Number, "12a"), db::Error);
    ASSERT_TRUE(QFile::remove(systemFile()));
    EXPECT_THROW(padRows(PadSearch::Reading, "トウ"), db::Error);
    EXPECT_THROW(CustomersByPhone(systemFile(), "0822"), db::Error);
}

TEST_F(CustomerListsTest, DialogFindsByTelephoneOrByKanaOfReadingOrBuilding)
{
    // "0822" matches the start of the first phone of 1234, 2 and 1, but not customer 3's 090
    // number. The order is the same as the pad's.
    EXPECT_EQ(ids(CustomersByPhone(systemFile(), "0822")), (QStringList{"1234", "2", "1"}));
    EXPECT_EQ(ids(CustomersByPhone(systemFile(), "")), (QStringList{"1234", "2", "1", "3"}));

    struct Case {
        KanaKey key;
        QStringList ids;
    };
    // The bool picks reading (true) or building (false), with either a range of first letters or a
    // prefix. カ–ゴ catches hiragana かとう. サ–ゾ catches half-width ｽｽﾞｷ. The building prefix コーポ
    // matches ｺｰﾎﾟ.
    const Case cases[] = {
        {{true, std::make_pair(QChar(u'カ'), QChar(u'ゴ')), {}}, {"3"}},
        {{true, std::make_pair(QChar(u'サ'), QChar(u'ゾ')), {}}, {"1", "2"}},
        {{true, std::nullopt, QStringLiteral(u"ｽｽﾞ")}, {"2"}},
        {{true, std::nullopt, QStringLiteral(u" かとう ")}, {"3"}},
        {{false, std::nullopt, QStringLiteral(u"コーポ")}, {"2"}},
        {{false, std::make_pair(QChar(u'ハ'), QChar(u'ボ')), {}}, {"1"}},
        {{false, std::nullopt, QStringLiteral(u"マンション")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.prefix.toStdString());
        EXPECT_EQ(ids(CustomersByKana(systemFile(), c.key)), c.ids);
    }
    // Dialog rows carry more than the pad's rows: the second phone, and the birthday flag as text.
    const QVector<Customer> found = CustomersByKana(systemFile(), {true, std::nullopt, QStringLiteral(u"サトウ")});
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].tel2, "09012340001");
    EXPECT_EQ(found[0].birthdayFlag, QString("0"));
}

TEST_F(CustomerListsTest, OrderCheckReadsOneRowAndFailsForAMissingOne)
{
    // The bytes are kept here so the end of the test can show the reads wrote nothing.
    const QByteArray before = fixture::fileBytes(file("USE.dat"));
    const OrderCheckRow row = ReadOrderCheck(file("USE.dat"), 3);
    // The stored time "09:05:00" comes back without its leading zero, and the amount comes back as
    // text.
    EXPECT_EQ(row, (OrderCheckRow{"高橋", "9:05:00", "山田", "中央1-2-3", "出前", "ラーメン×2", "1850", "辛め"}));
    // NULL fields come back as empty texts, and a zero amount comes back as "0".
    EXPECT_EQ(ReadOrderCheck(file("USE.dat"), 4), (OrderCheckRow{"佐藤", "11:30:15", "", "", "", "", "0", ""}));
    // An id with no row throws rather than returning an empty row.
    EXPECT_THROW(ReadOrderCheck(file("USE.dat"), 99), db::Error);
    // Reading leaves the file as it was.
    EXPECT_EQ(fixture::fileBytes(file("USE.dat")), before);
}

} // namespace
