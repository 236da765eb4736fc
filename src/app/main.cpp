#include "platform/appfont.h"
#include "platform/language.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/scratchbook.h"
#include "platform/windowfit.h"
#include "platform/windowstack.h"
#include "startup/FrmStart.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#ifdef TARVONI_START_PROBE
// The benchmark's build of this program (tarvoni_startprobe): the same code
// and libraries, started on the program folder given as its first argument,
// with message boxes answered by a script. It ends at the main menu's first
// paint and writes "ms <milliseconds since main() began>", or "error <text>"
// when the start-up showed a message or stopped before the menu.
#include "platform/msgbox.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

QElapsedTimer gSinceMain;

void reportAndEnd(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
    std::_Exit(0);
}

class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, [] {
                if (!msgbox::shown().isEmpty())
                    reportAndEnd("error the start-up said: " + msgbox::shownTexts().join(" / ").simplified());
                reportAndEnd(QString("ms %1").arg(double(gSinceMain.nsecsElapsed()) / 1e6, 0, 'f', 4));
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace
#endif

int main(int argc, char** argv)
{
#ifdef TARVONI_START_PROBE
    gSinceMain.start();
#endif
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
    windowfit::install();
    windowstack::install();
    QApplication::setQuitOnLastWindowClosed(true);
#ifdef TARVONI_START_PROBE
    if (argc < 2)
        reportAndEnd("error no program folder given");
    paths::setProgramFolder(QString::fromLocal8Bit(argv[1]));
    msgbox::scriptStart();
    FirstPaint firstPaint;
#endif
    logging::install(paths::programFolder());
    language::installQtJapanese();

    FrmStart* menu = FrmStart::instance();
    if (menu->mustExit()) {
#ifdef TARVONI_START_PROBE
        reportAndEnd("error the program would not start: " + msgbox::shownTexts().join(" / ").simplified());
#endif
        return 1;
    }
#ifdef TARVONI_START_PROBE
    menu->installEventFilter(&firstPaint);
#endif
    menu->show();
    const int code = app.exec();
    // The last printed document's copy is written whole before the end.
    scratchbook::wait();
    return code;
}
