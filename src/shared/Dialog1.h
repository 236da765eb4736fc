// The busy notice shown while a long operation runs; the caller shows it,
// updates its text and closes it through the static methods below (its own
// button is hidden).
#pragma once

#include "platform/Form.h"

#include <QLabel>
#include <QPushButton>

class Dialog1 : public QWidget, public DefaultInstance<Dialog1> {
    Q_OBJECT
public:
    Dialog1();
    QLabel* Label1;
    QPushButton* Command1;
    void Form_Load();
    void Command1_Click();

    // Shows the notice modeless, owned by owner, with text (an empty text
    // keeps the mail notice's own words).
    static void showNotice(QWidget* owner, const QString& text = {});
    // For a caller that announces its long operation by a signal: shows the
    // notice with caption and text, modeless, owned by owner.
    static void showFor(QWidget* owner, const QString& caption, const QString& text);
    // Changes the text of a notice that is shown; nothing when none is.
    static void setNoticeText(const QString& text);
    // Closes the notice when it is loaded.
    static void closeNotice();
    // Builds, once the events pending now have run, a notice for owner's
    // next showNotice, so that showing it costs no more than painting it.
    static void prepareLater(QWidget* owner);

private:
    // Label1 shows text, whole: the notice grows for a text of more lines.
    void showText(const QString& text);
};
