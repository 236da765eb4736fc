// What both product label screens carry alike: the product frame 商品詳細
// with its boxes (S1(0) … S1(6), Text2(0) … Text2(4), the same field in the
// same box on both), the template list, and emptying the boxes.
#pragma once

#include "labels/product/LabelStore.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <array>

class FlexGrid;

namespace labelboxes {

struct Boxes {
    QGroupBox* Frame2 = nullptr;
    std::array<QLabel*, 7> Label1{};
    std::array<QLineEdit*, 7> S1{};    // name, info1, ry, cold, info, jan, take
    std::array<QLineEdit*, 5> Text2{}; // raw materials, lines 1 to 5
};

// Builds the product frame on a form: the frame's height and the top of
// the JAN row differ between the two screens (twips).
Boxes build(QWidget* form, int frameHeight, int janTop);

// Empties S1(0) … S1(6), sets the chosen key to 0, then empties Text2(0) …
// Text2(4).
void clear(Boxes& b, qint32& labelId);

void show(const Boxes& b, const labelstore::Template& t);
labelstore::Template read(const Boxes& b);

// Rebuilds a template list from the printR.dat file given: header "ID",
// "名称", one row per template. On failure the rows filled so far stay and
// the message is shown.
void fillList(FlexGrid* list, const QString& file, QWidget* form);

// The key in column 0 of the list's current row; throws when the row holds
// no key (the header row, an empty list).
qint32 chosenKey(const FlexGrid* list);

} // namespace labelboxes
