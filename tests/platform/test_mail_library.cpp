// The mail library is loaded by the first mail call, not with the program:
// a process that has not sent yet has no libcurl (nor what it brings), and
// the first call loads it and reaches the network.
#include "fixtures/Child.h"
#include "platform/mail.h"

#include <QProcess>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

bool curlLoaded()
{
    void* lib = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
    if (lib)
        ::dlclose(lib);
    return lib != nullptr;
}

// A fresh process, so that no earlier test has sent anything: 0 when the
// library was absent until the first call and present after it, and the call
// failed only at connecting (a closed port of this machine).
TARVONI_CHILD(mailLibraryChild)
{
    if (curlLoaded())
        return 2;
    mail::Server server{"127.0.0.1", 0, 9, 3000};
    const mail::Result r = mail::smtpSend(server, "shop@example.jp", "owner@example.jp", "x");
    if (!curlLoaded())
        return 3;
    if (r.stage != mail::Stage::Connect || r.code == mail::kCannotStart)
        return 4;
    return 0;
}

TEST(MailLibrary, IsLoadedByTheFirstMailCallNotAtStart)
{
    QProcess child;
    fixture::startChild(child, "mailLibraryChild");
    ASSERT_TRUE(child.waitForFinished(30000));
    // 2: loaded before any mail; 3: not loaded by the call; 4: the call did not reach the network layer.
    EXPECT_EQ(child.exitCode(), 0);
}

} // namespace
