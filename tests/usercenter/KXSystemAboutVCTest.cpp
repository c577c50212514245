// The about screen and the brief: the rating row by the build switch, the
// header signed in and out, the day count's colouring, the store address
// handed to the opener, the two web pages and the version toast.
#include "BrowserStandIn.h"
#include "UserCenterScreenFixture.h"
#include "../core/SystemConfigBundle.h"

#include "usercenter/KXBrifeVC.h"
#include "usercenter/KXSystemAboutVC.h"

#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"
#include "core/KXDevice.h"
#include "foundation/ClassRegistry.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/ActionSheet.h"
#include "ui/overlays/UrlOpener.h"
#include "ui/testing/ViewFinder.h"
#include "ui/text/Label.h"

namespace {

class KXSystemAboutVCTest : public UserCenterScreenFixture {
protected:
    void SetUp() override
    {
        UserCenterScreenFixture::SetUp();
        // The class registry belongs to the process and keeps its entries from test to test, so
        // the name is registered only if it is not there yet.
        if (!fnd::ClassRegistry::contains(QStringLiteral("WebVC")))
            fnd::ClassRegistry::registerClass<BrowserStandIn, ui::ViewController>(QStringLiteral("WebVC"));
        // Returning true reports each address as opened. The former handler is kept so that it can
        // be put back.
        previous = ui::UrlOpener::setHandler([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override
    {
        // The installed handler captures this test object, so it must be replaced before the
        // object is destroyed.
        ui::UrlOpener::setHandler(previous);
        UserCenterScreenFixture::TearDown();
    }
    KXSystemAboutVC *openAbout() { return push(new KXSystemAboutVC()); }

    ui::UrlOpener::Handler previous;
    QList<QUrl> opened;
};

} // namespace

TEST_F(KXSystemAboutVCTest, TheRatingRowFollowsTheBuildSwitchAndOpensTheStoresReviewPage)
{
    // Only the value 1 turns the row on. A 0, an empty value and a word such as yes all leave the
    // table without a section, not with an empty one.
    for (const char *value : {"0", "", "yes"}) {
        // Set up before the screen is made, so the screen is built with this value. It lasts for
        // one round of the loop.
        SystemConfigBundle off({{"开启打分功能", value}});
        KXSystemAboutVC *about = openAbout();
        EXPECT_TRUE(about->dataArray.isEmpty()) << value;
        EXPECT_EQ(about->numberOfSections(*about->tableView), 0) << value;
        navigation->popViewControllerAnimated(false);
        ui::test::runFor(0);
    }
    SystemConfigBundle on({{"开启打分功能", "1"}});
    KXSystemAboutVC *about = openAbout();
    ASSERT_EQ(about->numberOfSections(*about->tableView), 1);
    ASSERT_EQ(about->numberOfRows(*about->tableView, 0), 1);
    EXPECT_EQ(about->dataArray.first().first(), "给我们打分");
    about->didSelectRow(*about->tableView, ui::IndexPath::forRow(0, 0));
    ASSERT_EQ(opened.size(), 1);
    // The address is compared in parts, so a mismatch shows whether the scheme, the path or the
    // query with the store id is wrong.
    EXPECT_EQ(opened.first().scheme(), "itms-apps");
    EXPECT_EQ(opened.first().path(), "/WebObjects/MZStore.woa/wa/viewContentsUserReviews");
    EXPECT_EQ(opened.first().query(), "type=Purple+Software&id=" + KXSystemAboutVC::StoreAppId);
}

TEST_F(KXSystemAboutVCTest, SignedInTheHeaderNamesTheUserAndCountsTheDaysSignedOutTheIntroductionMovesUp)
{
    KXSystemAboutVC *in = openAbout();
    EXPECT_FALSE(in->userName->isHidden());
    EXPECT_EQ(in->userName->text(), KXUser::me()->nickname);
    EXPECT_EQ(in->useDays->attributedText().string(),
              QStringLiteral("Voxabo已经陪伴您%1天了").arg(KXUser::getUsedDays()));
    // The signed-in positions are kept as the measure for the signed-out screen, because the
    // height of the introduction depends on its text.
    const double signedInTop = in->introView->frame().y();
    const double signedInHeader = in->headView->frame().height();
    // The header ends 20 below the introduction, so its height has to be set after the
    // introduction has been measured.
    EXPECT_EQ(signedInHeader, in->introView->frame().maxY() + 20);
    EXPECT_TRUE(in->introView->attributedText().string().startsWith("       "));
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(0);

    // The user must be gone before the second screen is made, as that screen lays its header out
    // for the state it finds.
    KXUser::clear();
    KXSystemAboutVC *out = openAbout();
    EXPECT_TRUE(out->userName->isHidden());
    EXPECT_TRUE(out->useDays->isHidden());
    // Hiding the name and the day count frees 40. The introduction moves up by that much and the
    // header shrinks by the same, which keeps the gap of 20 below the text.
    EXPECT_EQ(out->introView->frame().y(), signedInTop - 40);
    EXPECT_EQ(out->headView->frame().height(), signedInHeader - 40);
}

TEST_F(KXSystemAboutVCTest, TheDayCountColoursTheFirstRunOfItsDigits)
{
    const QColor digits = KXAppEngine::colorForColorKey("T7");
    const QColor plain = KXAppEngine::colorForColorKey("T2");
    ASSERT_NE(digits, plain);
    // The digits start at 11 because the text before them has six Latin letters and five Chinese
    // characters. The lengths 1, 2 and 3 follow the number: 365 colours positions 11 to 13. Zero
    // is shown as a digit too.
    const struct {
        int days;
        int at;
        int length;
    } cases[] = {{0, 11, 1}, {12, 11, 2}, {365, 11, 3}};
    for (const auto &c : cases) {
        const ui::AttributedString text = KXSystemAboutVC::usedDaysText(c.days);
        ui::TextRange run;
        // The call also reports the run that covers the position. Checking its start and length
        // proves that the colour stops right after the last digit, which the colour alone would
        // not.
        EXPECT_EQ(text.attributesAt(c.at, &run).foregroundColor, digits) << c.days;
        EXPECT_EQ(run.location, c.at);
        EXPECT_EQ(run.length, c.length);
        EXPECT_EQ(text.attributesAt(0).foregroundColor, plain);
        EXPECT_EQ(text.attributesAt(text.length() - 1).foregroundColor, plain);
    }
}

TEST_F(KXSystemAboutVCTest, TheDisclaimerAndTheSiteOpenInTheBrowserWithoutToolAndTheLogoShowsTheVersions)
{
    KXSystemAboutVC *about = openAbout();
    const struct {
        std::function<void()> tap;
        const char *title;
        QString path;
    } cases[] = {{[&] { about->aboutBtn->sendActionsForControlEvents(ui::TouchUpInside); }, "免责声明",
                  "/help/disclaimer.html"},
                 {[&] { about->officialSiteBtn->sendActionsForControlEvents(ui::TouchUpInside); }, "Voxabo官网", "/"}};
    // Both buttons are pressed through their control events, so the wiring from button to action
    // is tested along with the address.
    for (const auto &c : cases) {
        c.tap();
        ui::ViewController *top = navigation->topViewController();
        ASSERT_NE(top, about) << "the browser, made by its class name, was pushed";
        EXPECT_EQ(top->title(), QString::fromUtf8(c.title));
        // The browser is known only by its class name, so its settings are read as Qt properties
        // by name and not through a typed pointer.
        EXPECT_FALSE(top->property("isShowTool").toBool());
        const QUrl url = top->property("url").toUrl();
        EXPECT_EQ(url.path(), c.path);
        EXPECT_EQ(url.host(), "127.0.0.1") << "the user server's host, the development server here";
        navigation->popViewControllerAnimated(false);
        ui::test::runFor(0);
    }
    int status = 0;
    const QByteArray page = server().get("/help/disclaimer.html", &status);
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(QString::fromUtf8(page).contains("免责声明"));

    about->showVersion();
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info,
                           QStringLiteral("通用架构版本:%1, 本地版本:%2")
                               .arg(KXAppEngine::systemConfigDic().value("UIVersion").toString(), KXDevice::appVersion())));
    (void)shotsInBothThemes("about");
}

TEST_F(KXSystemAboutVCTest, TheBriefShowsTheVersionAndOpensTheMicroblogOnlyFromTheSheetsFirstButton)
{
    KXSystemAboutVC *about = openAbout();
    about->contactClick();
    auto *brief = dynamic_cast<KXBrifeVC *>(navigation->topViewController());
    ASSERT_NE(brief, nullptr);
    // The brief has to finish appearing before it presents the sheet.
    ASSERT_TRUE(ui::test::runUntil([&] { return brief->appearance() == ui::ViewController::Appearance::Appeared; }, 10000));
    EXPECT_EQ(brief->versionText->text(), KXDevice::appVersion());
    brief->weiboClick();
    ui::ActionSheet *sheet = nullptr;
    ASSERT_TRUE(ui::test::runUntil([&] {
        // The sheet is searched for from the host's root, as it need not lie within the brief's
        // own view.
        sheet = dynamic_cast<ui::ActionSheet *>(ui::test::findViewInHost(
            host.get(), [](ui::View *v) { return dynamic_cast<ui::ActionSheet *>(v) != nullptr; }));
        return sheet != nullptr;
    }, 10000));
    EXPECT_EQ(sheet->title(), KXBrifeVC::MicroblogAddress);
    EXPECT_EQ(sheet->style(), ui::ActionSheet::Style::BlackTranslucent);
    EXPECT_EQ(sheet->buttonTitle(0), "打开此网站");
    EXPECT_EQ(sheet->buttonTitle(sheet->cancelButtonIndex()), "取消");
    // The callback is called directly with each index, cancel first, so the empty list shows that
    // only button 0 opens the address.
    brief->actionSheetClickedButtonAtIndex(*sheet, sheet->cancelButtonIndex());
    EXPECT_TRUE(opened.isEmpty());
    brief->actionSheetClickedButtonAtIndex(*sheet, 0);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl(KXBrifeVC::MicroblogAddress));
    // Calling the callback does not dismiss the sheet, so it is taken down here without animation
    // before the test ends.
    sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
}
