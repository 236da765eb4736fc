/*
 * Builds and runs the product label screen. The constructor lays out the controls, then Form_Load
 * stamps the data folder before anything reads printR.dat, because labelFile() is derived from
 * that folder. Clicking a template loads it by key into the shared boxes. Either button opens the
 * printer list over the whole screen, and double-clicking a printer prints one label from whatever
 * the boxes hold then. mLabelId, mPrinterName and mFolder are the state these handlers share.
 */
#include "labels/product/FrmLP.h"

#include "labels/product/LabelPrinter.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "platform/ui.h"
#include "shared/Module1.h"

#include <QCloseEvent>

using msgbox::Style;

FrmLP::FrmLP()
{
    setObjectName("FrmLP");
    setWindowTitle(QString());
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(ui::tw(8550), ui::tw(6165));
    buildControls();
    Form_Load();
}

void FrmLP::buildControls()
{
    using controls::indexed;
    QFont boxFont = font();
    boxFont.setPointSizeF(9);
    QFont bigBold = font();
    bigBold.setPointSizeF(12);
    bigBold.setBold(true);
    QFont buttonFont = font();
    buttonFont.setPointSizeF(9);

    // The company boxes lie behind the product frame, out of sight.
    Frame1 = controls::frame(this, "Frame1", QString(), ui::twRect(120, 3240, 5055, 1335));
    // Three company boxes, K1(0) to K1(2), filled by LoadKnameTexts.
    for (int i = 0; i < 3; ++i) {
        K1[size_t(i)] = controls::textBox(Frame1, indexed("K1", i), ui::twRect(120, 240 + 360 * i, 4695, 270));
        K1[size_t(i)]->setFont(boxFont);
    }
    boxes = labelboxes::build(this, 4815, 4410);

    Frame3 = controls::frame(this, "Frame3", "消費期限/時間/印刷枚数", ui::twRect(120, 5040, 5055, 975));
    DTP = controls::place(new QDateEdit(Frame3), "DTP", ui::twRect(120, 360, 2055, 375));
    DTP->setDisplayFormat("yyyy/MM/dd");
    DTP->setCalendarPopup(true);
    DTP->setFont(bigBold);
    Combo1 = controls::combo(Frame3, "Combo1", ui::twRect(2400, 360, 1455, 360));
    // Editable, so the operator may type an hour, but typed text is never added to the list.
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setFont(bigBold);
    Text1 = controls::textBox(Frame3, "Text1", ui::twRect(4000, 360, 495, 360));
    Text1->setFont(bigBold);
    Label2 = controls::label(Frame3, "Label2", "枚", ui::twRect(4560, 480, 375, 255));

    List = new FlexGrid(this);
    List->setObjectName("List");
    List->setGeometry(ui::twRect(5280, 240, 3015, 4695));
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(List, &FlexGrid::Click, this, &FrmLP::List_Click);

    Bt[1] = controls::button(this, "Bt(1)", "印刷", ui::twRect(5280, 5160, 1335, 855));
    Bt[0] = controls::button(this, "Bt(0)", "商品の登録", ui::twRect(6720, 5160, 1575, 855));
    for (int i = 0; i < 2; ++i) {
        Bt[size_t(i)]->setFont(buttonFont);
        // Each lambda captures its own index; Bt_Click ignores it, so both buttons behave alike.
        connect(Bt[size_t(i)], &QPushButton::clicked, this, [this, i] { Bt_Click(i); });
    }

    // The printer list frame is created last and raised, so it covers every other control while it
    // is shown.
    Frame4 = controls::frame(this, "Frame4", QString(), ui::twRect(120, 120, 8295, 5895));
    ui::setBackColor(Frame4, ui::buttonFace());
    Frame4->setAutoFillBackground(true);
    List1 = controls::place(new QListWidget(Frame4), "List1", ui::twRect(120, 240, 8055, 4470));
    QFont listFont("Noto Sans Mono CJK JP");
    listFont.setPointSizeF(15.75);
    listFont.setBold(true);
    List1->setFont(listFont);
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
    Label3 = controls::label(Frame4, "Label3", QString(), ui::twRect(240, 5400, 6495, 375));
    Command1 = controls::button(Frame4, "Command1", "キャンセル", ui::twRect(6840, 5400, 1335, 375));
    Command1->setFont(buttonFont);
    connect(Command1, &QPushButton::clicked, this, &FrmLP::Command1_Click);
    Frame4->raise();
}

void FrmLP::closeEvent(QCloseEvent* event)
{
    // Closing loses the edits, the date and the hour.
    event->accept();
    // Only the loaded default instance unloads; any other instance just closes.
    if (loaded() && instance() == this)
        unload();
}

void FrmLP::Form_Load()
{
    // Must come first: labelFile(), used by the next two calls, reads the stamped folder.
    mFolder.stamp();
    LoadKnameTexts();
    FillLabelList();
    // This also resets mLabelId to 0, so no template counts as chosen after a load.
    ClearLabelFields();
    DTP->setDate(clock_::today());
    Text1->setText("1");
    Frame4->hide();
    Label3->setText("上記リストより出力するプリンターをダブルクリックして下さい。");
    Combo1->clear();
    // Items 0時 to 23時; index 22 selects 22時.
    for (int h = 0; h < 24; ++h)
        Combo1->addItem(QString::number(h) + "時");
    Combo1->setCurrentIndex(22);
}

void FrmLP::LoadKnameTexts()
{
    // On any failure the boxes keep their earlier text and only a message is shown.
    try {
        const auto texts = labelstore::CompanyTexts(labelFile());
        for (int i = 0; i < 3; ++i)
            K1[size_t(i)]->setText(texts[size_t(i)]);
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、企業情報のロードを行う事が出来ませんでした。", Style::Exclamation,
                     "Tarvoni!", this);
    }
}

void FrmLP::FillLabelList()
{
    labelboxes::fillList(List, labelFile(), this);
}

void FrmLP::ClearLabelFields()
{
    labelboxes::clear(boxes, mLabelId);
}

void FrmLP::List_Click()
{
    // Clearing first means a failed key leaves empty boxes with mLabelId 0. If the key is read but
    // the load fails, mLabelId holds that key while the boxes stay empty.
    ClearLabelFields();
    try {
        mLabelId = labelboxes::chosenKey(List);
        labelboxes::show(boxes, labelstore::Load(labelFile(), mLabelId));
    } catch (const std::exception& e) {
        logging::failure(e);
    }
}

void FrmLP::Bt_Click(int)
{
    List1->clear();
    // The current printer's row is preselected; when no installed name matches it, no row is
    // selected.
    mPrinterName = productlabel::CurrentPrinter();
    for (const QString& name : printer::installedPrinters()) {
        List1->addItem(name);
        if (name == mPrinterName)
            List1->setCurrentRow(List1->count() - 1);
    }
    Frame4->show();
    Frame4->raise();
}

void FrmLP::List1_DblClick()
{
    // The name is checked against a fresh list of installed printers, so a printer gone since the
    // list was filled prints nothing. The list hides either way.
    const QListWidgetItem* item = List1->currentItem();
    mPrinterName = item ? item->text() : QString();
    for (const QString& name : printer::installedPrinters()) {
        if (name == mPrinterName) {
            productlabel::SetCurrentPrinter(name);
            PrintProductLabel();
            break;
        }
    }
    Frame4->hide();
}

void FrmLP::Command1_Click()
{
    // The printer list closes without printing.
    Frame4->hide();
}

void FrmLP::PrintProductLabel()
{
    // The label printer, when installed, takes every label.
    if (const QString label = productlabel::InstalledLabelPrinter(); !label.isEmpty())
        productlabel::SetCurrentPrinter(label);
    // The texts come from the boxes, not from the stored template, so unsaved edits are printed.
    productlabel::Texts t;
    t.name = S1[0]->text();
    for (int i = 0; i < 5; ++i)
        t.materials[size_t(i)] = Text2[size_t(i)]->text();
    t.price = S1[6]->text();
    t.expiryDate = DTP->date();
    t.expiryHour = Combo1->currentText();
    t.cold = S1[3]->text();
    t.info = S1[4]->text();
    t.info1 = S1[1]->text();
    t.jan = S1[5]->text();
    try {
        // The busy cursor lasts only for the try block and ends on a throw too.
        ui::BusyCursor busy;
        const labelstore::Settings settings = labelstore::LoadSettings(labelFile());
        // Settings whose JAN codes fail the check digit are logged, and printing still goes on.
        if (!settings.invalidCodes.isEmpty())
            logging::failure("JAN codes of the label settings without a valid check digit: "
                                 + settings.invalidCodes.join(", "));
        // Today's date is read once, so the lines and the print job share the same day.
        const QDate today = clock_::today();
        const QVector<productlabel::Line> lines = productlabel::Lines(t, settings, today);
        // Cut lines only raise a warning; the label is still printed.
        if (const QStringList cut = productlabel::Cut(lines, t); !cut.isEmpty())
            msgbox::show(printer::cutNotice("ラベル", cut), Style::Exclamation, msgbox::kAppTitle, this);
        productlabel::Print(lines, t.name, today, productlabel::CurrentPrinter());
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、ラベルの印刷を行う事が出来ませんでした。", Style::Exclamation, msgbox::kAppTitle,
                     this);
    }
}
