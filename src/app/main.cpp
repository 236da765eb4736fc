#include "platform/appfont.h"
#include "startup/FrmStart.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "Tarvoni needs a graphical display: neither DISPLAY nor WAYLAND_DISPLAY is set.\n"
                             "Start it from a desktop session (or under Xvfb).\n");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tarvoni");
    QApplication::setOrganizationName("Tarvoni");
    appfont::apply();
    QApplication::setQuitOnLastWindowClosed(true);

    FrmStart* menu = FrmStart::instance();
    if (menu->mustExit())
        return 1;
    menu->show();
    return app.exec();
}
