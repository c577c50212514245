// A post as a reader reaches it in the running application: a news
// article's post link opens the post detail, which shows the post's newest
// floors and switches to the oldest first; a guide page's move opens the
// post of the record it names, as the application registers the screen.
#include "journeys/JourneyFixture.h"

#include "guide/KXStrategyBaseVC.h"
#include "guide/model/PLMFactionListData.h"
#include "network/KXViewTempleteData.h"

#include "news/FeedInfomationVC.h"
#include "post/VZFeedDetailVC.h"
#include "post/model/VZFeedDetailData.h"

#include "community/model/VZFeedListData.h"
#include "core/KXAppEngine.h"
#include "core/KXModelTableViewController.h"

#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "ui/table/TableView.h"
#include "ui/testing/ViewFinder.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <any>

namespace {

constexpr int kPostJourneyWaitMs = 15000;

class PostDetailJourney : public JourneyFixture {
protected:
    static VZFeedDetailVC *post() { return dynamic_cast<VZFeedDetailVC *>(topViewController()); }
    static QStringList floorNumbers(const VZFeedDetailVC *screen)
    {
        QStringList numbers;
        for (const std::any &item : screen->tableController()->dataArray())
            numbers << std::any_cast<std::shared_ptr<VZFeedDetailData>>(item)->floor;
        return numbers;
    }
    static bool loaded(const VZFeedDetailVC *screen)
    {
        return screen->data() && screen->getDataHandl() == -1 && screen->getTopicHandl() == -1
               && !screen->tableController()->isEmpty();
    }
};

} // namespace

TEST_F(PostDetailJourney, ANewsArticlesPostLinkOpensThePostWithItsNewestFloors)
{
    tapNotification(QStringLiteral(R"({"type":4,"id":"1001"})"));
    ASSERT_TRUE(waitUntil([] { return dynamic_cast<FeedInfomationVC *>(topViewController()) != nullptr; },
                          kPostJourneyWaitMs));
    auto *news = dynamic_cast<FeedInfomationVC *>(topViewController());
    // The article view's link to a post, as the view tells its screen.
    news->webViewDidSelectedTopic(news->webView(), QStringLiteral("6001"));
    VZFeedDetailVC *screen = waitForScreen<VZFeedDetailVC>(kPostJourneyWaitMs);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitUntil([screen] { return loaded(screen); }, kPostJourneyWaitMs));
    EXPECT_EQ(screen->feed()->id, "6001");
    EXPECT_TRUE(waitFor("动态详情", kPostJourneyWaitMs));
    EXPECT_EQ(floorNumbers(screen).value(0), "25") << "newest first";
    // The list shows once the post's page has its height; with the page
    // engine that page can be taller than the screen, so the reader scrolls
    // down to the floors.
    ASSERT_TRUE(waitUntil([screen] { return !screen->tableController()->view()->isHidden(); }, kPostJourneyWaitMs));
    ui::TableView *table = screen->tableController()->tableView();
    table->scrollToRow(ui::IndexPath::forRow(0, 0), ui::TableViewScrollPosition::Top, false);
    table->layoutIfNeeded();
    EXPECT_TRUE(waitFor("新版本的天赋改动大家怎么看？", kPostJourneyWaitMs, false)) << "the newest floor shows";

    // The section header's switch: the oldest floors first.
    table->layoutIfNeeded();
    auto *orderSwitch = screen->sectionHeader() ? ui::test::findViewOfType<ui::Button>(screen->sectionHeader()) : nullptr;
    ASSERT_NE(orderSwitch, nullptr);
    const int floorRequests = int(server().requestsFor("dynamic.getcommentslist").size());
    tap(orderSwitch);
    ASSERT_TRUE(waitUntil(
        [&] { return int(server().requestsFor("dynamic.getcommentslist").size()) > floorRequests && loaded(screen)
                     && floorNumbers(screen).value(0) == "1"; },
        kPostJourneyWaitMs));
    EXPECT_EQ(screen->topicType(), "asc");

    if (ui::NavigationController *navigation = KXAppEngine::shareEngine().navigationController())
        navigation->popToRootViewControllerAnimated(false);
    settle();
}

TEST_F(PostDetailJourney, AGuidePagesMoveOpensThePostOfItsRecordOrOfThePostHandedAfter)
{
    ui::NavigationController *navigation = KXAppEngine::shareEngine().navigationController();
    ASSERT_NE(navigation, nullptr);
    const struct {
        const char *desc;
        std::any handed;
        QString shown;
    } cases[] = {
        {"the record's id", QString("D"), "6002"},
        {"a post handed after", std::shared_ptr<KBaseContent>(VZFeedListData::createWithDictionary(
                                    QVariantMap{{"id", "6003"}, {"title", "测试账号的动态"}})),
         "6003"},
    };
    for (const auto &c : cases) {
        // A guide page whose template leads to the post detail by the name the server's data gives it.
        auto *page = new KXStrategyBaseVC();
        page->setViewData(KXViewTempleteData::createWithDictionary(QVariantMap{
            {"flag", "2"}, {"nativeView", "com.mirevato.module.sns.topic.activity.TopicDetailActivity"}}));
        navigation->pushViewController(page, false);
        settle();
        const int from = int(server().requests().size());
        page->goToNextPage(PLMFactionListData::createWithDictionary(QVariantMap{{"id", "6002"}, {"name", "新手攻略"}}),
                           c.handed);
        VZFeedDetailVC *screen = waitForScreen<VZFeedDetailVC>(kPostJourneyWaitMs);
        ASSERT_NE(screen, nullptr) << c.desc;
        ASSERT_TRUE(waitUntil([screen] { return screen->data() && screen->getDataHandl() == -1; }, kPostJourneyWaitMs))
            << c.desc;
        EXPECT_EQ(screen->feed()->id, c.shown) << c.desc;
        QStringList asked;
        const QJsonArray requests = server().requests();
        for (int i = from; i < requests.size(); ++i) {
            const QJsonObject request = requests.at(i).toObject();
            const QString action = request.value("action").toString();
            if (action == "dynamic.getbyid" || action == "dynamic.getcommentslist")
                asked << action + " "
                             + request.value("params").toObject().value(action == "dynamic.getbyid" ? "id" : "dynamicId").toString();
        }
        EXPECT_EQ(asked, QStringList({"dynamic.getbyid " + c.shown, "dynamic.getcommentslist " + c.shown})) << c.desc;
        navigation->popToRootViewControllerAnimated(false);
        settle();
    }
}
