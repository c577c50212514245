#include "foundation/ModuleBackend.h"

#include <QDir>
#include <QLibrary>

namespace fnd {

QFunctionPointer resolveModuleSymbol(const QString &path, const char *symbol, QString *error)
{
    QLibrary library(path);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    const QFunctionPointer found = library.resolve(symbol);
    if (!found && error)
        *error = QStringLiteral("%1 could not be loaded: %2").arg(path, library.errorString());
    return found;
}

QString modulePathBesideExecutable(const QString &fileName)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(fileName);
}

} // namespace fnd
