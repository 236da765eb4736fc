#include "shared/Dialog1.h"

#include "platform/ui.h"
#include "platform/windowstack.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QThread>
#include <QWindow>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

const char* const kOwnTitle = "処理中･･･";
const char* const kOwnWords = "報告メール処理中･･･　　しばらくお待ち下さい。";

// Wakes the thread's event loop once, when a time has passed, unless it is
// ended before: the end of a wait that sleeps in the event loop until the
// window system's next event, with no timer of the loop involved.
class Deadline {
public:
    explicit Deadline(std::chrono::milliseconds after)
        : m_dispatcher(QThread::currentThread()->eventDispatcher()), m_thread([this, after] {
              std::unique_lock lock(m_mutex);
              if (!m_ended.wait_for(lock, after, [this] { return m_end; })) {
                  m_passed = true;
                  if (m_dispatcher)
                      m_dispatcher->wakeUp();
              }
          })
    {
    }
    ~Deadline()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_end = true;
        }
        m_ended.notify_one();
        m_thread.join();
    }
    bool passed()
    {
        const std::lock_guard lock(m_mutex);
        return m_passed;
    }

private:
    QAbstractEventDispatcher* m_dispatcher;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_end = false, m_passed = false;
    std::thread m_thread;
};

// Paints the notice, just shown, before its caller goes on with work that
// holds the event loop: waits, at most a moment, for the window system to
// map the window, running only the window system's own events meanwhile (no
// input, timers or sockets) and sleeping in the event loop until each comes,
// then paints it at once.
void paintNow(QWidget* notice)
{
    constexpr auto windowSystemOnly =
        QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;
    // A window manager maps a window a few milliseconds after it is shown.
    constexpr std::chrono::milliseconds kMapWait(500);
    const QWindow* handle = notice->windowHandle();
    QCoreApplication::processEvents(windowSystemOnly);
    QAbstractEventDispatcher* events = QThread::currentThread()->eventDispatcher();
    if (events && handle && notice->isVisible() && !handle->isExposed()) {
        Deadline deadline(kMapWait);
        while (notice->isVisible() && !handle->isExposed() && !deadline.passed())
            events->processEvents(windowSystemOnly | QEventLoop::WaitForMoreEvents);
    }
    // The events above painted the notice when it was exposed, and its
    // text where it changed; whatever is still to be painted is painted now.
    QCoreApplication::sendPostedEvents(notice, QEvent::UpdateRequest);
    // Hands what was painted to the window system.
    QCoreApplication::processEvents(windowSystemOnly);
}

} // namespace

Dialog1::Dialog1()
{
    setObjectName("Dialog1");
    setWindowTitle(kOwnTitle);
    resize(ui::tw(5400), ui::tw(1800));
    // Opens above the call windows, as a dialog does, and takes no keys: the
    // window staff work in stays the active one, so nothing there is painted
    // again for losing and regaining the focus each time a notice comes and
    // goes.
    windowstack::declare(this, windowstack::Role::Notice);
    Label1 = new QLabel(kOwnWords, this);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setGeometry(ui::twRect(120, 240, 5160, 900));
    Command1 = new QPushButton(this);
    Command1->setObjectName("Command1");
    Command1->setGeometry(ui::twRect(2400, 1200, 600, 400));
    connect(Command1, &QPushButton::clicked, this, &Dialog1::Command1_Click);
    Form_Load();
}

void Dialog1::Form_Load()
{
    Command1->hide();
    ui::centreOnScreen(this);
}

void Dialog1::Command1_Click()
{
    // Kept, hidden, with its own caption and words, for its owner's next
    // notice: a notice shown at every commit is not a new window each time.
    unloadKeeping();
    setWindowTitle(kOwnTitle);
    showText(kOwnWords);
}

void Dialog1::showText(const QString& text)
{
    Label1->setText(text);
    // The whole text shows: a text longer than the usual few words makes
    // the notice taller, by the lines it wraps to.
    const int usual = ui::tw(900);
    // Measured free of the height set for the text before.
    Label1->setMinimumHeight(0);
    Label1->setMaximumHeight(QWIDGETSIZE_MAX);
    const int needed = Label1->heightForWidth(Label1->width());
    const int grow = qMax(0, needed - usual);
    Label1->setFixedHeight(usual + grow);
    const int height = ui::tw(1800) + grow;
    if (this->height() != height)
        resize(width(), height);
}

void Dialog1::prepareLater(QWidget* owner)
{
    DefaultInstance::prepareLater(owner, [owner] {
        auto* notice = new Dialog1;
        // Painted once with the commit's words, so their glyphs are ready.
        notice->Label1->setText("レシートと伝票を発行しています。　伝票No = 0123456789");
        forms::paintAhead(notice, owner);
        notice->Label1->setText(kOwnWords);
        return notice;
    });
}

void Dialog1::showNotice(QWidget* owner, const QString& text)
{
    if (adoptPrepared(owner))
        instance()->Form_Load();
    Dialog1* notice = instance();
    if (!text.isEmpty())
        notice->showText(text);
    forms::showOwned(notice, owner);
    // The work that follows holds the event loop: the notice is painted now,
    // or staff would see an empty box until the work ends.
    paintNow(notice);
}

void Dialog1::showFor(QWidget* owner, const QString& caption, const QString& text)
{
    if (adoptPrepared(owner))
        instance()->Form_Load();
    instance()->setWindowTitle(caption);
    instance()->showText(text);
    forms::showOwned(instance(), owner);
    paintNow(instance());
}

void Dialog1::setNoticeText(const QString& text)
{
    if (loaded()) {
        instance()->showText(text);
        paintNow(instance());
    }
}

void Dialog1::closeNotice()
{
    if (loaded())
        instance()->Command1_Click();
}
