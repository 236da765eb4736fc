// The control makers the order screen and the widgets it composes share: touch
// buttons whose captions wrap, labels, boxes and frames in the screen's sizes
// of type, each placed in twips with its legacy objectName.
#pragma once

#include "platform/controls.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orderscreen {

// The widget's own font at a size in points, bold or not.
QFont sized(const QWidget* w, int points, bool bold = false);
// A touch button (its caption wraps inside it, text() stays the caption),
// bold, taking no focus.
QPushButton* button(QWidget* parent, const QString& name, const QString& caption, const QRect& r, int points = 12);
QLabel* label(QWidget* parent, const QString& name, const QString& caption, const QRect& r, int points = 9);
QLineEdit* textBox(QWidget* parent, const QString& name, const QRect& r, int points = 9);
controls::MemoBox* memoBox(QWidget* parent, const QString& name, const QRect& r, int points = 9);
QGroupBox* frame(QWidget* parent, const QString& name, const QString& title, const QRect& r);

} // namespace orderscreen
