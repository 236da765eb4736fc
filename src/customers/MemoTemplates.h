// The memo templates of Touch.dat: ten categories (MEMOGROUP, category slot
// c is MEGID c + 1) of ten templates each (MEMO, template slot s of category
// slot c is MEMOID 10c + s). The registration screen rewrites these rows in
// place; the picker only reads them. Each function works on the Touch.dat
// file given. Every failure throws db::Error or std::out_of_range.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace memotemplates {

constexpr int kCategories = 10;
constexpr int kTemplates = 10;

struct Template {
    QString name;   // MEMONAM; empty for an empty slot
    QString colour; // MEMOCOL as text; empty for the default button colour
};

// The category names in button order: by MEGID for the registration
// screen, by MEGORD for the picker. More than ten rows is an error.
QStringList CategoryNames(const QString& touchFile, bool byDisplayOrder);

// The templates of one category slot, in slot (MEMOID) order. More than ten
// rows is an error.
QVector<Template> TemplatesOf(const QString& touchFile, int categorySlot);

// A category slot and its new name.
struct CategoryName {
    int slot = 0;
    QString name;
};

// Renames the category slots given, all in one transaction: either every
// name is stored or none is. Throws when a slot's row is missing.
void SaveCategoryNames(const QString& touchFile, const QVector<CategoryName>& names);

// A template slot and what is written into it.
struct TemplateSlot {
    int slot = 0;
    QString name;
    qint64 colourNumber = 0;
};

// Rewrites the template slots given of category slot c, all in one
// transaction (either every slot is stored or none is): each slot's text,
// the category caption it was saved under, its slot number and its colour
// number. Throws when a slot's row is missing.
void SaveTemplates(const QString& touchFile, int categorySlot, const QString& categoryCaption,
                   const QVector<TemplateSlot>& edits);

} // namespace memotemplates
