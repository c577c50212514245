/*
 * Picks a detail screen by the type text and puts it on the caller's navigation stack. News goes
 * by id on both paths; other posts go either as a converted record, handed over before the push,
 * or as an id property.
 */
#include "video/VideoPostOpener.h"

#include "core/KXCustomDataReceiver.h"
#include "core/KXNamedScreen.h"
#include "network/KBaseContent.h"

#include "ui/controllers/NavigationController.h"

namespace {

const QString kNewsType = QStringLiteral("2");
const QString kNewsScreen = QStringLiteral("FeedInfomationVC");
const QString kNewsIdProperty = QStringLiteral("feedId");
const QString kPostScreen = QStringLiteral("VZFeedDetailVC");
const QString kPostIdProperty = QStringLiteral("feedID");
const QString kPostRecordClass = QStringLiteral("VZFeedListData");

bool openNewsDetail(ui::NavigationController *navigation, const QString &id)
{
    return KXNamedScreen::push(navigation, kNewsScreen, {{kNewsIdProperty, id}});
}

} // namespace

bool VideoPostOpener::openWithRecord(ui::NavigationController *navigation, const std::shared_ptr<KBaseContent> &record,
                                     const QString &type, const QString &id)
{
    // News needs only the id, so this test comes before the record check: a type "2" item with a
    // null record still goes to the news screen.
    if (type == kNewsType)
        return openNewsDetail(navigation, id);
    if (!navigation || !record)
        return false;
    std::unique_ptr<ui::ViewController> screen = KXNamedScreen::make(kPostScreen);
    auto *receiver = dynamic_cast<KXCustomDataReceiver *>(screen.get());
    // The cast of a null screen is null too, so this covers both no screen and one that takes no
    // custom data.
    if (!receiver)
        return false;
    // The post detail takes post records; the video post carries the same keys.
    const std::shared_ptr<KBaseContent> post =
        KBaseContent::createWithClassName(kPostRecordClass, record->jsonDictionary());
    if (!post)
        return false;
    receiver->setCustomData(post);
    // Ownership leaves the unique_ptr only here; each earlier return destroys the screen.
    navigation->pushViewController(screen.release(), true);
    return true;
}

bool VideoPostOpener::openWithId(ui::NavigationController *navigation, const QString &type, const QString &id)
{
    if (type == kNewsType)
        return openNewsDetail(navigation, id);
    return KXNamedScreen::push(navigation, kPostScreen, {{kPostIdProperty, id}});
}
