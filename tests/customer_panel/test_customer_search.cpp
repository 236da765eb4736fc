/*
 * Checks the customer searches built from customersearch clauses against the folded reading and
 * building columns and the phone-digit columns. The fixture stores a fixed set of readings and
 * buildings through the registration's writer and runs each clause as a bare SELECT. It compares
 * the ids, in order, with a query that folds every row at search time. Other tests strip the
 * columns to model an older installation and check that EnsureFoldedColumns adds and fills them
 * once, or not at all when it fails. Writes from outside the program are covered too. The query
 * plans must read the fold indexes for prefixes and the digit indexes for whole numbers.
 */
#include "customer_panel/CustomerSearch.h"
#include "customers/CustomerStore.h"
#include "fixtures/Installation.h"
#include "customer_panel/CallerLookup.h"
#include "customer_panel/CustomerLists.h"
#include "customer_panel/CustomerStatements.h"
#include "platform/db.h"
#include <functional>
#include <optional>
#include <span>
#include <sqlite3.h>
#include <utility>

#include <QStringList>
#include <gtest/gtest.h>

using namespace customersearch;

namespace {

// Readings and building names as customers typed them: full-width katakana,
// hiragana, half-width katakana with separate voiced marks, mixed, Latin
// letters, a wildcard character, nothing at all.
struct Stored {
    // Stored both as the customer's name and as the reading by addCustomers.
    const char* kana;
    // An empty text is stored as empty, unlike customer 100, whose building is left out of its
    // insert.
    const char* building;
};
// Customers are added in array order; the tests expect the first three entries, the three widths
// of サトウ, to become customers 1, 2 and 3.
const Stored kStored[] = {
    {"サトウ ハナコ", "グランハイツ"},   {"さとう じろう", "ぐらんはいつ"}, {"ｻﾄｳ ｻﾌﾞﾛｳ", "ｸﾞﾗﾝﾊｲﾂ"},
    {"ｶﾞﾄｰ ｼﾛｳ", "ﾊﾟｰｸｻｲﾄﾞ"},          {"がとー ごろう", "ぱーくさいど"}, {"ガトウ", "コーポ"},
    {"ﾎﾟｰﾙ", ""},                       {"ぼだい", "さくら荘"},           {"abc ストア", "ABC ビル"},
    {"ABC ﾏｰﾄ", "abcハイツ"},           {"ア%B", "10%ビル"},              {"", ""},
};

// Keys as staff type them, in every width.
const char* const kKeys[] = {"サトウ", "さとう", "ｻﾄｳ", "ガト", "ｶﾞﾄ", "がと", "ぐらん", "ﾊﾟｰｸ", "ポ",
                             "ﾎﾞ",     "ハナコ", "ｼﾞﾛｳ", "abc",  "ABC",  "Abc ｽ", "ア%",   "%",    "",
                             "コーポ", "荘",     "ン"};

// Every test starts from a fresh installation; only tests that call addCustomers have the kStored
// rows.
class CustomerSearchTest : public fixture::InstallationTest {
protected:
    QString systemFile() const { return file("SYSTEM.dat"); }

    // Adds every stored customer through the registration's writer, plus
    // one whose reading and building name are NULL.
    void addCustomers()
    {
        for (const Stored& s : kStored) {
            customerpanel::Customer c;
            c.name = QString::fromUtf8(s.kana);
            c.kana = QString::fromUtf8(s.kana);
            c.building = QString::fromUtf8(s.building);
            customers::AddCustomer(systemFile(), c);
        }
        exec("SYSTEM.dat", "INSERT INTO CUSTOMER (CUSID, CUSNAM) VALUES (100, 'NULL')");
    }

    // Collects CUSID in the order the engine returns rows, so every comparison of these lists
    // checks the order as well as the membership.
    QStringList ids(const QString& sql, const db::Params& params = {}) const
    {
        db::Database d(systemFile(), db::Mode::ReadOnly);
        db::Recordset rs(d, sql, params);
        QStringList out;
        for (; !rs.EOF_(); rs.MoveNext())
            out << rs.value("CUSID").toString();
        return out;
    }
    // Wraps a single clause in a Where and appends the given ORDER BY text; the default is the
    // descending reading order used for the contains-searches.
    QStringList ids(const Clause& c, const char* order = kByReadingDescending) const
    {
        Where w;
        w << c;
        return ids("SELECT CUSID FROM CUSTOMER" + w.sql() + order, w.params());
    }
    // The searches as they were written before the folded columns: the
    // field folded for every customer, the key folded, a stable sort.
    QStringList foldedEverywhere(const char* field, const QString& pattern, const char* order) const
    {
        // The reference query folds both the column and the pattern per row, and ESCAPE '\\' makes
        // the keys with % match it literally. CUSID breaks ties in ascending order whatever the
        // direction given, so equal folded readings compare deterministically.
        return ids(QString("SELECT CUSID FROM CUSTOMER WHERE KANAFOLD(%1) LIKE KANAFOLD(?) ESCAPE '\\' ORDER BY "
                           "KANAFOLD(CUSNAK) %2, CUSID")
                       .arg(field, order),
                   {pattern});
    }

    // Every search on the folded columns finds what folding every row finds,
    // in the same order.
    void expectSameAsFoldingEveryRow()
    {
        // Each key is tried in all four searches; only the second likePattern flag changes, true
        // for the contains-searches and false for the starts-with ones.
        for (const char* k : kKeys) {
            const QString key = QString::fromUtf8(k);
            EXPECT_EQ(ids(ReadingContains(key)), foldedEverywhere("CUSNAK", db::likePattern(key, true, true), "DESC"))
                << k;
            EXPECT_EQ(ids(BuildingContains(key)), foldedEverywhere("CUSBIL", db::likePattern(key, true, true), "DESC"))
                << k;
            EXPECT_EQ(ids(ReadingStartsWith(key), kByReadingAscending),
                      foldedEverywhere("CUSNAK", db::likePattern(key, false, true), "ASC"))
                << k;
            EXPECT_EQ(ids(BuildingStartsWith(key), kByReadingAscending),
                      foldedEverywhere("CUSBIL", db::likePattern(key, false, true), "ASC"))
                << k;
        }
        // The dialog's row keys: the first kana in a range.
        const std::pair<char16_t, char16_t> ranges[] = {{u'ア', u'オ'}, {u'サ', u'ゾ'}, {u'ハ', u'ポ'}, {u'ワ', u'ン'}};
        // For each range the old query takes the first folded character of the field and compares
        // it with BETWEEN, the same bounds the clause receives.
        for (const auto& [first, last] : ranges)
            for (const char* field : {"CUSNAK", "CUSBIL"}) {
                const QString old = QString("SELECT CUSID FROM CUSTOMER WHERE substr(KANAFOLD(%1), 1, 1) BETWEEN ? "
                                            "AND ? ORDER BY KANAFOLD(CUSNAK), CUSID")
                                        .arg(field);
                // The field name picks the reading or the building variant of the range clause, so
                // one loop covers both.
                const Clause c = QString(field) == "CUSNAK" ? ReadingInitialBetween(QChar(first), QChar(last))
                                                            : BuildingInitialBetween(QChar(first), QChar(last));
                EXPECT_EQ(ids(c, kByReadingAscending), ids(old, {QString(QChar(first)), QString(QChar(last))}))
                    << field << QString(QChar(first)).toStdString();
            }
    }
};

TEST_F(CustomerSearchTest, FoldedColumnsFindWhatFoldingEveryRowFound)
{
    // All checks in this test need the stored customers.
    addCustomers();
    // The readings in hiragana, full- and half-width katakana are one.
    EXPECT_EQ(ids(ReadingContains("サトウ")), (QStringList{"1", "2", "3"}));
    // The three ガトー/がとー/ガトウ readings; ﾎﾟｰﾙ and ぼだい do not begin with the folded key.
    EXPECT_EQ(ids(ReadingStartsWith("ｶﾞﾄ")).size(), 3);
    expectSameAsFoldingEveryRow();
}

TEST_F(CustomerSearchTest, AnEditKeepsTheFoldedColumnsCurrent)
{
    addCustomers();
    const std::optional<customerpanel::Customer> loaded = customers::ReadCustomer(systemFile(), 1);
    ASSERT_TRUE(loaded);
    customerpanel::Customer c = *loaded;
    c.kana = "ﾀﾅｶ";
    c.building = "ぱれす";
    // SaveCustomer takes the stored copy and the edited copy; the edit must report Saved before
    // the folded columns are checked.
    ASSERT_EQ(customers::SaveCustomer(systemFile(), *loaded, c, false), customers::SaveOutcome::Saved);
    // Both folded columns change with one save: the half-width ﾀﾅｶ becomes タナカ and the hiragana
    // ぱれす becomes パレス.
    EXPECT_EQ(q("SYSTEM.dat", "SELECT CUSNAKFOLD || '/' || CUSBILFOLD FROM CUSTOMER WHERE CUSID = 1").toString(),
              "タナカ/パレス");
    // A hiragana key now finds the half-width reading saved above, and only that customer.
    EXPECT_EQ(ids(ReadingStartsWith("たなか")), QStringList{"1"});
    expectSameAsFoldingEveryRow();
}

// An installation from before the folded columns and the phone digits.
class OlderInstallationTest : public CustomerSearchTest {
protected:
    // Customers are added first, while the columns still exist, so the rows are present when the
    // columns are dropped.
    void SetUp() override
    {
        CustomerSearchTest::SetUp();
        addCustomers();
        db::Database d(systemFile(), db::Mode::Shared);
        // Gives every row phones with separators and full-width digits, so the start-up must strip
        // them; the expected digits are '022555' and '090' followed by the id.
        d.exec("UPDATE CUSTOMER SET CUSTEL1 = '022-555-' || CUSID, CUSTEL2 = '０９０ ' || CUSID");
        // SQLite refuses to drop a column that an index or trigger still uses, so the trigger and
        // indexes go before the columns.
        d.exec("DROP TRIGGER CUSTOMER_TELDIG");
        d.exec("DROP INDEX CUSTOMER_TEL1DIG");
        d.exec("DROP INDEX CUSTOMER_TEL2DIG");
        d.exec("ALTER TABLE CUSTOMER DROP COLUMN CUSTEL1DIG");
        d.exec("ALTER TABLE CUSTOMER DROP COLUMN CUSTEL2DIG");
        d.exec("DROP INDEX CUSTOMER_NAKFOLD");
        d.exec("DROP INDEX CUSTOMER_BILFOLD");
        d.exec("ALTER TABLE CUSTOMER DROP COLUMN CUSNAKFOLD");
        d.exec("ALTER TABLE CUSTOMER DROP COLUMN CUSBILFOLD");
    }
    // The LIKE patterns cover both fold indexes, both digit indexes and the digit trigger; the
    // table counts only once its SQL names a FOLD column.
    int schemaObjects() const
    {
        return q("SYSTEM.dat", "SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'CUSTOMER_%FOLD' "
                               "OR name LIKE 'CUSTOMER_%DIG' OR (name = 'CUSTOMER' AND sql LIKE '%FOLD%')")
            .toInt();
    }
};

TEST_F(OlderInstallationTest, TheStartUpAddsFillsAndIndexesTheColumnsOnce)
{
    ASSERT_EQ(schemaObjects(), 0);
    EnsureFoldedColumns(systemFile());
    // After one start-up the table counts along with the five named objects.
    EXPECT_EQ(schemaObjects(), 6); // the table, four indexes, the trigger
    // IS NOT treats NULL as a value, so a column left NULL where KANAFOLD gives text is counted as
    // a mismatch.
    EXPECT_EQ(q("SYSTEM.dat", "SELECT COUNT(*) FROM CUSTOMER WHERE CUSNAKFOLD IS NOT KANAFOLD(CUSNAK)"
                              " OR CUSBILFOLD IS NOT KANAFOLD(CUSBIL)")
                  .toInt(),
              0);
    // Customer 100 is included: its phones were set by the UPDATE in SetUp, so its digits must be
    // filled too.
    EXPECT_EQ(q("SYSTEM.dat", "SELECT COUNT(*) FROM CUSTOMER WHERE CUSTEL1DIG IS NOT '022555' || CUSID"
                              " OR CUSTEL2DIG IS NOT '090' || CUSID")
                  .toInt(),
              0);
    expectSameAsFoldingEveryRow();

    // Later start-ups find nothing to do and write nothing.
    int writes = 0;
    // Counts every statement that writes; a second start-up on a complete schema must issue none.
    db::setWriteHook([&](const QString&) { ++writes; });
    EnsureFoldedColumns(systemFile());
    EXPECT_EQ(writes, 0);
}

TEST_F(OlderInstallationTest, AFailureHalfwayLeavesTheInstallationAsItWas)
{
    // The first UPDATE is the fill that follows the schema changes, so the failure comes after
    // columns and indexes were added.
    db::setWriteHook([](const QString& sql) {
        if (sql.startsWith("UPDATE"))
            throw db::Error("disk full");
    });
    EXPECT_THROW(EnsureFoldedColumns(systemFile()), db::Error);
    // No fold or digit object remains, so the schema changes made before the failure are undone
    // with the fill.
    EXPECT_EQ(schemaObjects(), 0);
    // With the hook cleared the same call completes, so a failed start-up leaves nothing that
    // blocks the next one.
    db::setWriteHook({});
    EnsureFoldedColumns(systemFile());
    EXPECT_EQ(schemaObjects(), 6);
}

TEST_F(CustomerSearchTest, RowsWrittenOutsideTheProgramAreFoldedAtStartUp)
{
    // As a tool outside the program (or the sample shop's install) writes them.
    fixture::execSql(systemFile(), "INSERT INTO CUSTOMER (CUSID, CUSNAK, CUSBIL) VALUES (50, 'ﾔﾏﾀﾞ', 'こーぽ')");
    // The clause searches the folded column, which this outside insert did not fill.
    EXPECT_TRUE(ids(ReadingContains("ヤマダ")).isEmpty());
    EnsureFoldedColumns(systemFile());
    EXPECT_EQ(ids(ReadingContains("ヤマダ")), QStringList{"50"});
    // The building こーぽ folds to コーポ, which starts with コ.
    EXPECT_EQ(ids(BuildingStartsWith("コ")), QStringList{"50"});
}

TEST_F(CustomerSearchTest, PrefixSearchesAndTheSortReadTheIndex)
{
    db::Database d(systemFile(), db::Mode::ReadOnly);
    // Joins the detail column of every plan step, so one contains() test can match any step.
    auto plan = [&](const Clause& c, const char* order) {
        Where w;
        w << c;
        db::Recordset rs(d, "EXPLAIN QUERY PLAN SELECT * FROM CUSTOMER" + w.sql() + order, w.params());
        QStringList steps;
        for (; !rs.EOF_(); rs.MoveNext())
            steps << rs.value("detail").toString();
        return steps.join(" | ");
    };
    // Each prefix, whatever its width, must become a range on CUSTOMER_NAKFOLD instead of a LIKE
    // tested on every row.
    for (const char* key : {"サトウ", "さ", "ｶﾞﾄ"})
        EXPECT_TRUE(plan(ReadingStartsWith(QString::fromUtf8(key)), kByReadingAscending)
                        .contains("USING INDEX CUSTOMER_NAKFOLD (CUSNAKFOLD>? AND CUSNAKFOLD<?)"))
            << plan(ReadingStartsWith(QString::fromUtf8(key)), kByReadingAscending).toStdString();
    EXPECT_TRUE(plan(ReadingInitialBetween(u'ア', u'オ'), kByReadingAscending).contains("USING INDEX CUSTOMER_NAKFOLD"));
    EXPECT_TRUE(plan(BuildingStartsWith("コーポ"), kByReadingAscending).contains("USING INDEX CUSTOMER_BILFOLD"));
    // A whole list and a search anywhere in the reading read the table once
    // and sort what they found, instead of walking the reading's index and
    // reading the table row by row in its order.
    for (const Clause& c : {Clause{"1", {}}, ReadingContains("サトウ")}) {
        const QString p = plan(c, kByReadingDescending);
        EXPECT_TRUE(p.contains("SCAN CUSTOMER")) << p.toStdString();
        EXPECT_FALSE(p.contains("CUSTOMER_NAKFOLD")) << p.toStdString();
        EXPECT_TRUE(p.contains("USE TEMP B-TREE FOR ORDER BY")) << p.toStdString();
    }
}

// Every screen's customer search, run as the screen runs it, on the plan the
// engine makes for it: no search walks the reading's index for its order
// (a table lookup per customer, several times one pass and a sort), and a
// whole telephone number is found through the digits' indexes alone.
TEST_F(CustomerSearchTest, EveryCustomerSearchSortsWhatItFindsAndAWholeNumberReadsTheDigitsIndexes)
{
    addCustomers();
    // wholeNumber selects the extra checks that the plan uses both digit indexes by equality and
    // scans no table.
    struct Case {
        const char* search;
        std::function<void(const QString&)> run;
        bool wholeNumber;
    };
    using customerpanel::PadSearch;
    // Each helper returns a runner that discards the rows; only the statements the search issues
    // matter here.
    const auto pad = [](PadSearch kind, const char* typed) {
        return [kind, typed](const QString& f) {
            customerpanel::ReadPadList(f, kind, QString::fromUtf8(typed), [](std::span<const QByteArrayView>) {});
        };
    };
    const auto registration = [](customers::SearchKeys keys) {
        return [keys](const QString& f) { customers::SearchCustomers(f, keys); };
    };
    const auto dialogList = [](std::function<void(db::Database&, const customerpanel::ListRow&)> list) {
        return [list](const QString& f) {
            db::Database d(f, db::Mode::ReadOnly);
            list(d, [](std::span<const QByteArrayView>) {});
        };
    };
    const auto orderScreen = [](const char* kana, const char* tel, const char* building) {
        return [=](const QString& f) {
            customers::SearchForPanel(f, {QString::fromUtf8(kana), QString::fromUtf8(tel), QString::fromUtf8(building)});
        };
    };
    // 5557 is part of a number; the whole numbers have ten digits once separators are dropped.
    const Case cases[] = {
        {"order screen, part of a number", orderScreen("", "5557", ""), false},
        {"order screen, whole number", orderScreen("", "022-555-7777", ""), true},
        {"order screen, reading", orderScreen("ｻﾄｳ", "", ""), false},
        {"order screen, building", orderScreen("", "", "ハイツ"), false},
        {"registration, address", registration({.address = "青葉区"}), false},
        {"registration, name", registration({.name = "サトウ"}), false},
        {"registration, part of a number", registration({.tel = "5557"}), false},
        {"registration, whole number", registration({.tel = "0225557777"}), true},
        {"touch pad, every customer", pad(PadSearch::Reading, ""), false},
        {"touch pad, reading", pad(PadSearch::Reading, "ｻﾄ"), false},
        {"touch pad, part of a number", pad(PadSearch::Phone, "5557"), false},
        {"touch pad, whole number", pad(PadSearch::Phone, "0225557777"), true},
        {"touch pad, number", pad(PadSearch::Number, "3"), false},
        {"search dialog, part of a number",
         [](const QString& f) { customerpanel::CustomersByPhone(f, "5557"); }, false},
        {"search dialog, whole number",
         [](const QString& f) { customerpanel::CustomersByPhone(f, "0225557777"); }, true},
        {"search dialog, reading prefix",
         [](const QString& f) { customerpanel::CustomersByKana(f, {true, std::nullopt, "サ"}); }, false},
        {"search dialog, building initials",
         [](const QString& f) { customerpanel::CustomersByKana(f, {false, std::pair{u'ア', u'オ'}, ""}); }, false},
        {"search dialog's list, part of a number", dialogList([](db::Database& d, const customerpanel::ListRow& row) {
             customerpanel::ListByPhone(d, "5557", row);
         }), false},
        {"search dialog's list, whole number", dialogList([](db::Database& d, const customerpanel::ListRow& row) {
             customerpanel::ListByPhone(d, "0225557777", row);
         }), true},
        {"search dialog's list, reading prefix", dialogList([](db::Database& d, const customerpanel::ListRow& row) {
             customerpanel::ListByKana(d, {true, std::nullopt, "サ"}, row);
         }), false},
        {"search dialog's list, building initials",
         dialogList([](db::Database& d, const customerpanel::ListRow& row) {
             customerpanel::ListByKana(d, {false, std::pair{u'ア', u'オ'}, ""}, row);
         }), false},
        {"registration's caller", [](const QString& f) { customers::FirstCustomerWithPhone(f, "0225557777"); }, true},
        {"call window", [](const QString& f) { customerpanel::CallerLookup().find(f, "0225557777"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        QStringList statements;
        {
            // Statements are captured only while traced lives; the block ends it before the
            // EXPLAIN statements below run.
            fixture::CustomerStatements traced;
            c.run(systemFile());
            statements = traced.take();
        }
        // A search that ran no statement would pass the plan checks trivially, so it fails
        // instead.
        ASSERT_FALSE(statements.isEmpty());
        db::Database d(systemFile(), db::Mode::ReadOnly);
        for (const QString& sql : statements) {
            // The captured text is planned again without its parameters; the plan depends on the
            // SQL, not on the values.
            db::Recordset rs(d, "EXPLAIN QUERY PLAN " + sql);
            QStringList steps;
            for (; !rs.EOF_(); rs.MoveNext())
                steps << rs.value("detail").toString();
            const QString plan = steps.join(" | ");
            SCOPED_TRACE(sql.toStdString() + "\n" + plan.toStdString());
            // Walking a fold index for its order would mean a table lookup per customer, which
            // these checks forbid for every search.
            EXPECT_FALSE(plan.contains("SCAN CUSTOMER USING INDEX CUSTOMER_NAKFOLD"));
            EXPECT_FALSE(plan.contains("SCAN CUSTOMER USING INDEX CUSTOMER_BILFOLD"));
            // Each of the two phone columns has its own index; a whole number must use both by
            // equality, with no scan of the table.
            if (c.wholeNumber) {
                EXPECT_FALSE(plan.contains("SCAN CUSTOMER"));
                EXPECT_TRUE(plan.contains("USING INDEX CUSTOMER_TEL1DIG (CUSTEL1DIG=?)"));
                EXPECT_TRUE(plan.contains("USING INDEX CUSTOMER_TEL2DIG (CUSTEL2DIG=?)"));
            }
        }
    }
}

TEST(CustomerSearchClauses, ThePhoneRuleTakesTenTypedCharactersAsAWholeNumber)
{
    // Blanks around the text count as typed; separators within it do not.
    struct Case {
        // The text exactly as typed, blanks included.
        const char* typed;
        // Whether the rule yields PhoneEquals (true) or PhoneContains (false).
        bool whole;
        const char* digits;
    };
    // " 082211123" has nine digits but ten characters with its leading blank, so it counts as
    // whole; "082-211-123" has nine once its separators are dropped, so it does not.
    const Case cases[] = {
        {"0822111234", true, "0822111234"},     {" 082211123", true, "082211123"},
        {"082211123", false, "082211123"},      {"082-211-1234", true, "0822111234"},
        {"082-211-123", false, "082211123"},    {"０８２２１１１２３４", true, "0822111234"},
        {"(082) 211 1234", true, "0822111234"}, {"1_%", false, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const Clause clause = PhoneMatches(QString::fromUtf8(c.typed));
        const Clause expected = c.whole ? PhoneEquals(c.digits) : PhoneContains(c.digits);
        // The clause from the rule must match, in SQL and parameters, the one built directly from
        // the digits.
        EXPECT_EQ(clause.sql, expected.sql);
        EXPECT_EQ(clause.params, expected.params);
        ASSERT_FALSE(clause.params.isEmpty());
        // Every bound parameter is the digit string; "1_%" keeps only 1, so its _ and % are never
        // bound.
        for (const QVariant& p : clause.params)
            EXPECT_EQ(p, QString(c.digits));
    }
    // A text without a digit names no telephone.
    for (const char* typed : {"--", "abc", "ー"}) {
        // Both builders yield the condition 0, which matches no row.
        EXPECT_EQ(PhoneMatches(QString::fromUtf8(typed)).sql, "0") << typed;
        EXPECT_EQ(PhoneEquals(QString::fromUtf8(typed)).sql, "0") << typed;
    }
}

// The digits of the phones are kept in step by every writer: the
// registration's writer stores them, a writer that knows nothing of them
// (another program, a tool) leaves them missing, and the start-up fills
// them again; the searches find the phone meanwhile too.
TEST_F(CustomerSearchTest, PhoneDigitsFollowEveryWriter)
{
    customerpanel::Customer c;
    c.name = "区切り";
    c.tel1 = "022-555-7777";
    c.tel2 = "０９０ １１１１ ２２２２";
    const qint64 id = customers::AddCustomer(systemFile(), c);
    const auto row = [&](const char* column) {
        return q("SYSTEM.dat", QString("SELECT %1 FROM CUSTOMER WHERE CUSID = ?").arg(column), {id});
    };
    // The writer stores CUSTEL1 and CUSTEL2 as digits too, not only the digit columns.
    EXPECT_EQ(row("CUSTEL1").toString(), "0225557777");
    EXPECT_EQ(row("CUSTEL2").toString(), "09011112222");
    EXPECT_EQ(row("CUSTEL1DIG").toString(), "0225557777");
    EXPECT_EQ(row("CUSTEL2DIG").toString(), "09011112222");
    // Checks membership only, so the other customers in the result do not matter.
    const auto found = [&](const Clause& clause) { return ids(clause, kByReadingDescending).contains(QString::number(id)); };

    {
        // As a program that does not know the digits columns.
        db::Database d(systemFile(), db::Mode::Shared);
        // Written through a plain connection that sets CUSTEL1 but no digit column.
        d.exec("UPDATE CUSTOMER SET CUSTEL1 = '022-555-8888' WHERE CUSID = ?", {id});
        d.exec("INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSTEL1) VALUES (200, '他の端末', '(022) 555-9999')");
    }
    // The changed phone's digits read NULL afterwards, while the unchanged CUSTEL2 keeps its
    // digits.
    EXPECT_TRUE(row("CUSTEL1DIG").isNull());
    EXPECT_EQ(row("CUSTEL2DIG").toString(), "09011112222"); // its phone did not change
    // Equality still finds the new number while its digit column is NULL, and no longer finds the
    // old one.
    EXPECT_TRUE(found(PhoneEquals("0225558888")));
    EXPECT_FALSE(found(PhoneEquals("0225557777")));
    EXPECT_TRUE(found(PhoneContains("5558")));
    // Customer 200 was inserted by the outside write with '(022) 555-9999' and no digits at all,
    // yet both clauses find it.
    EXPECT_EQ(ids(PhoneEquals("0225559999")), QStringList{"200"});
    EXPECT_EQ(ids(PhoneContains("559999")), QStringList{"200"});

    // The start-up fills the digits that outside writes left missing.
    EnsureFoldedColumns(systemFile());
    EXPECT_EQ(row("CUSTEL1DIG").toString(), "0225558888");
    // The text after the slash is empty, not NULL: a NULL CUSTEL2DIG would make the whole ||
    // result NULL. The count below confirms no NULL remains.
    EXPECT_EQ(q("SYSTEM.dat", "SELECT CUSTEL1DIG || '/' || CUSTEL2DIG FROM CUSTOMER WHERE CUSID = 200").toString(),
              "0225559999/");
    EXPECT_EQ(q("SYSTEM.dat", "SELECT COUNT(*) FROM CUSTOMER WHERE CUSTEL1DIG IS NULL OR CUSTEL2DIG IS NULL").toInt(),
              0);
    EXPECT_TRUE(found(PhoneEquals("0225558888")));
}

} // namespace
