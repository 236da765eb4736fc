// A print system of the test's own: a CUPS scheduler on a free local port,
// its files in a temporary folder, with one cups-pdf queue whose PPD says
// the printer prints at a given resolution on one paper. cups-pdf writes
// what it prints to PDF/ in the home folder of the job's user; the
// scheduler keeps the documents it was sent. It needs the scheduler to run
// as root; elsewhere the test is skipped.
#pragma once

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

class PrintQueue {
public:
    // A paper of the PPD: its name, what it says, its size in points.
    struct Paper {
        const char* name;
        const char* text;
        double width, height;
    };
    static constexpr Paper kLabelPaper{"Label", "80 x 95 mm", 226.77, 269.29};
    static constexpr Paper kA4{"A4", "A4", 595.28, 841.89};

    PrintQueue(int dpi, const Paper& paper) : m_dpi(dpi), m_paper(paper) {}

    // The queue's name: "TarvoniLabel203" for a queue at 203 dpi.
    QString name() const { return QString("TarvoniLabel%1").arg(m_dpi); }

    // Why the queue cannot be set up; "" when it is up.
    QString start()
    {
        if (::getuid() != 0)
            return "the cups-pdf backend runs only under a scheduler started as root";
        for (const char* tool : {"/usr/sbin/cupsd", "/usr/lib/cups/backend/cups-pdf"})
            if (!QFile::exists(tool))
                return QString(tool) + " is not installed";
        for (const char* tool : {"lpadmin", "lpoptions", "lp", "zbarimg", "pdftoppm", "pdftotext"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                return QString(tool) + " is not installed";
        if (!m_dir.isValid())
            return "no temporary folder";
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost))
            return "no free local port";
        m_port = probe.serverPort();
        probe.close();
        for (const char* sub : {"root", "spool", "cache", "state", "log", "tmp"})
            QDir(m_dir.path()).mkpath(sub);
        // Filters run as the scheduler's own user.
        ::chmod(m_dir.path().toLocal8Bit().constData(), 0755);
        ::chmod(m_dir.filePath("tmp").toLocal8Bit().constData(), 01777);
        write("root/cupsd.conf", QString("Listen 127.0.0.1:%1\nLogLevel warn\nPreserveJobFiles Yes\n"
                                         "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                         "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                                         "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                                     .arg(m_port));
        const QString d = m_dir.path();
        write("root/cups-files.conf",
              QString("ServerRoot %1/root\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                      "TempDir %1/tmp\nAccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
                      "PageLog %1/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n")
                  .arg(d));
        write("queue.ppd", ppd());
        m_cupsd.start("/usr/sbin/cupsd", {"-f", "-c", d + "/root/cupsd.conf", "-s", d + "/root/cups-files.conf"});
        if (!m_cupsd.waitForStarted(5000))
            return "cupsd does not start: " + m_cupsd.errorString();
        m_oldServer = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", QString("localhost:%1").arg(m_port).toUtf8());
        m_serverSet = true;
        // (The scheduler takes a moment to listen on a busy machine.)
        const QStringList add{"-p", name(), "-E", "-v", "cups-pdf:/", "-P", d + "/queue.ppd"};
        int added = -1;
        for (int i = 0; i < 100 && (added = run("lpadmin", add)) != 0; ++i)
            QThread::msleep(100);
        if (added != 0)
            return "lpadmin cannot add the queue: " + log();
        return QString();
    }
    ~PrintQueue()
    {
        if (m_cupsd.state() != QProcess::NotRunning) {
            m_cupsd.terminate();
            if (!m_cupsd.waitForFinished(5000)) {
                m_cupsd.kill();
                m_cupsd.waitForFinished(2000);
            }
        }
        if (m_serverSet) {
            if (m_oldServer.isEmpty())
                qunsetenv("CUPS_SERVER");
            else
                qputenv("CUPS_SERVER", m_oldServer);
        }
    }
    // Where cups-pdf puts the jobs of this user.
    static QString outputFolder()
    {
        const passwd* pw = ::getpwuid(::getuid());
        return QString::fromLocal8Bit(pw ? pw->pw_dir : "/root") + "/PDF";
    }
    // The PDF cups-pdf wrote for a job sent after `sent`, copied to `copy`;
    // "" when none came within a minute. cups-pdf names its file after the
    // job: a file left by an earlier run (or another run at the same time)
    // keeps its name and is written again, so the job's file is the one
    // written since; the copy is read, for a run at the same time may be
    // reading the file too.
    static QString printedSince(const QDateTime& sent, const QString& copy)
    {
        QString pdf;
        for (int i = 0; i < 600 && pdf.isEmpty(); ++i) {
            for (const QFileInfo& file : QDir(outputFolder()).entryInfoList({"*.pdf"}, QDir::Files))
                if (file.lastModified() >= sent && file.size() > 0)
                    pdf = file.filePath();
            if (pdf.isEmpty())
                QThread::msleep(100);
        }
        if (pdf.isEmpty())
            return QString();
        QThread::msleep(500); // written whole
        QFile::remove(copy);
        return QFile::copy(pdf, copy) ? copy : QString();
    }
    // The documents the queue was sent, as the program sent them, oldest
    // first: the scheduler keeps each job's file in its spool folder.
    QStringList sentDocuments() const
    {
        QDir spool(m_dir.filePath("spool"));
        QStringList files;
        for (const QString& f : spool.entryList({"d*-001"}, QDir::Files, QDir::Name))
            files << spool.filePath(f);
        return files;
    }
    QString log() const
    {
        QFile f(m_dir.filePath("log/error_log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().right(2000)) : QString();
    }

private:
    void write(const QString& file, const QString& text)
    {
        QFile f(m_dir.filePath(file));
        if (f.open(QIODevice::WriteOnly))
            f.write(text.toUtf8());
    }
    static int run(const QString& tool, const QStringList& args)
    {
        QProcess p;
        p.start(tool, args);
        if (!p.waitForFinished(20000))
            return -1;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    QString ppd() const
    {
        const QString size = QString("%1 %2").arg(m_paper.width).arg(m_paper.height);
        const QString paper = QString("%1/%2").arg(m_paper.name, m_paper.text);
        return QString(R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "QUEUE.PPD"
*Manufacturer: "Test"
*Product: "(Queue %1)"
*ModelName: "Queue %1"
*ShortNickName: "Queue %1"
*NickName: "Queue %1 dpi"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: %2
*PageSize %3: "<</PageSize[%4]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: %2
*PageRegion %3: "<</PageSize[%4]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: %2
*ImageableArea %3: "0 0 %4"
*DefaultPaperDimension: %2
*PaperDimension %3: "%4"
*OpenUI *Resolution/Resolution: PickOne
*OrderDependency: 20 AnySetup *Resolution
*DefaultResolution: %1dpi
*Resolution %1dpi/%1 DPI: "<</HWResolution[%1 %1]>>setpagedevice"
*CloseUI: *Resolution
*DefaultFont: Courier
*Font Courier: Standard "(001.004)" Standard ROM
)ppd")
            .arg(m_dpi)
            .arg(m_paper.name, paper, size);
    }

    int m_dpi;
    Paper m_paper;
    QTemporaryDir m_dir;
    QProcess m_cupsd;
    quint16 m_port = 0;
    QByteArray m_oldServer;
    bool m_serverSet = false;
};
