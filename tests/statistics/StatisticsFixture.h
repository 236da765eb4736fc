// A few days of the order log for the statistics tests (the test clock is
// Friday 2026/12/11):
//   2026/11/28 Sat  order 1 000 yen, 2 guests, 23:50
//   2026/11/29 Sun  order 2 000 yen, 1 guest, 00:15 (after midnight);
//                   a deleted order; a call row
//   2026/11/30 Mon  a point-share row
//   2026/12/01 Tue  order 1 234 567 yen, 3 guests, registered customer
//   2026/12/05 Sat  order 1 500 yen, 2 guests
#pragma once

#include "fixtures/Installation.h"
#include "platform/desktop.h"
#include "platform/spreadsheet.h"

#include <QDir>
#include <QStringList>

namespace stattest {

inline const char* kFewDays =
    "INSERT INTO USE (USEID, USEDAY, USETI, USEACC, USENAM, DID, USENO, USETAX, USEC1, USEC2, USEJUB, USEORD,"
    " USEPEP, USEPOI2, USEC3, USEPOI) VALUES"
    " (1, '2026/11/28', '23:50:00', '高橋', '佐藤　花子', 7, 0, 1000, '一番町', 0, 0, 'ラーメン×1', 2, 0, 1, 0),"
    " (2, '2026/11/29', '00:15:09', '高橋', '', 1, 0, 2000, '', 0, 0, '餃子×4', 1, 0, 1, 0),"
    " (3, '2026/11/29', '11:02:00', '佐々木', '鈴木', 2, 4, 0, '本町', 1, 1, 'このデータは削除されています。', 1, 0, 1, 0),"
    " (4, '2026/11/29', '11:30:00', '', '', 0, 0, 0, '', 0, 3, '', 0, 0, 0, 0),"
    " (5, '2026/11/30', '12:00:00', '高橋', '田中', 0, 9, 0, '', 2, NULL, 'ポイント分配', 0, 50, 1, 0),"
    " (6, '2026/12/01', '12:30:00', '佐々木', '高田　由美', 3, 3, 1234567, '本町', 1, 0, '=1+1', 3, 10, 1, 61),"
    " (7, '2026/12/05', '9:05:33', '高橋', '山本', 1, 0, 1500, '', 0, 0, '炒飯×1', 2, 0, 1, 0);";

class FewDaysTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        fixture::InstallationTest::SetUp();
        exec("USE.dat", kFewDays);
    }
};

// A statistics screen's test whose exports are saved in docs/ of the
// installation and "opened" into a list instead of the desktop's program.
template <class Base>
class ExportsTest : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        QDir().mkpath(this->folder() + "/docs");
        qputenv("XDG_DATA_HOME", (this->folder() + "/xdg").toUtf8());
        spreadsheet::setDocumentsFolder(this->folder() + "/docs");
        desktop::setOpenHook([this](const QString& p) {
            opened << p;
            return desktop::Opened::Yes;
        });
    }
    void TearDown() override
    {
        desktop::setOpenHook({});
        spreadsheet::setDocumentsFolder(QString());
        qunsetenv("XDG_DATA_HOME");
        Base::TearDown();
    }
    QStringList opened;
};

} // namespace stattest
