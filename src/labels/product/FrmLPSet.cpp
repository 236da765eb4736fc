/*
 * Runs the product label master. The constructor lays out the controls, then Form_Load stamps the
 * data folder, fills the template list and clears the boxes. Clicking a row loads that template by
 * key into the boxes. Button 0 deletes, 1 clears and 2 saves. Save and delete both run through
 * SaveOrDeleteLabel, which first checks the folder stamp and then removes, adds or updates
 * according to mDeleteMode and mLabelId, and each is followed by a refill of the list.
 */
#include "labels/product/FrmLPSet.h"

#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/FolderGuard.h"
#include "shared/TypedBoxes.h"

#include <QCloseEvent>

using msgbox::Style;

FrmLPSet::FrmLPSet()
{
    setObjectName("FrmLPSet");
    setWindowTitle("ラベルプリント内容設定");
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(ui::tw(8655), ui::tw(5265));
    buildControls();
    Form_Load();
}

void FrmLPSet::buildControls()
{
    boxes = labelboxes::build(this, 4935, 4440);
    List = new FlexGrid(this);
    List->setObjectName("List");
    List->setGeometry(ui::twRect(5400, 240, 3015, 3615));
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont gridFont = font();
    gridFont.setPointSizeF(9);
    List->setFont(gridFont);
    connect(List, &FlexGrid::Click, this, &FrmLPSet::List_Click);

    // Caption order follows the Bt index that Bt_Click switches on.
    const char* const captions[3] = {"削除", "クリア", "保存"};
    for (int i = 0; i < 3; ++i) {
        Bt[size_t(i)] = new QPushButton(QString::fromUtf8(captions[i]), this);
        Bt[size_t(i)]->setObjectName(QString("Bt(%1)").arg(i));
        Bt[size_t(i)]->setGeometry(ui::twRect(5400 + 1020 * i, 3960, 975, 1095));
        connect(Bt[size_t(i)], &QPushButton::clicked, this, [this, i] { Bt_Click(i); });
    }

    // Tab order runs through the boxes and buttons in this listed order, from the name box to the
    // second storage line.
    const QList<QWidget*> tabs{S1[0], S1[2], S1[6], S1[3], S1[5], Bt[2],    Bt[1],    Bt[0],
                               Text2[0], Text2[1], Text2[2], Text2[3], Text2[4], S1[4], S1[1]};
    for (int i = 1; i < tabs.size(); ++i)
        setTabOrder(tabs[i - 1], tabs[i]);
}

void FrmLPSet::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (loaded() && instance() == this)
        unload();
}

void FrmLPSet::Form_Load()
{
    mFolder.stamp();
    FillLabelList();
    ClearLabelFields();
    mLabelId = 0;
}

void FrmLPSet::Bt_Click(int index)
{
    switch (index) {
    case 2:
        // A save needs a name and boxes free of control characters. A refusal returns before the
        // list is refilled.
        if (S1[0]->text().isEmpty() || !TypedBoxesAccepted())
            return;
        SaveOrDeleteLabel();
        // The list is refilled even when SaveOrDeleteLabel refused the write or failed.
        FillLabelList();
        break;
    case 1:
        ClearLabelFields();
        break;
    case 0:
        if (S1[0]->text().isEmpty())
            return;
        // mDeleteMode is 1 only for the length of this call; it tells SaveOrDeleteLabel to delete
        // instead of store.
        mDeleteMode = 1;
        SaveOrDeleteLabel();
        mDeleteMode = 0;
        FillLabelList();
        break;
    default:
        break;
    }
}

bool FrmLPSet::TypedBoxesAccepted()
{
    // Control characters (pasted or sent by a scanner) never reach the
    // stored templates nor the labels printed from them.
    QVector<typedboxes::TypedBox> boxes = {{S1[0], S1[0]->text(), "名称"}};
    const char* const lines[] = {"一行目", "二行目", "三行目", "四行目", "五行目"};
    for (int i = 0; i < 5; ++i)
        boxes.append({Text2[size_t(i)], Text2[size_t(i)]->text(), QString("原材料名の") + lines[i]});
    boxes.append({{S1[2], S1[2]->text(), "内容量"},
                  {S1[3], S1[3]->text(), "保存温度"},
                  {S1[4], S1[4]->text(), "保存説明の一行目"},
                  {S1[1], S1[1]->text(), "保存説明の二行目"},
                  {S1[5], S1[5]->text(), "JANコード"},
                  {S1[6], S1[6]->text(), "価格"}});
    // On a refusal, Accepted tells the operator and focuses the box, and the save goes no further.
    return typedboxes::Accepted(this, boxes);
}

void FrmLPSet::SaveOrDeleteLabel()
{
    // The template chosen and the list are another shop's once the folder
    // changed: by key, they would overwrite or delete that shop's template.
    if (!datafolder::WriteAllowed(mFolder, this))
        return;
    // The file is taken after the folder check, from the stamped folder.
    const QString file = labelFile();
    try {
        ui::BusyCursor busy;
        if (mDeleteMode == 1) {
            if (mLabelId == 0) {
                // A typed name names no template: nothing is deleted.
                msgbox::show("削除する商品を一覧より選択して下さい。", Style::Exclamation, msgbox::kAppTitle, this);
                return;
            }
            labelstore::Remove(file, mLabelId);
            // Clearing resets mLabelId, so a save typed in afterwards adds a new template.
            ClearLabelFields();
            msgbox::show("削除が完了しました。", Style::OkOnly, QString(), this);
            return;
        }
        const labelstore::Template t = labelboxes::read(boxes);
        // With key 0 the boxes are stored as a new template; otherwise the chosen key is
        // overwritten in place, with no message.
        if (mLabelId == 0) {
            labelstore::Add(file, t);
            msgbox::show("新規保存が完了しました。", Style::OkOnly, QString(), this);
        } else {
            labelstore::Update(file, mLabelId, t);
        }
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show(msgbox::kSystemError, Style::Exclamation, msgbox::kAppTitle, this);
        // A failure also leaves mDeleteMode at 0, whichever path failed.
        mDeleteMode = 0;
    }
}

void FrmLPSet::List_Click()
{
    ClearLabelFields();
    try {
        // chosenKey throws for the header row or a row with no numeric ID, which leaves mLabelId
        // at 0 from the clear.
        mLabelId = labelboxes::chosenKey(List);
        labelboxes::show(boxes, labelstore::Load(labelFile(), mLabelId));
    } catch (const std::exception& e) {
        // A row without a template (the header, one deleted meanwhile)
        // leaves the boxes empty.
        logging::failure(e);
    }
}

void FrmLPSet::FillLabelList()
{
    labelboxes::fillList(List, labelFile(), this);
}

void FrmLPSet::ClearLabelFields()
{
    labelboxes::clear(boxes, mLabelId);
}
