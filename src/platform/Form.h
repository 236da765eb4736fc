// Forms have one default instance, made on first use; unloading destroys it
// and the next use makes a fresh one (which loads again).
#pragma once

#include "platform/windowstack.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QTimer>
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

    // Has build make, once the events pending now have run (so the screen
    // is not held up), a form kept hidden for owner's next use; nothing when
    // one is kept for owner or the form is loaded.
    template <class Build>
    static void prepareLater(QWidget* owner, Build build)
    {
        QTimer::singleShot(50, owner, [owner, build] {
            if (s_instance || (s_prepared && s_prepared->parentWidget() == owner))
                return;
            delete s_prepared;
            s_prepared = build();
        });
    }
    // Unloads the form but keeps it, hidden, with its window and owner, as
    // the form for its owner's next use (adoptPrepared takes it, and loads
    // it again): a form that staff see again and again is not a new window
    // each time. A form kept before is deleted.
    static void unloadKeeping()
    {
        T* p = s_instance;
        if (!p)
            return;
        s_instance = nullptr;
        p->hide();
        if (s_prepared && s_prepared != p)
            s_prepared->deleteLater();
        s_prepared = p;
    }
    // Makes the form kept for owner the instance; false when none is.
    static bool adoptPrepared(QWidget* owner)
    {
        T* kept = s_prepared;
        if (!kept || kept->parentWidget() != owner || !adopt(kept))
            return false;
        s_prepared = nullptr;
        return true;
    }

private:
    static inline T* s_instance = nullptr;
    static inline QPointer<T> s_prepared;
};

namespace forms {

// Owns a hidden form by owner and has it painted once off the screen: its
// native window, the styles and fonts of its controls and the glyphs of the
// texts it shows are made now rather than when staff wait for it.
inline void paintAhead(QWidget* form, QWidget* owner)
{
    form->setParent(owner, form->windowFlags() | Qt::Window);
    form->winId();
    form->ensurePolished();
    QImage image(form->size(), QImage::Format_ARGB32_Premultiplied);
    form->render(&image);
}

// Shows a form modeless, owned by another (it stays above its owner), in
// front; it takes the keyboard as its role lets it (windowstack): a notice
// leaves the keyboard where it is.
inline void showOwned(QWidget* form, QWidget* owner)
{
    if (owner && form->parentWidget() != owner) {
        const Qt::WindowFlags f = form->windowFlags();
        form->setParent(owner, f | Qt::Window);
    }
    form->show();
    windowstack::bringForward(form);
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
