#include "platform/desktop.h"

#include <QDesktopServices>
#include <QStandardPaths>
#include <QUrl>

namespace desktop {

namespace {

std::function<Opened(const QString&)>& hook()
{
    static std::function<Opened(const QString&)> h;
    return h;
}

} // namespace

Opened open(const QString& path)
{
    if (hook())
        return hook()(path);
    // On Linux this starts xdg-open with the file's URL as its argument.
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return Opened::Yes;
    // Without the desktop's launcher no program can be asked to open it.
    return QStandardPaths::findExecutable("xdg-open").isEmpty() ? Opened::NoProgram : Opened::Refused;
}

bool openFile(const QString& path)
{
    return open(path) == Opened::Yes;
}

void setOpenHook(std::function<Opened(const QString& path)> h)
{
    hook() = std::move(h);
}

} // namespace desktop
