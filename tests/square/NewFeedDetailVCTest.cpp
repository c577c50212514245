// The topic page against the development server: the first page with the
// filters, the sections it makes of hot and newest posts, the next pages
// of each, the end of the hot posts, and deletions.
#include "../postedit/PostEditFixture.h"

#include "post/FeedDetailSectionCell.h"
#include "post/NewFeedDetailVC.h"
#include "post/PostScreens.h"

#include "community/model/NewFeedListData.h"
#include "community/model/VZFeedListData.h"
#include "core/UCGetMoreCell.h"
#include "foundation/NotificationCenter.h"
#include "ui/table/TableView.h"
#include "widgets/kxblank.h"

namespace {

QJsonArray postsJson(int first, int count)
{
    QJsonArray posts;
    for (int i = first; i < first + count; ++i)
        posts.append(QJsonObject{{"id", QString::number(7000 + i)}, {"sort", QString::number(90000 - i)},
                                 {"user_id", "10002"}, {"content", QStringLiteral("帖子%1").arg(i)},
                                 {"good_count", "3"}, {"comment_count", "1"}, {"publish_time", "1700000000"}});
    return posts;
}

QByteArray topicReply(int hot, int newest, const QString &listSize = "20")
{
    const QJsonObject data{{"id", "301"}, {"title", "话题1"}, {"hotList", postsJson(1, hot)},
                           {"list", postsJson(100, newest)}};
    return QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", data}, {"list_size", listSize}})
        .toJson(QJsonDocument::Compact);
}

QByteArray pageReply(const QJsonArray &posts, const QString &listSize)
{
    return QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", posts}, {"list_size", listSize}})
        .toJson(QJsonDocument::Compact);
}

class NewFeedDetailVCTest : public PostEditFixture {
protected:
    void SetUp() override
    {
        PostEditFixture::SetUp();
        PostScreens::registerAll();
    }
    NewFeedDetailVC *openTopic(const QString &id = "301", const QStringList &filters = {"0", "0", "0"})
    {
        auto *page = new NewFeedDetailVC(topic(id, QString()));
        page->setFilters(filters[0], filters[1], filters[2]);
        root = page;
        navigation = new BZInteractiveNavigationController(page);
        window->setRootViewController(navigation);
        EXPECT_TRUE(appeared(page));
        EXPECT_TRUE(idle(page));
        return page;
    }
    static bool idle(NewFeedDetailVC *page)
    {
        return ui::test::runUntil(
            [page] {
                return page->getDataHandle() == -1 && page->newFeedHandl() == -1 && page->wonderfulHandl() == -1;
            },
            15000);
    }
    static QStringList sizes(NewFeedDetailVC *page)
    {
        QStringList out;
        for (const auto &section : page->dataArray())
            out << QString::number(section.size());
        return out;
    }
    static QString headerTitle(NewFeedDetailVC *page, int section)
    {
        std::unique_ptr<ui::View> header(page->viewForHeaderInSection(*page->tableView(), section));
        for (ui::View *child : header->subviews())
            if (auto *label = dynamic_cast<ui::Label *>(child))
                return label->text();
        return {};
    }
};

TEST_F(NewFeedDetailVCTest, FirstPageSendsTheFiltersAndNextPagesTheirOwnCursors)
{
    server().setReply("dynamic.getdynamictopicbyid", 200, topicReply(3, 10));
    NewFeedDetailVC *page = openTopic();
    EXPECT_EQ(page->title(), "话题");
    const QList<QJsonObject> first = server().requestsFor("dynamic.getdynamictopicbyid");
    ASSERT_EQ(first.size(), 1);
    const QJsonObject params = paramsOf(first.front());
    EXPECT_EQ(params.value("id").toString(), "301");
    for (const char *filter : {"gender", "serviceAreaId", "rankType"})
        EXPECT_EQ(params.value(filter).toString(), "0") << filter;
    EXPECT_FALSE(params.contains("pageSize"));
    ASSERT_EQ(sizes(page), QStringList({"3", "10"}));
    EXPECT_EQ(headerTitle(page, 0), NewFeedDetailVC::HotTitle);
    EXPECT_EQ(headerTitle(page, 1), NewFeedDetailVC::NewestTitle);
    EXPECT_EQ(page->dataArray()[0].back()->haveBackView, "1") << "the more-hot row follows the last hot post";
    EXPECT_EQ(page->numberOfRows(*page->tableView(), 0), 4);
    EXPECT_EQ(page->numberOfRows(*page->tableView(), 1), 11);

    const QString lastNewest = page->dataArray()[1].back()->sort;
    page->getMore();
    ASSERT_TRUE(idle(page));
    const QList<QJsonObject> newest = server().requestsFor("dynamic.getlist");
    ASSERT_EQ(newest.size(), 1);
    EXPECT_EQ(paramsOf(newest.front()).value("dynamicTopicId").toString(), "301");
    EXPECT_EQ(paramsOf(newest.front()).value("sort").toString(), lastNewest);

    const QString lastHot = page->dataArray()[0].back()->sort;
    page->getMoreFeed();
    ASSERT_TRUE(idle(page));
    const QList<QJsonObject> hot = server().requestsFor("dynamic.gethotlist");
    ASSERT_EQ(hot.size(), 1);
    EXPECT_EQ(paramsOf(hot.front()).value("dynamicTopicId").toString(), "301");
    EXPECT_EQ(paramsOf(hot.front()).value("sort").toString(), lastHot);
}

TEST_F(NewFeedDetailVCTest, SectionsFollowTheHotAndNewestPostsAndTheFilters)
{
    struct Case {
        const char *desc;
        int hot;
        int newest;
        QStringList filters;
        QStringList sizes;
        QStringList titles;
        bool bandOff;
    };
    const Case cases[] = {
        {"one hot post keeps its band", 1, 5, {"0", "0", "0"}, {"1", "5"}, {"精彩动态", "最新动态"}, false},
        {"hot alone is the newest section", 3, 0, {"0", "0", "0"}, {"3"}, {"最新动态"}, false},
        {"a filter drops the hot posts", 3, 5, {"0", "1", "0"}, {"5"}, {"最新动态"}, false},
        {"a server filter too", 3, 5, {"9", "0", "0"}, {"5"}, {"最新动态"}, false},
        {"none", 0, 0, {"0", "0", "0"}, {}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        server().setReply("dynamic.getdynamictopicbyid", 200, topicReply(c.hot, c.newest));
        NewFeedDetailVC *page = openTopic("301", c.filters);
        EXPECT_EQ(sizes(page), c.sizes);
        for (int s = 0; s < int(c.titles.size()); ++s)
            EXPECT_EQ(headerTitle(page, s), c.titles[s]);
        if (c.hot == 1 && !page->dataArray().empty())
            EXPECT_TRUE(page->dataArray()[0].back()->haveBackView.isEmpty());
        if (page->dataArray().size() == 2)
            EXPECT_EQ(page->numberOfRows(*page->tableView(), 0), int(page->dataArray()[0].size()))
                << "no more-hot row under a single hot post";
        const KXBlankView *blank = kxblank::blankView(page->tableView());
        EXPECT_EQ(blank != nullptr, c.sizes.isEmpty());
        const QList<QJsonObject> asked = server().requestsFor("dynamic.getdynamictopicbyid");
        EXPECT_EQ(paramsOf(asked.back()).value("gender").toString(), c.filters[1]);
        EXPECT_EQ(paramsOf(asked.back()).value("serviceAreaId").toString(), c.filters[0]);
    }
}

TEST_F(NewFeedDetailVCTest, HotAloneIsPagedFromTheLastHotPostAndAShortPageEndsPaging)
{
    server().setReply("dynamic.getdynamictopicbyid", 200, topicReply(3, 0));
    server().setReply("dynamic.getlist", 200, pageReply(postsJson(200, 10), "20"));
    NewFeedDetailVC *page = openTopic();
    // The load-more row under the hot posts asks for the next page as it shows.
    page->tableView()->layoutIfNeeded();
    ASSERT_TRUE(ui::test::runUntil([] { return !server().requestsFor("dynamic.getlist").empty(); }, 15000));
    ASSERT_TRUE(idle(page));
    ASSERT_FALSE(page->dataArray().empty());
    const QString lastHot = page->dataArray()[0][2]->sort;
    EXPECT_EQ(lastHot, QString::number(90000 - 3));
    EXPECT_EQ(paramsOf(server().requestsFor("dynamic.getlist").front()).value("sort").toString(), lastHot);
    EXPECT_EQ(sizes(page), QStringList({"13"}));
    ASSERT_NE(page->moreCell(), nullptr);
    EXPECT_TRUE(page->moreCell()->needNoMore()) << "10 of a page size of 20 is the end";

    server().setReply("dynamic.getlist", 200, pageReply(postsJson(300, 20), "20"));
    page->getMore();
    ASSERT_TRUE(idle(page));
    EXPECT_FALSE(page->moreCell()->needNoMore()) << "a full page may be followed by more";
}

TEST_F(NewFeedDetailVCTest, AnEmptyHotPageEndsTheHotPostsUntilAReload)
{
    server().setReply("dynamic.getdynamictopicbyid", 200, topicReply(3, 5));
    NewFeedDetailVC *page = openTopic();
    ASSERT_EQ(sizes(page), QStringList({"3", "5"}));
    const ui::IndexPath moreHot = ui::IndexPath::forRow(3, 0);
    page->tableView()->layoutIfNeeded();
    ASSERT_NE(page->tableView()->cellForRow(moreHot), nullptr) << "the more-hot row is on screen";
    server().setReply("dynamic.gethotlist", 200, pageReply({}, "20"));
    page->didSelectRow(*page->tableView(), moreHot);
    FeedDetailSectionCell *row = page->sectionCell();
    ASSERT_EQ(row, page->tableView()->cellForRow(moreHot));
    ASSERT_TRUE(idle(page));
    EXPECT_EQ(row->titleLbl()->text(), FeedDetailSectionCell::NoMoreText);
    EXPECT_TRUE(row->haveMore());
    EXPECT_TRUE(row->arrow()->isHidden());
    page->didSelectRow(*page->tableView(), moreHot);
    ASSERT_TRUE(idle(page));
    EXPECT_EQ(server().requestsFor("dynamic.gethotlist").size(), 1) << "later taps do nothing";

    page->getDataFunc();
    ASSERT_TRUE(idle(page));
    EXPECT_FALSE(row->haveMore()) << "a reload opens the hot posts again";
    EXPECT_EQ(row->titleLbl()->text(), FeedDetailSectionCell::MoreText);
}

TEST_F(NewFeedDetailVCTest, ADeletedPostLeavesBothSections)
{
    QJsonArray both = postsJson(1, 3);
    const QJsonObject data{{"id", "301"}, {"hotList", both}, {"list", postsJson(1, 5)}};
    server().setReply("dynamic.getdynamictopicbyid", 200,
                      QJsonDocument(QJsonObject{{"code", 200}, {"data", data}}).toJson());
    NewFeedDetailVC *page = openTopic();
    ASSERT_EQ(sizes(page), QStringList({"3", "5"}));
    auto deleted = std::make_shared<VZFeedListData>();
    deleted->id = "7002";
    fnd::NotificationCenter::defaultCenter().post("DeleteFeedListDataSuccessNotification", QVariant::fromValue(deleted));
    EXPECT_EQ(sizes(page), QStringList({"2", "4"}));
    for (const auto &section : page->dataArray())
        for (const auto &post : section)
            EXPECT_NE(post->id, "7002");
}

TEST_F(NewFeedDetailVCTest, ATopicLinkOpensANewPageWithFreshFilters)
{
    server().setReply("dynamic.getdynamictopicbyid", 200, topicReply(1, 2));
    NewFeedDetailVC *page = openTopic("301", {"9", "2", "1"});
    page->talkLink(std::any(QString("305")));
    auto *linked = dynamic_cast<NewFeedDetailVC *>(navigation->topViewController());
    ASSERT_NE(linked, nullptr);
    ASSERT_NE(linked, page);
    EXPECT_EQ(linked->topic()->id, "305");
    ASSERT_TRUE(appeared(linked));
    ASSERT_TRUE(idle(linked));
    const QJsonObject params = paramsOf(server().requestsFor("dynamic.getdynamictopicbyid").back());
    EXPECT_EQ(params.value("id").toString(), "305");
    for (const char *filter : {"gender", "serviceAreaId", "rankType"})
        EXPECT_EQ(params.value(filter).toString(), "0") << filter;
}

} // namespace
