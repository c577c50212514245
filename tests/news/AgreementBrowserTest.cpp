// The sign-up screens sit below the news library, so they open the user
// agreement in the browser by the name the news library registers at
// start-up; these drive the real screens through that path.
#include "BrowserScreenFixture.h"

#include "news/NewsScreens.h"

#include "account/KXForgetPassPhone.h"
#include "account/KXRegistVC.h"

namespace {

class AgreementBrowserTest : public browsertest::BrowserScreenFixture {
protected:
    void SetUp() override
    {
        BrowserScreenFixture::SetUp();
        ASSERT_TRUE(NewsScreens::registerAll());
    }

    // The browser the screen showed: checked for the agreement's page, its
    // title and no tool bar, as the sign-up screens ask.
    static void expectAgreement(ui::ViewController *shown)
    {
        auto *browser = dynamic_cast<WebVC *>(shown);
        ASSERT_NE(browser, nullptr) << "the agreement opens in the in-application browser";
        EXPECT_EQ(browser->url(), KXForgetPassPhone::agreementUrl());
        EXPECT_EQ(browser->title(), KXForgetPassPhone::AgreementTitle);
        EXPECT_FALSE(browser->isShowTool());
        EXPECT_TRUE(ui::test::runUntil(
            [browser] {
                ui::WebView *web = browser->webView();
                return web && !web->isLoading() && web->url() == KXForgetPassPhone::agreementUrl();
            },
            LoadTimeoutMs))
            << "the agreement page loads";
    }
};

TEST_F(AgreementBrowserTest, TheRegistrationScreenPushesTheAgreement)
{
    auto *registration = new KXRegistVC();
    navigation->pushViewController(registration, false);
    registration->agreementBtnClick();
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() != registration; }));
    expectAgreement(navigation->topViewController());
}

TEST_F(AgreementBrowserTest, ThePhoneScreenPresentsTheAgreementInItsOwnNavigation)
{
    auto *phone = new KXForgetPassPhone(KXPhoneVerifyTypeRegist);
    navigation->pushViewController(phone, false);
    phone->argumentsFunc();
    ASSERT_TRUE(ui::test::runUntil([&] { return phone->presentedViewController() != nullptr; }));
    auto *own = dynamic_cast<BZInteractiveNavigationController *>(phone->presentedViewController());
    ASSERT_NE(own, nullptr);
    expectAgreement(own->topViewController());
}

} // namespace
