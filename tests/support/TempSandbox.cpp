#include "support/TempSandbox.h"

#include "foundation/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringList>

namespace testsupport {
namespace {

QMutex g_rootsMutex;

// Every root a sandbox of this process had, once it is gone.
QStringList &goneRoots()
{
    static QStringList roots;
    return roots;
}

} // namespace

TempSandbox::TempSandbox()
    : m_previous(fnd::Sandbox::root())
{
    fnd::Sandbox::setRoot(m_dir.path());
}

TempSandbox::~TempSandbox()
{
    fnd::Sandbox::setRoot(m_previous);
    if (!m_dir.isValid())
        return;
    QMutexLocker lock(&g_rootsMutex);
    goneRoots().append(m_dir.path());
}

void TempSandbox::removeRecreatedRoots()
{
    QMutexLocker lock(&g_rootsMutex);
    for (const QString &root : std::as_const(goneRoots())) {
        // Random names this process made: whatever is there now came late.
        if (QFileInfo(root).isDir())
            QDir(root).removeRecursively();
    }
    goneRoots().clear();
}

QString TempSandbox::writeFile(const QString &relativePath, const QByteArray &content) const
{
    const QString path = m_dir.path() + "/" + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

} // namespace testsupport
