#pragma once

#include "support/DevServer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "foundation/ArchiveExtractor.h"

// The data-pack archives the development server serves, and what a pack
// folder holds, for the data-pack tests.
namespace packtest {

inline const QString kGoodArchive = QStringLiteral("guide_13.zip");

inline QString archiveAddress(const QString &name)
{
    return testsupport::DevServer::shared().baseUrl() + "/files/guide/" + name;
}

inline QByteArray archiveBytes(const QString &name)
{
    return testsupport::DevServer::shared().get("/files/guide/" + name);
}

// Every file under the folder, relative to it, sorted.
inline QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// What a whole pack made from the archive holds: its entries and version.json.
inline QStringList wholePackFiles(const QString &name)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath("archive.zip");
    QFile file(archive);
    file.open(QIODevice::WriteOnly);
    file.write(archiveBytes(name));
    file.close();
    QDir(dir.path()).mkdir("out");
    fnd::ArchiveExtractor::extractSync(archive, dir.filePath("out"));
    QStringList files = filesUnder(dir.filePath("out"));
    files << "version.json";
    files.sort();
    return files;
}

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace packtest
