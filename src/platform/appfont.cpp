/*
 * Sets one font for the whole application, then installs the fitstyle style.
 */
#include "platform/appfont.h"

#include "platform/fitstyle.h"

#include <QApplication>
#include <QFont>

namespace appfont {

void apply()
{
    QFont font("Noto Sans CJK JP");
    font.setPointSize(11);
    QApplication::setFont(font);
    fitstyle::install();
}

} // namespace appfont
