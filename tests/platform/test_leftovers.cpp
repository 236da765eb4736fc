// What a crash leaves beside the prints is found by name alone: unfinished
// PDFs and their scratch copies go, whatever the case of their names, and
// finished prints and other files stay. A power cut leaves no PDF named as
// printed without its pages: each is on the disk before it is named.
#include "platform/paths.h"
#include "platform/printer.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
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

// The unfinished file is synced before it is renamed into place, and its
// folder after, so that the new name is on the disk too.
TEST(Leftovers, APdfIsOnTheDiskBeforeItIsNamedAsPrinted)
{
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    paths::setProgramFolder(program.path());
    printer::setPdfOnly(true);
    QString named;
    QStringList synced;
    printer::setSyncHook([&](const QString& path) {
        synced << QString("%1 (named: %2)").arg(path, QFileInfo::exists(named) ? "yes" : "no");
    });
    {
        printer::Job job("伝票", QSizeF(226, 400));
        named = job.file();
        job.painter().drawText(QPointF(10, 10), "1");
        job.finish();
    }
    printer::setSyncHook({});
    paths::setProgramFolder(QString());
    EXPECT_EQ(synced, (QStringList{named + ".part (named: no)", QFileInfo(named).absolutePath() + " (named: yes)"}));
    EXPECT_GT(QFileInfo(named).size(), 0);
}

TEST(Leftovers, AFolderThatIsNotThereHasNoFiles)
{
    EXPECT_TRUE(paths::filesIn("/nonexistent/tarvoni-folder", [](const QString&) { return true; }).isEmpty());
}

} // namespace
