#include "foundation/Sandbox.h"

#include <QDir>
#include <QMutex>
#include <QStandardPaths>
#include <QStringList>

namespace fnd {
namespace {

QMutex g_sandboxMutex;
QString g_root;

QString defaultRoot()
{
    const QString env = qEnvironmentVariable("KX_HOME");
    if (!env.isEmpty())
        return env;
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + "/.local/share";
    return base + "/companion";
}

void createFolders(const QString &root)
{
    QDir dir;
    for (const char *sub : {"Documents", "Library/Caches", "Library/Preferences", "tmp"})
        dir.mkpath(root + "/" + sub);
}

} // namespace

QString Sandbox::root()
{
    QMutexLocker lock(&g_sandboxMutex);
    if (g_root.isEmpty()) {
        g_root = QDir::cleanPath(QDir().absoluteFilePath(defaultRoot()));
        createFolders(g_root);
    }
    return g_root;
}

void Sandbox::setRoot(const QString &path)
{
    QMutexLocker lock(&g_sandboxMutex);
    g_root = QDir::cleanPath(QDir().absoluteFilePath(path));
    createFolders(g_root);
}

QString Sandbox::documents() { return root() + "/Documents"; }
QString Sandbox::caches() { return root() + "/Library/Caches"; }
QString Sandbox::preferences() { return root() + "/Library/Preferences"; }
QString Sandbox::tmp() { return root() + "/tmp"; }

void Sandbox::initFromArguments(const QStringList &arguments)
{
    // An empty value would make the current folder the root and fill it with
    // the sandbox's folders; it counts as no choice.
    const int i = arguments.indexOf("--home");
    if (i >= 0 && i + 1 < arguments.size() && !arguments.at(i + 1).isEmpty())
        setRoot(arguments.at(i + 1));
    else
        root();
}

} // namespace fnd
