// The menu pad of the order screen (Picture2): the category buttons, the
// item buttons with their prices, the noodle-kind and modifier buttons, the
// pending line's name and unit price, and クリア and 決定. Its controls are
// its own: it tells what staff pressed through its signals and shows what
// the order screen hands it.
#pragma once

#include "order/OrderSession.h"

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <array>

class MenuPad : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCategories = 5;
    static constexpr int kSlots = order::MenuBoard::kSlots;
    static constexpr int kModifiers = 10;

    explicit MenuPad(QWidget* parent);

    // The category buttons' captions, button k the k-th name; buttons beyond
    // the names are blank.
    void showCategories(const QStringList& names);
    // No category pressed: every category button plain, the item panel grey.
    void showNoCategoryPressed();
    // Category button c grey, the others plain: the look of a press.
    void showCategoryPressed(int c);
    // The item buttons and price boxes from board: each slot's name, colour
    // (none: the button face) and price. Throws when a colour is no number;
    // the slots before it are shown then.
    void showBoard(const order::MenuBoard& board);
    // Modifier button m (0-2 noodle kinds, 3-9 modifiers): its caption, and
    // its colour when the menu gives one.
    void showModifier(int m, const QString& caption);
    void showModifierColour(int m, const QColor& colour);
    // Every modifier button blank.
    void clearModifiers();
    // Whether the noodle-kind and modifier buttons take presses.
    void showModifiersEnabled(bool enabled);
    // The pending line: its name (Label3) and unit price (Label16).
    void showPending(const QString& name, const QString& price);
    // The pending line's name alone; the price stays.
    void showPendingName(const QString& name);
    // The first category button takes the focus, when it shows.
    void focusFirstCategory();

signals:
    // Category button c was clicked (a press turns it grey at once).
    void categoryChosen(int c);
    // Item button k was clicked.
    void itemChosen(int k);
    // Modifier button m was pressed down (only while the buttons are enabled).
    void modifierPressed(int m);
    // クリア.
    void clearPressed();
    // 決定.
    void addPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<QPushButton*, kCategories> Command1{}; // categories
    QWidget* Picture1;
    std::array<QPushButton*, kSlots> Command2{}; // items
    std::array<QLineEdit*, kSlots> Text25{};     // item prices
    std::array<QWidget*, 2> Picture3{};          // holders of the modifier buttons (hidden)
    std::array<QPushButton*, kModifiers> Command3{}; // 0-2 noodle kinds, 3-9 modifiers
    QLabel* Label3;  // pending line name
    QLabel* Label16; // pending unit price
    QPushButton* Command28; // クリア
    QPushButton* Command29; // 決定 (add the line)
};
