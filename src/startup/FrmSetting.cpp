/*
 * Lets staff pick which of COM1 to COM16 has a caller-ID device and of which model, through
 * sixteen label-and-combo rows. The constructor builds the rows and calls Form_Load. Form_Load
 * resets every row to 未設定 and then LoadPortSettings applies the stored rows from the counter
 * settings file, tinting the label of each port that has a model. Choosing in a combo retints its
 * label. Saving refuses more than one chosen port and writes every row's model at once.
 */
#include "startup/FrmSetting.h"
#include "platform/log.h"

#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/DataFiles.h"
#include <array>
#include "shared/SettingsRow.h"

using namespace Module1;

namespace {
const QColor kChosen(128, 255, 255);
const char* const kNotSet = "未設定";
} // namespace

FrmSetting::FrmSetting()
{
    setObjectName("FrmSetting");
    setWindowTitle("COMPortセッティング");
    // Taller than designed: the instructions show whole above the save button.
    resize(ui::tw(9600), ui::tw(8200));
    for (int i = 0; i < 16; ++i) {
        // Two columns of eight: i = 9 (COM10) gives col 1, row 1, placing its label at 3240, 840
        // twips.
        const int col = i / 8, row = i % 8;
        Label2[i] = new QLabel(QString("COM%1").arg(i + 1), this);
        Label2[i]->setObjectName(QString("Label2(%1)").arg(i));
        Label2[i]->setAlignment(Qt::AlignCenter);
        Label2[i]->setGeometry(ui::twRect(240 + col * 3000, 240 + row * 600, 900, 420));
        Combo1[i] = new QComboBox(this);
        Combo1[i]->setObjectName(QString("Combo1(%1)").arg(i));
        Combo1[i]->setGeometry(ui::twRect(1200 + col * 3000, 240 + row * 600, 1700, 420));
        connect(Combo1[i], &QComboBox::activated, this, [this, i] { Combo1_Click(i); });
    }
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setGeometry(ui::twRect(6240, 240, 3200, 6700));
    Command1 = new QPushButton("設定の保存", this);
    Command1->setObjectName("Command1");
    Command1->setGeometry(ui::twRect(6240, 7080, 3200, 720));
    connect(Command1, &QPushButton::clicked, this, &FrmSetting::Command1_Click);
    // Form_Load clears and refills every combo, so calling it again drops choices that were not
    // saved.
    Form_Load();
}

void FrmSetting::Form_Load()
{
    ui::centreOnScreen(this);
    for (int i = 0; i < 16; ++i) {
        Combo1[i]->clear();
        // Index 0 is the 未設定 entry; every check compares against its text, not against the index.
        Combo1[i]->addItems({kNotSet, "V30Slim", "FS-A01"});
        Combo1[i]->setCurrentIndex(0);
        ui::setBackColor(Label2[i], ui::buttonFace());
    }
    LoadPortSettings();
    Label1->setText("通信ポートの設定を行います。\n機器が接続されているポートを一つだけ選択して下さい。\n\n-対応機器-\n"
                    " ・NTT INSメイトV30Silm\n･FSYS FS-A01\n\n\n\n\n\n\n"
                    "※NTT INSメイトV30Silmをご使用の場合はCti出力表示フォーマットを「表示２」に設定して下さい。\n"
                    "※FS-A01をご使用の場合は電話機のナンバーディスプレイ機能をOFFに設定して下さい。");
}

void FrmSetting::LoadPortSettings()
{
    ui::BusyCursor busy;
    try {
        for (const settingsrow::Port& port : settingsrow::ReadPorts(CounterSettingsFile())) {
            // Port numbers are 1-based; one outside 1..kPortCount is skipped so that number - 1
            // stays a valid row index.
            if (port.number < 1 || port.number > settingsrow::kPortCount)
                continue;
            ui::setBackColor(Label2[port.number - 1], kChosen);
            // The combo is not editable, so a stored model that matches no item leaves the row at
            // 未設定 while its label is still tinted.
            Combo1[port.number - 1]->setCurrentText(port.model);
        }
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("ポート情報の読込が行えませんでした。管理者までお問合せ下さい。", msgbox::Style::Critical,
                     "システムエラー", this);
    }
}

void FrmSetting::Combo1_Click(int i)
{
    ui::setBackColor(Label2[i], Combo1[i]->currentText() != kNotSet ? kChosen : ui::buttonFace());
}

void FrmSetting::Command1_Click()
{
    // Zero chosen ports is allowed and saves every row empty.
    int chosen = 0;
    for (auto* c : Combo1)
        if (c->currentText() != kNotSet)
            ++chosen;
    if (chosen > 1) {
        msgbox::show("設定出来るポートは1つとなっています。\n設定数をオーバーしています。", msgbox::Style::Critical,
                     "設定エラー", this);
        return;
    }
    {
        ui::BusyCursor busy;
        try {
            // All sixteen rows in one transaction: a failure leaves the stored choice whole.
            std::array<QString, settingsrow::kPortCount> models;
            // Rows left at 未設定 stay empty strings in models.
            for (int i = 0; i < settingsrow::kPortCount; ++i)
                if (Combo1[i]->currentText() != kNotSet)
                    models[i] = Combo1[i]->currentText();
            settingsrow::WritePorts(CounterSettingsFile(), models);
        } catch (const std::exception& e) {
            logging::failure(e);
            msgbox::show("ポート情報の書き込みが行われませんでした。管理者までお問合せ下さい。", msgbox::Style::Critical,
                         "システムエラー", this);
            return;
        }
    }
    // Reached only after the write succeeded; the new port takes effect at the next start.
    msgbox::show("ポート情報の書き込みが完了しました。\nTarvoni!を再起動時にCOMポートの情報が反映されます。",
                 msgbox::Style::Information, "Tarvoni!の再起動", this);
}
