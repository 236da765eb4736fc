#include "platform/language.h"

#include "platform/log.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace language {

namespace {

QPointer<QTranslator>& installed()
{
    static QPointer<QTranslator> t;
    return t;
}

} // namespace

bool installQtJapanese()
{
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
}

} // namespace language
