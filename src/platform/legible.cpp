#include "platform/legible.h"

#include "platform/contrast.h"
#include "platform/fitstyle.h"

#include <QCalendarWidget>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTextCharFormat>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>
#include <cmath>

namespace legible {

namespace {

QString textOf(const QWidget* w)
{
    if (auto* box = qobject_cast<const QLineEdit*>(w))
        return box->text();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(w))
        return memo->toPlainText();
    return static_cast<const QLabel*>(w)->text();
}

bool isCut(const QWidget* w)
{
    if (auto* box = qobject_cast<const QLineEdit*>(w))
        return cut(box);
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(w))
        return cut(memo);
    return cut(static_cast<const QLabel*>(w));
}

// The memo's margin around its text, as wide as the default where its
// viewport has the height for it, else as much as leaves its first line in
// sight: a memo counts a line as in sight when the line, the margins above
// and below the text and one more margin fit its viewport's height, and
// scrolls past a line that does not fit.
void fitMargin(QPlainTextEdit* memo)
{
    constexpr int kDefaultMargin = 4;
    // A line's height with the fonts its Japanese and Latin letters fall
    // back to, which may stand taller than the memo's own.
    QTextLayout sample(QStringLiteral("漢字かなカナAg"), memo->font());
    sample.beginLayout();
    QTextLine probe = sample.createLine();
    sample.endLayout();
    const int line = int(std::ceil(probe.height()));
    const int margin = qBound(0, (memo->viewport()->height() - 1 - line) / 3, kDefaultMargin);
    if (memo->document()->documentMargin() != margin)
        memo->document()->setDocumentMargin(margin);
}

// Keeps the memo's margin fitted to its viewport and font.
class MarginFit : public QObject {
public:
    explicit MarginFit(QPlainTextEdit* memo) : QObject(memo), m_memo(memo)
    {
        memo->installEventFilter(this);
        memo->viewport()->installEventFilter(this);
        fitMargin(memo);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        const bool resized = watched == m_memo->viewport() && e->type() == QEvent::Resize;
        const bool restyled = watched == m_memo && (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange);
        if (resized || restyled)
            fitMargin(m_memo);
        return false;
    }

private:
    QPlainTextEdit* m_memo;
};

// Shows the whole text when the widget is pointed at and its text is cut.
class WholeOnTip : public QObject {
public:
    explicit WholeOnTip(QWidget* w) : QObject(w) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::ToolTip)
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!isCut(w))
            return false;
        QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), textOf(w), w);
        return true;
    }
};

} // namespace

bool cut(const QLineEdit* box)
{
    return box->fontMetrics().horizontalAdvance(box->text()) > fitstyle::textRoom(box);
}

bool cut(const QLabel* label)
{
    const int room = label->contentsRect().width() - 2 * label->margin();
    return label->fontMetrics().horizontalAdvance(label->text()) > room;
}

bool cut(const QPlainTextEdit* memo)
{
    return memo->verticalScrollBar()->maximum() > 0;
}

void showStart(QLineEdit* box)
{
    // setText() leaves the box unmodified; what staff type modifies it.
    QObject::connect(box, &QLineEdit::textChanged, box, [box] {
        if (!box->isModified())
            box->setCursorPosition(0);
    });
    box->setCursorPosition(0);
    new WholeOnTip(box);
}

void showStart(QPlainTextEdit* memo)
{
    new MarginFit(memo);
    // setPlainText() leaves the document unmodified; what staff type
    // modifies it.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
        if (memo->document()->isModified())
            return;
        memo->moveCursor(QTextCursor::Start);
        memo->verticalScrollBar()->setValue(0);
    });
    new WholeOnTip(memo);
}

void showWholeOnTip(QLabel* label)
{
    new WholeOnTip(label);
}

void readableDays(QCalendarWidget* calendar)
{
    const QColor days = calendar->palette().color(QPalette::Base);
    for (Qt::DayOfWeek d : {Qt::Saturday, Qt::Sunday}) {
        QTextCharFormat f = calendar->weekdayTextFormat(d);
        const QColor red = f.foreground().style() == Qt::NoBrush ? QColor(Qt::red) : f.foreground().color();
        f.setForeground(contrast::readableShadeOn(days, red));
        calendar->setWeekdayTextFormat(d, f);
    }
    // The days of the months before and after take the disabled text
    // colour of the day table's palette: a grey that can be read, since
    // they can be picked, and lighter than the month's own days. Only the
    // table takes it, so the month and year buttons keep their disabled look.
    if (auto* table = calendar->findChild<QTableView*>()) {
        QPalette p = table->palette();
        p.setColor(QPalette::Disabled, QPalette::Text,
                   contrast::readableShadeOn(days, p.color(QPalette::Disabled, QPalette::Text)));
        table->setPalette(p);
    }
}

} // namespace legible
