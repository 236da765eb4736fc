#include "startup/FrmSet.h"
#include "order/FrmMain.h"
#include "platform/log.h"

#include "platform/controls.h"
#include "platform/fitstyle.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "platform/ui.h"
#include "shared/FolderGuard.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"
#include "shared/SettingsRow.h"
#include "shared/TypedBoxes.h"
#include "startup/AdminPassword.h"
#include "startup/FrmStart.h"

#include <QCloseEvent>
#include <QPixmap>
#include <QStyle>

using namespace Module1;
using namespace controls;
using msgbox::Style;

namespace {

// The receipt preview's left edge in the receipt frame, and the width of the
// receipt-line boxes, which end just before it (twips).
constexpr int kSheetLeft = 5520;
constexpr int kReceiptLineWidth = kSheetLeft - 60 - 1260;

void unselect(QRadioButton* o)
{
    o->setAutoExclusive(false);
    o->setChecked(false);
    o->setAutoExclusive(true);
}

} // namespace

FrmSet::FrmSet()
{
    setObjectName("FrmSet");
    setWindowTitle("管理者設定");
    resize(ui::tw(15300), ui::tw(10800));
    buildControls();
    connectHandlers();
    Form_Load();
}

void FrmSet::buildControls()
{
    // ---- 店舗情報
    Frame3 = frame(this, "Frame3", "店舗情報", ui::twRect(120, 120, 5700, 1950));
    Label15 = label(Frame3, "Label15", "営業時間", ui::twRect(240, 420, 1000, 330));
    Combo1 = combo(Frame3, "Combo1", ui::twRect(1300, 360, 900, 390));
    Label4[0] = label(Frame3, "Label4(0)", "時～", ui::twRect(2260, 420, 600, 330));
    Combo2 = combo(Frame3, "Combo2", ui::twRect(2900, 360, 900, 390));
    Label4[1] = label(Frame3, "Label4(1)", "時", ui::twRect(3860, 420, 400, 330));
    Label16[0] = label(Frame3, "Label16(0)", "消費税", ui::twRect(240, 930, 1000, 330));
    Text1[10] = textBox(Frame3, "Text1(10)", ui::twRect(1300, 870, 900, 390));
    Label6 = label(Frame3, "Label6", "%", ui::twRect(2260, 930, 400, 330));
    Label16[1] = label(Frame3, "Label16(1)", "ポイント率", ui::twRect(120, 1440, 1170, 330));
    Point_Text = textBox(Frame3, "Point_Text", ui::twRect(1300, 1380, 900, 390));
    Option1[1] = option(Frame3, "Option1(1)", "切上げ", ui::twRect(2400, 1420, 1200, 330));
    Option1[0] = option(Frame3, "Option1(0)", "切捨て", ui::twRect(3700, 1420, 1200, 330));

    // ---- 来店人数のデフォルト, 会員情報入力確認
    Frame7 = frame(this, "Frame7", "来店人数のデフォルト", ui::twRect(120, 2160, 2760, 900));
    Text3 = textBox(Frame7, "Text3", ui::twRect(240, 400, 900, 390));
    Label19 = label(Frame7, "Label19", "人", ui::twRect(1200, 460, 400, 330));
    Frame6 = frame(this, "Frame6", "会員情報入力確認", ui::twRect(3000, 2160, 2820, 900));
    Check7[1] = checkBox(Frame6, "Check7(1)", "行う", ui::twRect(240, 420, 1100, 330));
    Check7[0] = checkBox(Frame6, "Check7(0)", "行わない", ui::twRect(1400, 420, 1300, 330));

    // ---- 誕生日ポイントの設定
    Frame5 = frame(this, "Frame5", "誕生日ポイントの設定", ui::twRect(120, 3150, 5700, 1300));
    Option2[1] = option(Frame5, "Option2(1)", "行う", ui::twRect(240, 400, 1100, 330));
    Option2[0] = option(Frame5, "Option2(0)", "行わない", ui::twRect(1500, 400, 1300, 330));
    Label18 = label(Frame5, "Label18", "発生させる　　ポイント数", ui::twRect(240, 850, 2700, 330));
    Text2 = textBox(Frame5, "Text2", ui::twRect(3000, 790, 1000, 390));

    // ---- mail switches and addresses
    Frame1[1] = frame(this, "Frame1(1)", "出勤/退社確認メール", ui::twRect(120, 4540, 2760, 750));
    Check1 = checkBox(Frame1[1], "Check1", "送信する", ui::twRect(240, 360, 1200, 330));
    Check2 = checkBox(Frame1[1], "Check2", "送信しない", ui::twRect(1400, 360, 1300, 330));
    Frame1[2] = frame(this, "Frame1(2)", "売上報告メール", ui::twRect(3000, 4540, 2820, 750));
    Check3 = checkBox(Frame1[2], "Check3", "送信する", ui::twRect(240, 360, 1200, 330));
    Check4 = checkBox(Frame1[2], "Check4", "送信しない", ui::twRect(1400, 360, 1300, 330));
    Frame1[3] = frame(this, "Frame1(3)", "送信先", ui::twRect(120, 5380, 5700, 1500));
    Label1[8] = label(Frame1[3], "Label1(8)", "管理者メールアドレス1", ui::twRect(240, 330, 2200, 330));
    Text7 = textBox(Frame1[3], "Text7", ui::twRect(2500, 300, 3000, 360));
    Label1[9] = label(Frame1[3], "Label1(9)", "管理者メールアドレス2", ui::twRect(240, 720, 2200, 330));
    Text8 = textBox(Frame1[3], "Text8", ui::twRect(2500, 690, 3000, 360));
    Label1[10] = label(Frame1[3], "Label1(10)", "管理者メールアドレス3", ui::twRect(240, 1110, 2200, 330));
    Text9 = textBox(Frame1[3], "Text9", ui::twRect(2500, 1080, 3000, 360));

    // ---- password, the save button and its help: in the place of the mail
    // frames, which stay hidden, so that the help text shows whole within
    // the window.
    Frame2 = frame(this, "Frame2", "Pelkan用パスワード", ui::twRect(120, 4540, 5700, 1500));
    Label2 = label(Frame2, "Label2", "パスワード", ui::twRect(240, 390, 1200, 330));
    Text10 = textBox(Frame2, "Text10", ui::twRect(1500, 360, 2400, 390));
    Label3 = label(Frame2, "Label3", "確認用", ui::twRect(240, 870, 1200, 330));
    Text11 = textBox(Frame2, "Text11", ui::twRect(1500, 840, 2400, 390));
    Command4 = new QPushButton("パスワードの変更", Frame2);
    Command4->setObjectName("Command4");
    // To the frame's edge, its caption on one line.
    Command4->setGeometry(ui::twRect(4000, 600, 1640, 630));
    fitstyle::shrinkToFit(Command4);

    // The save button shows a picture and no caption.
    Command1 = new QPushButton(this);
    Command1->setObjectName("Command1");
    Command1->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    Command1->setIconSize(QSize(ui::tw(900), ui::tw(900)));
    Command1->setGeometry(ui::twRect(120, 6160, 1500, 1500));
    Label17 = label(this, "Label17", QString(), ui::twRect(1740, 6160, 4080, 2700));
    Label17->setWordWrap(true);
    Label17->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // ---- レシート情報
    Frame4 = frame(this, "Frame4", "レシート情報", ui::twRect(5940, 120, 9240, 10260));
    Check5 = checkBox(Frame4, "Check5", "レシートの発行を行う", ui::twRect(240, 330, 3000, 330));
    Label5[0] = label(Frame4, "Label5(0)", "店名画像", ui::twRect(240, 760, 1000, 330));
    Text1[0] = textBox(Frame4, "Text1(0)", ui::twRect(1260, 720, 2500, 390));
    Command2 = new QPushButton("参照", Frame4);
    Command2->setObjectName("Command2");
    Command2->setGeometry(ui::twRect(3840, 720, 720, 390));
    Image1 = new QLabel(Frame4);
    Image1->setObjectName("Image1");
    Image1->setGeometry(ui::twRect(240, 1170, 4380, 1110)); // 292 x 74 pixels
    Label5[1] = label(Frame4, "Label5(1)", "タイトル", ui::twRect(240, 2400, 1000, 330));
    Text1[1] = textBox(Frame4, "Text1(1)", ui::twRect(1260, 2360, 2000, 390));
    Label12 = label(Frame4, "Label12", "(領収証など）", ui::twRect(3320, 2400, 1460, 330));
    Label7 = label(Frame4, "Label7", "説明文章は全て全角文字で21字以内", ui::twRect(240, 2820, 4400, 330));
    Label13 = label(Frame4, "Label13", "営業時間や住所などを入力します。", ui::twRect(240, 3180, 4400, 330));
    const char* const lineNames[] = {"一行目", "二行目", "三行目", "四行目", "五行目"};
    for (int i = 2; i <= 6; ++i) {
        const int top = 3540 + (i - 2) * 420;
        Label5[i] = label(Frame4, QString("Label5(%1)").arg(i), lineNames[i - 2], ui::twRect(240, top + 30, 1000, 330));
        Text1[i] = textBox(Frame4, QString("Text1(%1)").arg(i), ui::twRect(1260, top, kReceiptLineWidth, 390));
    }
    Label14 = label(Frame4, "Label14", "レシートの最下部に印字する内容を入力します。", ui::twRect(240, 5700, 4400, 330));
    fitstyle::shrinkToFit(Label14);
    for (int i = 7; i <= 9; ++i) {
        const int top = 6060 + (i - 7) * 420;
        Label5[i] = label(Frame4, QString("Label5(%1)").arg(i), lineNames[i - 7], ui::twRect(240, top + 30, 1000, 330));
        Text1[i] = textBox(Frame4, QString("Text1(%1)").arg(i), ui::twRect(1260, top, kReceiptLineWidth, 390));
    }
    // A receipt line of 21 full-width characters shows whole.
    for (int i = 2; i <= 9; ++i)
        fitstyle::keepWhole(Text1[i], QString(21, QChar(0x3042)));
    Label9 = label(Frame4, "Label9", "店控えの印刷枚数", ui::twRect(240, 7440, 2000, 330));
    Combo3 = combo(Frame4, "Combo3", ui::twRect(2300, 7380, 900, 390));
    Label8 = label(Frame4, "Label8", "枚", ui::twRect(3260, 7440, 400, 330));
    Check6 = checkBox(Frame4, "Check6", "お釣り情報の表示", ui::twRect(240, 7920, 3000, 330));
    Check8 = checkBox(Frame4, "Check8", "ポイント情報の印字", ui::twRect(240, 8340, 3000, 330));
    Command3 = new QPushButton("テスト印刷", Frame4);
    Command3->setObjectName("Command3");
    Command3->setGeometry(ui::twRect(240, 8820, 1800, 600));

    // The preview pane: a white sheet with the title over the body, as wide
    // as a receipt line of the body's font.
    auto* sheet = new QWidget(Frame4);
    sheet->setGeometry(ui::twRect(kSheetLeft, 330, 9120 - kSheetLeft, 9780));
    sheet->setAutoFillBackground(true);
    ui::setBackColor(sheet, QColor(255, 255, 255));
    Label11 = label(sheet, "Label11", QString(), ui::twRect(0, 120, 9120 - kSheetLeft, 450));
    Label11->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    QFont titleFont;
    titleFont.setFamilies({"Noto Serif CJK JP", "Noto Sans CJK JP"});
    titleFont.setPointSizeF(11.25);
    Label11->setFont(titleFont);
    Label10 = label(sheet, "Label10", QString(), ui::twRect(0, 600, 9120 - kSheetLeft, 9120));
    Label10->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont bodyFont = titleFont;
    bodyFont.setPointSizeF(8.25);
    Label10->setFont(bodyFont);

    // ---- box properties
    for (QLineEdit* t : {Text3, Text2, Text1[10], Point_Text})
        t->setAlignment(Qt::AlignRight);
    Text3->setMaxLength(2);
    Text2->setMaxLength(4);
    Text1[2]->setMaxLength(20);
    Text1[7]->setMaxLength(20);
    // Numbers, addresses and passwords are typed without the input method.
    for (QLineEdit* t : {Text1[10], Text7, Text8, Text9, Text10, Text11, Text2, Text3})
        t->setAttribute(Qt::WA_InputMethodEnabled, false);
    // The password boxes show "*" for every character.
    for (QLineEdit* t : {Text10, Text11}) {
        t->setEchoMode(QLineEdit::Password);
        t->setStyleSheet("lineedit-password-character: 42;");
    }
}

void FrmSet::connectHandlers()
{
    connect(Command1, &QPushButton::clicked, this, &FrmSet::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmSet::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &FrmSet::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &FrmSet::Command4_Click);
    // A check box's click runs whenever its value changes, by hand or by code.
    connect(Check1, &QCheckBox::toggled, this, &FrmSet::Check1_Click);
    connect(Check2, &QCheckBox::toggled, this, &FrmSet::Check2_Click);
    connect(Check3, &QCheckBox::toggled, this, &FrmSet::Check3_Click);
    connect(Check4, &QCheckBox::toggled, this, &FrmSet::Check4_Click);
    connect(Check5, &QCheckBox::toggled, this, &FrmSet::Check5_Click);
    connect(Check6, &QCheckBox::toggled, this, &FrmSet::Check6_Click);
    for (int i = 0; i < 2; ++i) {
        connect(Check7[i], &QCheckBox::toggled, this, [this, i] { Check7_Click(i); });
        connect(Option2[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Option2_Click(i);
        });
    }
    for (QLineEdit* t : Text1)
        t->installEventFilter(this);
    for (QLineEdit* t : {Text2, Text3, Point_Text, Text7, Text8, Text9, Text10, Text11})
        t->installEventFilter(this);
}

void FrmSet::closeEvent(QCloseEvent* event)
{
    // Closing discards the edits; the next opening reads the row afresh.
    event->accept();
    if (loaded() && instance() == this)
        unload();
}

// ---------------------------------------------------------------- load

void FrmSet::Form_Load()
{
    ui::centreOnScreen(this);
    for (int h = 0; h <= 23; ++h) {
        Combo1->addItem(QString::number(h));
        Combo2->addItem(QString::number(h));
    }
    ClearSettings();
    Command3->hide();
    Frame1[1]->hide();
    Frame1[2]->hide();
    Frame1[3]->hide();
    Option1[0]->hide();
    Option1[1]->hide();
    LoadSettings();
    ShowReceiptPreview();
    Label17->setText("設定内容を保存する場合は必ずパスワードが必要になります。\n"
                     "入力が完了したら、必ずパスワードと確認用のパスワードに同じパスワードを入力した上で保存を行って下さい。\n"
                     "レシートの画像は店舗様のロゴを幅292×高さ74pixelの大きさで用意した上で、ロゴ画像を指定して下さい。");
}

void FrmSet::ClearSettings()
{
    for (QLineEdit* t : Text1)
        t->clear();
    for (QLineEdit* t : {Text7, Text8, Text9, Text10, Text11, Text2, Point_Text, Text3})
        t->clear();
    Combo1->setCurrentIndex(-1);
    Combo2->setCurrentIndex(-1);
    for (QCheckBox* c : {Check1, Check2, Check3, Check4, Check5, Check6, Check7[0], Check7[1], Check8})
        c->setChecked(false);
    unselect(Option2[0]);
    unselect(Option2[1]);
    Image1->clear();
    Combo3->clear();
    Combo3->addItems({"0", "1", "2", "3"});
    Combo3->setCurrentIndex(-1);
}

void FrmSet::LoadSettings()
{
    Settings stored;
    bool openTimeStored = false;
    bool found = false;
    bool failed = false;
    {
        ui::BusyCursor busy;
        try {
            mFolder.stamp();
            found = settingsrow::ReadSettings(mFolder.file("SYSTEM.dat"), stored, &openTimeStored);
        } catch (const std::exception& e) {
            logging::failure(e);
            // What was read before the failing field is shown; the rest stays empty.
            failed = true;
            found = !(stored == Settings{});
        }
    }
    if (found)
        ShowSettings(stored, openTimeStored);
    bool logoFailed = false;
    if (found && !Text1[0]->text().isEmpty()) {
        QPixmap logo;
        if (logo.load(Text1[0]->text())) {
            Image1->setPixmap(logo);
        } else {
            logging::failure("the logo picture cannot be read: " + Text1[0]->text());
            logoFailed = true;
        }
    }
    if (logoFailed)
        msgbox::show("画像の所得に失敗しました。画像の保存先を確認して下さい。", Style::Exclamation, "読込エラー", this);
    if (failed || logoFailed)
        msgbox::show("管理者情報の所得が行われませんでした。", Style::Critical, msgbox::kSystemError, this);
}

order::PointRules FrmSet::ProposedRules() const
{
    // As the row stores and the start-up reads them back.
    const auto rate = [](const QLineEdit* box) {
        return numbers::Decimal::fromText(QString::number(numbers::Val(box->text()), 'f', 9));
    };
    order::PointRules r;
    r.rate = rate(Point_Text);
    r.taxRate = rate(Text1[10]);
    // Neither chosen leaves the stored switch and its points as they are.
    if (Option2[0]->isChecked() || Option2[1]->isChecked()) {
        r.birthdayOn = Option2[1]->isChecked() && !Option2[0]->isChecked();
        r.birthdayPoints = qRound64(numbers::Val(Text2->text()));
    } else {
        r.birthdayOn = gSettings.birthdayPointsOn == true;
        r.birthdayPoints = gSettings.birthdayPoints;
    }
    return r;
}

void FrmSet::ShowSettings(const Settings& s, bool openTimeStored)
{
    // A pair of boxes: the first for off, the second for on, neither for none.
    const auto showPair = [](QAbstractButton* off, QAbstractButton* on, std::optional<bool> value) {
        if (!value)
            return;
        (*value ? on : off)->setChecked(true);
        (*value ? off : on)->setChecked(false);
    };
    Point_Text->setText(s.pointRate.text());
    showPair(Option1[0], Option1[1], s.pointRoundUp);
    Text7->setText(s.adminMail[0]);
    Text8->setText(s.adminMail[1]);
    Text9->setText(s.adminMail[2]);
    const QString receipt[10] = {s.receiptLogoPath, s.receiptTitle,   s.receiptHeader1, s.receiptHeader2,
                                 s.receiptHeader3,  s.receiptHeader4, s.receiptHeader5, s.receiptFooter1,
                                 s.receiptFooter2,  s.receiptFooter3};
    for (int i = 0; i <= 9; ++i) {
        Text1[i]->setText(receipt[i]);
        Text1[i]->setCursorPosition(0); // a long line shows from its start
    }
    Text1[10]->setText(s.taxRate.text());
    showListText(Combo3, QString::number(s.slipCopies));
    Text3->setText(QString::number(s.defaultGuests));
    // An empty opening time shows an empty box: the 9 o'clock it runs on
    // was chosen by nobody, and a save must not store it unasked.
    if (s.openHour && openTimeStored)
        showListText(Combo1, QString::number(*s.openHour));
    if (s.closeHour)
        showListText(Combo2, QString::number(*s.closeHour));
    if (s.birthdayPointsOn) {
        const int i = *s.birthdayPointsOn ? 1 : 0;
        Option2[i]->setChecked(true);
        Text2->setText(QString::number(s.birthdayPoints));
        ui::setBackColor(Text2, i == 0 ? ui::buttonFace() : ui::windowBackground());
        Text2->setReadOnly(i == 0);
    }
    Check6->setChecked(s.changeTableOn);
    Check8->setChecked(s.pointsOnReceipt);
    SetReceiptBoxesEnabled(s.printOnCommit);
    Check5->setChecked(s.printOnCommit);
    if (s.slipSlot == 0 || s.slipSlot == 1)
        showPair(Check2, Check1, s.slipSlot == 1);
    showPair(Check4, Check3, s.salesMailOn);
    showPair(Check7[0], Check7[1], s.askCustomerOnCommit);
}

// ---------------------------------------------------------------- save

void FrmSet::Command1_Click()
{
    // Both boxes must hold the administrator password; either box that
    // does not (two equal entries that are not the password among them)
    // gets the one message.
    if (Text10->text() != Text11->text() || !adminpassword::Check(Text10->text())) {
        msgbox::show("パスワードと確認用パスワードが一致しません。\nパスワードをご確認の上で再度保存を実行して下さい。",
                     Style::Exclamation, "パスワードの確認", this);
        return;
    }
    if (!TypedBoxesAccepted())
        return;
    if (Combo1->currentText().isEmpty()) {
        msgbox::show("営業開始時間を設定して下さい。", Style::Exclamation, "設定エラー", this);
        return;
    }
    if (Combo2->currentText().isEmpty()) {
        msgbox::show("営業終了時間を設定して下さい。", Style::Exclamation, "設定エラー", this);
        return;
    }
    // Rates are used as typed, so only sound ones are stored (an empty box stores 0).
    if (!Text1[10]->text().trimmed().isEmpty() && !numbers::TypedDecimal(Text1[10]->text(), 0, 100)) {
        msgbox::show("消費税は0から100までの数値で入力して下さい。", Style::Exclamation, msgbox::kInputError, this);
        return;
    }
    if (!Point_Text->text().trimmed().isEmpty() && !numbers::TypedDecimal(Point_Text->text(), 0, 1)) {
        msgbox::show("ポイント率は0から1までの数値で入力して下さい。", Style::Exclamation, msgbox::kInputError, this);
        return;
    }
    SaveSettings();
}

bool FrmSet::TypedBoxesAccepted()
{
    // Control characters (pasted or sent by a scanner) never reach the
    // settings row, the receipts or the slips. The mail addresses stay out
    // of sight, so staff can neither type into them nor correct them.
    QVector<typedboxes::TypedBox> boxes = {{Text1[0], Text1[0]->text(), "店名画像"},
                                           {Text1[1], Text1[1]->text(), "タイトル"}};
    const char* const lines[] = {"一行目", "二行目", "三行目", "四行目", "五行目"};
    for (int i = 2; i <= 6; ++i)
        boxes.append({Text1[i], Text1[i]->text(), QString("説明文章の") + lines[i - 2]});
    for (int i = 7; i <= 9; ++i)
        boxes.append({Text1[i], Text1[i]->text(), QString("最下部の") + lines[i - 7]});
    boxes.append({{Text1[10], Text1[10]->text(), "消費税"},
                  {Point_Text, Point_Text->text(), "ポイント率"},
                  {Text3, Text3->text(), "来店人数のデフォルト"},
                  {Text2, Text2->text(), "誕生日ポイント数"}});
    return typedboxes::Accepted(this, boxes);
}

void FrmSet::SaveSettings()
{
    // The boxes hold another shop's settings: written into this folder, they
    // would be taken for its own.
    if (!datafolder::WriteAllowed(mFolder, this))
        return;
    // The order on screen took its tax and point rules when it began: they
    // change only while the order screen holds no order (staff told why);
    // the form stays open with what was typed.
    // Compared with the rules the order runs on, not with what this form
    // read: another counter may have stored others meanwhile.
    if (FrmMain::loaded() && !FrmMain::instance()->mayChangeShopRules(ProposedRules()))
        return;
    // What the boxes say; the settings variables are read back from the
    // stored row, as the start-up reads them, so a failed save changes nothing.
    settingsrow::SettingsEdit edit;
    edit.pointRate = numbers::Val(Point_Text->text());
    edit.slipSlot = Check1->isChecked() ? 1 : 0;
    edit.salesMail = Check3->isChecked() ? 1 : 0;
    edit.adminMail = {Text7->text(), Text8->text(), Text9->text()};
    edit.openTime = Combo1->currentText() + ":00:00";
    edit.closeTime = Combo2->currentText() + ":00:00";
    for (int i = 0; i <= 9; ++i)
        edit.receipt[i] = Text1[i]->text();
    edit.taxRate = numbers::Val(Text1[10]->text());
    edit.slipCopies = Combo3->currentText();
    edit.defaultGuests = numbers::Val(Text3->text());
    edit.printOnCommit = Check5->isChecked();
    edit.changeTable = Check6->isChecked();
    edit.pointsOnReceipt = Check8->isChecked();
    // A pair of controls: off or on for the one chosen (the first tested
    // first), none when neither is, which leaves the field as it is.
    const auto pair = [](const QAbstractButton* off, const QAbstractButton* on) -> std::optional<bool> {
        if (off->isChecked())
            return false;
        if (on->isChecked())
            return true;
        return std::nullopt;
    };
    edit.pointRoundUp = pair(Option1[0], Option1[1]);
    edit.askCustomer = pair(Check7[0], Check7[1]);
    edit.birthdayPointsOn = pair(Option2[0], Option2[1]);
    edit.birthdayPoints = numbers::Val(Text2->text());

    bool stored = false;
    {
        ui::BusyCursor busy;
        try {
            settingsrow::WriteSettings(mFolder.file("SYSTEM.dat"), edit);
            stored = true;
        } catch (const std::exception& e) {
            logging::failure(e);
        }
    }
    if (!stored) {
        msgbox::show("システムエラーの為、管理者基本情報を保存する事が出来ませんでした。", Style::Critical,
                     "システムエラー", this);
        return;
    }

    bool reread = false;
    try {
        settingsrow::ReadSettings(DataFile("SYSTEM.dat"), gSettings);
        reread = true;
    } catch (const std::exception& e) {
        logging::failure(e);
    }
    if (!reread)
        msgbox::show("管理者情報を所得する事が出来ませんでした。", Style::Critical, msgbox::kSystemError, this);
    else if (FrmMain::loaded())
        FrmMain::instance()->shopRulesChanged();

    if (FrmStart::loaded())
        FrmStart::instance()->setNotificationAddresses({Text7->text(), Text8->text(), Text9->text()});
    // What the receipts print on is read again, in the background: a
    // printer's settings may have changed with the shop's.
    printer::readQueues();

    msgbox::show("管理者基本情報を保存しました。", Style::Information, "登録完了", this);
    unload();
}
