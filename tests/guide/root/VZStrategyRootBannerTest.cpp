// The "gonglue_top" banner above the grid: shown with the grid inset below
// it, hidden when the server or the user closed it or the request failed,
// the close button only where the server allows it, what its items open,
// and its timer between appearing and disappearing.
#include "GuideRootFixture.h"

#include "advert/model/VZAdListDataData.h"
#include "widgets/YJBannerView.h"

#include "ui/controls/Button.h"
#include "ui/testing/TouchInput.h"

namespace {

// Opens a real guide screen against the development server, lets the banner's request be answered
// and reads the result off the screen's own views. A reply has to be set before openRoot(), which
// waits only until an "ad.list" request was seen; bannerOpen() or a fixed pause then covers the
// time until the answer is applied. A test that sets no reply gets the server's sample. Leaving
// and returning go through the navigation controller, so requests and timer follow the screen's
// appearances. The height comes to 147 at a width of 375.
constexpr double kBannerHeight = 375 * 0.392;

class VZStrategyRootBannerTest : public GuideRootFixture {
protected:
    void serveBanner(const QString &closable, const QString &closed)
    {
        const QJsonObject data{{"is_closable", closable},
                               {"is_closed", closed},
                               {"list", QJsonArray{QJsonObject{{"image_url", server().baseUrl() + "/files/images/green.jpg"},
                                                               {"redirect_type", "1"},
                                                               {"redirect_data", "1003"}}}}};
        server().setReply("ad.list", 200,
                          QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", data}}).toJson());
    }
    // The banner answered: shown, or hidden with the grid at the top.
    bool bannerOpen()
    {
        // Polls the hidden flag alone, so it returns at once where the banner is already visible
        // and gives false when five seconds pass without it showing.
        return ui::test::runUntil([&] { return !root->bannerView()->isHidden(); }, 5000);
    }
    // Reads the state as it is, without waiting. A banner that stays hidden offers no change to
    // wait for, so callers run the event loop for 200 ms first.
    void expectGridAtTop()
    {
        EXPECT_TRUE(root->bannerView()->isHidden());
        EXPECT_EQ(root->moreView()->frame().y(), 0);
        EXPECT_EQ(root->moreView()->contentInset().top, 0);
        EXPECT_EQ(root->moreView()->contentOffset(), ui::Point(0, 0));
    }
    // The root disappears under a pushed screen and comes back.
    void leaveAndReturn()
    {
        navigation->pushViewController(new NavPlainScreen(), false);
        ui::test::runFor(50);
        navigation->popToRootViewControllerAnimated(false);
        ui::test::runFor(50);
    }
    // Calls the banner's selection callback directly with a record made here, so no item of that
    // type has to be served. The push count is cleared first: a type that opens nothing leaves it
    // at 0 and gives null, not the root. The top screen is read before the pop makes the root the
    // top again.
    ui::ViewController *openItem(const QString &type, const QString &data)
    {
        auto item = VZAdListDataData::createWithDictionary(QVariantMap{{"redirect_type", type}, {"redirect_data", data}});
        navigation->pushes = 0;
        root->bannerView()->bannerSelect()(std::dynamic_pointer_cast<VZAdListDataData>(item));
        ui::test::runFor(20);
        ui::ViewController *top = navigation->pushes ? navigation->topViewController() : nullptr;
        navigation->popToRootViewControllerAnimated(false);
        return top;
    }
};

TEST_F(VZStrategyRootBannerTest, AnOpenBannerSitsAboveTheGridWhichIsInsetByItsHeight)
{
    openRoot();
    const QList<QJsonObject> asked = server().requestsFor("ad.list");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().value("params").toObject().value("position").toString(), "gonglue_top");
    ASSERT_TRUE(bannerOpen());
    YJBannerView *banner = root->bannerView();
    EXPECT_EQ(banner->superview(), root->moreView());
    // The banner lies in the grid's negative space, from y -147 to 0. The inset of 147 lets the
    // grid rest at offset -147, which brings the banner into view while the cells still start at
    // 0.
    EXPECT_EQ(banner->frame(), ui::Rect(0, -kBannerHeight, 375, kBannerHeight));
    EXPECT_DOUBLE_EQ(root->moreView()->contentInset().top, kBannerHeight);
    EXPECT_DOUBLE_EQ(root->moreView()->contentOffset().y, -kBannerHeight);
    EXPECT_EQ(banner->items().size(), 3u) << "the sample's items";
    EXPECT_NE(banner->deleteBtn(), nullptr) << "the sample is closable";

    leaveAndReturn();
    EXPECT_EQ(server().requestsFor("ad.list").size(), 2) << "asked again on every appearance";
    ASSERT_TRUE(bannerOpen());
    // Counts the buttons among the subviews by type and width, because deleteBtn() gives one
    // pointer and would not reveal a second button added by the second showing.
    int closeButtons = 0;
    for (ui::View *child : banner->subviews())
        closeButtons += dynamic_cast<ui::Button *>(child) && child->frame().width() == YJBannerView::DeleteButtonSide;
    EXPECT_EQ(closeButtons, 1) << "one close button however often it shows";
}

TEST_F(VZStrategyRootBannerTest, ABannerTheServerClosedOrThatFailedLeavesTheGridAtTheTop)
{
    const struct {
        const char *desc;
        int status;
        QByteArray body;
    } cases[] = {
        {"closed by the server", 200,
         R"({"code": 200, "message": "", "data": {"is_closable": "1", "is_closed": "1", "list": []}})"},
        {"a failed request", 500, "<html>down</html>"},
        {"a business error", 200, R"({"code": 500, "message": "no"})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        // Clears the previous case's requests; otherwise openRoot() would find one already there
        // and not wait for its own.
        server().reset();
        server().setReply("ad.list", c.status, c.body);
        openRoot();
        ui::test::runFor(200);
        expectGridAtTop();
    }
}

TEST_F(VZStrategyRootBannerTest, OnlyAClosableBannerHasTheCloseButton)
{
    serveBanner("0", "0");
    openRoot();
    ASSERT_TRUE(bannerOpen());
    EXPECT_EQ(root->bannerView()->deleteBtn(), nullptr);
}

TEST_F(VZStrategyRootBannerTest, ABannerTheUserClosedStaysClosedForTheScreensLife)
{
    openRoot();
    ASSERT_TRUE(bannerOpen());
    ASSERT_NE(root->bannerView()->deleteBtn(), nullptr);
    ui::test::tap(root->bannerView()->deleteBtn());
    ui::test::runFor(50);
    ASSERT_NE(root->bannerView(), nullptr) << "the screen keeps its banner";
    EXPECT_TRUE(root->bannerView()->closed());
    EXPECT_EQ(root->moreView()->contentInset().top, 0);
    EXPECT_EQ(root->moreView()->contentOffset(), ui::Point(0, 0));

    leaveAndReturn();
    // The sample reply would open the banner again, so the second request must have reached the
    // server before the hidden state proves that the user's closing outweighs the answer.
    ASSERT_TRUE(ui::test::runUntil([&] { return server().requestsFor("ad.list").size() == 2; }, 5000));
    ui::test::runFor(200);
    expectGridAtTop();

    // A rebuild puts the closed banner back above the grid, still hidden.
    root->viewSwitchTheme();
    EXPECT_EQ(root->bannerView()->superview(), root->moreView());
    EXPECT_TRUE(root->bannerView()->isHidden());
}

TEST_F(VZStrategyRootBannerTest, ItemsOpenThePostTheWebPageOrTheNewsByTheirType)
{
    openRoot();
    ASSERT_TRUE(bannerOpen());
    for (const QString type : {"0", "1"}) {
        SCOPED_TRACE(type.toStdString());
        ui::ViewController *post = openItem(type, "1003");
        ASSERT_NE(dynamic_cast<NavTakingScreen *>(post), nullptr);
        EXPECT_EQ(post->property("feedID").toString(), "1003");
    }
    ui::ViewController *web = openItem("2", "http://127.0.0.1/event.html");
    ASSERT_NE(dynamic_cast<NavWebScreen *>(web), nullptr);
    EXPECT_EQ(web->property("url").toUrl().toString(), "http://127.0.0.1/event.html");
    EXPECT_TRUE(web->property("isShowTool").toBool());
    EXPECT_EQ(web->title(), "精彩活动");
    ui::ViewController *news = openItem("3", "2101");
    ASSERT_NE(dynamic_cast<guideroot::RootNewsScreen *>(news), nullptr);
    // The news page takes its id as "feedId", the post above as "feedID". Property names are
    // case-sensitive, and a wrong one would read as an empty text here.
    EXPECT_EQ(news->property("feedId").toString(), "2101");
    EXPECT_EQ(openItem("4", "88"), nullptr) << "a live room is not the guide's";
    EXPECT_EQ(openItem("", "88"), nullptr);
}

TEST_F(VZStrategyRootBannerTest, TheBannerScrollsOnItsOwnOnlyWhileTheScreenShows)
{
    openRoot();
    ASSERT_TRUE(bannerOpen());
    // The timer may start only after the banner shows, so its start is waited for, here and after
    // the return.
    EXPECT_TRUE(ui::test::runUntil([&] { return root->bannerView()->bannerLoop() != nullptr; }, 5000));
    navigation->pushViewController(new NavPlainScreen(), false);
    ui::test::runFor(50);
    EXPECT_EQ(root->bannerView()->bannerLoop(), nullptr);
    navigation->popToRootViewControllerAnimated(false);
    EXPECT_TRUE(ui::test::runUntil([&] { return root->bannerView()->bannerLoop() != nullptr; }, 5000));
}

} // namespace
