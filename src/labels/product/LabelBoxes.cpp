/*
 * Builds the template boxes that the two product label screens share, copies a template into and
 * out of them, fills the ID and name list and reads the chosen row's key. S1 is indexed by role: 0
 * name, 1 second storage line, 2 contents, 3 temperature, 4 first storage line, 5 JAN code, 6
 * price. Text2 holds the five ingredient lines. show and read use the same mapping, so a template
 * read back from freshly shown boxes matches the one shown, field for field. Positions are given
 * in twips through ui::twRect.
 */
#include "labels/product/LabelBoxes.h"

#include "platform/FlexGrid.h"
#include "platform/controls.h"
#include "platform/db.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/ui.h"

namespace labelboxes {

namespace {

// One caption: its Label1 index, text, and left, top and width in twips.
struct Caption {
    int index;
    const char* text;
    int left, top, width;
};

} // namespace

Boxes build(QWidget* form, int frameHeight, int janTop)
{
    using controls::indexed;
    Boxes b;
    b.Frame2 = controls::frame(form, "Frame2", "商品詳細", ui::twRect(120, 120, 5055, frameHeight));
    // Opaque: what lies behind the frame stays out of sight.
    b.Frame2->setAutoFillBackground(true);

    QFont captionFont = form->font();
    captionFont.setPointSizeF(9.75);
    captionFont.setBold(true);
    QFont boxFont = form->font();
    boxFont.setPointSizeF(9);

    // Only the JAN caption's top comes from the caller, so each screen can place it differently.
    const Caption captions[7] = {
        {0, "名称", 240, 360, 975},    {1, "原材料名", 240, 720, 1095}, {2, "内容量", 240, 3000, 975},
        {3, "保存温度", 240, 3360, 975}, {4, "保存説明", 240, 3720, 975}, {5, "JANコード", 240, janTop, 975},
        {6, "価格", 3000, 3000, 975},
    };
    for (const Caption& c : captions) {
        QLabel* l = controls::label(b.Frame2, indexed("Label1", c.index), QString::fromUtf8(c.text),
                                    ui::twRect(c.left, c.top, c.width, 270));
        l->setFont(captionFont);
        b.Label1[size_t(c.index)] = l;
    }

    // Listed in S1 order. S1[1], the second storage line, sits at top 4050, below the ingredient
    // lines.
    const QRect places[7] = {
        ui::twRect(1320, 360, 3495, 270),  ui::twRect(1320, 4050, 3495, 270), ui::twRect(1320, 3000, 735, 270),
        ui::twRect(1320, 3360, 3495, 270), ui::twRect(1320, 3720, 3495, 270), ui::twRect(1320, janTop, 1935, 270),
        ui::twRect(4080, 3000, 735, 270),
    };
    for (int i = 0; i < 7; ++i) {
        QLineEdit* e = controls::textBox(b.Frame2, indexed("S1", i), places[i]);
        e->setFont(boxFont);
        b.S1[size_t(i)] = e;
    }
    // Storage instructions: at most 50 characters a line.
    b.S1[4]->setMaxLength(50);
    b.S1[1]->setMaxLength(50);
    // Contents, price and JAN code are typed in half-width figures.
    for (int i : {2, 5, 6})
        b.S1[size_t(i)]->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhPreferLatin);

    for (int i = 0; i < 5; ++i) {
        QLineEdit* e = controls::textBox(b.Frame2, indexed("Text2", i), ui::twRect(480, 1080 + 360 * i, 4275, 270));
        e->setFont(boxFont);
        // Each ingredient line holds at most 27 characters.
        e->setMaxLength(27);
        b.Text2[size_t(i)] = e;
    }
    return b;
}

void clear(Boxes& b, qint32& labelId)
{
    for (QLineEdit* e : b.S1)
        e->clear();
    // The key is reset together with the boxes, so a cleared form never refers to an old template.
    labelId = 0;
    for (QLineEdit* e : b.Text2)
        e->clear();
}

void show(const Boxes& b, const labelstore::Template& t)
{
    b.S1[0]->setText(t.name);
    for (int i = 0; i < 5; ++i)
        b.Text2[size_t(i)]->setText(t.st[size_t(i)]);
    b.S1[2]->setText(t.ry);
    b.S1[3]->setText(t.cold);
    b.S1[4]->setText(t.info);
    b.S1[1]->setText(t.info1);
    b.S1[5]->setText(t.jan);
    b.S1[6]->setText(t.take);
}

labelstore::Template read(const Boxes& b)
{
    labelstore::Template t;
    t.name = b.S1[0]->text();
    for (int i = 0; i < 5; ++i)
        t.st[size_t(i)] = b.Text2[size_t(i)]->text();
    t.ry = b.S1[2]->text();
    t.cold = b.S1[3]->text();
    t.info = b.S1[4]->text();
    t.info1 = b.S1[1]->text();
    t.jan = b.S1[5]->text();
    t.take = b.S1[6]->text();
    return t;
}

void fillList(FlexGrid* list, const QString& file, QWidget* form)
{
    list->Clear();
    list->setCols(2);
    // Only the header row exists before the load, so a failed load leaves an empty list with its
    // headings.
    list->setRows(1);
    list->setColWidth(0, 300);
    list->setColWidth(1, 2500);
    list->setTextMatrix(0, 0, "ID");
    list->setTextMatrix(0, 1, "名称");
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    try {
        const auto rows = labelstore::List(file);
        FlexGrid::BulkFill fill(list);
        // One row per template after the header: grid row r holds rows[r - 1].
        list->setRows(int(rows.size()) + 1);
        for (int r = 1; r <= rows.size(); ++r) {
            list->setTextMatrix(r, 0, rows[r - 1].id);
            list->setTextMatrix(r, 1, rows[r - 1].name);
        }
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、登録内容のロードを行う事が出来ませんでした。", msgbox::Style::Exclamation,
                     "Tarvoni!", form);
    }
}

qint32 chosenKey(const FlexGrid* list)
{
    const int r = list->Row();
    bool ok = false;
    // The header row (below FixedRows), a row past the end or an ID that is not a number leaves ok
    // false and throws. For example, clicking row 0 throws rather than returning key 0.
    const qint32 id = r >= list->FixedRows() && r < list->Rows() ? list->TextMatrix(r, 0).toInt(&ok) : 0;
    if (!ok)
        throw db::Error("no template in row " + QString::number(r));
    return id;
}

} // namespace labelboxes
