// The post header over the development server's detail posts, in a build
// without the web engine: the rows, the counts, the height report, the
// author row and the deletion.
#include "FeedTopicDetailViewFixture.h"

#include "post/header/FeedTopicDetailViewHeader.h"

#include "../account/AccountScreenChecks.h"
#include "news/model/NewsDetailData.h"

#include "core/KXAppEngine.h"
#include "core/KXThemeManager.h"
#include "widgets/AvatarButton.h"

#include "foundation/NotificationCenter.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/Rendering.h"
#include "ui/text/Label.h"

#include <QDir>
#include <QImage>

namespace {

using FeedTopicDetailViewTest = FeedTopicDetailViewFixture;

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
    FeedTopicDetailView *quiet = makeHeader(post, &silent);
    EXPECT_EQ(quiet->getWeb(), nullptr);
    EXPECT_EQ(quiet->frame().height(), 2000);
    EXPECT_TRUE(quiet->headerView()->isHidden());
    EXPECT_TRUE(quiet->feedDetailUpComments()->isHidden());
    EXPECT_TRUE(quiet->backView()->isHidden());
    delete header;
    header = nullptr;

    TopicHeaderRecorder recorder;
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
    const double expected = FeedTopicDetailView::AuthorRowHeight + 0.04 * w + 15 + 0.04 * w + 10;
    EXPECT_DOUBLE_EQ(recorder.heights.at(0), expected);
    EXPECT_DOUBLE_EQ(view->backView()->frame().maxY(), expected);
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
    EXPECT_EQ(view->goodLbl()->text(), "赞 12345");
    EXPECT_EQ(view->argumentsLbl()->text(), "评论 990001");
    EXPECT_DOUBLE_EQ(view->argumentsLbl()->frame().x(), view->goodLbl()->frame().maxX() + 15);
    const double goodWidth = view->goodLbl()->frame().width();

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
        auto post = std::make_shared<VZFeedListData>(*base);
        post->gender = QString::fromUtf8(c.gender);
        post->service_area_name = QString::fromUtf8(c.area);
        post->gameBindInfo = c.bind;
        FeedTopicDetailViewHeader row(ui::Rect(0, 0, ui::Screen::bounds().size.width, 47));
        row.fill(*post);
        EXPECT_EQ(FeedTopicDetailViewHeader::cellHeight({}), 47) << c.desc;
        EXPECT_EQ(!row.genderImageView()->isHidden(), c.iconShown) << c.desc;
        EXPECT_DOUBLE_EQ(row.genderImageView()->frame().x(), row.nameLbl()->frame().maxX() + 7) << c.desc;
        EXPECT_DOUBLE_EQ(row.region()->frame().x(), row.timeInfoLbl()->frame().maxX() + 10) << c.desc;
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
    row.viewSwitchTheme();
    const QImage night = ui::test::render(&row);
    ASSERT_EQ(day.height(), 47);
    ASSERT_EQ(night.height(), 47);
    EXPECT_NE(day, night);
    // The name and the time take the theme's text colours.
    EXPECT_EQ(row.nameLbl()->textColor(), KXAppEngine::colorForColorKey("T1"));
    EXPECT_EQ(row.timeInfoLbl()->textColor(), KXAppEngine::colorForColorKey("T2"));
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
    QVariant told;
    const auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        FeedTopicDetailView::DeletedNotification, QVariant(), nullptr,
        [&told](const fnd::Notification &note) { told = note.object; });

    view->deleteThisSubject();
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->titleLabel()->text(), "确定删除整个话题？");
    ASSERT_TRUE(tapAlertButton("确定"));
    ASSERT_TRUE(ui::test::runUntil([&] { return told.isValid(); }, kWaitMs));
    fnd::NotificationCenter::defaultCenter().removeObserver(token);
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
    const auto post = fetchPost("6001");
    ASSERT_TRUE(post);
    for (const auto &c : cases) {
        TopicHeaderRecorder recorder;
        FeedTopicDetailView *view = makeHeader(post, &recorder);
        if (c.offline)
            fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
        view->deleteThisSubject();
        ASSERT_TRUE(tapAlertButton("确定")) << c.desc;
        EXPECT_TRUE(ui::test::runUntil([&] { return ui::Toast::kind() == ui::Toast::Kind::Error; }, kWaitMs))
            << c.desc;
        EXPECT_EQ(ui::Toast::status(), QString::fromUtf8(c.toast)) << c.desc;
        EXPECT_EQ(navigation->topViewController(), screen) << c.desc;
        fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
        ui::Toast::dismiss();
        delete header;
        header = nullptr;
    }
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
        ASSERT_NO_FATAL_FAILURE(AccountScreenChecks::setSwitches({{"f_verify_thirdShare", c.shareSwitch}}));
        const auto news = NewsDetailData::createWithDictionary(QVariantMap{
            {"id", "1001"}, {"title", "版本前瞻"}, {"author", "编辑部"}, {"publish_time", "1700000000"}});
        TopicHeaderRecorder recorder;
        header = new FeedTopicDetailView(ui::Rect(0, 0, w, 2000));
        header->setTopicDelegate(&recorder);
        header->setNewsDetailData(news);
        EXPECT_EQ(header->titleLabel()->text(), "版本前瞻") << c.shareSwitch;
        EXPECT_TRUE(header->authorLabel()->text().startsWith("作者:编辑部    ")) << c.shareSwitch;
        EXPECT_EQ(header->feedDetailUpComments(), nullptr) << c.shareSwitch;
        QStringList captions;
        for (ui::Label *caption : header->shareLabels())
            captions << caption->text();
        EXPECT_EQ(captions, c.captions) << c.shareSwitch;
        ASSERT_EQ(recorder.heights.size(), 1) << c.shareSwitch;
        const double pageBottom = header->webViewOriY();
        const double expected = c.captions.isEmpty()
                                    ? pageBottom + 0.04 * w + 10
                                    : pageBottom + 0.0667 * w + FeedTopicDetailView::ShareRowHeight + 0.04 * w + 10;
        EXPECT_NEAR(recorder.heights.at(0), expected, 1e-9) << c.shareSwitch;
        delete header;
        header = nullptr;
    }
}

} // namespace
