#include "web/WebEngineSetup.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <unistd.h>

namespace ui {
namespace {

Q_LOGGING_CATEGORY(lcSetup, "ui.web.setup")

void setIfUnset(const char *name, const QByteArray &value)
{
    if (qEnvironmentVariableIsEmpty(name))
        qputenv(name, value);
}

} // namespace

void WebEngineSetup::prepare()
{
    if (QCoreApplication::instance())
        qCWarning(lcSetup) << "prepare() runs after the application object was made; the web engine may not start";
    const bool root = ::geteuid() == 0;
    setIfUnset("QTWEBENGINE_CHROMIUM_FLAGS", chromiumFlags(root));
    if (root)
        setIfUnset("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The engine's view is a Qt Quick widget; without a GPU it draws in software.
    setIfUnset("QT_QUICK_BACKEND", "software");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

QByteArray WebEngineSetup::chromiumFlags(bool runningAsRoot)
{
    QByteArray flags = "--disable-gpu --disable-background-networking";
    if (runningAsRoot)
        flags.prepend("--no-sandbox ");
    return flags;
}

} // namespace ui
