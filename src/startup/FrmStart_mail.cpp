// The main menu's hourly sales mail: the two-second tick, the day's total
// read from the order screen, and the sending off the user-interface thread.
#include "startup/FrmStart.h"

#include "order/FrmMain.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "shared/Dialog1.h"

#include <QApplication>

void FrmStart::Timer1_Timer()
{
    // One batch at a time: an hour that turns while one is going out is
    // mailed on the first tick after it has finished.
    if (mMailBatch->running())
        return;
    if (mMailSchedule.take(clock_::now()))
        SendTotalMail();
}

void FrmStart::SendTotalMail()
{
    if (mMailBatch->running())
        return;
    Text3->clear();
    Dialog1::showNotice(this);
    // The sends go on while staff work, so the pointer says "busy in the
    // background", not "wait".
    QApplication::setOverrideCursor(Qt::BusyCursor);
    mMailCursor = true;
    try {
        const QString total = FrmMain::instance()->todaysSalesTotal();
        const QDateTime now = clock_::now();
        Text3->setPlainText(salesmail::Body(now, total));
        QStringList boxes;
        for (auto* t : Text2)
            boxes << t->text();
        const QStringList to = salesmail::Recipients(boxes);
        if (!to.isEmpty() && mMailBatch->start(mMailAccount, to, Text3->toPlainText(), now))
            return;  // TotalMailDone ends it
    } catch (const std::exception& e) {
        qCWarning(lcMail).noquote() << "hourly sales mail not started:" << e.what();
    }
    EndTotalMailNotice();
}

void FrmStart::TotalMailDone(const QVector<MailMdl::Failure>& failures)
{
    EndTotalMailNotice();
    // The hour turns while staff work on another screen: each failure is a
    // notice that takes no key and raises no window, shown over the window
    // staff work in, not over the main menu.
    for (const MailMdl::Failure& f : failures) {
        qCWarning(lcMail).noquote() << "notification mail not sent:" << f.text << f.cause;
        msgbox::post(f.text, f.style, f.title);
    }
}

void FrmStart::EndTotalMailNotice()
{
    Dialog1::closeNotice();
    if (mMailCursor) {
        QApplication::restoreOverrideCursor();
        mMailCursor = false;
    }
}
