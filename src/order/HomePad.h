// The home pad of the order screen (Picture4): the eight buttons that lead
// from the lower left to the screen's other pads and to the shop's other
// screens. Its buttons are its own: it tells which one staff pressed.
#pragma once

#include <QPushButton>
#include <QWidget>

class HomePad : public QWidget {
    Q_OBJECT
public:
    // Fills the pad frame it sits in.
    explicit HomePad(QWidget* parent);

signals:
    void searchMenuWanted();         // 検索メニュー
    void historyWanted();            // 履歴表示
    void orderEntryWanted();         // 注文入力
    void newCustomerWanted();        // 顧客登録
    void totalsWanted();             // 集計
    void staffRegistrationWanted();  // 従業員登録
    void helpWanted();               // ヘルプ
    void closeWanted();              // 終了

private:
    QPushButton* Command9;  // 検索メニュー
    QPushButton* Command10; // 履歴表示
    QPushButton* Command11; // 注文入力
    QPushButton* Command12; // 顧客登録
    QPushButton* Command15; // 集計
    QPushButton* Command16; // 従業員登録
    QPushButton* Command17; // ヘルプ
    QPushButton* Command18; // 終了
};
