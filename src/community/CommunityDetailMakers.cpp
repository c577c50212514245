/*
 * Keeps two replaceable factory functions and calls them to make detail screens, so the lists need
 * not link against the screens' classes. Profiles take another path: they are created from the
 * class registry by name and given their user through Qt's meta-object system.
 */
#include "community/CommunityDetailMakers.h"

#include "account/KXUser.h"

#include "foundation/ClassRegistry.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/ViewController.h"

#include <QMetaObject>

namespace {

const QString kCommunityProfileScreen = QStringLiteral("UserDetailInfoVC");

// The static inside the function is built on first use, so a maker can be set even during static
// initialisation.
CommunityDetailMakers::PostDetailMaker &postMaker()
{
    static CommunityDetailMakers::PostDetailMaker maker;
    return maker;
}

CommunityDetailMakers::NewsDetailMaker &newsMaker()
{
    static CommunityDetailMakers::NewsDetailMaker maker;
    return maker;
}

} // namespace

void CommunityDetailMakers::setPostDetailMaker(PostDetailMaker maker) { postMaker() = std::move(maker); }

void CommunityDetailMakers::setNewsDetailMaker(NewsDetailMaker maker) { newsMaker() = std::move(maker); }

std::unique_ptr<ui::ViewController> CommunityDetailMakers::makePostDetail(const Post &post)
{
    return postMaker() && post ? postMaker()(post) : nullptr;
}

std::unique_ptr<ui::ViewController> CommunityDetailMakers::makeNewsDetail(const QString &id, const Post &reloadModel)
{
    return newsMaker() ? newsMaker()(id, reloadModel) : nullptr;
}

std::unique_ptr<ui::ViewController> CommunityDetailMakers::makeProfile(const QString &userId)
{
    std::unique_ptr<ui::ViewController> profile = fnd::ClassRegistry::create<ui::ViewController>(kCommunityProfileScreen);
    auto user = std::make_shared<KXUser>();
    user->user_id = userId;
    // The call finds setUser by name at run time and returns false if the screen has no matching
    // invokable method; the unique_ptr then deletes the screen.
    if (!profile || !QMetaObject::invokeMethod(profile.get(), "setUser", Q_ARG(std::shared_ptr<KXUser>, user)))
        return nullptr;
    return profile;
}

void CommunityDetailMakers::pushProfile(ui::ViewController &from, const QString &userId)
{
    std::unique_ptr<ui::ViewController> profile = makeProfile(userId);
    ui::NavigationController *navigation = from.navigationController();
    // Ownership is released only once a navigation controller is known to exist; otherwise the
    // profile is deleted on return.
    if (profile && navigation)
        navigation->pushViewController(profile.release(), true);
}
