#pragma once

#include "im/Session.h"

#include <QString>

#include <functional>

namespace im {

// The chat provider's account service on the chat server itself: a password
// registration is an in-band registration of the account, a password login
// a SASL check of the password (the connection closes right after), and the
// SMS codes are made here and kept in memory, where tests read them
// (lastCode) as a phone would receive them. Each operation answers once, on
// the main thread: code Ok, or an ErrorCode with its text.
class AccountService {
public:
    using Done = std::function<void(int code, const QString &text)>;

    explicit AccountService(ServerAddress server);

    void registerAccount(const QString &identifier, const QString &password, Done done) const;
    void checkPassword(const QString &identifier, const QString &password, Done done) const;

    // A new six-digit code for the phone, replacing the one it had.
    static QString sendCode(const QString &phone);
    // True once for the code last sent to the phone; the code is then used up.
    static bool checkCode(const QString &phone, const QString &code);
    // The code last sent to the phone and not used yet, or an empty text.
    static QString lastCode(const QString &phone);

private:
    ServerAddress m_server;
};

} // namespace im
