// Libraries the program loads on first use instead of at start: a process
// that has not used the feature yet has not loaded the library (nor what it
// brings), and the first use loads it and works.
#include "fixtures/Child.h"
#include "labels/product/Ean13.h"
#include "platform/Workbook.h"
#include "platform/mail.h"
#include "platform/printqueues.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

bool loaded(const char* soname)
{
    void* lib = ::dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
    if (lib)
        ::dlclose(lib);
    return lib != nullptr;
}

// The feature named by TARVONI_FIRST_USE used once; true when it worked.
bool useOnce(const QByteArray& feature)
{
    if (feature == "mail") {
        // A closed port of this machine: the call must fail only at connecting.
        const mail::Result r =
            mail::smtpSend({"127.0.0.1", 0, 9, 3000}, "shop@example.jp", "owner@example.jp", "x");
        return r.stage == mail::Stage::Connect && r.code != mail::kCannotStart;
    }
    if (feature == "workbook") {
        QTemporaryDir dir;
        xl::Workbook book;
        book.addWorksheet().cells(1, 1).setText("売上");
        book.save(dir.filePath("book.xlsx"));
        return QFile(dir.filePath("book.xlsx")).size() > 0;
    }
    if (feature == "barcode") {
        // The left guard's first bar starts at the left edge.
        QImage image(400, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        ean13::DrawBars(painter, "4006381333931", QRectF(0, 0, 400, 100));
        painter.end();
        return image.pixelColor(1, 50) == Qt::black;
    }
    if (feature == "print queues") {
        // A print server that is not there: the read ends, having loaded
        // the library to try.
        qputenv("CUPS_SERVER", "127.0.0.1:9");
        printqueues::resolution("Counter");
        return printqueues::waitForReads(30000) && printqueues::resolution("Counter") == 0;
    }
    return false;
}

// A fresh process, so that nothing an earlier test did counts: 0 when the
// library was absent until the first use, present after it, and the use
// worked.
TARVONI_CHILD(firstUseChild)
{
    const QByteArray feature = qgetenv("TARVONI_FIRST_USE");
    const QByteArray soname = qgetenv("TARVONI_FIRST_USE_LIBRARY");
    if (loaded(soname.constData()))
        return 2;
    try {
        if (!useOnce(feature))
            return 4;
    } catch (const std::exception&) {
        return 5;
    }
    return loaded(soname.constData()) ? 0 : 3;
}

struct FirstUse {
    const char* feature;
    const char* library;
};

class LibraryOnFirstUse : public ::testing::TestWithParam<FirstUse> {};

TEST_P(LibraryOnFirstUse, IsLoadedByTheFirstUseNotAtStart)
{
    QProcess child;
    fixture::startChild(child, "firstUseChild",
                        {QString("TARVONI_FIRST_USE=") + GetParam().feature,
                         QString("TARVONI_FIRST_USE_LIBRARY=") + GetParam().library});
    ASSERT_TRUE(child.waitForFinished(30000));
    // 2: loaded before the first use; 3: not loaded by it; 4: the use did
    // not work; 5: it threw.
    EXPECT_EQ(child.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Features, LibraryOnFirstUse,
                         ::testing::Values(FirstUse{"mail", TARVONI_CURL_SONAME},
                                           FirstUse{"workbook", TARVONI_XLSXWRITER_SONAME},
                                           FirstUse{"barcode", TARVONI_ZINT_SONAME},
                                           FirstUse{"print queues", TARVONI_CUPS_SONAME}),
                         [](const ::testing::TestParamInfo<FirstUse>& info) {
                             std::string name = info.param.feature;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

} // namespace
