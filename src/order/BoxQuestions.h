// The order screen's flows ask and tell in message boxes over a window, and
// show the busy cursor while they work.
#pragma once

#include "order/Questions.h"

class QWidget;

class BoxQuestions final : public order::Questions {
public:
    explicit BoxQuestions(QWidget* parent) : m_parent(parent) {}
    bool answer(const QString& text, msgbox::Style style, const QString& title) override;
    std::shared_ptr<void> busy() override;
    // Posted (msgbox::post): shown without waiting, and without the keyboard.
    void notify(const QString& text, msgbox::Style style, const QString& title, const QString& key) override;
    void withdraw(const QString& key) override;

private:
    QWidget* m_parent;
};
