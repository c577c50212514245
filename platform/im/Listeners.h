/*
 * Interfaces through which the client reports connection, message, status and log events.
 * Connection and status handlers do nothing unless overridden; message and log handlers must be
 * implemented.
 */
#pragma once

#include <QList>
#include <QString>

namespace im {

// Only declared here; code that reads the list needs the full type.
class Message;

// The client's events, delivered on the main thread.
class ConnListener {
public:
    virtual ~ConnListener() = default;
    virtual void onConnSucc() {}
    virtual void onConnFailed(int code, const QString &text) { (void)code, (void)text; }
    virtual void onDisconnect(int code, const QString &text) { (void)code, (void)text; }
};

class MessageListener {
public:
    virtual ~MessageListener() = default;
    virtual void onNewMessage(const QList<Message> &messages) = 0;
};

class UserStatusListener {
public:
    virtual ~UserStatusListener() = default;
    virtual void onForceOffline() {}
};

class LogListener {
public:
    virtual ~LogListener() = default;
    virtual void log(int level, const QString &tag, const QString &text) = 0;
};

} // namespace im
