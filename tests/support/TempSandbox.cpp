#include "support/TempSandbox.h"

#include "foundation/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

TempSandbox::TempSandbox()
    : m_previous(fnd::Sandbox::root())
{
    fnd::Sandbox::setRoot(m_dir.path());
}

TempSandbox::~TempSandbox()
{
    fnd::Sandbox::setRoot(m_previous);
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
