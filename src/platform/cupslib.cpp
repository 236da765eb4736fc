/*
 * Loads libcups at run time and binds every entry point the readers use into one Cups table, once
 * per process, keeping the loader's error when a binding fails; cups() and error() both read that
 * single result, and screenThreadPost gives the readers' threads one lasting object on the
 * application's thread to post their answers to.
 */
#include "platform/cupslib.h"

#include "platform/lazylib.h"

#include <QCoreApplication>
#include <QObject>
#include <mutex>

namespace cupslib {

namespace {

// The bound table and why it cannot be used; an empty failure means every entry point was bound.
struct Bound {
    Cups api;
    QString failure;
};

const Bound& bound()
{
    static Bound b;
    static std::once_flag once;
    // call_once makes first callers on several threads wait for the one binding pass.
    std::call_once(once, [] {
        // Static, so the library object outlives the function pointers bound from it.
        static lazylib::Library lib(TARVONI_CUPS_SONAME);
        Cups& api = b.api;
        lib.bind(api.setServer, "cupsSetServer");
        lib.bind(api.server, "cupsServer");
        lib.bind(api.port, "ippPort");
        lib.bind(api.encryption, "cupsEncryption");
        lib.bind(api.connect, "httpConnect2");
        lib.bind(api.setTimeout, "httpSetTimeout");
        lib.bind(api.close, "httpClose");
        lib.bind(api.connectionError, "httpError");
        lib.bind(api.lastError, "cupsLastErrorString");
        lib.bind(api.lastStatus, "cupsLastError");
        lib.bind(api.namedDest, "cupsGetNamedDest");
        lib.bind(api.getDests, "cupsGetDests2");
        lib.bind(api.freeDests, "cupsFreeDests");
        lib.bind(api.option, "cupsGetOption");
        lib.bind(api.copyDestInfo, "cupsCopyDestInfo");
        lib.bind(api.freeDestInfo, "cupsFreeDestInfo");
        lib.bind(api.findDestDefault, "cupsFindDestDefault");
        lib.bind(api.resolution, "ippGetResolution");
        lib.bind(api.newRequest, "ippNewRequest");
        lib.bind(api.addString, "ippAddString");
        lib.bind(api.addStrings, "ippAddStrings");
        lib.bind(api.assembleUri, "httpAssembleURIf");
        lib.bind(api.doRequest, "cupsDoRequest");
        lib.bind(api.findAttribute, "ippFindAttribute");
        lib.bind(api.integer, "ippGetInteger");
        lib.bind(api.deleteIpp, "ippDelete");
        lib.bind(api.getJobs, "cupsGetJobs2");
        lib.bind(api.freeJobs, "cupsFreeJobs");
        lib.bind(api.user, "cupsUser");
        lib.bind(api.addBoolean, "ippAddBoolean");
        lib.bind(api.addInteger, "ippAddInteger");
        lib.bind(api.firstAttribute, "ippFirstAttribute");
        lib.bind(api.nextAttribute, "ippNextAttribute");
        lib.bind(api.name, "ippGetName");
        lib.bind(api.count, "ippGetCount");
        lib.bind(api.string, "ippGetString");
        lib.bind(api.groupTag, "ippGetGroupTag");
        if (!lib.ok())
            b.failure = lib.error();
    });
    return b;
}

} // namespace

const Cups* cups()
{
    const Bound& b = bound();
    // A partly bound table is never handed out: callers get null and ask error() why.
    return b.failure.isEmpty() ? &b.api : nullptr;
}

QString error()
{
    return bound().failure;
}

QObject* screenThreadPost()
{
    static QObject* const post = [] {
        auto* o = new QObject;
        // With no application yet, the object stays on the thread that made it; the static
        // initializer runs once, so a later call never moves it.
        if (QCoreApplication::instance())
            o->moveToThread(QCoreApplication::instance()->thread());
        return o;
    }();
    return post;
}

} // namespace cupslib
