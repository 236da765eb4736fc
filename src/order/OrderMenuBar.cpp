/*
 * Builds the order screen's five menus with fixed object names, then wires each action. An action
 * is either sent to a signal the order screen handles or to a private slot that brings a
 * registration or statistics form forward, owned by the parent window. The ranking entries share
 * OpenRankings, which shows the form and then picks its page. Some entries beep first and some do
 * not.
 */
#include "order/OrderMenuBar.h"

#include "customers/FrmADD2.h"
#include "customers/FrmN3REC.h"
#include "menus/FrmMENRec.h"
#include "platform/Form.h"
#include "platform/ui.h"
#include "reports/FrmNIPP1.h"
#include "shared/Dialog1.h"
#include "shared/ScreenControls.h"
#include "staff/FrmACCREC.h"
#include "statistics/FrmTotal.h"
#include "statistics/FrmTotal2.h"

using namespace orderscreen;

OrderMenuBar::OrderMenuBar(QWidget* window)
    : QMenuBar(window)
{
    setObjectName("MenuBar");
    // With the native menu bar off, Qt keeps the bar inside the window on platforms that would
    // otherwise move it to a system menu bar.
    setNativeMenuBar(false);
    setFont(sized(this, 11));

    // Each action gets its object name here, so code that looks actions up by name finds the same
    // names in every menu.
    auto item = [](QMenu* m, const QString& name, const QString& caption) {
        QAction* a = m->addAction(caption);
        a->setObjectName(name);
        return a;
    };
    // Separators are named too, so that every entry of the legacy layout, separators included, has
    // its name.
    auto separator = [](QMenu* m, const QString& name) {
        QAction* a = m->addSeparator();
        a->setObjectName(name);
        return a;
    };

    menu = addMenu("メニュー");
    menu->setObjectName("menu");
    m1 = item(menu, "m1", "注文入力");
    m2 = item(menu, "m2", "履歴の表示");
    m4 = separator(menu, "m4");
    m5 = item(menu, "m5", "メイン画面を閉じる");

    K = addMenu("顧客関連");
    K->setObjectName("K");
    K1 = item(K, "K1", "顧客情報の編集");
    k2 = item(K, "k2", "利用履歴");

    T = addMenu("登録");
    T->setObjectName("T");
    t1 = item(T, "t1", "新規顧客の登録");
    t2 = separator(T, "t2");
    t3 = item(T, "t3", "メニュー登録");
    t4 = item(T, "t4", "従業員登録");
    t5 = item(T, "t5", "住所登録");
    t6 = item(T, "t6", "メモ登録");

    S = addMenu("集計");
    S->setObjectName("S");
    MTot = item(S, "MTot", "メニューランキング");
    KTot = item(S, "KTot", "顧客ランキング");
    TT = separator(S, "TT");
    S1 = item(S, "S1", "日報の作成");
    // S0 holds a pair of entries: index 0 is a separator and index 1 the 売上詳細 item; the names keep
    // the "(n)" form.
    S0[0] = separator(S, "S0(0)");
    S0[1] = item(S, "S0(1)", "売上詳細");
    s2 = item(S, "s2", "売上集計");
    s3 = item(S, "s3", "時間別（利用人数）");
    s4 = item(S, "s4", "エリア別集計");

    ka = addMenu("管理者");
    ka->setObjectName("ka");
    ka1 = item(ka, "ka1", "管理者設定");
    ka0 = separator(ka, "ka0");
    ka2 = item(ka, "ka2", "ネットワークの設定");
    ka3 = item(ka, "ka3", "ポートの設定");

    // The width comes from twips through ui::tw. The height is read from sizeHint only after every
    // menu is added, so the bar is tall enough for them.
    setGeometry(0, 0, ui::tw(15135), sizeHint().height());

    // The separators m4, t2, TT, S0[0] and ka0 are never connected; every other action goes to a
    // signal or a slot.
    connect(m1, &QAction::triggered, this, &OrderMenuBar::orderEntryWanted);
    connect(m2, &QAction::triggered, this, &OrderMenuBar::historyWanted);
    connect(m5, &QAction::triggered, this, &OrderMenuBar::closeWanted);
    connect(K1, &QAction::triggered, this, &OrderMenuBar::customerEditWanted);
    connect(k2, &QAction::triggered, this, &OrderMenuBar::usageHistoryWanted);
    connect(t1, &QAction::triggered, this, &OrderMenuBar::newCustomerWanted);
    connect(t3, &QAction::triggered, this, &OrderMenuBar::openMenuRegistration);
    connect(t4, &QAction::triggered, this, &OrderMenuBar::openStaffRegistration);
    connect(t5, &QAction::triggered, this, &OrderMenuBar::openAddressRegistration);
    connect(t6, &QAction::triggered, this, &OrderMenuBar::openMemoRegistration);
    connect(MTot, &QAction::triggered, this, &OrderMenuBar::openMenuRanking);
    connect(KTot, &QAction::triggered, this, &OrderMenuBar::openCustomerRanking);
    connect(S1, &QAction::triggered, this, &OrderMenuBar::openDailyReport);
    connect(S0[1], &QAction::triggered, this, &OrderMenuBar::openSalesDetail);
    connect(s2, &QAction::triggered, this, &OrderMenuBar::openSalesTotals);
    connect(s3, &QAction::triggered, this, &OrderMenuBar::openGuestsByHour);
    connect(s4, &QAction::triggered, this, &OrderMenuBar::openAreaTotals);
    connect(ka1, &QAction::triggered, this, &OrderMenuBar::adminSettingsWanted);
    connect(ka2, &QAction::triggered, this, &OrderMenuBar::networkSettingsWanted);
    connect(ka3, &QAction::triggered, this, &OrderMenuBar::portSettingsWanted);
}

// The home pad's 集計 beeps and shows the totals form without choosing a page or enabling anything
// on it.
void OrderMenuBar::openTotals()
{
    ui::beep();
    forms::showOwned(FrmTotal::instance(), parentWidget());
}

void OrderMenuBar::openStaffRegistration()
{
    forms::showOwned(FrmACCREC::instance(), parentWidget());
}

void OrderMenuBar::openMenuRegistration()
{
    forms::showOwned(FrmMENRec::instance(), parentWidget());
}

void OrderMenuBar::openAddressRegistration()
{
    forms::showOwned(FrmADD2::instance(), parentWidget());
}

void OrderMenuBar::openMemoRegistration()
{
    forms::showOwned(FrmN3REC::instance(), parentWidget());
}

// The page is chosen after the form is shown, so the requested page comes up even when the form
// was already open on another.
void OrderMenuBar::OpenRankings(int tab)
{
    FrmTotal2* rankings = FrmTotal2::instance();
    forms::showOwned(rankings, parentWidget());
    rankings->TabStrip1->setCurrentIndex(tab);
}

void OrderMenuBar::openMenuRanking()
{
    ui::beep();
    // Page 0 is the menu ranking; customers are 1, guests by hour 2 and areas 3.
    OpenRankings(0);
}

void OrderMenuBar::openCustomerRanking()
{
    OpenRankings(1);
}

void OrderMenuBar::openDailyReport()
{
    ui::beep();
    // The daily report opens through its own openOwnedBy rather than showOwned.
    FrmNIPP1::openOwnedBy(parentWidget());
}

void OrderMenuBar::openSalesDetail()
{
    ui::beep();
    FrmTotal* totals = FrmTotal::instance();
    forms::showOwned(totals, parentWidget());
    // This entry enables Frame2[1] after showing the totals form. openTotals and openSalesTotals
    // leave that frame as they find it.
    totals->Frame2[1]->setEnabled(true);
}

void OrderMenuBar::openSalesTotals()
{
    FrmTotal* totals = FrmTotal::instance();
    forms::showOwned(totals, parentWidget());
    // Sales totals is the same form as openSalesDetail, opened on page 1 and without the beep.
    totals->TabStrip1->setCurrentIndex(1);
}

void OrderMenuBar::openGuestsByHour()
{
    OpenRankings(2);
}

void OrderMenuBar::openAreaTotals()
{
    OpenRankings(3);
}
