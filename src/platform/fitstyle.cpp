#include "platform/fitstyle.h"

#include "platform/contrast.h"
#include "platform/legible.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QEvent>
#include <QGroupBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTableView>
#include <optional>

namespace fitstyle {

namespace {

// The base style lays its keyboard-focus frame, a translucent tint of the
// highlight, over the current cell, text and all, which takes about one
// from the ratio of a chosen cell's text: a selection's colours stand this
// far apart so that its text stays readable under the frame too.
constexpr double kSelectionRatio = contrast::kReadable + 1.0;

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
    using QProxyStyle::polish;
    // Calendars that Qt makes itself (a date box's pop-up) show their days
    // as readably as the program's own.
    void polish(QWidget* widget) override
    {
        QProxyStyle::polish(widget);
        if (auto* calendar = qobject_cast<QCalendarWidget*>(widget))
            legible::readableDays(calendar);
    }
    // The application's palette passes through here, whichever colours the
    // desktop gives it. A selection (a chosen row, a calendar's month bar
    // and chosen day, a menu entry pointed at) is its text on the highlight
    // colour: the highlight takes a shade of its own that stands out from
    // that text by kSelectionRatio, in active and inactive windows alike
    // (the base style's blue is too light for white text).
    void polish(QPalette& palette) override
    {
        QProxyStyle::polish(palette);
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
            palette.setColor(g, QPalette::Highlight,
                             contrast::readableShadeOn(palette.color(g, QPalette::HighlightedText),
                                                       palette.color(g, QPalette::Highlight), kSelectionRatio));
    }
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        QString key;
        if (control != CC_ScrollBar || !bar || bar->rect.isEmpty() || !(bar->subControls & SC_ScrollBarGroove)
            || styleHint(SH_ScrollBar_Transient, option, widget) || (key = looksKey(*bar, widget)).isEmpty()) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        // A scroll bar's outlines are half-transparent lines, which the
        // painter blends a few pixels at a time on its worker threads: a
        // long bar costs as much as a window of cells. A bar is drawn once
        // for each look (size, slider, state, colours) and kept. Its groove
        // covers it with opaque colour, so it is kept as an opaque pixmap,
        // which the painter copies.
        const qreal ratio = painter->device()->devicePixelRatio();
        const QRect slider =
            subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget).translated(-bar->rect.topLeft());
        const QString barKey = QString::asprintf("fitstyle-bar-%x-%x-%x-%d,%d,%d,%d-", uint(bar->state),
                                                 uint(bar->subControls), uint(bar->activeSubControls), slider.x(),
                                                 slider.y(), slider.width(), slider.height())
                               + key + '-' + QString::number(ratio);
        QStyleOptionSlider at = *bar;
        at.rect = QRect(QPoint(0, 0), bar->rect.size());
        const QPixmap pixmap = kept(barKey, at.rect.size(), ratio, std::nullopt, [&](QPainter& p) {
            // The groove, the same for every bar of its size and colours,
            // is kept on its own: a bar of another slider draws the rest on it.
            p.drawPixmap(0, 0, groove(at, widget, key, ratio));
            at.subControls &= ~SC_ScrollBarGroove;
            QProxyStyle::drawComplexControl(CC_ScrollBar, &at, &p, widget);
        });
        painter->drawPixmap(bar->rect.topLeft(), pixmap);
    }

private:
    // What a scroll bar's groove looks like: its size, orientation and
    // colours (those of the bar's colour group, and the background the base
    // style tells dark from light by). Empty where the groove may not be
    // opaque: colours that are patterns or a button colour that shows through.
    static QString looksKey(const QStyleOptionSlider& bar, const QWidget* widget)
    {
        const QPalette& pal = bar.palette;
        if (pal.button().color().alpha() != 255)
            return QString();
        QString key = QString::asprintf("%dx%d-%d-%d-%d", bar.rect.width(), bar.rect.height(), int(bar.orientation),
                                        int(bar.direction), int(pal.currentColorGroup()));
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const QBrush& b = pal.brush(QPalette::ColorRole(role));
            if (b.style() != Qt::SolidPattern && b.style() != Qt::NoBrush)
                return QString();
            key += '-' + QString::number(b.color().rgba(), 16);
        }
        const QWidget* area = widget && widget->parentWidget() ? widget->parentWidget()->parentWidget() : nullptr;
        if (area && qobject_cast<const QScrollBar*>(widget) && qobject_cast<const QAbstractScrollArea*>(area))
            key += '-' + QString::number(area->palette().color(QPalette::Base).rgba(), 16);
        return key;
    }

    QPixmap groove(const QStyleOptionSlider& bar, const QWidget* widget, const QString& key, qreal ratio) const
    {
        return kept("fitstyle-groove-" + key + '-' + QString::number(ratio), bar.rect.size(), ratio, std::nullopt,
                    [&](QPainter& p) {
                        QStyleOptionSlider only = bar;
                        only.subControls = SC_ScrollBarGroove;
                        QProxyStyle::drawComplexControl(CC_ScrollBar, &only, &p, widget);
                    });
    }

    // The picture kept under key, drawn by draw on a pixmap of size at the
    // painter's pixel ratio the first time it is asked for. background is
    // what the pixmap holds before draw: a picture that covers itself with
    // opaque colour needs none.
    template <class Draw>
    static QPixmap kept(const QString& key, QSize size, qreal ratio, std::optional<QColor> background, Draw draw)
    {
        QPixmap pixmap;
        if (QPixmapCache::find(key, &pixmap))
            return pixmap;
        pixmap = QPixmap(size * ratio);
        pixmap.setDevicePixelRatio(ratio);
        if (background)
            pixmap.fill(*background);
        {
            QPainter p(&pixmap);
            draw(p);
        }
        QPixmapCache::insert(key, pixmap);
        return pixmap;
    }

public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element != PE_FrameGroupBox || option->rect.isEmpty()
            || painter->worldTransform().type() > QTransform::TxTranslate) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // A group box's frame is a picture stretched to the box, which the
        // painter scales on its worker threads each time any control inside
        // the box is painted again. It is drawn once for each look (the
        // box's size, whether it has a title or a check, the title's font)
        // and kept; the frame is partly transparent, so the kept picture is.
        const auto* box = qobject_cast<const QGroupBox*>(widget);
        const qreal ratio = painter->device()->devicePixelRatio();
        const QString key = QString::asprintf("fitstyle-groupbox-%dx%d-%d-%d-%d-%x-", option->rect.width(),
                                              option->rect.height(), option->fontMetrics.height(),
                                              box ? int(box->isCheckable()) : -1,
                                              box ? int(box->title().isEmpty()) : -1, uint(painter->renderHints()))
                            + QString::number(ratio);
        QStyleOption at = *option;
        at.rect = QRect(QPoint(0, 0), option->rect.size());
        const QPixmap frame = kept(key, at.rect.size(), ratio, QColor(Qt::transparent), [&](QPainter& p) {
            p.setRenderHints(painter->renderHints());
            QProxyStyle::drawPrimitive(element, &at, &p, widget);
        });
        painter->drawPixmap(option->rect.topLeft(), frame);
    }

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

namespace {

// The largest font, from `base` down (smaller, then narrower), in which
// `fits` holds; the smallest tried when none does.
template <class Fits>
QFont largestFitting(QFont f, Fits fits)
{
    if (fits(f))
        return f;
    const qreal start = f.pointSizeF() > 0 ? f.pointSizeF() : 11;
    for (qreal size = start - 0.5; size >= kMinPointSize; size -= 0.5) {
        f.setPointSizeF(size);
        if (fits(f))
            return f;
    }
    for (int stretch = 95; stretch >= kMinStretch; stretch -= 5) {
        f.setStretch(stretch);
        if (fits(f))
            return f;
    }
    return f;
}

// Keeps a line edit's font fitted to its text (or to one longest text)
// as the text and the box's size change.
class Fitter : public QObject {
public:
    Fitter(QLineEdit* box, const QString& longest) : QObject(box), m_box(box), m_design(box->font()), m_longest(longest)
    {
        box->installEventFilter(this);
        if (longest.isEmpty())
            connect(box, &QLineEdit::textChanged, this, &Fitter::fit);
        fit();
    }

    void fit()
    {
        const QString text = m_longest.isEmpty() ? m_box->text() : m_longest;
        const int room = textRoom(m_box);
        m_box->setFont(largestFitting(m_design, [&](const QFont& f) {
            return QFontMetrics(f).horizontalAdvance(text) <= room;
        }));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_box && event->type() == QEvent::Resize)
            fit();
        return false;
    }

private:
    QLineEdit* m_box;
    QFont m_design;
    QString m_longest;
};

} // namespace

void shrinkToFit(QAbstractButton* button)
{
    const QString caption = shown(button->text());
    // A push button's caption has the room inside its frame; an option's or
    // a check box's what its mark leaves.
    const int room = qobject_cast<QPushButton*>(button)
                         ? captionRoom(button).width()
                         : button->width() - (button->sizeHint().width()
                                              - QFontMetrics(button->font()).horizontalAdvance(caption));
    button->setFont(largestFitting(button->font(), [&](const QFont& f) {
        return QFontMetrics(f).horizontalAdvance(caption) <= room;
    }));
}

int textRoom(const QLineEdit* box)
{
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.rect = box->rect();
    opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    const QRect r = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box);
    const QMargins m = box->textMargins();
    // QLineEdit keeps two pixels free on either side of its text.
    return r.width() - m.left() - m.right() - 2 * 2;
}

void keepWhole(QLineEdit* box, const QString& longest)
{
    new Fitter(box, longest);
}

void fitToWidth(QCalendarWidget* calendar)
{
    if (auto* days = calendar->findChild<QTableView*>())
        days->horizontalHeader()->setMinimumSectionSize(0);
    QFont f = calendar->font();
    for (qreal size = f.pointSizeF(); calendar->minimumSizeHint().width() > calendar->width()
                                      && size - 0.5 >= kMinPointSize;) {
        size -= 0.5;
        f.setPointSizeF(size);
        calendar->setFont(f);
    }
}

void install()
{
    if (!dynamic_cast<Style*>(QApplication::style()))
        QApplication::setStyle(new Style);
}

} // namespace fitstyle
