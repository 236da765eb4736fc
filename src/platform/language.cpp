#include "platform/language.h"

#include "platform/log.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <optional>

namespace language {

namespace {

QPointer<QTranslator>& installed()
{
    static QPointer<QTranslator> t;
    return t;
}

// What Qt's Japanese catalogue leaves in English: the kinds of entries a
// file dialog lists (its Qt 6 context came after the catalogue's words).
class CatalogueGaps : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return QString();
        static const struct {
            const char* source;
            const char* japanese;
        } kinds[] = {
            {"Drive", "ドライブ"},   {"File Folder", "フォルダ"}, {"Folder", "フォルダ"},
            {"Alias", "エイリアス"}, {"Shortcut", "ショートカット"}, {"Unknown", "不明"},
        };
        for (const auto& kind : kinds)
            if (qstrcmp(source, kind.source) == 0)
                return QString::fromUtf8(kind.japanese);
        return QString();
    }
    bool isEmpty() const override { return false; }
};

QPointer<QTranslator>& gapsInstalled()
{
    static QPointer<QTranslator> t;
    return t;
}

// The default locale before the program's own was set; none while it is not.
std::optional<QLocale>& localeBefore()
{
    static std::optional<QLocale> l;
    return l;
}

// Month and weekday names of the calendars, the file dialogs' dates and
// sizes: Japanese, whatever locale the machine gives the program.
void useJapaneseLocale()
{
    if (!localeBefore())
        localeBefore() = QLocale();
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
}

} // namespace

bool installQtJapanese()
{
    useJapaneseLocale();
    if (installed())
        return true;
    auto* catalogue = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!catalogue->load(QLocale(QLocale::Japanese, QLocale::Japan), "qtbase", "_", folder)) {
        logging::failure("Qt's Japanese catalogue (qtbase_ja.qm) is not in " + folder
                         + ": Qt's own buttons and dialogs stay in English");
        delete catalogue;
        return false;
    }
    QCoreApplication::installTranslator(catalogue);
    installed() = catalogue;
    auto* gaps = new CatalogueGaps(QCoreApplication::instance());
    QCoreApplication::installTranslator(gaps);
    gapsInstalled() = gaps;
    return true;
}

void removeQtJapanese()
{
    delete installed().data();
    delete gapsInstalled().data();
    if (localeBefore()) {
        QLocale::setDefault(*localeBefore());
        localeBefore().reset();
    }
}

} // namespace language
