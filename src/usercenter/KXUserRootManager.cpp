#include "usercenter/KXUserRootManager.h"

#include "usercenter/KXPersonPhotoViewController.h"
#include "usercenter/UserDetailInfoVC.h"

#include "wallet/KXHTTPManager+UserRoot.h"
#include "wallet/KXMoneyDefaults.h"

#include "core/kxobject.h"

#include "foundation/Log.h"
#include "foundation/UserDefaults.h"

namespace {

// The user centre's screens that others make by class name; the manager is
// what the application surely links of this library.
[[maybe_unused]] const bool kUserRootScreensRegistered =
    KXPersonPhotoViewController::registerByName() && UserDetailInfoVC::registerByName();

} // namespace

void KXUserRootManager::applicationDidBecomeActive(ui::Application *)
{
    getCoins();
    // The guessing screens read the currency they work in from the defaults;
    // the guess server says which one bets use.
    KXMoneyDefaults::refreshCurrencyInUse();
}

void KXUserRootManager::getCoins()
{
    KXHTTPManagerUserRoot::coinsTypeNameSuccess(
        [](const QVariant &data) {
            fnd::log::debug(QStringLiteral("conins -- %1").arg(kxobject::description(data)));
            if (data.typeId() == QMetaType::QVariantMap)
                fnd::UserDefaults::standard().setObject(data, CoinsDefault);
        },
        {});
}
