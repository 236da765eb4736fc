#include "platform/legible.h"

#include "platform/contrast.h"
#include "platform/fitstyle.h"

#include <QCalendarWidget>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolTip>

namespace legible {

namespace {

QString textOf(const QWidget* w)
{
    if (auto* box = qobject_cast<const QLineEdit*>(w))
        return box->text();
    return static_cast<const QLabel*>(w)->text();
}

bool isCut(const QWidget* w)
{
    if (auto* box = qobject_cast<const QLineEdit*>(w))
        return cut(box);
    return cut(static_cast<const QLabel*>(w));
}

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
    // they can be picked. Only the table takes it, so the month and year
    // buttons keep their disabled look.
    if (auto* table = calendar->findChild<QTableView*>()) {
        QPalette p = table->palette();
        p.setColor(QPalette::Disabled, QPalette::Text,
                   contrast::readableShadeOn(days, p.color(QPalette::Disabled, QPalette::Text)));
        table->setPalette(p);
    }
}

} // namespace legible
