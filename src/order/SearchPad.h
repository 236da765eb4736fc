// The search pad of the order screen: the three search keys, kana (Text20),
// telephone (Text22) and building (Text23), each behind its caption
// (Label30-32 on Picture5(0-2)), with 検索 (Command19) and メニュー (Command13).
// Its controls are its own: it tells what staff ask for through its signals
// and takes the keys the screen keyboard typed.
#pragma once

#include "customers/CustomerStore.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <array>

class SearchPad : public QWidget {
    Q_OBJECT
public:
    // Fills the pad frame it sits in.
    explicit SearchPad(QWidget* parent);

    // The three keys as staff left them.
    customers::PanelSearchKeys keys() const;
    // The three keys emptied.
    void clearKeys();
    // The screen keyboard's text for key code (1 kana, 2 telephone, 3
    // building) goes into its key, and 検索 takes the focus while the pad
    // shows (keyboard::WriteTypedText).
    void showTypedText(int code, const QString& text);

signals:
    // 検索, or Enter in any key: the customers matching the keys.
    void searchWanted(const customers::PanelSearchKeys& keys);
    // メニュー.
    void menuWanted();
    // A touch on a key's caption emptied the keys (with a beep): the screen
    // keyboard is wanted for the key code names (1 kana, 2 telephone, 3
    // building).
    void keyboardWanted(int code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<QWidget*, 3> Picture5{}; // the captions' faces
    QLabel *Label30, *Label31, *Label32;
    QLineEdit* Text20; // kana
    QLineEdit* Text22; // telephone, 11 digits at most
    QLineEdit* Text23; // building
    QPushButton* Command19; // 検索
    QPushButton* Command13; // メニュー
};
