// The bare side of the start-up: a plain Qt program that shows a window of
// the main menu's size with the same buttons, boxes and texts, in the program's
// font, and ends at its first paint. It links Qt Widgets alone.
//
//   tarvoni_bare_menu <look file>
//
// The look file is written by tarvoni_bench from the running main menu (see
// MenuLook.h): each button with its text, place, size and font. At the first
// paint the process writes "ms <milliseconds since main() began>" and ends;
// "error <text>" when the file cannot be read.
#include "MenuLook.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

QElapsedTimer gSinceMain;

// Reports once, after the window's first paint has been handled.
class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, [] {
                std::printf("ms %.4f\n", double(gSinceMain.nsecsElapsed()) / 1e6);
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv)
{
    gSinceMain.start();
    QApplication app(argc, argv);
    QFont font("Noto Sans CJK JP");
    font.setPointSize(11);
    QApplication::setFont(font);
    QFile f(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    if (!f.open(QIODevice::ReadOnly)) {
        std::printf("error no menu look\n");
        return 1;
    }
    QTextStream in(&f);
    int width = 0, height = 0;
    in >> width >> height;
    in.readLine();
    QWidget window;
    window.resize(width, height);
    while (!in.atEnd())
        bench::lookControl(&window, in.readLine());
    FirstPaint first;
    window.installEventFilter(&first);
    window.show();
    return app.exec();
}
