#include "wallet/screens/WalletScreens.h"

#include "wallet/screens/KXMyTaskList.h"
#include "wallet/screens/MoneyGetVC.h"
#include "wallet/screens/MyWalletVC.h"

#include "foundation/ClassRegistry.h"

bool WalletScreens::registerAll()
{
    // Every screen registers, whatever the others answered.
    static const bool registered = [] {
        const bool money = fnd::ClassRegistry::registerClass<MoneyGetVC, ui::ViewController>(QStringLiteral("MoneyGetVC"));
        const bool tasks = fnd::ClassRegistry::registerClass<KXMyTaskList, ui::ViewController>(QStringLiteral("KXMyTaskList"));
        const bool wallet = fnd::ClassRegistry::registerClass<MyWalletVC, ui::ViewController>(QStringLiteral("MyWalletVC"));
        return money && tasks && wallet;
    }();
    return registered;
}
