#include "platform/appfont.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "startup/FrmStart.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

int main(int argc, char** argv)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "Tarvoni needs a graphical display: neither DISPLAY nor WAYLAND_DISPLAY is set.\n"
                             "Start it from a desktop session (or under Xvfb).\n");
        return 1;
    }
    // Every file the program makes (database journals, prints, backups,
    // logs) holds shop and customer data: readable by its owner only, as
    // the database files are.
    umask(077);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tarvoni");
    QApplication::setOrganizationName("Tarvoni");
    appfont::apply();
    QApplication::setQuitOnLastWindowClosed(true);
    logging::install(paths::programFolder());

    FrmStart* menu = FrmStart::instance();
    if (menu->mustExit())
        return 1;
    menu->show();
    return app.exec();
}
