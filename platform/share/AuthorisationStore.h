#pragma once

#include "share/SocialUser.h"

#include <QList>

#include <optional>

namespace share {

// The platforms' authorisations the service keeps between runs, one per
// platform account, in the sandbox's preferences (readable by the owner
// only). Only who authorised is kept: the token is issued again whenever the
// authorisation is used, so no credential lies on disk.
class AuthorisationStore {
public:
    static std::optional<SocialUser> find(int account);
    static void save(int account, const SocialUser &user);
    static void remove(int account);
    static QList<int> accounts();

    // The file, in the sandbox in use now.
    static QString filePath();
};

} // namespace share
