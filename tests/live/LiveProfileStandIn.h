#pragma once

#include "account/KXUser.h"
#include "core/BaseViewController.h"

#include <memory>

namespace livetest {

// What the user centre's profile page takes from the room's comment rows
// (that screen is not part of these tests): the user, by the name
// "UserDetailInfoVC".
class LiveProfileStandIn : public BaseViewController {
    Q_OBJECT

public:
    LiveProfileStandIn();
    ~LiveProfileStandIn() override;

    Q_INVOKABLE void setUser(std::shared_ptr<KXUser> user) { m_user = std::move(user); }
    const std::shared_ptr<KXUser> &user() const { return m_user; }

    // Registers the stand-in under the profile page's name; harmless to repeat.
    static bool registerAsProfile();

private:
    std::shared_ptr<KXUser> m_user;
};

} // namespace livetest
