/*
 * Reads and rewrites the memo categories and templates kept in the touch file. CategoryNames and
 * TemplatesOf open it read-only and list rows in button order, throwing when there are more rows
 * than buttons. The two saves open it shared and update existing rows by slot inside one
 * transaction. Any row not found throws before the commit.
 */
#include "customers/MemoTemplates.h"

#include "platform/db.h"
#include "shared/FieldText.h"
#include <QStringList>

#include <stdexcept>

using Module1::FieldText;

namespace memotemplates {

QStringList CategoryNames(const QString& touchFile, bool byDisplayOrder)
{
    db::Database d(touchFile, db::Mode::ReadOnly);
    db::Recordset rs(d, byDisplayOrder ? "SELECT * FROM MEMOGROUP WHERE MEGID >= 1 ORDER BY MEGORD, MEGID"
                                       : "SELECT * FROM MEMOGROUP WHERE MEGID >= 1 ORDER BY MEGID");
    QStringList names;
    for (; !rs.EOF_(); rs.MoveNext()) {
        // Checked before appending, so at most kCategories names come back; an extra row throws
        // rather than being dropped.
        if (names.size() >= kCategories)
            throw std::out_of_range("more memo categories than buttons");
        names << FieldText(rs, "MEGNAM");
    }
    return names;
}

QVector<Template> TemplatesOf(const QString& touchFile, int categorySlot)
{
    db::Database d(touchFile, db::Mode::ReadOnly);
    // A row's position is its button, so the rows come in key order.
    db::Recordset rs(d, "SELECT * FROM MEMO WHERE MEMOGN = ? ORDER BY MEMOID", {categorySlot});
    QVector<Template> templates;
    for (; !rs.EOF_(); rs.MoveNext()) {
        if (templates.size() >= kTemplates)
            throw std::out_of_range("more memo templates than buttons");
        templates.append({FieldText(rs, "MEMONAM"), FieldText(rs, "MEMOCOL")});
    }
    return templates;
}

void SaveCategoryNames(const QString& touchFile, const QVector<CategoryName>& names)
{
    db::Database d(touchFile, db::Mode::Shared);
    db::Transaction t(d);
    db::Prepared rename(d, "UPDATE MEMOGROUP SET MEGNAM = ? WHERE MEGID = ?");
    // Slot 0 is MEGID 1, since rows below 1 are never listed. Anything other than one updated row
    // throws before commit.
    for (const CategoryName& c : names)
        if (rename.run({c.name, c.slot + 1}) != 1)
            throw db::Error(QString("no memo category row for slot %1").arg(c.slot));
    t.commit();
}

void SaveTemplates(const QString& touchFile, int categorySlot, const QString& categoryCaption,
                   const QVector<TemplateSlot>& edits)
{
    db::Database d(touchFile, db::Mode::Shared);
    db::Transaction t(d);
    db::Prepared rewrite(d, "UPDATE MEMO SET MEMONAM = ?, MEMOGRO = ?, MEMOORD = ?, MEMOCOL = ? WHERE MEMOID = ?");
    for (const TemplateSlot& s : edits) {
        // Each category owns a block of kTemplates ids: category slot 2, template slot 3 gives 2 ×
        // kTemplates + 3.
        const int id = kTemplates * categorySlot + s.slot;
        if (rewrite.run({s.name, categoryCaption, s.slot, s.colourNumber, id}) != 1)
            throw db::Error(QString("no memo template row %1").arg(id));
    }
    t.commit();
}

} // namespace memotemplates
