/*
 * Passes an address to the installed hook, or to Qt's desktop services while the hook is empty.
 */
#include "ui/ShellOpen.h"

#include <QDesktopServices>
#include <QUrl>

#include <utility>

namespace {

ShellOpenFunction& Hook() {
    // Built on the first call, so even static initializers can use it.
    static ShellOpenFunction hook;
    return hook;
}

}  // namespace

void ShellOpen(const std::string& address) {
    if (Hook()) {
        Hook()(address);
        return;
    }
    QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

ShellOpenFunction SetShellOpenHook(ShellOpenFunction hook) {
    return std::exchange(Hook(), std::move(hook));
}
