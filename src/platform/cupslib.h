// libcups for the readers of the print system (platform/printqueues,
// platform/printjobs), loaded by the first of them that asks rather than
// linked: the main menu starts without it and the many libraries it brings
// along (TLS, Kerberos, Avahi, D-Bus). Only the entry points in Cups are
// used; libcups keeps its state per thread. With it, where the readers'
// threads post their answers. For the platform's own use.
#pragma once

#include <QString>
#include <cups/cups.h>

class QObject;

namespace cupslib {

struct Cups {
    decltype(&cupsSetServer) setServer = nullptr;
    decltype(&cupsServer) server = nullptr;
    decltype(&ippPort) port = nullptr;
    decltype(&cupsEncryption) encryption = nullptr;
    decltype(&httpConnect2) connect = nullptr;
    decltype(&httpSetTimeout) setTimeout = nullptr;
    decltype(&httpClose) close = nullptr;
    decltype(&httpError) connectionError = nullptr;
    decltype(&cupsLastErrorString) lastError = nullptr;
    decltype(&cupsLastError) lastStatus = nullptr;
    decltype(&cupsGetNamedDest) namedDest = nullptr;
    decltype(&cupsGetDests2) getDests = nullptr;
    decltype(&cupsFreeDests) freeDests = nullptr;
    decltype(&cupsGetOption) option = nullptr;
    decltype(&cupsCopyDestInfo) copyDestInfo = nullptr;
    decltype(&cupsFreeDestInfo) freeDestInfo = nullptr;
    decltype(&cupsFindDestDefault) findDestDefault = nullptr;
    decltype(&ippGetResolution) resolution = nullptr;
    decltype(&ippNewRequest) newRequest = nullptr;
    decltype(&ippAddString) addString = nullptr;
    decltype(&ippAddStrings) addStrings = nullptr;
    decltype(&httpAssembleURIf) assembleUri = nullptr;
    decltype(&cupsDoRequest) doRequest = nullptr;
    decltype(&ippFindAttribute) findAttribute = nullptr;
    decltype(&ippGetInteger) integer = nullptr;
    decltype(&ippDelete) deleteIpp = nullptr;
    decltype(&cupsGetJobs2) getJobs = nullptr;
    decltype(&cupsFreeJobs) freeJobs = nullptr;
    decltype(&cupsUser) user = nullptr;
    decltype(&ippAddBoolean) addBoolean = nullptr;
    decltype(&ippAddInteger) addInteger = nullptr;
    decltype(&ippFirstAttribute) firstAttribute = nullptr;
    decltype(&ippNextAttribute) nextAttribute = nullptr;
    decltype(&ippGetName) name = nullptr;
    decltype(&ippGetCount) count = nullptr;
    decltype(&ippGetString) string = nullptr;
    decltype(&ippGetGroupTag) groupTag = nullptr;
};

// The entry points, loaded and bound once, by the first call on whichever
// thread; nothing when the library cannot be loaded or lacks one of them.
const Cups* cups();
// Why cups() gives nothing: the loader's words or the entry point missing;
// "" when it gives the entry points.
QString error();

// Lives on the screen's thread and is never destroyed: a reader's thread
// posts its answer to it, whatever became of the one who asked. Made by the
// first call, which comes from the screen's thread.
QObject* screenThreadPost();

} // namespace cupslib
