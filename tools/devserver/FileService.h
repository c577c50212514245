#pragma once

#include "Reply.h"

#include <QByteArray>
#include <QString>
#include <functional>

// Serves files under the sample-data folder files/ and uploaded bytes, with
// single byte ranges (the app resumes downloads with "bytes=N-").
class FileService {
public:
    explicit FileService(QString root) : m_root(std::move(root)) {}

    // relativePath is below the root ("images/a.png"); anything that leaves
    // the root, names a folder or does not exist is a 404.
    Reply serveFile(const QString &relativePath, const QByteArray &rangeHeader) const;
    // The same, streamed: the file bytes from `offset` on that may go out
    // now, asked again while nothing may (see Reply::streamAllowance).
    using Allowance = std::function<qint64(qint64 fileOffset)>;
    Reply serveFile(const QString &relativePath, const QByteArray &rangeHeader, const Allowance &allowance) const;
    static Reply serveBytes(const QByteArray &data, const QByteArray &contentType,
                            const QByteArray &rangeHeader);
    static QByteArray contentTypeFor(const QString &fileName);

private:
    QString m_root;
};
