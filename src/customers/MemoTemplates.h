// The memo templates of Touch.dat: ten categories (MEMOGROUP, category slot
// c is MEGID c + 1) of ten templates each (MEMO, template slot s of category
// slot c is MEMOID 10c + s). The registration screen rewrites these rows in
// place; the picker only reads them. Every failure throws db::Error or
// std::out_of_range.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace MemoTemplates {

constexpr int kCategories = 10;
constexpr int kTemplates = 10;

struct Template {
    QString name;   // MEMONAM; empty for an empty slot
    QString colour; // MEMOCOL as text; empty for the default button colour
};

// The category names in button order: by MEGID for the registration
// screen, by MEGORD for the picker. More than ten rows is an error.
QStringList CategoryNames(bool byDisplayOrder);

// The templates of one category slot, in slot (MEMOID) order. More than ten
// rows is an error.
QVector<Template> TemplatesOf(int categorySlot);

// Renames category slot c. Throws when its row is missing.
void SaveCategoryName(int categorySlot, const QString& name);

// Rewrites template slot s of category slot c: its text, the category
// caption it was saved under, its slot number and its colour number. Throws
// when the row is missing.
void SaveTemplate(int categorySlot, int templateSlot, const QString& name, const QString& categoryCaption,
                  qint64 colourNumber);

} // namespace MemoTemplates
