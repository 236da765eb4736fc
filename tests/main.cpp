// main() of both test executables: the forms' tests run on a QApplication,
// the logic tests (TARVONI_LOGIC_TESTS) on a QGuiApplication, which is all
// their code may use. Started with --child=<name>, the executable runs that
// child helper instead of the tests (see fixtures/Child.h).
#include "fixtures/Child.h"

#ifdef TARVONI_LOGIC_TESTS
#include <QGuiApplication>
using Application = QGuiApplication;
#else
#include <QApplication>
using Application = QApplication;
#endif
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    Application app(argc, argv);
    Application::setApplicationName("TarvoniTests");
    if (const auto code = fixture::runChild(argc, argv))
        return *code;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
