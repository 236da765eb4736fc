#include "platform/fitstyle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOptionButton>

namespace fitstyle {

namespace {

bool fitsWith(const QFont& font, const QString& text, const QRect& room, int flags)
{
    const QFontMetrics fm(font);
    const QRect need = fm.boundingRect(QRect(0, 0, room.width(), 100000), flags | Qt::AlignCenter, text);
    return need.width() <= room.width() && need.height() <= room.height();
}

QString shown(const QString& caption)
{
    QString t = caption;
    return t.replace("&&", "\x01").remove('&').replace('\x01', '&');
}

// The caption's room inside a button, as the style lays it out.
QRect captionRoom(const QAbstractButton* b)
{
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    QRect r = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    if (!b->icon().isNull())
        r.setLeft(r.left() + b->iconSize().width() + 4);
    return r;
}

class Style : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* opt = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (element != CE_PushButtonLabel || !opt || opt->text.isEmpty() || !opt->icon.isNull()) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const QFont base = widget ? widget->font() : painter->font();
        const Fit f = fit(base, shown(opt->text), opt->rect);
        if (!f.ok || f.flags == 0) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        painter->save();
        painter->setFont(f.font);
        QString caption = f.text;
        if (caption != shown(opt->text))
            caption.replace("&", "&&");
        else
            caption = opt->text;
        drawItemText(painter, opt->rect, Qt::AlignCenter | f.flags | Qt::TextShowMnemonic, opt->palette,
                     opt->state & State_Enabled, caption, QPalette::ButtonText);
        painter->restore();
    }
};

} // namespace

// The caption of one line broken where its two lines are most even.
QString evenBreak(const QFont& font, const QString& text)
{
    if (text.contains('\n') || text.size() < 2)
        return text;
    const QFontMetrics fm(font);
    QString best = text;
    int bestWidth = fm.horizontalAdvance(text);
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QString a = text.left(i).trimmed(), b = text.mid(i).trimmed();
        const int w = qMax(fm.horizontalAdvance(a), fm.horizontalAdvance(b));
        if (w < bestWidth) {
            bestWidth = w;
            best = a + "\n" + b;
        }
    }
    return best;
}

Fit fit(const QFont& base, const QString& text, const QRect& room)
{
    if (fitsWith(base, text, room, 0))
        return {base, text, 0, true};
    QFont f = base;
    const qreal start = base.pointSizeF() > 0 ? base.pointSizeF() : 11;
    for (qreal size = start; size >= kMinPointSize; size -= 0.5) {
        f.setPointSizeF(size);
        const QString broken = evenBreak(f, text);
        if (fitsWith(f, broken, room, 0))
            return {f, broken, int(Qt::TextDontClip), true};
        for (int flags : {int(Qt::TextWordWrap), int(Qt::TextWrapAnywhere)})
            if (fitsWith(f, text, room, flags))
                return {f, text, flags, true};
    }
    return {base, text, 0, false};
}

bool captionFits(const QAbstractButton* button)
{
    if (button->text().isEmpty())
        return true;
    if (!qobject_cast<const QPushButton*>(button))
        return fit(button->font(), shown(button->text()), button->rect()).ok;
    return fit(button->font(), shown(button->text()), captionRoom(button)).ok;
}

void shrinkToFit(QLabel* label)
{
    QFont f = label->font();
    const QRect room = label->contentsRect();
    const int flags = label->wordWrap() ? int(Qt::TextWordWrap) : 0;
    const qreal start = f.pointSizeF() > 0 ? f.pointSizeF() : 11;
    for (qreal size = start; size >= kMinPointSize; size -= 0.5) {
        f.setPointSizeF(size);
        if (fitsWith(f, label->text(), room, flags)) {
            if (size < start)
                label->setFont(f);
            return;
        }
    }
}

void install()
{
    if (!dynamic_cast<Style*>(QApplication::style()))
        QApplication::setStyle(new Style);
}

} // namespace fitstyle
