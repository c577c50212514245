#include "foundation/Bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>

namespace fnd {
namespace {
QMutex g_mutex;
QString g_path;
} // namespace

QString Bundle::path()
{
    QMutexLocker lock(&g_mutex);
    if (g_path.isEmpty()) {
        const QString env = qEnvironmentVariable("KX_BUNDLE_DIR");
        g_path = !env.isEmpty() ? env : QCoreApplication::applicationDirPath() + "/resources";
        g_path = QDir::cleanPath(g_path);
    }
    return g_path;
}

QString Bundle::resource(const QString &relativePath)
{
    return path() + "/" + relativePath;
}

void Bundle::setPath(const QString &path)
{
    QMutexLocker lock(&g_mutex);
    g_path = QDir::cleanPath(path);
}

} // namespace fnd
