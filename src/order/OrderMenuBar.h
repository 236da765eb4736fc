// The order screen's menu bar: メニュー, 顧客関連, 登録, 集計 and 管理者, with
// the legacy object names. It opens the registration and statistics screens
// itself, owned by the window it sits in; what the order screen must do
// (order entry, history, closing, the customer's screens) and the main
// menu's own screens (settings, network, port) it asks for through signals.
#pragma once

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <array>

class OrderMenuBar : public QMenuBar {
    Q_OBJECT
public:
    explicit OrderMenuBar(QWidget* window);

public slots:
    // The home pad's 集計 and 従業員登録 open the same screens as the menu
    // (the pad beeps for 従業員登録, the menu entry does not).
    void openTotals();
    void openStaffRegistration();

signals:
    void orderEntryWanted();       // 注文入力
    void historyWanted();          // 履歴の表示
    void closeWanted();            // メイン画面を閉じる
    void customerEditWanted();     // 顧客情報の編集
    void usageHistoryWanted();     // 利用履歴
    void newCustomerWanted();      // 新規顧客の登録
    void adminSettingsWanted();    // 管理者設定
    void networkSettingsWanted();  // ネットワークの設定
    void portSettingsWanted();     // ポートの設定

private slots:
    void openMenuRegistration();
    void openAddressRegistration();
    void openMemoRegistration();
    void openMenuRanking();
    void openCustomerRanking();
    void openDailyReport();
    void openSalesDetail();
    void openSalesTotals();
    void openGuestsByHour();
    void openAreaTotals();

private:
    // The rankings screen, brought forward on one of its pages (0 to 3).
    void OpenRankings(int tab);

    QMenu* menu;
    QAction *m1, *m2, *m4, *m5;
    QMenu* K;
    QAction *K1, *k2;
    QMenu* T;
    QAction *t1, *t2, *t3, *t4, *t5, *t6;
    QMenu* S;
    QAction *MTot, *KTot, *TT, *S1;
    std::array<QAction*, 2> S0{};
    QAction *s2, *s3, *s4;
    QMenu* ka;
    QAction *ka1, *ka0, *ka2, *ka3;
};
