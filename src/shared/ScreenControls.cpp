#include "shared/ScreenControls.h"

#include "platform/fitstyle.h"

#include <QPainter>
#include <QStyleOptionButton>

using controls::place;

namespace orderscreen {

namespace {

// A touch button whose caption is fitted inside the button (menu names are
// longer than a button is wide). text() stays the caption.
class TouchButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        const QString caption = opt.text;
        opt.text.clear();
        style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        const QRect area = rect().adjusted(4, 2, -4, -2);
        // A caption a little too long for one line is set smaller; a much
        // longer one is broken into even lines, set smaller where it needs
        // to be, down to the smallest legible size (as other captions).
        QFont f = font();
        const int smallest = qMax(fitstyle::kMinPointSize, f.pointSize() - 2);
        while (f.pointSize() > smallest && QFontMetrics(f).horizontalAdvance(caption) > area.width())
            f.setPointSize(f.pointSize() - 1);
        if (QFontMetrics(f).horizontalAdvance(caption) <= area.width() && !caption.contains('\n')) {
            p.setFont(f);
            p.drawText(area, Qt::AlignCenter, caption);
            return;
        }
        const fitstyle::Fit fitted = fitstyle::fit(font(), caption, area);
        p.setFont(fitted.font);
        p.drawText(area, Qt::AlignCenter | (fitted.flags ? fitted.flags : int(Qt::TextWrapAnywhere)), fitted.text);
    }
};

} // namespace

QFont sized(const QWidget* w, int points, bool bold)
{
    QFont f = w->font();
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, const QRect& r, int points)
{
    auto* b = place(new TouchButton(caption, parent), name, r);
    b->setFont(sized(b, points, true));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel* label(QWidget* parent, const QString& name, const QString& caption, const QRect& r, int points)
{
    auto* l = place(new QLabel(caption, parent), name, r);
    l->setFont(sized(l, points));
    return l;
}

QLineEdit* textBox(QWidget* parent, const QString& name, const QRect& r, int points)
{
    auto* t = place(new QLineEdit(parent), name, r);
    t->setFont(sized(t, points));
    return t;
}

controls::MemoBox* memoBox(QWidget* parent, const QString& name, const QRect& r, int points)
{
    auto* t = place(new controls::MemoBox(parent), name, r);
    t->setFont(sized(t, points));
    return t;
}

QGroupBox* frame(QWidget* parent, const QString& name, const QString& title, const QRect& r)
{
    auto* g = place(new QGroupBox(title, parent), name, r);
    g->setFont(sized(g, 9, true));
    return g;
}

} // namespace orderscreen
