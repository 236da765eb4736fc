#include "platform/msgbox.h"

#include "platform/dbfile.h"
#include "platform/windowstack.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <algorithm>
#include <deque>

namespace msgbox {

namespace {
struct Script {
    bool on = false;
    bool holdNotices = false;
    std::deque<int> answers;
    std::deque<QString> inputs;
    QVector<Shown> shown;
};
Script& script()
{
    static Script s;
    return s;
}
struct Notice {
    QString message; // as posted
    QString text;    // as shown
    QString title;
    Style style;
    QPointer<QWidget> parent;
    // The keys it was posted under that still hold; none for a notice that
    // is never withdrawn.
    QList<NoticeKey> keys;
    bool operator==(const Notice& o) const { return text == o.text && title == o.title && style == o.style; }
};

// The open notice is the front of the queue.
struct Notices {
    std::deque<Notice> queue;
    bool open = false;
    QMessageBox* box = nullptr; // the open notice's box, while it is open
};
Notices& notices()
{
    static Notices n;
    return n;
}

QMessageBox::Icon iconOf(Style style)
{
    switch (style) {
    case Style::Information:
        return QMessageBox::Information;
    case Style::Exclamation:
        return QMessageBox::Warning;
    case Style::Critical:
        return QMessageBox::Critical;
    case Style::YesNoQuestion:
    case Style::YesNoCancelQuestion:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

void showNextNotice();

// A message that follows a failure on a missing or damaged database file
// names the file and its fault under the message's own text.
QString withFileNote(const QString& message)
{
    const QString note = dbfile::takeNote();
    return note.isEmpty() ? message : message + "\n\n" + note;
}

void noticeClosed()
{
    Notices& n = notices();
    if (!n.queue.empty())
        n.queue.pop_front();
    n.open = false;
    showNextNotice();
}

void showNextNotice()
{
    Notices& n = notices();
    if (n.open || n.queue.empty())
        return;
    n.open = true;
    const Notice& front = n.queue.front();
    Script& s = script();
    if (s.on) {
        s.shown.append({front.text, front.title, front.style, false});
        if (!s.holdNotices)
            noticeClosed();
        return;
    }
    // The box is a window of its own, not a child of the window it is shown
    // over: that window may close (the busy notice does) or be unloaded while
    // the notice waits for its answer, and would take a child box with it.
    QWidget* over = front.parent ? front.parent->window() : QApplication::activeWindow();
    auto* box = new QMessageBox;
    // It comes while staff may be typing: on top, and the keyboard stays
    // where they type until they touch it.
    windowstack::declare(box, windowstack::Role::PostedNotice);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setWindowTitle(front.title);
    box->setText(front.text);
    box->setIcon(iconOf(front.style));
    box->setStandardButtons(QMessageBox::Ok);
    n.box = box;
    const auto closed = [box] {
        Notices& now = notices();
        if (now.box != box)
            return;
        now.box = nullptr;
        noticeClosed();
    };
    QObject::connect(box, &QMessageBox::finished, box, closed);
    // Deleted unanswered (at the program's end): the next notice still shows.
    QObject::connect(box, &QObject::destroyed, closed);
    if (over && over->isVisible()) {
        box->adjustSize();
        QRect r(QPoint(0, 0), box->sizeHint());
        r.moveCenter(over->frameGeometry().center());
        box->move(r.topLeft());
    }
    box->show();
}

} // namespace

void post(const QString& message, Style style, const QString& title, QWidget* parent)
{
    const QString text = withFileNote(message);
    Notice notice{message, text, title.isEmpty() ? defaultTitle() : title, style, parent, {}};
    Notices& n = notices();
    // (One that may be withdrawn says it only while it holds.)
    for (const Notice& waiting : n.queue)
        if (waiting.keys.isEmpty() && waiting == notice)
            return;
    n.queue.push_back(notice);
    showNextNotice();
}

void post(const NoticeKey& key, const QString& message, Style style, const QString& title, QWidget* parent)
{
    const QString text = withFileNote(message);
    Notice notice{message, text, title.isEmpty() ? defaultTitle() : title, style, parent, {key}};
    Notices& n = notices();
    for (Notice& there : n.queue) {
        if (there.keys.contains(key))
            return;
        // The same words for another holder: one notice, held by both.
        if (!there.keys.isEmpty() && there == notice) {
            there.keys.append(key);
            return;
        }
    }
    n.queue.push_back(notice);
    showNextNotice();
}

int pendingNotices()
{
    return int(notices().queue.size());
}

void withdraw(const NoticeKey& key)
{
    Notices& n = notices();
    const auto notice = std::find_if(n.queue.begin(), n.queue.end(), [&](const Notice& o) { return o.keys.contains(key); });
    if (notice == n.queue.end())
        return;
    notice->keys.removeAll(key);
    if (!notice->keys.isEmpty())
        return;
    if (notice != n.queue.begin() || !n.open) {
        n.queue.erase(notice);
        return;
    }
    // Its box's end closes it, as an answer does; a scripted one has none.
    if (n.box)
        n.box->done(QMessageBox::Ok);
    else
        noticeClosed();
}

void scriptHoldNotices(bool hold)
{
    script().holdNotices = hold;
}

void scriptCloseNotice()
{
    if (notices().open)
        noticeClosed();
}

QString defaultTitle()
{
    return QString::fromUtf8(kAppTitle);
}

int show(const QString& message, Style style, const QString& title, QWidget* parent)
{
    const QString text = withFileNote(message);
    const QString t = title.isEmpty() ? defaultTitle() : title;
    Script& s = script();
    if (s.on) {
        s.shown.append({text, t, style, false});
        const bool yesNo =
            style == Style::YesNo || style == Style::YesNoQuestion || style == Style::YesNoCancelQuestion;
        if (!s.answers.empty()) {
            const int a = s.answers.front();
            s.answers.pop_front();
            return a;
        }
        return yesNo ? Yes : Ok;
    }
    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setWindowTitle(t);
    box.setText(text);
    switch (style) {
    case Style::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Style::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case Style::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case Style::YesNoQuestion:
    case Style::YesNoCancelQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    default:
        break;
    }
    if (style == Style::YesNo || style == Style::YesNoQuestion) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? Yes : No;
    }
    if (style == Style::YesNoCancelQuestion) {
        // Closing the box counts as Cancel.
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        const int r = box.exec();
        return r == QMessageBox::Yes ? Yes : r == QMessageBox::No ? No : Cancel;
    }
    if (style == Style::OkCancel) {
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        return box.exec() == QMessageBox::Ok ? Ok : Cancel;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return Ok;
}

QString input(const QString& prompt, const QString& title, const QString& defaultText, QWidget* parent)
{
    const QString t = title.isEmpty() ? defaultTitle() : title;
    Script& s = script();
    if (s.on) {
        s.shown.append({prompt, t, Style::OkCancel, true});
        if (!s.inputs.empty()) {
            const QString a = s.inputs.front();
            s.inputs.pop_front();
            return a;
        }
        return QString();
    }
    bool ok = false;
    const QString text = QInputDialog::getText(parent ? parent : QApplication::activeWindow(), t, prompt,
                                               QLineEdit::Normal, defaultText, &ok);
    return ok ? text : QString();
}

void scriptStart()
{
    script() = Script{};
    script().on = true;
    notices() = Notices{};
}
void scriptStop()
{
    script() = Script{};
    notices() = Notices{};
}
bool scripted()
{
    return script().on;
}
void scriptAnswer(int answer)
{
    script().answers.push_back(answer);
}
void scriptInput(const QString& text)
{
    script().inputs.push_back(text);
}
const QVector<Shown>& shown()
{
    return script().shown;
}
QStringList shownTexts()
{
    QStringList l;
    for (const auto& s : script().shown)
        l << s.text;
    return l;
}
void clearShown()
{
    script().shown.clear();
}

} // namespace msgbox
