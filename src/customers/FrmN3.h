// The memo template picker of the customer registration: the ten memo
// categories and the templates of the chosen one. A chosen template, or the
// memo confirmed, goes back to the opener by a signal; an empty template
// button closes the picker and asks the opener for the screen keyboard on
// its memo instead (memoTypingAsked). The picker
// only reads Touch.dat.
#pragma once

#include "customers/MemoTemplates.h"
#include "platform/Form.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

class FrmN3 : public QWidget, public DefaultInstance<FrmN3> {
    Q_OBJECT
public:
    FrmN3();

    // Shows the picker modeless, owned by the screen whose memo it serves.
    static FrmN3* OpenForMemo(QWidget* owner);

    // The memo with a chosen template added: the template alone on an empty
    // memo, else after the memo and one blank.
    static QString WithTemplate(const QString& memo, const QString& caption);

    QGroupBox* Frame1;
    QLineEdit* Text1;                    // the chosen template
    std::array<QPushButton*, 3> Command3{}; // (0) 閉じる, (1) 確定, (2) クリア
    QGroupBox* Frame3;
    QLabel* Label4;
    QLabel* Label2;
    std::array<QPushButton*, memotemplates::kCategories> Command1{}; // categories
    std::array<QPushButton*, memotemplates::kTemplates> Command2{};  // templates

    void Form_Load();
    void ResetPicker();
    void LoadCategories();
    void Command1_MouseDown(int index);
    void Command1_Click(int index);
    void Command2_Click(int index);
    void Command3_Click(int index);

signals:
    // A template button: the template to add to the memo (WithTemplate).
    void templateChosen(const QString& caption);
    // 確定: the memo becomes this text, also when it is empty.
    void memoConfirmed(const QString& text);
    // An empty template button: the operator types the memo on the screen
    // keyboard instead.
    void memoTypingAsked();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
};
