// A user keeps a video news item for offline viewing and finds it again:
// the guide tab's banner opens news 1003, the page's download asks for a
// quality, the bar "视频已下载,点击查看离线视频" appears over the article, and it
// leads to the offline videos screen, whose downloading folder opens the
// downloading screen with the video in it.
#include "journeys/JourneyFixture.h"

#include "guide/VZStrategyRootVC.h"
#include "news/FeedInfomationVC.h"
#include "video/KXDownloadFolderCell.h"
#include "video/KXDownloadList.h"
#include "video/OfflineManagerViewController.h"
#include "video/OfflineVideoManager.h"
#include "widgets/YJBannerView.h"

#include "core/KXAppEngine.h"
#include "core/YJTabBarViewController.h"

#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "ui/overlays/ActionSheet.h"
#include "ui/table/TableView.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Drives the running application through one download against a development server whose replies
// the test arranges first. The fixture points the news item's video at a clip whose transfer is
// held, so the item is still downloading on each screen that lists it. The test then goes from
// screen to screen, and each step waits for the state that the next one reads. The hold is lifted
// in TearDown, while the shared offline manager is emptied at the end of the test body.
constexpr size_t kOfflineJourneyGuideTab = 1;
constexpr int kOfflineJourneyBannerPage = 2;
const QString kOfflineJourneyNews = QStringLiteral("1003");
const QString kOfflineJourneyTitle = QStringLiteral("高手视频：影刃的野区节奏");
const QString kOfflineJourneyClip = QStringLiteral("video/offline.mp4");
constexpr int kOfflineJourneyWaitMs = 20000;

class OfflineJourney : public JourneyFixture {
protected:
    void TearDown() override
    {
        // Runs even when an ASSERT has ended the test body early, so the hold does not outlive the
        // test that set it.
        server().post("/__admin/release", "path=" + kOfflineJourneyClip.toUtf8());
        JourneyFixture::TearDown();
    }
    // The item's video on the offline clip, held part-way so the download
    // is still running when the user looks at it.
    static void serveTheOfflineClip()
    {
        const QString base = server().baseUrl();
        // Only "sd" carries an address, so the test picks the standard quality; "hd" and "shd"
        // stay empty.
        const QJsonObject record{
            {"id", "3001"},
            {"parse_type", "0"},
            {"is_live", "0"},
            {"source_url", base + "/files/web/page.html?source=3001"},
            {"video_urls", QJsonObject{{"sd", base + "/files/" + kOfflineJourneyClip}, {"hd", ""}, {"shd", ""}}},
        };
        server().setReply("video.get", 200,
                          QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", record}}).toJson());
        // The path has to be the one the "sd" address ends in and the one TearDown releases; with
        // a different path the download would not be held.
        server().post("/__admin/hold", "path=" + kOfflineJourneyClip.toUtf8() + "&bytes=65536");
    }
    // Returns null when no sheet comes up within the wait, so the caller has to check the result.
    static ui::ActionSheet *shownSheet()
    {
        ui::ActionSheet *sheet = nullptr;
        waitUntil([&] {
            // The button's text is easier to find than the sheet, so each poll starts at that text
            // and climbs its superviews until one is an ActionSheet. If the climb runs out at the
            // root, the next poll starts again.
            for (ui::View *v = find(QStringLiteral("标清"), false); v && !sheet; v = v->superview())
                sheet = dynamic_cast<ui::ActionSheet *>(v);
            return sheet != nullptr;
        }, kOfflineJourneyWaitMs);
        return sheet;
    }
};

TEST_F(OfflineJourney, ANewsVideoDownloadedFromItsPageIsFoundInTheOfflineScreens)
{
    serveTheOfflineClip();
    // Both server changes come before the guide tab is opened, so that the screens load from the
    // prepared replies.
    setGuideBannerToNews(kOfflineJourneyNews);
    ASSERT_TRUE(openTab(kOfflineJourneyGuideTab));
    auto *tabs = dynamic_cast<YJTabBarViewController *>(KXAppEngine::shareEngine().tabBarController());
    ASSERT_NE(tabs, nullptr);
    auto *guide = dynamic_cast<VZStrategyRootVC *>(tabs->viewControllers().at(kOfflineJourneyGuideTab));
    ASSERT_NE(guide, nullptr);
    // A logged request shows only that the list was asked for, not that its reply has been taken
    // in, which is why a pause and a wait for the banner to show follow.
    ASSERT_TRUE(waitUntil([] { return !server().requestsFor("ad.list").isEmpty(); }, kOfflineJourneyWaitMs));
    settle(500);
    ASSERT_TRUE(waitUntil([&] { return !guide->bannerView()->isHidden(); }, kOfflineJourneyWaitMs));
    guide->bannerView()->scrollBannerToIndex(kOfflineJourneyBannerPage);
    settle();
    tap(guide->bannerView());
    auto *news = waitForScreen<FeedInfomationVC>();
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->feedId(), kOfflineJourneyNews);
    ASSERT_NE(waitFor(kOfflineJourneyTitle, kOfflineJourneyWaitMs), nullptr);
    // The feed id and the title do not prove that the detail record is set, so the download starts
    // only after this wait.
    ASSERT_TRUE(waitUntil([news] { return news->newsDetailData() != nullptr; }, kOfflineJourneyWaitMs));

    // What the page's download call starts: the quality sheet.
    news->startDownloadVideo();
    ui::ActionSheet *sheet = shownSheet();
    ASSERT_NE(sheet, nullptr) << "the quality sheet";
    // Stays -1 when no title matches, which the assertion below catches before it is used as a
    // button index. The match is by prefix, so text after the quality name does not matter.
    int standard = -1;
    for (int i = 0; i < sheet->numberOfButtons(); ++i)
        if (sheet->buttonTitle(i).startsWith("标清"))
            standard = i;
    ASSERT_GE(standard, 0);
    tap(sheet->button(standard));
    // The button may not exist yet, so the null test comes first and keeps isHidden from being
    // called on nothing.
    ASSERT_TRUE(waitUntil([news] { return news->enterVideoDownloadBtn() && !news->enterVideoDownloadBtn()->isHidden(); },
                          kOfflineJourneyWaitMs))
        << "the downloaded bar";
    ASSERT_TRUE(tapText("视频已下载,点击查看离线视频", true, kOfflineJourneyWaitMs));

    auto *list = waitForScreen<KXDownloadList>();
    ASSERT_NE(list, nullptr) << "the offline videos screen";
    // Depends on the held clip: a transfer that had finished by now would leave nothing
    // downloading to report.
    EXPECT_TRUE(list->isdownloading());
    ASSERT_TRUE(waitUntil([list] { return list->downloadCell() != nullptr; }, kOfflineJourneyWaitMs));
    EXPECT_EQ(list->downloadCell()->titleLabel()->text(), kOfflineJourneyTitle);
    tap(list->downloadCell());

    auto *downloading = waitForScreen<OfflineManagerViewController>();
    ASSERT_NE(downloading, nullptr) << "the downloading screen";
    // An ASSERT because the next line reads the front element. Exactly one entry is expected, so
    // downloads left by another journey would fail it.
    ASSERT_EQ(downloading->filterDataArray().size(), 1);
    EXPECT_EQ(downloading->filterDataArray().front()->title, kOfflineJourneyTitle);
    EXPECT_NE(waitFor(kOfflineJourneyTitle, kOfflineJourneyWaitMs), nullptr);

    // Back out of the way for the next journey: nothing left downloading.
    std::set<qsizetype> all;
    // Collects the indexes 0 to size - 1 and removes them in one call, so no index shifts between
    // removals: three items give {0, 1, 2}, and an empty list gives an empty set.
    for (qsizetype i = 0; i < OfflineVideoManager::shareInstance().mOfflineVideoItems().size(); ++i)
        all.insert(i);
    OfflineVideoManager::shareInstance().removeVideoAtIndexSet(all);
    if (ui::NavigationController *navigation = KXAppEngine::shareEngine().navigationController())
        navigation->popToRootViewControllerAnimated(false);
    settle();
}

} // namespace
