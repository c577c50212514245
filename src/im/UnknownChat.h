#pragma once

#include <QString>
#include <QtGlobal>

// One conversation with somebody who is not a friend, or of a group the
// chat store does not hold. Confirmed once a fresh list still lacks it.
class UnknownChat {
public:
    virtual ~UnknownChat() = default;
    QString chatId;
    qint64 chatType = 0; // 1 one-to-one, 2 group
    bool isSureUnknown = false;

protected:
    explicit UnknownChat(qint64 type) : chatType(type) {}
};

class UnknownC2CChat : public UnknownChat {
public:
    UnknownC2CChat() : UnknownChat(1) {}
};

class UnknownGroupChat : public UnknownChat {
public:
    UnknownGroupChat() : UnknownChat(2) {}
};
