#include "platform/desktop.h"

#include <QDesktopServices>
#include <QUrl>

namespace desktop {

namespace {

std::function<bool(const QString&)>& hook()
{
    static std::function<bool(const QString&)> h;
    return h;
}

} // namespace

bool openFile(const QString& path)
{
    if (hook())
        return hook()(path);
    // On Linux this starts xdg-open with the file's URL as its argument.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void setOpenHook(std::function<bool(const QString& path)> h)
{
    hook() = std::move(h);
}

} // namespace desktop
