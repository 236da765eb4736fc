// An application-wide filter that hands every widget being shown to a
// function: the window helpers (fitting to the screen, stacking) each
// install one.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace showfilter {

class Filter : public QObject {
public:
    explicit Filter(void (*onShow)(QWidget*)) : m_onShow(onShow) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            m_onShow(static_cast<QWidget*>(watched));
        return false;
    }

private:
    void (*m_onShow)(QWidget*);
};

// Installs a filter into slot, unless one is there.
inline void install(QPointer<Filter>& slot, void (*onShow)(QWidget*))
{
    if (slot)
        return;
    slot = new Filter(onShow);
    qApp->installEventFilter(slot);
}

inline void uninstall(QPointer<Filter>& slot)
{
    delete slot.data();
}

} // namespace showfilter
