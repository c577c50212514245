#pragma once

#include <QString>

namespace share {

// A platform's account as the platform describes it to the application.
// The token is issued afresh at each answer and never stored.
struct SocialUser {
    QString uid;
    QString nickname;
    QString icon;
    QString token;

    bool isNull() const { return uid.isEmpty(); }
    bool operator==(const SocialUser &o) const = default;
};

} // namespace share
