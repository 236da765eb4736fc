#include "customers/MemoTemplates.h"

#include "platform/db.h"
#include "shared/Module1.h"

#include <stdexcept>

using namespace Module1;

namespace MemoTemplates {

QStringList CategoryNames(bool byDisplayOrder)
{
    db::Database d(DataFile("Touch.dat"), db::Mode::ReadOnly);
    db::Recordset rs(d, byDisplayOrder ? "SELECT * FROM MEMOGROUP WHERE MEGID >= 1 ORDER BY MEGORD, MEGID"
                                       : "SELECT * FROM MEMOGROUP WHERE MEGID >= 1 ORDER BY MEGID");
    QStringList names;
    for (; !rs.EOF_(); rs.MoveNext()) {
        if (names.size() >= kCategories)
            throw std::out_of_range("more memo categories than buttons");
        names << FieldText(rs, "MEGNAM");
    }
    return names;
}

QVector<Template> TemplatesOf(int categorySlot)
{
    db::Database d(DataFile("Touch.dat"), db::Mode::ReadOnly);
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

void SaveCategoryName(int categorySlot, const QString& name)
{
    db::Database d(DataFile("Touch.dat"), db::Mode::Shared);
    auto rs = db::Recordset::table(d, "MEMOGROUP", "WHERE MEGID = ?", {categorySlot + 1});
    rs.Edit();
    rs.setValue("MEGNAM", name);
    rs.Update();
}

void SaveTemplate(int categorySlot, int templateSlot, const QString& name, const QString& categoryCaption,
                  qint64 colourNumber)
{
    db::Database d(DataFile("Touch.dat"), db::Mode::Shared);
    auto rs = db::Recordset::table(d, "MEMO", "WHERE MEMOID = ?", {kTemplates * categorySlot + templateSlot});
    rs.Edit();
    rs.setValue("MEMONAM", name);
    rs.setValue("MEMOGRO", categoryCaption);
    rs.setValue("MEMOORD", templateSlot);
    rs.setValue("MEMOCOL", colourNumber);
    rs.Update();
}

} // namespace MemoTemplates
