// A banner of the web kind, in the tag list and in the recommended list,
// opens the application's web screen with the banner's address and its
// toolbar; the tag list also gives it the shop's title.
#include "../feedlists/FeedListsFixture.h"

#include "community/VZFeedsListVC.h"
#include "community/VZRecommendListVC.h"
#include "news/WebVC.h"
#include "widgets/FantasyView.h"

#include "location/LocationProvider.h"

namespace {

class WebBannerTest : public FeedListsFixture {
protected:
    void SetUp() override
    {
        FeedListsFixture::SetUp();
        // The recommended list asks for the position; no answer is wanted here.
        loc::LocationProvider::setShared(std::make_shared<loc::LocationProvider>(loc::AuthorizationStatus::Denied));
    }
    void TearDown() override
    {
        loc::LocationProvider::setShared(nullptr);
        FeedListsFixture::TearDown();
    }

    template <class Page>
    WebVC *tapBanner(Page *page, int position)
    {
        EXPECT_TRUE(ui::test::runUntil([page] { return !page->tableController()->isEmpty(); }, 15000));
        EXPECT_TRUE(idle(page));
        FantasyView *pager = page->fantasyView();
        if (!pager)
            return nullptr;
        pager->delegate()->fantasyViewSelectIndex(*pager, position);
        ui::test::runUntil([this] { return top() != root; }, 10000);
        return dynamic_cast<WebVC *>(top());
    }
};

} // namespace

TEST_F(WebBannerTest, TheTagListOpensTheWebScreenWithTheShopTitleAndToolbar)
{
    VZFeedsListVC *list = host(new VZFeedsListVC("5"));
    list->setBannerArray({banner("1", "7001"), banner("2", "http://127.0.0.1:1/promo")});
    // Pages 0 to 3 show banners 2, 1, 2, 1: page 2 is the web banner's own.
    WebVC *web = tapBanner(list, 2);
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->url(), QUrl("http://127.0.0.1:1/promo"));
    EXPECT_TRUE(web->isShowTool());
    EXPECT_EQ(web->property("title").toString(), VZFeedsListVC::WebBannerTitle);
}

TEST_F(WebBannerTest, TheRecommendedListOpensTheWebScreenWithItsToolbar)
{
    VZRecommendListVC *page = host(new VZRecommendListVC("5"));
    page->setBannerArray({banner("0", "4104"), banner("2", "http://127.0.0.1:1/b")});
    WebVC *web = tapBanner(page, 2);
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->url(), QUrl("http://127.0.0.1:1/b"));
    EXPECT_TRUE(web->isShowTool());
}
