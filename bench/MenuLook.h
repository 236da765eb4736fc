// The main menu's look as the benchmark writes it for the bare windows:
// "width height", then one line per button, "x y w h points bold text".
#pragma once

#include <QFont>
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

} // namespace bench
