#include "order/FolderSwitch.h"

#include "order/CallFlow.h"
#include "order/Questions.h"
#include "platform/msgstyle.h"
#include "shared/Module1.h"

namespace order::folderswitch {

namespace {

QString WithFinalSeparator(const QString& folder)
{
    QString f = folder;
    while (f.endsWith('/') || f.endsWith('\\'))
        f.chop(1);
    return f + "/";
}

} // namespace

QString WhyNotAtRest(const Counter& counter, Questions& staff)
{
    if (!counter.orderHeld.isEmpty())
        return counter.orderHeld;
    // A call waits for its row in the folder it came in on: written now
    // when the order log takes it, without waiting for it.
    if (CallFlow::UnloggedCalls() > 0 && !CallFlow::NoticeShown() && CallFlow::WriteUnloggedCalls(db::Wait::No).all)
        staff.withdraw(CallFlow::kUnloggedNotice);

    QStringList open;
    if (const int calls = CallFlow::WindowsShown(); calls > 0)
        open << "着信画面（" + QString::number(calls) + "件）";
    if (CallFlow::NoticeShown())
        open << "着信データ　非表示（閉じると、表示されなかった着信を履歴に登録します）";
    else if (const qsizetype waiting = CallFlow::UnloggedCalls(); waiting > 0)
        open << "履歴に登録出来ていない着信（" + QString::number(waiting) + "件、次の着信の時にもう一度登録します）";
    // A window the order screen names is named once.
    for (const QString& w : counter.windows)
        open << w;
    open.removeDuplicates();
    if (open.isEmpty())
        return QString();
    QString text = "次の画面や着信がある為、データフォルダは変更出来ません。\r\n";
    for (const QString& o : open)
        text += "・" + o + "\r\n";
    return text + "閉じるか終えてから、もう一度操作して下さい。";
}

bool Switch(const QString& folder, const Counter& counter, Questions& staff)
{
    if (folder.isEmpty())
        return false;
    if (const QString why = WhyNotAtRest(counter, staff); !why.isEmpty()) {
        staff.tell(why, msgbox::Style::Exclamation, msgbox::kOperationError);
        return false;
    }
    Module1::gDataFolder = WithFinalSeparator(folder);
    return true;
}

} // namespace order::folderswitch
