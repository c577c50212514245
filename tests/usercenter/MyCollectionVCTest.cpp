/*
 * Checks the favourites screen by feeding it pages from the development server and reading back
 * its rows, its request log and its drawn pixels. Opening the screen sends the first page request;
 * the footer asks for further ones, and the table controller gathers the records while the screen
 * keeps the latest page. Taps lead to a news or post page by the record's type, and a deletion
 * notice edits the gathered rows without a request. Replies set by a test must be in place before
 * the screen opens, because the first page is asked for at once.
 */
#include "UserCenterScreenFixture.h"

#include "usercenter/MyCollectionCell.h"
#include "usercenter/MyCollectionVC.h"

#include "community/model/VZFeedListData.h"
#include "core/BaseLabel.h"
#include "core/kxl3.h"
#include "news/NewsScreens.h"
#include "post/PostScreens.h"
#include "widgets/RichTextLabel.h"

#include "foundation/NotificationCenter.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controllers/NavigationController.h"
#include "ui/testing/TouchInput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {

// Action name of the favourites request, used to set replies, count requests and read their page
// parameter.
const QString kFavourites = QStringLiteral("user.myfavitem");

// Wraps rows in the envelope of a successful reply. The page size is sent as the string "10", so a
// reply with fewer rows is a short and therefore last page.
QByteArray pageOf(const QJsonArray &rows)
{
    return QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"list_size", "10"}, {"data", rows}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

class MyCollectionVCTest : public UserCenterScreenFixture {
protected:
    // Registers the news and post screens so that a tap on a row can open them. A fatal failure in
    // SetUp keeps the test body from running.
    void SetUp() override
    {
        UserCenterScreenFixture::SetUp();
        ASSERT_TRUE(NewsScreens::registerAll());
        ASSERT_TRUE(PostScreens::registerAll());
    }
    // The user is handed over before the push, because appearing starts the first load. The wait
    // then covers that first page, so callers may read the rows at once.
    MyCollectionVC *open()
    {
        auto *screen = new MyCollectionVC();
        screen->setData(KXUser::me());
        push(screen);
        EXPECT_TRUE(waitForPages(screen, kFavourites, 1));
        return screen;
    }
    // Reads the ids in row order from the table controller, which holds all pages loaded so far.
    // Each element must hold a shared VZFeedListData; any_cast throws for another type.
    static QStringList idsOf(const MyCollectionVC *screen)
    {
        QStringList ids;
        for (const std::any &item : screen->tableController()->dataArray())
            ids << std::any_cast<std::shared_ptr<VZFeedListData>>(item)->id;
        return ids;
    }
    static MyCollectionCell *row(MyCollectionVC *screen, int index)
    {
        return rowAt<MyCollectionCell>(screen->tableController(), index);
    }
    // Builds a post with nothing but an id, which is enough for the deletion notice because rows
    // are matched by id alone.
    static std::shared_ptr<VZFeedListData> deleted(const QString &id)
    {
        auto post = std::make_shared<VZFeedListData>();
        post->id = id;
        return post;
    }
};

TEST_F(MyCollectionVCTest, TheFavouritesComeInPagesOfTenUnderTheirTitleAndEvent)
{
    // The event log may already hold entries from before the screen opened, so only what is added
    // after this point is counted.
    const QStringList before = recordedEvents();
    MyCollectionVC *screen = open();
    EXPECT_EQ(screen->title(), "我的收藏");
    EXPECT_EQ(recordedEvents().mid(before.size()).count("userCenter_fav"), 1);
    EXPECT_EQ(pageParam(kFavourites, 0, "page"), "1");
    EXPECT_EQ(idsOf(screen).size(), 10);
    EXPECT_TRUE(screen->placeHolderView()->isHidden());
    screen->tableController()->footerRefreshing();
    // The number is the total of favourites requests so far, not the number of additional ones,
    // hence 2 here and 3 after the next step.
    ASSERT_TRUE(waitForPages(screen, kFavourites, 2));
    screen->tableController()->footerRefreshing();
    ASSERT_TRUE(waitForPages(screen, kFavourites, 3));
    EXPECT_EQ(pageParam(kFavourites, 2, "page"), "3");
    const QStringList ids = idsOf(screen);
    // Two full pages of 10 and a last one of 3 make 23 rows. The short last page is also what
    // makes needMore() false below.
    ASSERT_EQ(ids.size(), 23);
    EXPECT_EQ(ids.first(), "5001");
    EXPECT_EQ(ids.at(2), "1003");
    EXPECT_EQ(screen->dataArray()->size(), 3u) << "the latest page alone";
    EXPECT_FALSE(screen->tableController()->needMore());
}

TEST_F(MyCollectionVCTest, ANewsItemOpensTheNewsPageAPostThePostPageAndNoTopicNothing)
{
    // The ids differ from the topic ids on purpose: the opened page must receive topic_id, 1003
    // for the first row and not 1. The last record has no topic_id at all.
    QJsonArray rows{QJsonObject{{"id", "1"}, {"topic_id", "1003"}, {"type", "2"}, {"title", "资讯"}},
                    QJsonObject{{"id", "2"}, {"topic_id", "5001"}, {"type", "1"}, {"title", "帖子"}},
                    QJsonObject{{"id", "3"}, {"topic_id", "5002"}, {"type", "0"}, {"title", "帖子"}},
                    QJsonObject{{"id", "4"}, {"type", "2"}, {"title", "无主题"}}};
    server().setReply(kFavourites, 200, pageOf(rows));
    MyCollectionVC *screen = open();
    ASSERT_EQ(idsOf(screen).size(), 4);

    struct Case {
        int row;
        const char *screenClass;
        const char *property;
        QString value;
    };
    // Type 2 goes to the news page, types 1 and 0 both to the post page. The two pages spell their
    // property differently, feedId and feedID, and a lookup by name is case-sensitive.
    const Case cases[] = {{0, "FeedInfomationVC", "feedId", "1003"},
                          {1, "VZFeedDetailVC", "feedID", "5001"},
                          {2, "VZFeedDetailVC", "feedID", "5002"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        ui::test::tap(row(screen, c.row));
        ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() != screen; }, 5000));
        ui::ViewController *opened = navigation->topViewController();
        EXPECT_STREQ(opened->metaObject()->className(), c.screenClass);
        EXPECT_EQ(opened->property(c.property).toString(), c.value);
        // Returns without animation and waits until the list is on top again, as the next tap
        // needs its row to be on screen.
        navigation->popToViewController(screen, false);
        ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() == screen; }, 5000));
    }
    ui::test::tap(row(screen, 3));
    // There is no event to wait for when nothing should happen, so the loop runs for a moment to
    // let an unwanted push show itself.
    ui::test::runFor(50);
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(server().requestsFor(kFavourites).size(), 1) << "coming back does not reload";
}

TEST_F(MyCollectionVCTest, ARowShowsItsMarksAuthorTimeAndCountsByTheRecord)
{
    // The three records differ in what decides a row's layout: this one has pictures, a video,
    // comments and likes; the second is news with a comment count of 0; the third has a picture
    // address but a picture count of 0 and no like count.
    const QJsonObject both{{"id", "1"}, {"topic_id", "1"}, {"type", "1"}, {"title", "有图有视频"},
                           {"user_name", "夜行猫"}, {"create_time", "1699996400"},
                           {"image_urls", QJsonArray{"http://127.0.0.1:1/a.png"}}, {"image_count", "1"},
                           {"video_image_url", QJsonArray{"http://127.0.0.1:1/v.png"}}, {"has_video", "1"},
                           {"comment_count", "4"}, {"good_count", "7"}};
    const QJsonObject news{{"id", "2"}, {"topic_id", "2"}, {"type", "2"}, {"title", "资讯"},
                           {"user_name", "不显示"}, {"create_time", "1699996400"},
                           {"video_image_url", QJsonArray{"http://127.0.0.1:1/v.png"}}, {"has_video", "1"},
                           {"comment_count", "0"}, {"good_count", "5"}};
    const QJsonObject bare{{"id", "3"}, {"topic_id", "3"}, {"type", "1"}, {"title", "什么都没有"},
                           {"user_name", "夜行猫"}, {"create_time", "1699996400"},
                           {"image_urls", QJsonArray{"http://127.0.0.1:1/a.png"}}, {"image_count", "0"},
                           {"comment_count", "3"}};
    server().setReply(kFavourites, 200, pageOf(QJsonArray{both, news, bare}));
    MyCollectionVC *screen = open();
    const double s = ui::Screen::bounds().width();
    // The side margin is a share of the screen width, so the expected positions hold on any width;
    // at 375 it would be 12.
    const double m = s * 0.032;

    MyCollectionCell *first = row(screen, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_DOUBLE_EQ(first->frame().height(), 63.5);
    // The order matters: the picture mark stands before the video mark.
    EXPECT_EQ(first->titleLabel()->imagesArray(),
              (std::vector<ui::Image>{ui::imageNamed(MyCollectionCell::PicturesMark),
                                      ui::imageNamed(MyCollectionCell::VideoMark)}));
    EXPECT_FALSE(first->titleLabel()->imagesArray().front().isNull());
    EXPECT_EQ(first->titleLabel()->text().string(), "有图有视频");
    EXPECT_FALSE(first->authorLabel()->isHidden());
    EXPECT_EQ(first->authorLabel()->text(), "夜行猫");
    EXPECT_DOUBLE_EQ(first->authorLabel()->frame().x(), m);
    // The time follows the author's name at one margin, so its position depends on the measured
    // width of the name and is compared with a tolerance.
    EXPECT_NEAR(first->timeLabel()->frame().x(), first->authorLabel()->frame().maxX() + m, 0.01);
    EXPECT_FALSE(first->timeLabel()->text().isEmpty());
    EXPECT_EQ(first->rightCountLabel()->text(), "评论 4");
    EXPECT_EQ(first->leftCountLabel()->text(), "赞 7");
    // The right count ends at the margin and the left one is placed from its left edge, so a wider
    // right text pushes the left one further in.
    EXPECT_NEAR(first->rightCountLabel()->frame().maxX(), s - m, 0.01);
    EXPECT_NEAR(first->leftCountLabel()->frame().maxX(), first->rightCountLabel()->frame().x() - s * 0.02666666666666667,
                0.01);

    MyCollectionCell *second = row(screen, 1);
    EXPECT_EQ(second->titleLabel()->imagesArray(),
              (std::vector<ui::Image>{ui::imageNamed(MyCollectionCell::VideoMark)}));
    EXPECT_TRUE(second->authorLabel()->isHidden()) << "news has no author line";
    // With the author hidden the time moves to the margin, leaving no gap where the name would be.
    EXPECT_DOUBLE_EQ(second->timeLabel()->frame().x(), m);
    EXPECT_FALSE(second->rightCountLabel()->isHidden());
    // A count of 0 is left out and the likes take the right-hand place. The left label is used
    // only when there are two counts to show.
    EXPECT_EQ(second->rightCountLabel()->text(), "赞 5");
    EXPECT_TRUE(second->leftCountLabel()->isHidden());

    MyCollectionCell *third = row(screen, 2);
    EXPECT_TRUE(third->titleLabel()->imagesArray().empty()) << "a picture count of 0 is no picture";
    // Comments alone also go to the right; a missing like count is treated here like a count of 0.
    EXPECT_EQ(third->rightCountLabel()->text(), "评论 3");
    EXPECT_TRUE(third->leftCountLabel()->isHidden());

    // Highlighting shows the highlight view, and only while it lasts.
    EXPECT_TRUE(first->highlightView()->isHidden());
    first->setHighlighted(true, false);
    EXPECT_FALSE(first->highlightView()->isHidden());
    first->setHighlighted(false, false);
    EXPECT_TRUE(first->highlightView()->isHidden());

    shotsInBothThemes("favourites");
    for (bool night : {false, true}) {
        SCOPED_TRACE(night);
        theme->switchToTheme(night ? KXThemeTypeNight : KXThemeTypeDay);
        // Lets the theme change reach the views before the picture is taken.
        ui::test::runFor(0);
        const QImage fine = ui::test::renderHost(host.get(), FineScale);
        // The row is 63.5 high. The point at 58 lies in its background and the one at 62.6 close
        // to the bottom edge, on the separating line, which is why the picture is drawn at a finer
        // scale.
        EXPECT_TRUE(near(fineColorAt(fine, first, ui::Point(s / 2, 58)), keyOnScreen("B2", night), 10));
        EXPECT_TRUE(near(fineColorAt(fine, first, ui::Point(s / 2, 62.6)), keyOnScreen("L3", night), 6));
    }
    // Puts the day theme back after the loop's last round left night on.
    theme->switchToTheme(KXThemeTypeDay);
}

TEST_F(MyCollectionVCTest, ADeletedPostLeavesEveryRowOfItsIdWithoutAskingTheServer)
{
    // Two of the three records share the id 7 and differ only in title, so removing just the first
    // match would leave a row behind.
    QJsonArray rows{QJsonObject{{"id", "7"}, {"topic_id", "7"}, {"title", "a"}},
                    QJsonObject{{"id", "8"}, {"topic_id", "8"}, {"title", "b"}},
                    QJsonObject{{"id", "7"}, {"topic_id", "7"}, {"title", "c"}}};
    server().setReply(kFavourites, 200, pageOf(rows));
    MyCollectionVC *screen = open();
    ASSERT_EQ(idsOf(screen), (QStringList{"7", "8", "7"}));

    // An empty QVariant carries no post, and the handler has to cope with it. The loop runs once
    // before the check, so a delayed change would be seen.
    fnd::NotificationCenter::defaultCenter().post(MyCollectionVC::DeletedNotification, QVariant());
    ui::test::runFor(0);
    EXPECT_EQ(idsOf(screen), (QStringList{"7", "8", "7"})) << "a notice without a post changes nothing";

    fnd::NotificationCenter::defaultCenter().post(MyCollectionVC::DeletedNotification,
                                                  QVariant::fromValue(deleted("7")));
    // One notice takes out both rows with id 7 and leaves 8 in place.
    ASSERT_TRUE(ui::test::runUntil([&] { return idsOf(screen) == QStringList{"8"}; }, 5000));

    fnd::NotificationCenter::defaultCenter().post(MyCollectionVC::DeletedNotification,
                                                  QVariant::fromValue(deleted("8")));
    ASSERT_TRUE(ui::test::runUntil([&] { return idsOf(screen).isEmpty(); }, 5000));
    // Emptying the list through notices does not bring up the empty state, because only a loaded
    // page decides about it. The single request below confirms that no page was loaded again.
    EXPECT_TRUE(screen->placeHolderView()->isHidden()) << "the empty state is left as the last page set it";
    EXPECT_EQ(server().requestsFor(kFavourites).size(), 1);
}

TEST_F(MyCollectionVCTest, AnEmptyListShowsItsTextsAndAFailedFirstLoadItsReloadButton)
{
    // A successful reply without rows is what shows the two texts. The failed load further down
    // gets a reload button instead.
    server().setReply(kFavourites, 200, pageOf(QJsonArray()));
    MyCollectionVC *screen = open();
    EXPECT_FALSE(screen->placeHolderView()->isHidden());
    EXPECT_EQ(screen->placeHolderLable1()->text(), "你还没有收藏过任何话题");
    EXPECT_EQ(screen->placeHolderLable2()->text(), "喜欢的话题要偷偷收藏起来呀");
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(0);

    server().reset();
    // The sample user is signed in again after the reset and before the second screen opens, since
    // that screen takes the current user as its data.
    ASSERT_NO_FATAL_FAILURE(logInSample());
    server().setReply(kFavourites, 500, "<html>busy</html>", "text/html");
    MyCollectionVC *failing = open();
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Error);
    // The button is looked up through the screen it was added to, and must exist before its title
    // can be read or a tap sent to it.
    ui::Button *reload = kxl3::NoDataButton(failing);
    ASSERT_NE(reload, nullptr);
    EXPECT_EQ(reload->currentTitle(), kxl3::NoDataTitle);
    // The good reply has to be in place before the tap, as the tap sends the request at once.
    server().setReply(kFavourites, 200, pageOf(QJsonArray{QJsonObject{{"id", "9"}, {"topic_id", "9"}}}));
    ui::test::tap(reload);
    ASSERT_TRUE(waitForPages(failing, kFavourites, 2));
    // The reload asks for page 1 again and not for page 2, because the failed load brought no
    // page.
    EXPECT_EQ(pageParam(kFavourites, 1, "page"), "1");
    EXPECT_EQ(idsOf(failing), QStringList{"9"});
}
