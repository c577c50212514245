#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <functional>
#include <utility>

// What the server sends back for one request. Action handlers build it with
// the envelope helpers; the connection adds the framing headers.
struct Reply {
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8";
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Milliseconds to hold the reply back (slow-server tests).
    int delayMs = 0;
    // Close the connection instead of answering (a reply lost on the way).
    bool dropConnection = false;
    // A body too large to hold, made piece by piece while it is sent: its
    // length and a function giving up to `max` bytes from `offset`. Used in
    // place of `body` when set.
    qint64 streamLength = -1;
    std::function<QByteArray(qint64 offset, qint64 max)> stream;
    // When set, how many bytes of the stream from `offset` may go out now;
    // 0 holds the rest back (the connection stays open) until a later asking
    // allows more. Held files use it to stall a client mid-body.
    std::function<qint64(qint64 offset)> streamAllowance;

    void addHeader(const QByteArray &name, const QByteArray &value) { headers.emplace_back(name, value); }

    // {"code":code,"message":message,"data":data,"list_size":N}; N is the
    // length of an array payload unless given.
    static Reply envelope(const QJsonValue &data, int listSize = -1, int code = 200,
                          const QString &message = QString());
    // A failure the app reads from the envelope: HTTP 200, code != 200, no data.
    static Reply businessError(int code, const QString &message);
    // A protocol-level refusal (400, 404, 413, ...) whose body still says why in JSON.
    static Reply httpError(int status, const QString &message);
    static Reply json(const QJsonValue &value, int status = 200);
    static Reply html(int status, const QString &page);
};

// "Bad Request" for 400 and so on; "Unknown" for codes we never send.
QByteArray reasonPhrase(int status);
