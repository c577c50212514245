// The recommended list against the development server: one page request at
// a time and the dropped stored first page; the advert plan of the tag "0"
// over the advert store with scripted own and network adverts; taps on news,
// posts, own and network adverts and banners; the device position through a
// scripted location provider; deletions and coming back.
#include "FeedListsFixture.h"

#include "community/VZRecommendCell.h"
#include "community/VZRecommendListVC.h"
#include "news/FeedInfomationVC.h"
#include "post/NewFeedDetailVC.h"
#include "post/VZFeedDetailVC.h"
#include "widgets/FantasyView.h"
#include "widgets/RichTextLabel.h"

#include "advert/AdvertClock.h"
#include "advert/AdvertDataManager.h"
#include "advert/model/AdvertModel.h"
#include "advert/model/SelfAdvert.h"
#include "foundation/ClassRegistry.h"
#include "foundation/Device.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "location/LocationManager.h"
#include "location/LocationProvider.h"
#include "ui/overlays/StoreProductSheet.h"
#include "ui/overlays/UrlOpener.h"

#include <QFile>
#include <QJsonDocument>

namespace {

// The pinned present, in seconds. The clock source gives it in milliseconds, while the advert
// dates below are seconds around it.
constexpr qint64 kNow = 1700000000;

// Replaces state that belongs to the whole process: the advert clock and store, the location
// provider, the opener for outside addresses and the device description. Each test scripts these
// before it makes a page, and TearDown puts them back so the next test does not inherit them.
class VZRecommendListVCTest : public FeedListsFixture {
protected:
    void SetUp() override
    {
        FeedListsFixture::SetUp();
        AdvertClock::setSource([] { return kNow * 1000; });
        // Two stores have to be emptied: the array of own adverts that are ready, and the saved
        // list from which network adverts are taken.
        AdvertDataManager::sharedInstance().setAdvertArray({});
        for (const auto &item : AdvertDataManager::getSavedAdvertArray())
            AdvertDataManager::deleteAdvert(item);
        // Own adverts come only from the test.
        server().setReply("ads.get", 500, "no adverts here");
        // Denied unless a test says otherwise. The position tests put in a provider of their own
        // before they host a page.
        provider = std::make_shared<loc::LocationProvider>(loc::AuthorizationStatus::Denied);
        loc::LocationProvider::setShared(provider);
        // Notes the address and answers true as if it had been opened, so nothing leaves the test.
        m_previousOpener = ui::UrlOpener::setHandler([this](const QUrl &url) {
            openedOutside << url.toString();
            return true;
        });
        // A position kept from an earlier test would end the wait for a new one at once.
        fnd::UserDefaults::standard().removeObjectForKey(VZRecommendListVC::LatitudeKey);
        fnd::UserDefaults::standard().removeObjectForKey(VZRecommendListVC::LongitudeKey);
    }
    void TearDown() override
    {
        // The test's handler captures this fixture, so it must be replaced before the fixture is
        // destroyed.
        ui::UrlOpener::setHandler(m_previousOpener);
        loc::LocationProvider::setShared(nullptr);
        AdvertDataManager::sharedInstance().setAdvertArray({});
        AdvertClock::setSource(nullptr);
        // The variable goes first. Reloading while it was still set would read the test's device
        // file again.
        qunsetenv("KX_DEVICE_FILE");
        fnd::Device::reload();
        FeedListsFixture::TearDown();
    }

    VZRecommendListVC *open(const QString &tag)
    {
        VZRecommendListVC *page = host(new VZRecommendListVC(tag));
        EXPECT_TRUE(ui::test::runUntil([page] { return !page->tableController()->isEmpty(); }, 15000));
        // Rows are already there, so the first request has run and idle really waits for its end.
        EXPECT_TRUE(idle(page));
        return page;
    }
    static void switches(bool own, bool network)
    {
        // Limits are sent as the strings "1" and "0". The tap test changes them while its page is
        // open, so a page must look at them when it acts.
        setRemoteLimits({{VZRecommendListVC::SelfAdvertSwitch, own ? "1" : "0"},
                         {VZRecommendListVC::NetworkAdvertSwitch, network ? "1" : "0"}});
    }
    // slot(1) ends in tuijian1. An own advert carries this name as its type, which ties it to one
    // place in the plan.
    static QString slot(int n) { return QString("krov_app_xinxiliu_2_1_tuijian%1").arg(n); }
    static std::shared_ptr<SelfAdvert> ownAdvert(int slotNumber, const QString &target = "outter_url",
                                                 const QString &address = "http://127.0.0.1:1/own")
    {
        // The two named texts become the row's title and content, and the single picture becomes
        // its cover, as the first advert test checks.
        const QVariantMap feeds{{"type", "feeds"},
                                {"feeds", QVariantList{QVariantMap{{"txts", QVariantList{QVariantMap{{"name", "标题"}, {"content", QString("自家广告%1").arg(slotNumber)}},
                                                                                          QVariantMap{{"name", "描述"}, {"content", "限时活动"}}}},
                                                                   {"imgs", QVariantList{QVariantMap{{"url", server().baseUrl() + "/files/images/green.jpg"}}}}}}}};
        // Valid from ten seconds before the pinned present until an hour after it, so it counts as
        // current whenever the test really runs.
        auto advert = SelfAdvert::createWithDictionary(QVariantMap{
            {"int_id", QString::number(slotNumber)},
            {"expiry_date", QVariantList{QVariantMap{{"start", QString::number(kNow - 10)}, {"end", QString::number(kNow + 3600)}}}},
            {"materials", QVariantList{feeds}},
            {"target_type", target},
            {"target_content", address}});
        // The slot name is not part of the dictionary and is set on the finished object.
        advert->type = slot(slotNumber);
        return advert;
    }
    static void ready(const QList<std::shared_ptr<SelfAdvert>> &adverts)
    {
        // Replaces the ready adverts as a whole. Calling it again does not add to the earlier
        // ones.
        AdvertDataManager::sharedInstance().setAdvertArray(adverts);
    }
    static std::shared_ptr<VZFeedListData> networkItem(const QString &title, bool impressions)
    {
        auto advert = AdvertModel::create();
        advert->title = title;
        advert->currentTime = QString::number(kNow - 5);
        advert->landingPage = "http://127.0.0.1:1/landing";
        // Key 18 holds the addresses told of an impression and key 8 those told of a click,
        // matching isPosted18 and isPosted8. Without impressions both are left out.
        if (impressions)
            advert->eventTracking = QVariantMap{{"18", QVariantMap{{"urls", QStringList{"http://127.0.0.1:1/seen"}}}},
                                                {"8", QVariantMap{{"urls", QStringList{"http://127.0.0.1:1/click"}}}}};
        auto item = VZFeedListData::create();
        // The title is set on the row as well as on the advert, since the tests find the row in
        // the store by it.
        item->title = title;
        item->advert = advert;
        return item;
    }
    static QStringList storedTitles()
    {
        QStringList titles;
        for (const auto &item : AdvertDataManager::getSavedAdvertArray())
            titles << item->title;
        return titles;
    }
    // Scrolls until the row has been drawn.
    static void drawRow(VZRecommendListVC *page, int row)
    {
        ui::TableView *table = page->tableController()->tableView();
        // Goes through every row from 0 instead of jumping to the last one, because adverts are
        // placed as the list is drawn. A jump could pass over a row where one is due.
        for (int r = 0; r <= row; ++r) {
            // The count is read again on each pass, as a placed advert makes the table longer. A
            // target past the end simply stops the walk.
            if (r >= table->numberOfRows(0))
                break;
            table->scrollToRow(ui::IndexPath::forRow(r, 0), ui::TableViewScrollPosition::Bottom, false);
            table->layoutIfNeeded();
            // Runs the events already queued, so work started by drawing this row can finish
            // before the next.
            ui::test::runFor(0);
        }
    }
    static QList<int> advertRows(VZRecommendListVC *page)
    {
        QList<int> rows;
        const auto &data = page->tableController()->dataArray();
        // Positions are those in the full list, with adverts placed earlier counted in.
        for (size_t i = 0; i < data.size(); ++i)
            if (std::any_cast<std::shared_ptr<VZFeedListData>>(data[i])->isAd)
                rows << int(i);
        return rows;
    }
    void useSystemVersion(const QString &version)
    {
        const QString file = fnd::Sandbox::caches() + "/device-" + version + ".json";
        QFile out(file);
        // A failed ASSERT in a helper leaves only the helper, and the test would go on with the
        // old device description.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(QJsonObject{{"systemVersion", version}}).toJson());
        // Closed before the reload, so the whole text is in the file when it is read.
        out.close();
        qputenv("KX_DEVICE_FILE", file.toUtf8());
        fnd::Device::reload();
    }

    // The page reaches the same object through the shared provider, so a test can change the
    // position or read the requests while the page runs.
    std::shared_ptr<loc::LocationProvider> provider;
    QStringList openedOutside;

private:
    ui::UrlOpener::Handler m_previousOpener;
};

} // namespace

TEST_F(VZRecommendListVCTest, OnePageRequestAtATimeAndTheFirstPageIsAskedAgain)
{
    // Holds the first request open long enough for both extra asks to meet it.
    server().setDelay("recommend.list", 600);
    VZRecommendListVC *page = host(new VZRecommendListVC("5"));
    ASSERT_TRUE(ui::test::runUntil([page] { return page->getDataHandl() != -1; }, 10000));
    // One ask repeats the first page and one wants the second. Neither may send anything while the
    // first request runs.
    page->tableVCGetDataWithLastItemPageDesc(*page->tableController(), std::any(), 1, false);
    page->tableVCGetDataWithLastItemPageDesc(*page->tableController(), std::any(), 2, false);
    ASSERT_TRUE(idle(page));
    ASSERT_FALSE(page->tableController()->isEmpty());
    EXPECT_EQ(server().requestsFor("recommend.list").size(), 1);
    // This request names the tag tagId, whereas topic.list names it tag_id.
    EXPECT_EQ(paramsOf(server().requestsFor("recommend.list").front()).value("tagId").toString(), "5");
    for (size_t i = 0; i < page->tableController()->dataArray().size(); ++i)
        EXPECT_TRUE(rowAt(page->tableController(), i)->recommend) << i;
    // The stored first page would answer without the server; a new first page goes there.
    server().setDelay("recommend.list", 0);
    page->refreashData();
    ASSERT_TRUE(ui::test::runUntil([] { return server().requestsFor("recommend.list").size() == 2; }, 10000));
    ASSERT_TRUE(idle(page));
    // Only the tag "0" uses the device position, so this page makes no manager.
    EXPECT_EQ(page->locationManager(), nullptr);
}

TEST_F(VZRecommendListVCTest, OwnAdvertsTakeRowsFiveAndThirteen)
{
    switches(true, false);
    // Ready before the page opens, since drawing the first rows may already place them.
    ready({ownAdvert(1), ownAdvert(2)});
    VZRecommendListVC *page = open("0");
    // Adverts are subtracted because some may have been placed by the time open returns. The 20
    // counts posts alone.
    ASSERT_EQ(page->tableController()->dataArray().size() - size_t(advertRows(page).size()), 20u) << "a page of 20 posts";
    drawRow(page, 14);
    ASSERT_TRUE(ui::test::runUntil([&] { return page->tableController()->dataArray().size() == 22; }, 10000));
    // The second position counts the first advert: five posts, the advert, seven more posts, then
    // the advert at row 13.
    EXPECT_EQ(advertRows(page), QList<int>({5, 13}));
    const auto first = rowAt(page->tableController(), 5);
    EXPECT_EQ(first->title, "自家广告1");
    EXPECT_EQ(first->content, "限时活动");
    EXPECT_EQ(first->recommend_covers.texts().size(), 1);
    EXPECT_EQ(rowAt(page->tableController(), 13)->title, "自家广告2");
    EXPECT_TRUE(AdvertDataManager::sharedInstance().advertArray().isEmpty()) << "placed adverts leave the store";
    // After rows 5 and 13 the plan stands at row 23 with its count at 3. A list of 22 rows ends at
    // row 21, so that place has not come up.
    EXPECT_EQ(page->prepareLoadADIndex(), 23);
    EXPECT_EQ(page->adCount(), 3);

    // A pull restarts the plan: row 5 and slot 1 again.
    ready({ownAdvert(1)});
    page->refreashData();
    // The old list had 22 rows. Any count up to 21 shows it was replaced, whether or not the new
    // advert is already in.
    ASSERT_TRUE(ui::test::runUntil([&] { return page->tableController()->dataArray().size() <= 21; }, 10000));
    ASSERT_TRUE(idle(page));
    drawRow(page, 6);
    ASSERT_TRUE(ui::test::runUntil([&] { return advertRows(page) == QList<int>{5}; }, 10000));
    EXPECT_EQ(rowAt(page->tableController(), 5)->title, "自家广告1");
}

TEST_F(VZRecommendListVCTest, ASlotNotReadyIsSkipped)
{
    switches(true, false);
    ready({ownAdvert(2)});
    VZRecommendListVC *page = open("0");
    drawRow(page, 14);
    // Twenty posts and one advert make 21 rows.
    ASSERT_TRUE(ui::test::runUntil([&] { return page->tableController()->dataArray().size() == 21; }, 10000));
    // Slot 2 keeps its own row. It does not move up to row 5 because slot 1 was empty.
    EXPECT_EQ(advertRows(page), QList<int>{13});
    EXPECT_EQ(rowAt(page->tableController(), 13)->title, "自家广告2");
}

TEST_F(VZRecommendListVCTest, NetworkAdvertsNeedImpressionAddressesAndOwnAdvertsWin)
{
    // Own adverts are switched off, so places in the plan can be filled only from the saved
    // network adverts.
    switches(false, true);
    AdvertDataManager::saveAdvertData(networkItem("无曝光", false));
    VZRecommendListVC *page = open("0");
    drawRow(page, 6);
    // No advert is expected, so the test waits a fixed time before checking that none came.
    ui::test::runFor(100);
    EXPECT_TRUE(advertRows(page).isEmpty());
    EXPECT_FALSE(storedTitles().contains("无曝光")) << "removed unshown";
    // Row 5 has had its turn although nothing was placed there, and the plan has moved on to row
    // 13.
    EXPECT_EQ(page->prepareLoadADIndex(), 13);

    // Saved while the page is open: the store is looked at when a place comes up, not once at the
    // start.
    AdvertDataManager::saveAdvertData(networkItem("有曝光", true));
    drawRow(page, 14);
    ASSERT_TRUE(ui::test::runUntil([&] { return advertRows(page) == QList<int>{13}; }, 10000));
    const auto shown = rowAt(page->tableController(), 13);
    EXPECT_EQ(shown->title, "有曝光");
    // The impression is marked as reported by the time the row is in the list, without any tap.
    EXPECT_TRUE(shown->advert->isPosted18);
    // Like own adverts, a network advert leaves its store once it is placed.
    EXPECT_FALSE(storedTitles().contains("有曝光"));
}

TEST_F(VZRecommendListVCTest, WithBothSwitchesOnlyOwnAdvertsArePlaced)
{
    switches(true, true);
    ready({ownAdvert(1)});
    AdvertDataManager::saveAdvertData(networkItem("网络", true));
    VZRecommendListVC *page = open("0");
    drawRow(page, 6);
    ASSERT_TRUE(ui::test::runUntil([&] { return advertRows(page) == QList<int>{5}; }, 10000));
    // Rows of own adverts carry selfAdvert, which is how this one is told from the saved network
    // advert.
    EXPECT_NE(rowAt(page->tableController(), 5)->selfAdvert, nullptr);
    EXPECT_TRUE(storedTitles().contains("网络")) << "the network advert stays stored";
}

TEST_F(VZRecommendListVCTest, OtherTagsPlaceNoAdvertAndNeverLocate)
{
    switches(true, true);
    // The switches are on and an advert is ready, so the tag alone must keep it out.
    ready({ownAdvert(1)});
    VZRecommendListVC *page = open("5");
    drawRow(page, 6);
    ui::test::runFor(100);
    EXPECT_TRUE(advertRows(page).isEmpty());
    EXPECT_EQ(page->locationManager(), nullptr);
    EXPECT_EQ(page->location(), nullptr);
    EXPECT_TRUE(provider->requests().isEmpty());
    // Switched to "0": adverts from its next first page on, still no position.
    page->setTagID("0");
    ASSERT_TRUE(ui::test::runUntil([] { return server().requestsFor("recommend.list").size() == 2; }, 10000));
    ASSERT_TRUE(idle(page));
    drawRow(page, 6);
    // The advert left unused under tag "5" is still in the store and now takes row 5.
    ASSERT_TRUE(ui::test::runUntil([&] { return advertRows(page) == QList<int>{5}; }, 10000));
    EXPECT_EQ(page->locationManager(), nullptr);
}

TEST_F(VZRecommendListVCTest, TapsOpenByRecord)
{
    switches(true, false);
    VZRecommendListVC *page = open("5");
    KXModelTableViewController *list = page->tableController();
    // Hands the record straight to the selection method, so it need not be in the list. The row
    // number matters only for what preIndex remembers.
    const auto tap = [&](const std::shared_ptr<VZFeedListData> &record, int row = 0) {
        page->tableVCDidSelectRowAtIndexPathCellItem(*list, ui::IndexPath::forRow(row, 0), nullptr, std::any(record));
    };
    const auto back = [&] {
        navigation->popViewControllerAnimated(false);
        ui::test::runUntil([this] { return top() == root; });
    };
    // News, by its guess mark.
    for (const auto &[bet, event] : {std::pair{"1", "topic_Guess"}, std::pair{"0", "recommend_item"}, std::pair{"", "recommend_item"}}) {
        // Type 2 is news. A bet mark of "1" reports topic_Guess, while "0" and an empty mark both
        // report recommend_item.
        auto news = VZFeedListData::createWithDictionary(QVariantMap{{"id", "3101"}, {"type", "2"}, {"is_bet", bet}});
        analytics::AnalyticsClient::shared().reset();
        analytics::AnalyticsClient::shared().startWithAppKey("comment-test", 0, "test");
        // Read after the restart, because starting may record events itself. The check below then
        // allows exactly one more.
        const QStringList before = recorded("event");
        tap(news, 2);
        ASSERT_TRUE(ui::test::runUntil([this] { return dynamic_cast<FeedInfomationVC *>(top()) != nullptr; }, 5000)) << bet;
        auto *detail = static_cast<FeedInfomationVC *>(top());
        EXPECT_EQ(detail->feedId(), "3101");
        // Compares the pointers: the detail must hold the same object as the row, not an equal
        // copy.
        EXPECT_EQ(detail->reloadModel(), news) << "the news screen writes its counts into the row";
        EXPECT_EQ(page->preIndex(), 2);
        EXPECT_EQ(recorded("event"), before + QStringList{event}) << bet;
        back();
    }
    // A post.
    auto post = VZFeedListData::createWithDictionary(QVariantMap{{"id", "3201"}, {"type", "1"}});
    // Type 1 is a post and opens the post detail, again leaving its row in preIndex.
    tap(post, 4);
    ASSERT_TRUE(ui::test::runUntil([this] { return dynamic_cast<VZFeedDetailVC *>(top()) != nullptr; }, 5000));
    EXPECT_EQ(page->preIndex(), 4);
    back();

    // Own adverts, by target.
    const struct {
        const char *type;
        const char *address;
        const char *store;   // product shown, or null
        const char *outside; // address opened outside, or null
    } own[] = {
        {"download", "https://store.example/app/id123456", "123456", nullptr},
        {"download", "https://store.example/app/id123456?mt=8", nullptr, "https://store.example/app/id123456?mt=8"},
        {"download", "https://store.example/app/id", nullptr, nullptr},
        {"download", "https://download.example/game.apk", nullptr, "https://download.example/game.apk"},
        {"outter_url", "https://event.example/", nullptr, "https://event.example/"},
        {"other", "https://event.example/", nullptr, nullptr},
    };
    // For a download, an address ending in id and digits gives a store product: id123456 shows
    // 123456. With a query after the digits, or with no such ending, the address opens outside,
    // and a bare id with no digits opens nothing. An outter_url always goes outside, and an
    // unknown target does nothing.
    for (const auto &c : own) {
        openedOutside.clear();
        auto row = VZFeedListData::create();
        row->isAd = true;
        row->selfAdvert = ownAdvert(1, c.type, c.address);
        tap(row);
        ui::test::runFor(50);
        // The click is marked in all these cases, even where nothing opens.
        EXPECT_TRUE(row->selfAdvert->isClicked) << c.address;
        if (c.store) {
            ASSERT_NE(page->storeSheet(), nullptr) << c.address;
            EXPECT_EQ(page->storeSheet()->productIdentifier(), c.store);
            EXPECT_TRUE(page->storeSheet()->isPresented());
            // Closes the sheet so the next case cannot mistake it for its own. The wait accepts
            // either a sheet that is gone or one no longer presented.
            page->productViewControllerDidFinish(*page->storeSheet());
            ASSERT_TRUE(ui::test::runUntil([&] { return !page->storeSheet() || !page->storeSheet()->isPresented(); }, 5000));
        }
        EXPECT_EQ(openedOutside, c.outside ? QStringList{c.outside} : QStringList{}) << c.address;
        EXPECT_EQ(top(), root) << c.address;
    }
    auto inner = VZFeedListData::create();
    inner->isAd = true;
    inner->selfAdvert = ownAdvert(1, "inner_url", "http://127.0.0.1:1/inner");
    tap(inner);
    // An inner address needs the web screen. Where it is not registered, nothing after the tap is
    // checked.
    if (fnd::ClassRegistry::contains("WebVC")) {
        ASSERT_TRUE(ui::test::runUntil([this] { return top() != root; }, 5000));
        EXPECT_EQ(top()->property("url").toUrl(), QUrl("http://127.0.0.1:1/inner"));
        back();
    }

    // A network advert that installs an application opens outside once its click is reported.
    switches(false, true);
    openedOutside.clear();
    auto network = networkItem("安装", true);
    network->isAd = true;
    network->advert->cta = "install";
    network->advert->landingPage = "https://apps.example/install";
    tap(network);
    // Neither check waits, so the click must be marked and the address opened before the tap
    // returns.
    EXPECT_TRUE(network->advert->isPosted8);
    EXPECT_EQ(openedOutside, QStringList{"https://apps.example/install"});
    // An address that ends in id and digits leads to the store sheet for network adverts as well.
    network->advert->landingPage = "https://apps.example/id778899";
    tap(network);
    ASSERT_NE(page->storeSheet(), nullptr);
    EXPECT_EQ(page->storeSheet()->productIdentifier(), "778899");
    page->productViewControllerDidFinish(*page->storeSheet());

    // Neither switch: an advert row does nothing.
    switches(false, false);
    openedOutside.clear();
    auto quiet = VZFeedListData::create();
    quiet->isAd = true;
    // This would be a working own advert with an outside address, so only the switches can keep it
    // from opening.
    quiet->selfAdvert = ownAdvert(1);
    tap(quiet);
    EXPECT_FALSE(quiet->selfAdvert->isClicked);
    EXPECT_TRUE(openedOutside.isEmpty());
}

TEST_F(VZRecommendListVCTest, BannersOpenByTypeAndTheCarouselGoesWithTheLastBanner)
{
    VZRecommendListVC *page = open("5");
    // Five banners make seven positions. Positions 1 to 5 follow this order, position 0 repeats
    // the last and position 6 the first.
    page->setBannerArray({banner("1", "4101"), banner("3", "4102"), banner("5", "4103"), banner("0", "4104"),
                          banner("2", "http://127.0.0.1:1/b")});
    FantasyView *pager = page->fantasyView();
    ASSERT_NE(pager, nullptr);
    EXPECT_EQ(pager->dataSource()->numberOfIndexForFantasyView(*pager), 7);
    const auto select = [&](int p) {
        // Restarted before each selection, so the events read afterwards belong to that tap alone.
        analytics::AnalyticsClient::shared().reset();
        analytics::AnalyticsClient::shared().startWithAppKey("comment-test", 0, "test");
        pager->delegate()->fantasyViewSelectIndex(*pager, p);
        ui::test::runFor(20);
    };
    const QStringList before = recorded("event");
    select(1);
    ASSERT_TRUE(ui::test::runUntil([this] { return dynamic_cast<VZFeedDetailVC *>(top()) != nullptr; }, 5000));
    EXPECT_EQ(static_cast<VZFeedDetailVC *>(top())->feedID(), "4101");
    EXPECT_EQ(recorded("event"), before + QStringList{"recommend_banner"});
    navigation->popViewControllerAnimated(false);
    // Type 3 opens the news screen, and the next one, type 5, opens the other kind of post detail,
    // which gets its id in a dictionary.
    select(2);
    ASSERT_TRUE(ui::test::runUntil([this] { return dynamic_cast<FeedInfomationVC *>(top()) != nullptr; }, 5000));
    EXPECT_EQ(static_cast<FeedInfomationVC *>(top())->feedId(), "4102");
    navigation->popViewControllerAnimated(false);
    select(3);
    ASSERT_TRUE(ui::test::runUntil([this] { return dynamic_cast<NewFeedDetailVC *>(top()) != nullptr; }, 5000));
    EXPECT_EQ(static_cast<NewFeedDetailVC *>(top())->topicDictionary().value("id").toString(), "4103");
    navigation->popViewControllerAnimated(false);
    // The next check expects the root on top, so the popped detail must have gone before the tap
    // that opens nothing.
    ui::test::runUntil([this] { return top() == root; });
    select(4);
    EXPECT_EQ(top(), root) << "type 0 opens nothing";
    // Position 0 is the last banner (type 2, a web page where the engine is built).
    select(0);
    if (fnd::ClassRegistry::contains("WebVC"))
        EXPECT_TRUE(ui::test::runUntil([this] { return top() != root; }, 5000));
    else
        EXPECT_EQ(top(), root);

    page->setBannerArray({});
    EXPECT_EQ(page->fantasyView(), nullptr);
    EXPECT_EQ(page->tableController()->tableView()->tableHeaderView(), nullptr);
}

TEST_F(VZRecommendListVCTest, TheDevicePositionIsAskedAsTheSystemAllows)
{
    switches(false, true);
    const struct {
        const char *version;
        loc::AuthorizationStatus status;
        // The permission requests in the order they must be made. An empty list means the user is
        // not asked at all.
        QStringList requests;
        bool secondUpdates; // the second manager started (and, with a fix, stopped again)
    } cases[] = {
        {"7.1", loc::AuthorizationStatus::NotDetermined, {}, true},
        {"7.1", loc::AuthorizationStatus::AuthorizedAlways, {}, true},
        {"8.0", loc::AuthorizationStatus::NotDetermined, {"whenInUse", "always"}, false},
        {"8.0", loc::AuthorizationStatus::AuthorizedAlways, {"whenInUse"}, true},
        {"9.3", loc::AuthorizationStatus::AuthorizedWhenInUse, {"whenInUse"}, true},
        {"8.0", loc::AuthorizationStatus::Denied, {"whenInUse"}, false},
    };
    // In these cases version 7.1 asks for nothing and starts the second manager whatever the
    // status. From 8.0 on, whenInUse is requested each time, always is added only while the status
    // is undecided, and the second manager starts only where permission was already given.
    for (const auto &c : cases) {
        const std::string where = std::string(c.version) + ", status " + std::to_string(int(c.status));
        // The version and the provider must both be in place before the page is made, as the page
        // reads them while it sets itself up.
        useSystemVersion(c.version);
        provider = std::make_shared<loc::LocationProvider>(c.status);
        loc::LocationProvider::setShared(provider);
        auto *page = host(new VZRecommendListVC("0"));
        ASSERT_TRUE(ui::test::runUntil([page] { return page->locationManager() != nullptr; }, 10000)) << where;
        EXPECT_EQ(provider->requests(), c.requests) << where;
        // The first manager updates in every case, even when permission is denied. Only the second
        // depends on the status.
        EXPECT_TRUE(page->locationManager()->isUpdating()) << where;
        EXPECT_EQ(page->locationManager()->distanceFilter(), 1000) << where;
        EXPECT_EQ(page->location()->isUpdating(), c.secondUpdates) << where;
        ASSERT_TRUE(idle(page)) << where;
        // Takes this case's screens out of the window and lets pending events run before host
        // builds new ones.
        window->setRootViewController(nullptr);
        ui::test::runFor(0);
    }
}

TEST_F(VZRecommendListVCTest, AFixIsKeptAndOnlyTheSecondManagerStops)
{
    switches(true, false);
    useSystemVersion("9.0");
    provider = std::make_shared<loc::LocationProvider>(loc::AuthorizationStatus::NotDetermined);
    // The first request turns the undecided status into whenInUse, so the page gets a fix without
    // anybody answering.
    provider->setGrantsRequests(true);
    provider->setPosition(31.2304161, 121.4737012);
    loc::LocationProvider::setShared(provider);
    VZRecommendListVC *page = open("0");
    fnd::UserDefaults &defaults = fnd::UserDefaults::standard();
    ASSERT_TRUE(ui::test::runUntil([&] { return !defaults.stringForKey("lat").isEmpty(); }, 10000));
    // Stored as text with six decimals: 31.2304161 becomes 31.230416 and 121.4737012 becomes
    // 121.473701.
    EXPECT_EQ(defaults.stringForKey("lat"), "31.230416");
    EXPECT_EQ(defaults.stringForKey("lnt"), "121.473701");
    ASSERT_TRUE(ui::test::runUntil([&] { return !page->location()->isUpdating(); }, 10000));
    EXPECT_TRUE(page->locationManager()->isUpdating()) << "the first keeps following 1000-metre moves";
    EXPECT_EQ(provider->authorizationStatus(), loc::AuthorizationStatus::AuthorizedWhenInUse);

    // A move past the filter is kept; a failure leaves the kept position.
    provider->setPosition(31.3, 121.4737012);
    // Going from 31.2304 to 31.3 degrees is more than seven kilometres north, well past the
    // 1000-metre filter of the first manager.
    ASSERT_TRUE(ui::test::runUntil([&] { return defaults.stringForKey("lat") == "31.300000"; }, 10000));
    provider->failUpdates(fnd::Error("kCLErrorDomain", 0, "no signal"));
    ui::test::runFor(50);
    EXPECT_EQ(defaults.stringForKey("lat"), "31.300000");
    // The older message stores the same way and stops nothing.
    loc::Location older;
    older.latitude = -33.5;
    older.longitude = 151.25;
    page->locationManagerDidUpdateToLocationFromLocation(*page->locationManager(), older, loc::Location());
    // The sign is kept and short values are filled up to six decimals, so -33.5 is stored as
    // -33.500000.
    EXPECT_EQ(defaults.stringForKey("lat"), "-33.500000");
    EXPECT_EQ(defaults.stringForKey("lnt"), "151.250000");
    EXPECT_TRUE(page->locationManager()->isUpdating());
}

TEST_F(VZRecommendListVCTest, DeletionsLeaveAdvertsAndComingBackReloadsAnExistingRow)
{
    VZRecommendListVC *page = open("5");
    KXModelTableViewController *list = page->tableController();
    const size_t count = list->dataArray().size();
    // The shared pointer keeps the record, and so its id, after the row has been removed.
    const auto gone = rowAt(list, 1);
    auto deleted = std::make_shared<VZFeedListData>();
    deleted->id = gone->id;
    fnd::NotificationCenter::defaultCenter().post(VZRecommendListVC::DeletedNotification, QVariant::fromValue(deleted));
    ASSERT_TRUE(ui::test::runUntil([&] { return list->dataArray().size() == count - 1; }, 5000));
    // An id that matches no row must leave the list as it is.
    auto stranger = std::make_shared<VZFeedListData>();
    stranger->id = "no-such-row";
    fnd::NotificationCenter::defaultCenter().post(VZRecommendListVC::DeletedNotification, QVariant::fromValue(stranger));
    ui::test::runFor(50);
    EXPECT_EQ(list->dataArray().size(), count - 1);

    // The opened row's record changes while the detail shows; back, the row shows it.
    const auto first = rowAt(list, 0);
    // Makes row 0 the opened place, which the page remembers and uses when it comes back on
    // screen.
    page->tableVCDidSelectRowAtIndexPathCellItem(*list, ui::IndexPath::forRow(0, 0), nullptr, std::any(first));
    ASSERT_TRUE(ui::test::runUntil([this] { return top() != root; }, 5000));
    first->title = "详情里改过的标题";
    first->cellHeight = 0;
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(ui::test::runUntil([this] { return top() == root; }));
    list->tableView()->layoutIfNeeded();
    const auto shownTitle = [&] {
        // Reads the title from the drawn cell, not from the record. The record has already
        // changed, so only the cell can show that the row was loaded again.
        auto *cell = dynamic_cast<VZRecommendCell *>(list->tableView()->cellForRow(ui::IndexPath::forRow(0, 0)));
        return cell ? cell->titleLbl()->text().string() : QString();
    };
    ASSERT_TRUE(ui::test::runUntil([&] { return shownTitle() == "详情里改过的标题"; }, 5000));
}

TEST_F(VZRecommendListVCTest, ComingBackAfterTheOpenedRowWentAwayReloadsNothing)
{
    VZRecommendListVC *page = open("5");
    KXModelTableViewController *list = page->tableController();
    list->tableView()->layoutIfNeeded();
    const auto shownTitle = [&] {
        auto *cell = dynamic_cast<VZRecommendCell *>(list->tableView()->cellForRow(ui::IndexPath::forRow(0, 0)));
        return cell ? cell->titleLbl()->text().string() : QString();
    };
    const QString before = shownTitle();
    ASSERT_FALSE(before.isEmpty());
    const size_t count = list->dataArray().size();
    // With 20 rows this is row 19. After one deletion the rows end at 18, so the remembered place
    // no longer exists.
    const int last = int(count) - 1;
    const auto opened = rowAt(list, size_t(last));
    page->tableVCDidSelectRowAtIndexPathCellItem(*list, ui::IndexPath::forRow(last, 0), nullptr, std::any(opened));
    ASSERT_TRUE(ui::test::runUntil([this] { return top() != root; }, 5000));
    // While the detail shows, a row above goes, so the opened place is past the end.
    auto deleted = std::make_shared<VZFeedListData>();
    // Row 1 is removed, so row 0 stays in place and its drawn title can be compared before and
    // after.
    deleted->id = rowAt(list, 1)->id;
    fnd::NotificationCenter::defaultCenter().post(VZRecommendListVC::DeletedNotification, QVariant::fromValue(deleted));
    ASSERT_TRUE(ui::test::runUntil([&] { return list->dataArray().size() == count - 1; }, 5000));
    // Draws the shortened list now. Left until later, that drawing could pick up the new title and
    // look like a reload.
    list->tableView()->layoutIfNeeded();
    // Changes the record without telling the table. Any reload on the way back would bring this
    // title to the screen.
    rowAt(list, 0)->title = "详情里改过的标题";
    rowAt(list, 0)->cellHeight = 0;
    navigation->popViewControllerAnimated(false);
    // Being on top is not enough. Root must have appeared again, so that whatever the page does on
    // its return has had its chance.
    ASSERT_TRUE(ui::test::runUntil([this] { return top() == root && root->appearance() == ui::ViewController::Appearance::Appeared; }));
    ui::test::runFor(100);
    list->tableView()->layoutIfNeeded();
    EXPECT_EQ(shownTitle(), before) << "the rows were not loaded again";
}
