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
    return true;
}

void removeQtJapanese()
{
    delete installed().data();
    if (localeBefore()) {
        QLocale::setDefault(*localeBefore());
        localeBefore().reset();
    }
}

} // namespace language
