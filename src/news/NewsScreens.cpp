#include "news/NewsScreens.h"

#include "news/FeedInfomationVC.h"

#include "foundation/ClassRegistry.h"

#ifdef KX_WITH_WEB
#include "news/WebVC.h"
#endif

bool NewsScreens::registerAll()
{
    FeedInfomationVC::declareHookPoints();
    static const bool registered = [] {
        bool all = fnd::ClassRegistry::registerClass<FeedInfomationVC, ui::ViewController>(
            QStringLiteral("FeedInfomationVC"));
#ifdef KX_WITH_WEB
        all &= fnd::ClassRegistry::registerClass<WebVC, ui::ViewController>(QStringLiteral("WebVC"));
#endif
        return all;
    }();
    return registered;
}
