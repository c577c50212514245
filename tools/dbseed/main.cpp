// Makes the bundle's seed database at build time: the table that every user
// shares and that a launch reads before anything is written, so a first
// launch finds it instead of failing its first read. The database manager
// creates it itself, so its columns are always the record's.
#include "core/KXDBManager.h"

#include "foundation/Sandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

int dbseedFail(const QString &message)
{
    QTextStream(stderr) << "dbseed: " << message << Qt::endl;
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2)
        return dbseedFail(QStringLiteral("usage: dbseed OUTPUT.db"));
    const QString output = QFileInfo(arguments.at(1)).absoluteFilePath();

    QTemporaryDir work;
    if (!work.isValid())
        return dbseedFail(QStringLiteral("no temporary folder: %1").arg(work.errorString()));
    fnd::Sandbox::setRoot(work.path());
    // An empty file is an empty database; having one, the manager copies no seed of its own.
    QFile fresh(KXDBManager::databasePath());
    if (!fresh.open(QIODevice::WriteOnly))
        return dbseedFail(QStringLiteral("%1: %2").arg(fresh.fileName(), fresh.errorString()));
    fresh.close();
    {
        KXDBManager db;
        if (!db.createMessageStatTable() || !db.isExistTable(QStringLiteral("MessageStatTable")))
            return dbseedFail(QStringLiteral("the message state table was not created"));
    }

    QDir().mkpath(QFileInfo(output).path());
    QFile::remove(output);
    if (!QFile::copy(KXDBManager::databasePath(), output))
        return dbseedFail(QStringLiteral("cannot write %1").arg(output));
    return 0;
}
