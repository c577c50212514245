// The post header over the development server's detail posts, in a build
// without the web engine: the rows, the counts, the height report, the
// author row and the deletion, the news layout's share buttons, and what
// the server keeps of each detail request.
#include "FeedTopicDetailViewFixture.h"

#include "post/header/FeedTopicDetailViewHeader.h"

#include "../account/AccountScreenChecks.h"
#include "news/model/NewsDetailData.h"

#include "account/ShareSheet.h"
#include "analytics/AnalyticsClient.h"
#include "core/KXAppEngine.h"
#include "core/KXThemeManager.h"
#include "widgets/AvatarButton.h"

#include "foundation/NotificationCenter.h"
#include "ui/Animation.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/Rendering.h"
#include "ui/text/Label.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>

#include <algorithm>

namespace {

using FeedTopicDetailViewTest = FeedTopicDetailViewFixture;

// Needs no window or server, because the formatting is a static function. From 10000 on, the count
// is divided by ten thousand and shown with one decimal: 12345 gives 1.2345 and so "1.2W". 990000
// is the last to be written this way, as "99.0W"; from 990001 it is "99W+". Text that isn't a
// number, a negative number and an empty string come back unchanged.
TEST(FeedTopicDetailViewCountTest, CountsAboveTenThousandAreWrittenInTenThousands)
{
    const struct {
        const char *count;
        const char *shown;
    } cases[] = {
        {"9999", "9999"},   {"10000", "1.0W"}, {"12345", "1.2W"}, {"990000", "99.0W"},
        {"990001", "99W+"}, {"5000000", "99W+"}, {"abc", "abc"},   {"-5", "-5"},
        {"", ""},           {"0", "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FeedTopicDetailView::formattedCountStr(QString::fromUtf8(c.count)), QString::fromUtf8(c.shown))
            << c.count;
}

TEST_F(FeedTopicDetailViewTest, WithoutAPageTheHeightIsReportedAtOnceAndTheRowsShowWithIt)
{
    const auto post = fetchPost("6001");
    ASSERT_TRUE(post);
    // A delegate that does not answer the report: the view stays as made.
    TopicViewDelegate silent;
    // The rows start hidden and appear with the height report. With a delegate that leaves the
    // report unanswered, they stay hidden and the frame keeps the 2000 it was made with.
    FeedTopicDetailView *quiet = makeHeader(post, &silent);
    EXPECT_EQ(quiet->getWeb(), nullptr);
    EXPECT_EQ(quiet->frame().height(), 2000);
    EXPECT_TRUE(quiet->headerView()->isHidden());
    EXPECT_TRUE(quiet->feedDetailUpComments()->isHidden());
    EXPECT_TRUE(quiet->backView()->isHidden());
    delete header;
    header = nullptr;

    TopicHeaderRecorder recorder;
    // Built by hand and not with makeHeader, so that the author block is in place before the post
    // is set.
    header = new FeedTopicDetailView(ui::Rect(0, 0, screen->view()->frame().width(), 2000));
    int authorTaps = 0;
    header->setHeadFuncBlock([&authorTaps] { ++authorTaps; });
    header->setTopicDelegate(&recorder);
    header->setTopicDetailData(post);
    FeedTopicDetailView *view = header;
    // The author row runs the block the host gave the view.
    ASSERT_NE(view->authorRow(), nullptr);
    view->authorRow()->headFunc();
    EXPECT_EQ(authorTaps, 1);
    const double w = ui::Screen::bounds().size.width;
    ASSERT_EQ(recorder.heights.size(), 1);
    // With no page the height is made of the author row, two margins of 4% of the screen width,
    // the 15 of the counter line and the closing band of 10. On a screen 375 wide each margin is
    // 15, so the report is AuthorRowHeight plus 55.
    const double expected = FeedTopicDetailView::AuthorRowHeight + 0.04 * w + 15 + 0.04 * w + 10;
    EXPECT_DOUBLE_EQ(recorder.heights.at(0), expected);
    EXPECT_DOUBLE_EQ(view->backView()->frame().maxY(), expected);
    // The content background ends where the closing band begins, and the band's bottom edge is the
    // reported height, so the two fill the header without a gap.
    EXPECT_DOUBLE_EQ(view->bgView()->frame().height(), view->backView()->frame().y());
    EXPECT_FALSE(view->headerView()->isHidden());
    EXPECT_FALSE(view->feedDetailUpComments()->isHidden());
    EXPECT_FALSE(view->backView()->isHidden());
    // A second layout pass reports again.
    view->getWebActualHeight();
    EXPECT_EQ(recorder.heights.size(), 2);
}

TEST_F(FeedTopicDetailViewTest, CountersShowTheRawCountsUntilTheRefreshedPostFormatsThem)
{
    const auto post = fetchPost("6001");
    ASSERT_TRUE(post);
    TopicHeaderRecorder recorder;
    FeedTopicDetailView *view = makeHeader(post, &recorder);
    // Setting the post writes the counts as the server sent them; the short form comes with
    // updateCommentsData below.
    EXPECT_EQ(view->goodLbl()->text(), "赞 12345");
    EXPECT_EQ(view->argumentsLbl()->text(), "评论 990001");
    EXPECT_DOUBLE_EQ(view->argumentsLbl()->frame().x(), view->goodLbl()->frame().maxX() + 15);
    // Remembered to show that the later, shorter text doesn't resize the label. The comments label
    // is placed from this one's right edge, so a new width would leave the gap of 15 wrong.
    const double goodWidth = view->goodLbl()->frame().width();

    // The same post goes in again, so the formatting is all that can change: 12345 becomes "1.2W"
    // and 990001 becomes "99W+".
    view->updateCommentsData(post);
    EXPECT_EQ(view->goodLbl()->text(), "赞 1.2W");
    EXPECT_EQ(view->argumentsLbl()->text(), "评论 99W+");
    EXPECT_DOUBLE_EQ(view->goodLbl()->frame().width(), goodWidth);
}

TEST_F(FeedTopicDetailViewTest, TheAuthorRowPlacesTheSexIconAndTheServerWithTheCareer)
{
    const auto base = fetchPost("6001");
    ASSERT_TRUE(base);
    const struct {
        const char *desc;
        const char *gender;
        const char *area;
        QVariant bind;
        bool iconShown;
        const char *region;
    } cases[] = {
        {"male with server and career", "1", "艾欧尼亚", QVariantMap{{"career", "中单"}}, true, "艾欧尼亚-中单"},
        {"female without career", "2", "艾欧尼亚", QVariantMap(), true, "艾欧尼亚"},
        {"no sex, only the career", "0", "", QVariantMap{{"career", "打野"}}, false, "-打野"},
        {"empty sex, empty career", "", "祖安", QVariantMap{{"career", ""}}, false, "祖安"},
    };
    for (const auto &c : cases) {
        // Each case changes a copy, so the fetched post stays as it was and one case can't affect
        // the next.
        auto post = std::make_shared<VZFeedListData>(*base);
        post->gender = QString::fromUtf8(c.gender);
        post->service_area_name = QString::fromUtf8(c.area);
        post->gameBindInfo = c.bind;
        // The row is tried on its own, outside a header, at the fixed height that cellHeight
        // gives.
        FeedTopicDetailViewHeader row(ui::Rect(0, 0, ui::Screen::bounds().size.width, 47));
        row.fill(*post);
        EXPECT_EQ(FeedTopicDetailViewHeader::cellHeight({}), 47) << c.desc;
        EXPECT_EQ(!row.genderImageView()->isHidden(), c.iconShown) << c.desc;
        // The icon's place follows the name's right edge even when the icon is hidden, so this
        // holds in all four cases.
        EXPECT_DOUBLE_EQ(row.genderImageView()->frame().x(), row.nameLbl()->frame().maxX() + 7) << c.desc;
        EXPECT_DOUBLE_EQ(row.region()->frame().x(), row.timeInfoLbl()->frame().maxX() + 10) << c.desc;
        // The career is added after a dash when there is one: "艾欧尼亚" and "中单" give "艾欧尼亚-中单". An
        // empty career adds nothing, not even the dash, while an empty server name still leaves
        // the dash in front, as in "-打野".
        EXPECT_EQ(row.region()->text(), QString::fromUtf8(c.region)) << c.desc;
        EXPECT_EQ(row.nameLbl()->text(), post->user_name) << c.desc;
    }
}

TEST_F(FeedTopicDetailViewTest, TheAuthorRowRendersInDayAndNight)
{
    const auto post = fetchPost("6001");
    ASSERT_TRUE(post);
    int taps = 0;
    FeedTopicDetailViewHeader row(ui::Rect(0, 0, ui::Screen::bounds().size.width, 47));
    row.setHeadFuncBlock([&taps] { ++taps; });
    row.fill(*post);
    const QImage day = ui::test::render(&row);
    manager->switchToTheme(KXThemeTypeNight);
    // The row isn't part of a window here, so it is told of the new theme by hand before it is
    // drawn again.
    row.viewSwitchTheme();
    const QImage night = ui::test::render(&row);
    ASSERT_EQ(day.height(), 47);
    ASSERT_EQ(night.height(), 47);
    EXPECT_NE(day, night);
    // The name and the time take the theme's text colours.
    EXPECT_EQ(row.nameLbl()->textColor(), KXAppEngine::colorForColorKey("T1"));
    EXPECT_EQ(row.timeInfoLbl()->textColor(), KXAppEngine::colorForColorKey("T2"));
    // The pictures go to the test's sandbox folder. Reading one back shows that a valid image was
    // written, beyond what savePng reports.
    const QString folder = QDir(sandbox.root()).filePath("author-row");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(ui::test::savePng(day, folder + "/day.png"));
    EXPECT_TRUE(ui::test::savePng(night, folder + "/night.png"));
    EXPECT_FALSE(QImage(folder + "/night.png").isNull());

    row.headFunc();
    EXPECT_EQ(taps, 1);
}

TEST_F(FeedTopicDetailViewTest, DeletingTheOwnPostTellsTheListsAndLeavesTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(signIn("sample"));
    const auto post = fetchPost("6003");
    ASSERT_TRUE(post);
    TopicHeaderRecorder recorder;
    FeedTopicDetailView *view = makeHeader(post, &recorder);
    // Stays invalid until the notification arrives, which is what the wait below looks for.
    QVariant told;
    const auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        FeedTopicDetailView::DeletedNotification, QVariant(), nullptr,
        [&told](const fnd::Notification &note) { told = note.object; });

    // Asks first and deletes later: this call shows the alert, and the request goes out when its
    // confirm button is tapped.
    view->deleteThisSubject();
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->titleLabel()->text(), "确定删除整个话题？");
    ASSERT_TRUE(tapAlertButton("确定"));
    ASSERT_TRUE(ui::test::runUntil([&] { return told.isValid(); }, kWaitMs));
    // Removed as soon as it has fired, because the observer writes to a local variable of this
    // test.
    fnd::NotificationCenter::defaultCenter().removeObserver(token);
    // Compares the pointers, not the contents: the lists must be told of the very object the
    // header was given.
    EXPECT_EQ(told.value<std::shared_ptr<VZFeedListData>>(), post);
    EXPECT_EQ(ui::Toast::status(), "删除成功");
    EXPECT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() == root; }, kWaitMs));
    // Gone on the server too.
    EXPECT_EQ(fetchPost("6003"), nullptr);
}

TEST_F(FeedTopicDetailViewTest, AFailedDeletionSaysWhyAndKeepsThePostAndTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(signIn("sample"));
    const struct {
        const char *desc;
        bool offline;
        const char *toast;
    } cases[] = {
        {"another's post", false, "只能删除自己发布的话题"},
        {"no network", true, "网络连接错误"},
    };
    // Fetched once, while the network is still up, and shared by both cases, since neither may
    // change it.
    const auto post = fetchPost("6001");
    ASSERT_TRUE(post);
    for (const auto &c : cases) {
        TopicHeaderRecorder recorder;
        FeedTopicDetailView *view = makeHeader(post, &recorder);
        // Cut off after the header is made, so the deletion is what meets the missing network.
        if (c.offline)
            fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
        view->deleteThisSubject();
        ASSERT_TRUE(tapAlertButton("确定")) << c.desc;
        EXPECT_TRUE(ui::test::runUntil([&] { return ui::Toast::kind() == ui::Toast::Kind::Error; }, kWaitMs))
            << c.desc;
        EXPECT_EQ(ui::Toast::status(), QString::fromUtf8(c.toast)) << c.desc;
        EXPECT_EQ(navigation->topViewController(), screen) << c.desc;
        fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
        // The next case waits for an error toast. One left over from this case would end that wait
        // at once, with the wrong text.
        ui::Toast::dismiss();
        delete header;
        header = nullptr;
    }
    // Asked of the server again with the network back, to show that neither attempt removed the
    // post.
    EXPECT_NE(fetchPost("6001"), nullptr);
}

TEST_F(FeedTopicDetailViewTest, ANewsRecordGetsTitleAuthorAndTheShareRowInPlaceOfTheCounters)
{
    const struct {
        const char *shareSwitch;
        QStringList captions;
    } cases[] = {
        {"1", {"分享到微博", "分享到朋友圈", "分享更多"}},
        {"0", {}},
    };
    const double w = ui::Screen::bounds().size.width;
    for (const auto &c : cases) {
        // Set before the header is made, since the layout is built with or without the share row
        // according to this switch.
        ASSERT_NO_FATAL_FAILURE(AccountScreenChecks::setSwitches({{"f_verify_thirdShare", c.shareSwitch}}));
        const auto news = NewsDetailData::createWithDictionary(QVariantMap{
            {"id", "1001"}, {"title", "版本前瞻"}, {"author", "编辑部"}, {"publish_time", "1700000000"}});
        TopicHeaderRecorder recorder;
        header = new FeedTopicDetailView(ui::Rect(0, 0, w, 2000));
        header->setTopicDelegate(&recorder);
        header->setNewsDetailData(news);
        EXPECT_EQ(header->titleLabel()->text(), "版本前瞻") << c.shareSwitch;
        // Compares the start alone, so the test doesn't depend on how the text after the four
        // spaces is written.
        EXPECT_TRUE(header->authorLabel()->text().startsWith("作者:编辑部    ")) << c.shareSwitch;
        // The news layout builds no counter row at all, so callers get null here and not a hidden
        // view.
        EXPECT_EQ(header->feedDetailUpComments(), nullptr) << c.shareSwitch;
        QStringList captions;
        for (ui::Label *caption : header->shareLabels())
            captions << caption->text();
        EXPECT_EQ(captions, c.captions) << c.shareSwitch;
        ASSERT_EQ(recorder.heights.size(), 1) << c.shareSwitch;
        const double pageBottom = header->webViewOriY();
        // Without the share row, the page's end is followed by a margin and the band of 10: at a
        // width of 375 that is 15 + 10 = 25. With it, a gap of 0.0667 * 375, about 25, and the
        // row's own height come in between. Without an engine the page takes no height, so its top
        // is also its end.
        const double expected = c.captions.isEmpty()
                                    ? pageBottom + 0.04 * w + 10
                                    : pageBottom + 0.0667 * w + FeedTopicDetailView::ShareRowHeight + 0.04 * w + 10;
        EXPECT_NEAR(recorder.heights.at(0), expected, 1e-9) << c.shareSwitch;
        delete header;
        header = nullptr;
    }
}

} // namespace

namespace {

// The news layout's three share buttons, in tag order, found under the row.
QList<ui::Button *> shareButtons(FeedTopicDetailView *view)
{
    QList<ui::Button *> buttons;
    if (!view->shareBgView())
        return buttons;
    for (ui::View *child : view->shareBgView()->subviews())
        if (auto *button = dynamic_cast<ui::Button *>(child))
            buttons << button;
    // Sorted by tag so that an index below means a given button, whatever order the row added them
    // in: 0 and 1 share directly, 2 opens the panel.
    std::sort(buttons.begin(), buttons.end(), [](ui::Button *a, ui::Button *b) { return a->tag() < b->tag(); });
    return buttons;
}

} // namespace

TEST_F(FeedTopicDetailViewTest, TheShareButtonsShareThePageAndOnlyThePanelReportsTheTask)
{
    ASSERT_NO_FATAL_FAILURE(AccountScreenChecks::setSwitches({{"f_verify_thirdShare", "1"}}));
    ASSERT_NO_FATAL_FAILURE(signIn("sample"));
    const auto news = NewsDetailData::createWithDictionary(QVariantMap{
        {"id", "1001"}, {"title", "版本前瞻"}, {"author", "编辑部"}, {"publish_time", "1700000000"}});
    TopicHeaderRecorder recorder;
    header = new FeedTopicDetailView(ui::Rect(0, 0, ui::Screen::bounds().size.width, 2000));
    header->setTopicDelegate(&recorder);
    header->setNewsDetailData(news);
    // The header has to be in the window for the taps to reach its buttons. The row is then
    // unhidden by hand.
    screen->view()->addSubview(header);
    header->shareBgView()->setHidden(false);
    const QList<ui::Button *> buttons = shareButtons(header);
    ASSERT_EQ(buttons.size(), 3);
    // The row holds its buttons, so a tap on one reaches it.
    for (ui::Button *button : buttons)
        EXPECT_LE(button->frame().maxY(), header->shareBgView()->bounds().height()) << button->tag();
    analytics::AnalyticsClient::shared().startWithAppKey("post-header-test", 0, "test");
    // Events may have been recorded earlier, so the test compares the difference from this count.
    const qsizetype eventsBefore = AccountScreenChecks::recordedEvents().count("topic_share");
    // Lets the panel's animations finish at once instead of over time. Switched back after the
    // channel is picked.
    ui::Animation::setCompleteImmediately(true);

    // Weibo and moments share on their channel at once, with no panel and
    // so no start: nothing is reported.
    for (int tag : {0, 1}) {
        ui::test::tap(buttons.at(tag));
        ui::test::runFor(20);
        ShareSheet *panel = ui::test::findViewOfType<ShareSheet>(window);
        // A sheet may exist without being open as a panel, so one that has no channel buttons
        // counts as none.
        EXPECT_TRUE(!panel || panel->channelButtons().isEmpty()) << tag;
    }
    // "More" opens the panel in its page mode; a picked channel starts the
    // share, which reports the task once as a post's share.
    ui::test::tap(buttons.at(2));
    ShareSheet *sheet = nullptr;
    ASSERT_TRUE(ui::test::runUntil(
        [&] {
            sheet = ui::test::findViewOfType<ShareSheet>(window);
            // Waits for the buttons as well as the sheet, because the first of them is tapped
            // further down.
            return sheet && !sheet->channelButtons().isEmpty();
        },
        kWaitMs));
    EXPECT_TRUE(sheet->isOnlyShow()) << "the page gives its own share data";
    EXPECT_TRUE(sheet->shareTitle().isEmpty());
    EXPECT_TRUE(sheet->shareURL().isEmpty());
    EXPECT_TRUE(server().requestsFor("taskcenter.itemshare").isEmpty()) << "nothing before a channel is picked";
    ui::test::tap(sheet->channelButtons().first());
    ui::Animation::setCompleteImmediately(false);
    ASSERT_TRUE(ui::test::runUntil([] { return !server().requestsFor("taskcenter.itemshare").isEmpty(); }, kWaitMs));
    // Leaves time for a second report to arrive, so that the count of one below means something.
    ui::test::runFor(50);
    const QList<QJsonObject> reports = server().requestsFor("taskcenter.itemshare");
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.first().value("params").toObject().value("type").toString(), "topic");
    // The three taps in the row make one event each; picking a channel in the panel adds no
    // fourth.
    EXPECT_EQ(AccountScreenChecks::recordedEvents().count("topic_share") - eventsBefore, 3) << "one event a tap";
    analytics::AnalyticsClient::shared().reset();
    // Taken out of the screen's view here, before TearDown deletes it.
    header->removeFromSuperview();
}

TEST_F(FeedTopicDetailViewTest, TheServerKeepsWhetherEachDetailAskedToSaveTraffic)
{
    // Sends the request directly because fetchPost passes false for the WiFi flag each time. Both
    // callbacks end the wait, so a refused id counts as answered, and the wait keeps done alive
    // until then.
    const auto asked = [](const QString &id, bool isWiFi) {
        bool done = false;
        KXRequestManagerTemp::FeedDynamicGetTopicid(
            id, isWiFi, [&](const KXResponse &, int) { done = true; }, [&](const fnd::Error &, int) { done = true; });
        EXPECT_TRUE(ui::test::runUntil([&] { return done; }, kWaitMs)) << id.toStdString();
    };
    asked("6001", true);
    asked("6002", false);
    asked("9999", true); // unknown: refused, still kept
    const QJsonArray kept =
        QJsonDocument::fromJson(server().post("/api/devserver.postdetails", {})).object().value("data").toArray();
    ASSERT_EQ(kept.size(), 3);
    // The flag travels as text, true as "1" and false as "0". The rows are in the order of the
    // calls above, since each call waits for its answer before the next one starts.
    const QStringList expected[] = {{"6001", "1"}, {"6002", "0"}, {"9999", "1"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(kept.at(i).toObject().value("id").toString(), expected[i].at(0)) << i;
        EXPECT_EQ(kept.at(i).toObject().value("is_economize").toString(), expected[i].at(1)) << i;
    }
    // What the app sent is what the server kept.
    const QList<QJsonObject> sent = server().requestsFor("dynamic.getbyid");
    // Exactly three, because the fixture's set-up fetches no post itself. The refused id is among
    // them on both sides.
    ASSERT_EQ(sent.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sent.at(i).value("params").toObject().value("is_economize").toString(), expected[i].at(1)) << i;
}
