#pragma once

#include <QByteArray>
#include <QList>
#include <utility>

// One request as read off the wire, before any form decoding.
struct HttpMessage {
    QByteArray method;
    QByteArray path;  // the target before '?', still percent-encoded
    QByteArray query; // the target after '?', still percent-encoded
    int minorVersion = 1;
    QList<std::pair<QByteArray, QByteArray>> headers; // names in lower case
    QByteArray body;

    // The first value of a header (name in lower case), or empty.
    QByteArray header(const QByteArray &name) const;
    // HTTP/1.1 keeps the connection unless told to close; HTTP/1.0 only when asked.
    bool keepAlive() const;
};
