// Forms have one default instance, made on first use; unloading destroys it
// and the next use makes a fresh one (which loads again).
#pragma once

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>

template <class T>
class DefaultInstance {
public:
    static T* instance()
    {
        if (!s_instance)
            s_instance = new T;
        return s_instance;
    }
    static bool loaded() { return s_instance != nullptr; }
    // Hides the form and destroys it once the current handler has returned.
    static void unload()
    {
        if (T* p = s_instance) {
            s_instance = nullptr;
            p->hide();
            p->deleteLater();
        }
    }

protected:
    DefaultInstance() = default;
    // Makes form, built beforehand, the one instance gives; nothing when a
    // form is loaded already. False when form was not taken.
    static bool adopt(T* form)
    {
        if (s_instance || !form)
            return false;
        s_instance = form;
        return true;
    }
    ~DefaultInstance()
    {
        if (s_instance == static_cast<T*>(this))
            s_instance = nullptr;
    }

private:
    static inline T* s_instance = nullptr;
};

namespace forms {

// Shows a form modeless, owned by another (it stays above its owner).
inline void showOwned(QWidget* form, QWidget* owner)
{
    if (owner && form->parentWidget() != owner) {
        const Qt::WindowFlags f = form->windowFlags();
        form->setParent(owner, f | Qt::Window);
    }
    form->show();
    form->raise();
    form->activateWindow();
}

// Close event of a form without a close box: the window system's close is
// refused (the form closes through its own buttons); a close by the program
// unloads the form, so its next use loads afresh.
template <class T>
void closeThroughButtonsOnly(T* form, QCloseEvent* event)
{
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    event->accept();
    if (T::loaded() && T::instance() == form)
        T::unload();
}

// Runs the deferred deletions of unloaded forms (tests call it).
inline void flushUnloaded()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace forms
