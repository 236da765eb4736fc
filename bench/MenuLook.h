// The main menu's look as the benchmark writes it for the bare windows:
// "width height", then one line per button, "x y w h points bold text",
// and one per line edit, the same after the word "edit".
#pragma once

#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>

namespace bench {

// The button a look line describes, on parent, in the parent's font with
// the line's size and weight; nullptr for a line that is no button.
inline QPushButton* lookButton(QWidget* parent, const QString& line)
{
    const QStringList parts = line.split(' ');
    if (parts.size() < 6)
        return nullptr;
    auto* button = new QPushButton(parts.mid(6).join(' '), parent);
    button->setGeometry(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
    QFont f = button->font();
    f.setPointSize(parts[4].toInt());
    f.setBold(parts[5] == "1");
    button->setFont(f);
    return button;
}

// The button or line edit a look line describes; nullptr for a line that
// is neither.
inline QWidget* lookControl(QWidget* parent, const QString& line)
{
    if (!line.startsWith("edit "))
        return lookButton(parent, line);
    const QStringList parts = line.mid(5).split(' ');
    if (parts.size() < 6)
        return nullptr;
    auto* edit = new QLineEdit(parts.mid(6).join(' '), parent);
    edit->setGeometry(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
    QFont f = edit->font();
    f.setPointSize(parts[4].toInt());
    f.setBold(parts[5] == "1");
    edit->setFont(f);
    return edit;
}

} // namespace bench
