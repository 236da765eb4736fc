// The order screen's flows ask and tell in message boxes over a window.
#pragma once

#include "order/Questions.h"

class QWidget;

class BoxQuestions : public order::Questions {
public:
    explicit BoxQuestions(QWidget* parent) : m_parent(parent) {}
    void tell(const QString& text, msgbox::Style style, const QString& title) override;
    bool ask(const QString& text, const QString& title) override;

private:
    QWidget* m_parent;
};
