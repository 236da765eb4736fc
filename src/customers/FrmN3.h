// The memo template picker of the customer registration: the ten memo
// categories and the templates of the chosen one. A template is added to the
// registration's memo box; an empty template button opens the screen
// keyboard on that box instead. The picker only reads Touch.dat.
#pragma once

#include "customers/MemoTemplates.h"
#include "platform/Form.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <array>

class FrmN3 : public QWidget, public DefaultInstance<FrmN3> {
    Q_OBJECT
public:
    FrmN3();

    // Shows the picker modeless, owned by the registration screen, for its
    // memo box (a QLineEdit, QPlainTextEdit or QTextEdit), which the picker
    // reads and writes as text.
    static FrmN3* OpenForMemo(QWidget* owner, QWidget* memoBox);

    // The memo box's text; the empty text when there is no box.
    static QString MemoText(const QWidget* memoBox);
    static void SetMemoText(QWidget* memoBox, const QString& text);

    QGroupBox* Frame1;
    QLineEdit* Text1;                    // the chosen template
    std::array<QPushButton*, 3> Command3{}; // (0) 閉じる, (1) 確定, (2) クリア
    QGroupBox* Frame3;
    QLabel* Label4;
    QLabel* Label2;
    std::array<QPushButton*, MemoTemplates::kCategories> Command1{}; // categories
    std::array<QPushButton*, MemoTemplates::kTemplates> Command2{};  // templates

    // The registration memo box this opening writes into.
    QPointer<QWidget> mMemoBox;

    void Form_Load();
    void ResetPicker();
    void LoadCategories();
    void Command1_MouseDown(int index);
    void Command1_Click(int index);
    void Command2_Click(int index);
    void Command3_Click(int index);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
};
