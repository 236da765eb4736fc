// What a crash leaves beside the prints is found by name alone: unfinished
// PDFs and their scratch copies go, whatever the case of their names, and
// finished prints and other files stay.
#include "platform/paths.h"
#include "platform/printer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(Leftovers, UnfinishedPrintsGoAndEverythingElseStays)
{
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    paths::setProgramFolder(program.path());
    const QDir print(printer::pdfFolder());
    ASSERT_TRUE(QDir().mkpath(print.path()));
    const QStringList gone{"a.pdf.part", "B.PDF.Part", "c.pdf.part.map", ".d.pdf.part"};
    const QStringList kept{"a.pdf", "e.part", "f.pdf.partial", "g.txt"};
    for (const QString& name : gone + kept) {
        QFile f(print.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
    }
    printer::removeUnfinishedFiles();
    QStringList left = print.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QStringList expected = kept;
    expected.sort();
    left.sort();
    EXPECT_EQ(left, expected);
    paths::setProgramFolder(QString());
}

TEST(Leftovers, AFolderThatIsNotThereHasNoFiles)
{
    EXPECT_TRUE(paths::filesIn("/nonexistent/tarvoni-folder", [](const QString&) { return true; }).isEmpty());
}

} // namespace
