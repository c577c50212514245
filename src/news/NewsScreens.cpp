#include "news/NewsScreens.h"

#include "news/FeedInfomationVC.h"

#include "community/CommunityDetailMakers.h"

#include "foundation/ClassRegistry.h"

#ifdef KX_WITH_WEB
#include "news/KXTaskWebVC.h"
#include "news/WebVC.h"
#endif

bool NewsScreens::registerAll()
{
    FeedInfomationVC::declareHookPoints();
    // The recommended list opens its news items with the row's record.
    CommunityDetailMakers::setNewsDetailMaker(
        [](const QString &id, const CommunityDetailMakers::Post &reloadModel) -> std::unique_ptr<ui::ViewController> {
            auto detail = std::make_unique<FeedInfomationVC>(id);
            detail->setReloadModel(reloadModel);
            return detail;
        });
    static const bool registered = [] {
        bool all = fnd::ClassRegistry::registerClass<FeedInfomationVC, ui::ViewController>(
            QStringLiteral("FeedInfomationVC"));
#ifdef KX_WITH_WEB
        all &= fnd::ClassRegistry::registerClass<WebVC, ui::ViewController>(QStringLiteral("WebVC"));
        all &= fnd::ClassRegistry::registerClass<KXTaskWebVC, ui::ViewController>(QStringLiteral("KXTaskWebVC"));
#endif
        return all;
    }();
    return registered;
}
