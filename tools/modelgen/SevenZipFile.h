#pragma once

#include <QByteArray>
#include <QString>

// A 7z archive of one file entry, written with libarchive's 7z writer; no
// time stamps, so the same bytes give the same archive.
namespace SevenZipFile {

bool write(const QString &path, const QByteArray &entryName, const QByteArray &content, QString *error);

} // namespace SevenZipFile
