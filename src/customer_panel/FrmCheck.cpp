/*
 * Reads one order-log row by its key and shows it as bold text in the single confirmation window,
 * which 閉じる, F1, Esc or the window manager closes. ShowOrderCheck reads the row first and only
 * then shows the window, so a failed read leaves the window as it was.
 */
#include "customer_panel/FrmCheck.h"

#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/DataFiles.h"

#include <QKeyEvent>

namespace {
// The system colour of an active window border.
QColor activeBorder()
{
    return ui::fromColorNumber(-2147483638, QColor(180, 180, 180));
}
} // namespace

bool ShowOrderCheck(const QString& useIdText, CheckOpener opener, QWidget* owner)
{
    // The hourglass stays until the function returns, so it covers both the read and the showing
    // of the window.
    ui::BusyCursor busy;
    QString text;
    try {
        bool ok = false;
        // Surrounding blanks are dropped, so " 42 " gives key 42. A blank or non-numeric text
        // fails the parse and takes the same error path as a failed read.
        const qint64 key = useIdText.trimmed().toLongLong(&ok);
        if (!ok)
            throw std::runtime_error("no history row chosen");
        text = OrderCheckText(customerpanel::ReadOrderCheck(Module1::DataFile("USE.dat"), key), opener);
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("履歴表示エラ－", msgbox::Style::Critical, "表示エラー", owner);
        return false;
    }
    // Reached only once the text is ready. The label's background is set again on every showing.
    FrmCheck* f = FrmCheck::instance();
    forms::showOwned(f, owner);
    f->Label1->setText(text);
    ui::setBackColor(f->Label1, activeBorder());
    return true;
}

FrmCheck::FrmCheck()
{
    setObjectName("FrmCheck");
    setWindowTitle("オーダー確認");
    resize(ui::tw(4815), ui::tw(8070));

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(ui::twRect(60, 60, 4725, 7515));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setWordWrap(true);
    QFont f = Label1->font();
    f.setPointSize(12);
    f.setBold(true);
    Label1->setFont(f);
    ui::setBackColor(Label1, activeBorder());

    Command1 = new QPushButton("閉じる", this);
    Command1->setObjectName("Command1");
    Command1->setGeometry(ui::twRect(3540, 7650, 1245, 375));
    connect(Command1, &QPushButton::clicked, this, &FrmCheck::Command1_Click);
    Form_Load();
}

void FrmCheck::Form_Load()
{
    ui::centreOnScreen(this);
}

void FrmCheck::Command1_Click()
{
    ui::beep();
    unload();
}

void FrmCheck::Form_KeyDown(int key, Qt::KeyboardModifiers)
{
    // F1, or Esc as every other window closes.
    if (key == Qt::Key_F1 || key == Qt::Key_Escape)
        unload();
}

void FrmCheck::keyPressEvent(QKeyEvent* e)
{
    Form_KeyDown(e->key(), e->modifiers());
    // The base handler still runs after F1 or Esc, so the key keeps its default handling.
    QWidget::keyPressEvent(e);
}

void FrmCheck::closeEvent(QCloseEvent* e)
{
    // Closed by the window manager: the next opening makes a new window.
    e->accept();
    // Unloads only while this window is still loaded and is still the default instance.
    if (loaded() && instance() == this)
        unload();
}
