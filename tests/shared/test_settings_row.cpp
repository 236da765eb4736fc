// The settings store without widgets: the settings row read into typed
// settings, the settings screen's write, the password, the data folder and
// the caller-ID ports, each write all or nothing.
#include "fixtures/Installation.h"
#include "shared/SettingsRow.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using Module1::Settings;

namespace {

// SYSTEM.dat holds the KSET settings row, and SETPORT.dat holds the PATH and PORTC tables that the
// data folder and port tests use.
class SettingsRowTest : public fixture::InstallationTest {
protected:
    QString system() const { return file("SYSTEM.dat"); }
    QString counter() const { return file("SETPORT.dat"); }
    // Only the row with KID = 1 is changed. The assignments text is spliced into the SQL as given.
    void setRow(const QString& assignments) const { exec("SYSTEM.dat", "UPDATE KSET SET " + assignments + " WHERE KID = 1"); }
    QString field(const QString& name) const
    {
        // The SQLite storage class comes before the value, as in "integer:8", so the tests can
        // tell a whole number stored as an integer from one stored as a real.
        return fixture::rowTexts(system(), {"SELECT typeof(" + name + ") || ':' || " + name + " FROM KSET"}).value(0);
    }
    Settings read() const
    {
        // ReadSettings must report that it found the row. The caller gets the filled settings
        // either way.
        Settings s;
        EXPECT_TRUE(settingsrow::ReadSettings(system(), s));
        return s;
    }
    // Every failed run of the write leaves the file as it was, and the write
    // goes through the hook and changes the file.
    void expectAllOrNothing(const QString& dbFile, const std::function<void()>& write) const
    {
        // The bytes are taken before any run, so the final check can compare against the untouched
        // file.
        const QByteArray before = fixture::fileBytes(dbFile);
        EXPECT_GT(fixture::ExpectAllOrNothing(dbFile, write), 0); // the write goes through the hook
        // This shows that the write, once it is let through, really changes the file. A write that
        // never touched the file would otherwise pass as all-or-nothing.
        EXPECT_FALSE(fixture::fileBytes(dbFile) == before);
    }
};

// ---------------------------------------------------------------- reads

TEST_F(SettingsRowTest, ReadsEveryFieldIntoItsType)
{
    // Of the stored texts, KR7 becomes receiptHeader5 and KR10 becomes receiptFooter3. KPOINT
    // 0.050 reads back as the text "0.05".
    setRow("KPOINT = 0.050, KSYU = 1, KTOT = 1, K1 = 'a@x.jp', K2 = '', K3 = 'c@x.jp', KTSE = '10:00:00', "
           "KTSE1 = '23:00:00', KR1 = 'logo.png', KR2 = '領収証', KR3 = 'h1', KR7 = 'h5', KR8 = 'f1', KR10 = 'f3', "
           "KR11T = 8, KR13T = 2, KRAI = 3, KR12T = 1, KR14T = 0, KR16T = 1, KPOINT1 = 1, KPO = 1, KBIR = 1, "
           "KBIRP = 30, KPAS = 'hash'");
    const Settings s = read();
    EXPECT_EQ(s.pointRate.text(), "0.05");
    EXPECT_EQ(s.pointRate.units, 50000000); // exact: points per yen in units of 10^-9
    // A stored tax rate of 8 becomes 8 whole units of the decimal scale, so 8 reads as
    // 8.000000000.
    EXPECT_EQ(s.taxRate.units, 8 * numbers::kDecimalScale);
    EXPECT_EQ(s.slipSlot, 1);
    EXPECT_EQ(s.salesMailOn, true);
    EXPECT_EQ(s.adminMail, (std::array<QString, 3>{"a@x.jp", "", "c@x.jp"}));
    // The hour comes from the "HH:MM:SS" text: "10:00:00" gives 10.
    EXPECT_EQ(s.openHour, 10);
    EXPECT_EQ(s.closeHour, 23);
    EXPECT_EQ(s.receiptLogoPath, "logo.png");
    EXPECT_EQ(s.receiptTitle, "領収証");
    EXPECT_EQ(s.receiptHeader1, "h1");
    EXPECT_EQ(s.receiptHeader5, "h5");
    EXPECT_EQ(s.receiptFooter1, "f1");
    EXPECT_EQ(s.receiptFooter3, "f3");
    EXPECT_EQ(s.slipCopies, 2);
    EXPECT_EQ(s.defaultGuests, 3);
    EXPECT_TRUE(s.printOnCommit);
    EXPECT_FALSE(s.changeTableOn);
    EXPECT_TRUE(s.pointsOnReceipt);
    EXPECT_EQ(s.pointRoundUp, true);
    EXPECT_EQ(s.askCustomerOnCommit, true);
    EXPECT_EQ(s.birthdayPointsOn, true);
    EXPECT_EQ(s.birthdayPoints, 30);
    EXPECT_EQ(s.adminPassword, "hash");
}

// What a stored value that is not the screen's own reads as.
TEST_F(SettingsRowTest, OddStoredValuesReadAsTheProgramUsesThem)
{
    const struct {
        const char* assignments;
        std::function<bool(const Settings&)> check;
    } cases[] = {
        {"KTSE = ''", [](const Settings& s) { return s.openHour == 9; }},
        {"KTSE = '25:00:00'", [](const Settings& s) { return !s.openHour; }},
        {"KTSE = 'abc'", [](const Settings& s) { return !s.openHour; }},
        {"KTSE1 = ''", [](const Settings& s) { return !s.closeHour; }},
        {"KR12T = 2", [](const Settings& s) { return !s.printOnCommit; }},
        {"KR13T = ''", [](const Settings& s) { return s.slipCopies == 0; }},
        {"KR13T = NULL", [](const Settings& s) { return s.slipCopies == 0; }},
        {"KR11T = NULL", [](const Settings& s) { return s.taxRate.units == 0; }},
        {"KR11T = 8.5", [](const Settings& s) { return s.taxRate.text() == "8.5"; }},
        {"KPOINT = '0.0125'", [](const Settings& s) { return s.pointRate.units == 12500000; }},
        {"KPO = 2", [](const Settings& s) { return !s.askCustomerOnCommit; }},
        {"KTOT = 2", [](const Settings& s) { return !s.salesMailOn; }},
        {"KBIR = 0", [](const Settings& s) { return s.birthdayPointsOn == false; }},
        {"KBIR = NULL", [](const Settings& s) { return s.birthdayPointsOn == false; }},
        {"KBIR = 3", [](const Settings& s) { return !s.birthdayPointsOn; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assignments);
        // Each case starts from the same baseline row, so an assignment from one case cannot carry
        // over into the next.
        exec("SYSTEM.dat", "UPDATE KSET SET KTSE = '9:00:00', KTSE1 = '22:00:00', KR12T = 1, KR13T = 1, "
                           "KR11T = 10, KPOINT = 0.05, KPO = 0, KTOT = 0, KBIR = 1 WHERE KID = 1");
        // Only 1 turns a switch on here: the values 2, 3, 0 and NULL all read as off. An empty or
        // NULL KR13T reads as zero copies, and a text KPOINT of '0.0125' reads exactly as 12500000
        // units.
        setRow(c.assignments);
        EXPECT_TRUE(c.check(read()));
    }
}

TEST_F(SettingsRowTest, SwitchThatIsNoNumberThrowsAfterTheTextsAndNumbers)
{
    // A switch column holding 'x' makes ReadSettings throw db::Error. By then the receipt title,
    // the opening hour and the default guests are already filled in s, so the texts and numbers
    // are read before the switches.
    for (const char* sw : {"KR14T", "KR16T", "KR12T", "KSYU", "KTOT", "KPO"}) {
        SCOPED_TRACE(sw);
        // All six switches are reset each round, so the one currently set to 'x' is the only one
        // that can throw.
        exec("SYSTEM.dat", "UPDATE KSET SET KR14T = 0, KR16T = 0, KR12T = 0, KSYU = 0, KTOT = 0, KPO = 0");
        setRow(QString("KR2 = '本日のご注文', KTSE = '11:00:00', KRAI = 4, ") + sw + " = 'x'");
        Settings s;
        EXPECT_THROW(settingsrow::ReadSettings(system(), s), db::Error);
        EXPECT_EQ(s.receiptTitle, "本日のご注文");
        EXPECT_EQ(s.openHour, 11);
        EXPECT_EQ(s.defaultGuests, 4);
    }
}

TEST_F(SettingsRowTest, MissingRowReadsNothing)
{
    // With no KSET row, ReadSettings returns false and leaves the settings it was given as they
    // were.
    exec("SYSTEM.dat", "DELETE FROM KSET");
    Settings s;
    s.receiptTitle = "as before";
    EXPECT_FALSE(settingsrow::ReadSettings(system(), s));
    EXPECT_EQ(s.receiptTitle, "as before");
}

// ---------------------------------------------------------------- writes

settingsrow::SettingsEdit sampleEdit()
{
    settingsrow::SettingsEdit e;
    e.pointRate = 0.1;
    e.slipSlot = 1;
    e.salesMail = 0;
    e.adminMail = {"a@x.jp", "", "c@x.jp"};
    e.openTime = "11:00:00";
    e.closeTime = "23:00:00";
    // The receipt array's positions map to fields: index 1 is read back as receiptTitle, index 2
    // as receiptHeader1 and index 7 as receiptFooter1.
    e.receipt = {"", "いらっしゃいませ", "一行目", "", "", "", "", "またどうぞ", "", ""};
    e.taxRate = 8;
    // slipCopies is given as text, yet it is stored as the integer 3.
    e.slipCopies = "3";
    e.defaultGuests = 2;
    e.printOnCommit = true;
    e.changeTable = false;
    e.pointsOnReceipt = true;
    e.pointRoundUp = true;
    e.askCustomer = true;
    e.birthdayPointsOn = true;
    e.birthdayPoints = 50;
    return e;
}

TEST_F(SettingsRowTest, WrittenSettingsReadBackAsWritten)
{
    settingsrow::WriteSettings(system(), sampleEdit());
    const Settings s = read();
    EXPECT_EQ(s.pointRate.text(), "0.1");
    EXPECT_EQ(s.slipSlot, 1);
    EXPECT_EQ(s.salesMailOn, false);
    EXPECT_EQ(s.adminMail, (std::array<QString, 3>{"a@x.jp", "", "c@x.jp"}));
    EXPECT_EQ(s.openHour, 11);
    EXPECT_EQ(s.closeHour, 23);
    EXPECT_EQ(s.receiptTitle, "いらっしゃいませ");
    EXPECT_EQ(s.receiptHeader1, "一行目");
    EXPECT_EQ(s.receiptFooter1, "またどうぞ");
    EXPECT_EQ(s.taxRate.text(), "8");
    EXPECT_EQ(s.slipCopies, 3);
    EXPECT_EQ(s.defaultGuests, 2);
    EXPECT_TRUE(s.printOnCommit);
    EXPECT_FALSE(s.changeTableOn);
    EXPECT_TRUE(s.pointsOnReceipt);
    EXPECT_EQ(s.pointRoundUp, true);
    EXPECT_EQ(s.askCustomerOnCommit, true);
    EXPECT_EQ(s.birthdayPointsOn, true);
    EXPECT_EQ(s.birthdayPoints, 50);
    // Whole numbers are stored as whole numbers, fractions as they are.
    EXPECT_EQ(field("KR11T"), "integer:8");
    EXPECT_EQ(field("KRAI"), "integer:2");
    // A fractional rate such as 0.1 is stored as a real.
    EXPECT_EQ(field("KPOINT"), "real:0.1");
    EXPECT_EQ(field("KR13T"), "integer:3");
}

TEST_F(SettingsRowTest, PairWithNeitherChosenKeepsItsStoredFields)
{
    // These odd stored values must survive the write when neither choice of the pair is set. KBIRP
    // keeps 9 even though the edit carries 50 birthday points, because birthdayPointsOn is unset.
    setRow("KPOINT1 = 7, KPO = 2, KBIR = 5, KBIRP = 9");
    settingsrow::SettingsEdit e = sampleEdit();
    e.pointRoundUp.reset();
    e.askCustomer.reset();
    e.birthdayPointsOn.reset();
    settingsrow::WriteSettings(system(), e);
    EXPECT_EQ(field("KPOINT1"), "integer:7");
    EXPECT_EQ(field("KPO"), "integer:2");
    EXPECT_EQ(field("KBIR"), "integer:5");
    EXPECT_EQ(field("KBIRP"), "integer:9");
}

TEST_F(SettingsRowTest, WriteWithoutARowFailsAndChangesNothing)
{
    // The writes only update the existing row and never insert one, so both throw, and the file
    // stays byte for byte the same.
    exec("SYSTEM.dat", "DELETE FROM KSET");
    const QByteArray before = fixture::fileBytes(system());
    EXPECT_THROW(settingsrow::WriteSettings(system(), sampleEdit()), db::Error);
    EXPECT_THROW(settingsrow::WriteAdminPassword(system(), "x"), db::Error);
    EXPECT_TRUE(fixture::fileBytes(system()) == before);
}

TEST_F(SettingsRowTest, PasswordIsWrittenAlone)
{
    settingsrow::WriteAdminPassword(system(), "pbkdf2-sha256$1$00$11");
    EXPECT_EQ(read().adminPassword, "pbkdf2-sha256$1$00$11");
    // Only KPAS changes. The tax rate still reads as the row's stored 10.
    EXPECT_EQ(read().taxRate.text(), "10");
}

TEST_F(SettingsRowTest, DataFolderIsStoredAndReadBack)
{
    // An unset data folder reads as "". Once the PATH rows are gone, reading gives "" again and
    // writing throws instead of adding a row.
    EXPECT_EQ(settingsrow::ReadDataPath(counter()), "");
    settingsrow::WriteDataPath(counter(), "/srv/shop/");
    EXPECT_EQ(settingsrow::ReadDataPath(counter()), "/srv/shop/");
    exec("SETPORT.dat", "DELETE FROM PATH");
    EXPECT_EQ(settingsrow::ReadDataPath(counter()), "");
    EXPECT_THROW(settingsrow::WriteDataPath(counter(), "/srv/other/"), db::Error);
}

TEST_F(SettingsRowTest, PortsInUseAreStoredAndReadBack)
{
    EXPECT_TRUE(settingsrow::ReadPorts(counter()).isEmpty());
    std::array<QString, settingsrow::kPortCount> models;
    // Model index i is port i + 1, so models[2] is read back as port 3. Only ports with a model
    // are returned.
    models[2] = "FS-A01";
    settingsrow::WritePorts(counter(), models);
    EXPECT_EQ(settingsrow::ReadPorts(counter()), (QVector<settingsrow::Port>{{3, "FS-A01"}}));
    // The write covers every PORTC row: the other 15 are stored with CH 0 and an empty model.
    EXPECT_EQ(fixture::rowTexts(counter(), {"SELECT COUNT(*) FROM PORTC WHERE CH = 0 AND MODEL = ''"}).value(0), "15");

    models[2].clear();
    models[0] = "V30Slim";
    // A second write replaces the whole set, so port 3 is cleared and port 1 is taken.
    settingsrow::WritePorts(counter(), models);
    EXPECT_EQ(settingsrow::ReadPorts(counter()), (QVector<settingsrow::Port>{{1, "V30Slim"}}));
}

TEST_F(SettingsRowTest, PortsWithARowMissingAreNotWrittenAtAll)
{
    // With one PORTC row missing, the whole write is refused, even though the port being set has
    // its row.
    exec("SETPORT.dat", "DELETE FROM PORTC WHERE ID = 16");
    const QByteArray before = fixture::fileBytes(counter());
    std::array<QString, settingsrow::kPortCount> models;
    models[0] = "V30Slim";
    EXPECT_THROW(settingsrow::WritePorts(counter(), models), db::Error);
    EXPECT_TRUE(fixture::fileBytes(counter()) == before);
}

TEST_F(SettingsRowTest, FailedWritesLeaveTheFilesAsTheyWere)
{
    // Each of the four writers is checked against the file it writes: SYSTEM.dat for the settings
    // and the password, SETPORT.dat for the data folder and the ports.
    expectAllOrNothing(system(), [&] { settingsrow::WriteSettings(system(), sampleEdit()); });
    expectAllOrNothing(system(), [&] { settingsrow::WriteAdminPassword(system(), "new"); });
    expectAllOrNothing(counter(), [&] { settingsrow::WriteDataPath(counter(), "/srv/shop/"); });
    std::array<QString, settingsrow::kPortCount> models;
    models[5] = "FS-A01";
    expectAllOrNothing(counter(), [&] { settingsrow::WritePorts(counter(), models); });
}

} // namespace
