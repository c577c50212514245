#include "wallet/screens/WalletScreens.h"

#include "wallet/screens/KXMyTaskList.h"
#include "wallet/screens/MoneyGetVC.h"
#include "wallet/screens/MyWalletVC.h"

#include "foundation/ClassRegistry.h"

bool WalletScreens::registerAll()
{
    static const bool registered =
        fnd::ClassRegistry::registerClass<MoneyGetVC, ui::ViewController>(QStringLiteral("MoneyGetVC"))
        & fnd::ClassRegistry::registerClass<KXMyTaskList, ui::ViewController>(QStringLiteral("KXMyTaskList"))
        & fnd::ClassRegistry::registerClass<MyWalletVC, ui::ViewController>(QStringLiteral("MyWalletVC"));
    return registered;
}
