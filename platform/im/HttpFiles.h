#pragma once

#include "im/Callbacks.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <utility>

namespace im {

struct UploadedItem;

// The uploaded copies' HTTP side, on the main thread: PUT to a slot the
// chat server gave, and downloads of received items into a local file.
// Downloads come only from the chat server's upload base: no redirect is
// followed, and no more than the upload limit is read.
class HttpFiles {
public:
    static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    // The base received items must lie under (the chat server's).
    static void setTrustedBase(const QString &base);
    static QString trustedBase();

    // done(0) once stored, else done(UploadRefused).
    static void put(const QUrl &url, const QByteArray &data, const QString &contentType, const Headers &headers,
                    std::function<void(int code)> done);
    // Writes the item's copy to path (replacing it whole, never half).
    static void download(const UploadedItem &item, const QString &path, Succ ok, Fail fail);

    // The longest a transfer may take in all: a server that keeps sending a
    // trickle never trips the wait between bytes, so this ends it.
    static void setDeadline(int ms);
    static int deadline();
};

} // namespace im
