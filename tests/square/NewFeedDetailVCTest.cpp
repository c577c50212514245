// The topic page against the development server: the first page with the
// filters, the sections it makes of hot and newest posts, the next pages
// of each, the end of the hot posts, deletions, the filter bar with the
// server areas, share, the bottom bar to the editor, the drag to the next
// page, and the two headers drawn in both themes.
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
#include "widgets/KXCascadeFilterTableView.h"
#include "widgets/KXCascadeFilterView.h"

#include "../account/AccountScreenChecks.h"
#include "../widgets/ThemeShotFixture.h"

#include "account/KXLoginVC.h"
#include "account/ShareSheet.h"
#include "community/NewFeedListCell.h"
#include "ui/overlays/ProgressOverlay.h"
#include "core/KXFeatureGuideView.h"
#include "core/KXThemeManager.h"
#include "ui/Screen.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/ViewFinder.h"
#include "ui/text/Label.h"

namespace {

// Makes count posts numbered from first. The id rises with the number while sort falls:
// postsJson(1, 3) gives ids 7001 to 7003 with sorts 89999 to 89997. Since sort is the paging
// cursor, each post has its own value and a check can tell which post a request was paged from.
QJsonArray postsJson(int first, int count)
{
    QJsonArray posts;
    for (int i = first; i < first + count; ++i)
        posts.append(QJsonObject{{"id", QString::number(7000 + i)}, {"sort", QString::number(90000 - i)},
                                 {"user_id", "10002"}, {"content", QStringLiteral("帖子%1").arg(i)},
                                 {"good_count", "3"}, {"comment_count", "1"}, {"publish_time", "1700000000"}});
    return posts;
}

// Builds the first-page reply. Hot posts are numbered from 1 and newest from 100, so their ids
// stay apart as long as hot is below 100. listSize is the page size the server reports, sent as a
// string.
QByteArray topicReply(int hot, int newest, const QString &listSize = "20", const QString &picture = QString())
{
    QJsonObject data{{"id", "301"}, {"title", "话题1"}, {"hotList", postsJson(1, hot)},
                     {"list", postsJson(100, newest)}, {"topic_count", "88"},
                     {"desc", QStringLiteral("一段介绍话题的文字")}, {"share_url", "http://127.0.0.1/t/301"}};
    // The image key is left out entirely without a picture; that is what gives the plain header
    // rather than the one with a cover.
    if (!picture.isEmpty())
        data.insert("image", QJsonObject{{"url", picture}});
    return QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", data}, {"list_size", listSize}})
        .toJson(QJsonDocument::Compact);
}

// A next page carries its posts as a bare array in data, unlike the first page, where data is an
// object holding both lists. Pass an empty array for a page with no posts.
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
    // Makes the page the window's new root and returns once its first load has ended. The filters
    // go in the order area, gender, ranking, and must be set before the page appears, because the
    // first request already carries them. The checks are EXPECT because GoogleTest's ASSERT can't
    // be used in a function that returns a value.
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
    // Waits up to 15 seconds until the first-page, newest-page and hot-page requests have all
    // ended; -1 means none is running. It returns at once if nothing was started, and it doesn't
    // cover the server areas, which tests wait for through serverListHandle() or areaDics().
    static bool idle(NewFeedDetailVC *page)
    {
        return ui::test::runUntil(
            [page] {
                return page->getDataHandle() == -1 && page->newFeedHandl() == -1 && page->wonderfulHandl() == -1;
            },
            15000);
    }
    // Scrolls to the end of the list, where the load-more row is.
    void showEnd(NewFeedDetailVC *page)
    {
        ui::TableView *table = page->tableView();
        // The content height is read on the next line, so pending layout has to be done first. A
        // list shorter than the table would give a negative offset, hence the floor of 0.
        table->layoutIfNeeded();
        table->setContentOffset(ui::Point(0, std::max(0.0, table->contentSize().height - table->bounds().height())));
        window->layoutIfNeeded();
    }
    // The one-time guide bubble covers the window until a tap sends it away.
    void dismissGuide()
    {
        if (auto *guide = ui::test::findViewOfType<KXFeatureGuideView>(window))
            ui::test::tap(guide);
        // A failed ASSERT leaves only this helper, not the calling test. With no guide on screen
        // the wait ends at once.
        ASSERT_TRUE(ui::test::runUntil([this] { return !ui::test::findViewOfType<KXFeatureGuideView>(window); }, 15000));
    }
    // Gives one number per section as text, so that the section count and every section's length
    // are compared in one go. No sections gives an empty list.
    static QStringList sizes(NewFeedDetailVC *page)
    {
        QStringList out;
        for (const auto &section : page->dataArray())
            out << QString::number(section.size());
        return out;
    }
    static QString headerTitle(NewFeedDetailVC *page, int section)
    {
        // The header is made anew for each call and belongs to the caller, so it is freed here.
        // Only direct subviews are searched, and the first label wins.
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
    // The request names no page size; it comes back from the server as list_size in the reply.
    EXPECT_FALSE(params.contains("pageSize"));
    // This must stop the test on a mismatch, since both sections are indexed below.
    ASSERT_EQ(sizes(page), QStringList({"3", "10"}));
    EXPECT_EQ(headerTitle(page, 0), NewFeedDetailVC::HotTitle);
    EXPECT_EQ(headerTitle(page, 1), NewFeedDetailVC::NewestTitle);
    EXPECT_EQ(page->dataArray()[0].back()->haveBackView, "1") << "the more-hot row follows the last hot post";
    // Three hot posts plus the more-hot row make 4 rows; ten newest posts plus the load-more row
    // make 11.
    EXPECT_EQ(page->numberOfRows(*page->tableView(), 0), 4);
    EXPECT_EQ(page->numberOfRows(*page->tableView(), 1), 11);

    // The cursor is read before asking, because an arriving page is appended and back() would then
    // be a different post. Here it is post 109 with sort 89891.
    const QString lastNewest = page->dataArray()[1].back()->sort;
    page->getMore();
    ASSERT_TRUE(idle(page));
    const QList<QJsonObject> newest = server().requestsFor("dynamic.getlist");
    ASSERT_EQ(newest.size(), 1);
    EXPECT_EQ(paramsOf(newest.front()).value("dynamicTopicId").toString(), "301");
    EXPECT_EQ(paramsOf(newest.front()).value("sort").toString(), lastNewest);

    const QString lastHot = page->dataArray()[0].back()->sort;
    // The hot posts page through their own action with their own cursor, the sort of post 3,
    // 89997. The newest page loaded just before must not have moved it.
    page->getMoreFeed();
    ASSERT_TRUE(idle(page));
    const QList<QJsonObject> hot = server().requestsFor("dynamic.gethotlist");
    ASSERT_EQ(hot.size(), 1);
    EXPECT_EQ(paramsOf(hot.front()).value("dynamicTopicId").toString(), "301");
    EXPECT_EQ(paramsOf(hot.front()).value("sort").toString(), lastHot);
}

TEST_F(NewFeedDetailVCTest, SectionsFollowTheHotAndNewestPostsAndTheFilters)
{
    // One reply and filter set with the sections expected from it; sizes and titles run in
    // parallel, one entry per section.
    struct Case {
        const char *desc;
        int hot;
        int newest;
        QStringList filters;
        QStringList sizes;
        QStringList titles;
        bool bandOff;
    };
    // Hot and newest posts together make two sections. Hot posts without newest ones become a
    // single section under the newest title. An area or gender other than 0 drops the hot posts
    // even though the reply still holds three of them.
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
        // A single hot post has no mark for a following row, where the last of several hot posts
        // has haveBackView set to 1.
        if (c.hot == 1 && !page->dataArray().empty())
            EXPECT_TRUE(page->dataArray()[0].back()->haveBackView.isEmpty());
        // Only the first case yields two sections, so this compares one row with one hot post.
        if (page->dataArray().size() == 2)
            EXPECT_EQ(page->numberOfRows(*page->tableView(), 0), int(page->dataArray()[0].size()))
                << "no more-hot row under a single hot post";
        // The blank view must be on the table exactly when there are no sections at all.
        const KXBlankView *blank = kxblank::blankView(page->tableView());
        EXPECT_EQ(blank != nullptr, c.sizes.isEmpty());
        // Requests of earlier cases are still in the log, so the last one is this page's. The two
        // checks also pin the filter order: index 0 is the area and index 1 the gender.
        const QList<QJsonObject> asked = server().requestsFor("dynamic.getdynamictopicbyid");
        EXPECT_EQ(paramsOf(asked.back()).value("gender").toString(), c.filters[1]);
        EXPECT_EQ(paramsOf(asked.back()).value("serviceAreaId").toString(), c.filters[0]);
    }
}

TEST_F(NewFeedDetailVCTest, HotAloneIsPagedFromTheLastHotPostAndAShortPageEndsPaging)
{
    server().setReply("dynamic.getdynamictopicbyid", 200, topicReply(3, 0));
    // The next page is set before the topic opens, because the load-more row asks for it by itself
    // and may do so as soon as it is laid out.
    server().setReply("dynamic.getlist", 200, pageReply(postsJson(200, 10), "20"));
    NewFeedDetailVC *page = openTopic();
    // The load-more row under the hot posts asks for the next page as it shows.
    showEnd(page);
    ASSERT_TRUE(ui::test::runUntil([] { return !server().requestsFor("dynamic.getlist").empty(); }, 15000));
    ASSERT_TRUE(idle(page));
    ASSERT_FALSE(page->dataArray().empty());
    // By now the next page has been appended to the same section, so the last hot post is found by
    // its index 2 and not by back().
    const QString lastHot = page->dataArray()[0][2]->sort;
    EXPECT_EQ(lastHot, QString::number(90000 - 3));
    EXPECT_EQ(paramsOf(server().requestsFor("dynamic.getlist").front()).value("sort").toString(), lastHot);
    // The 3 hot posts and the 10 that followed make one section of 13.
    EXPECT_EQ(sizes(page), QStringList({"13"}));
    ASSERT_NE(page->moreCell(), nullptr);
    EXPECT_TRUE(page->moreCell()->needNoMore()) << "10 of a page size of 20 is the end";

    // Calling getMore directly asks again even though the row already says there is no more. 20
    // posts for a page size of 20 count as a full page and clear that state.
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
    // Posts fill rows 0 to 2 of the hot section, so the more-hot row is row 3.
    const ui::IndexPath moreHot = ui::IndexPath::forRow(3, 0);
    // Cells exist only after layout, and cellForRow would have nothing to return for the row
    // without it.
    page->tableView()->layoutIfNeeded();
    ASSERT_NE(page->tableView()->cellForRow(moreHot), nullptr) << "the more-hot row is on screen";
    // The page size of 20 plays no part here: an empty page is what ends the hot posts.
    server().setReply("dynamic.gethotlist", 200, pageReply({}, "20"));
    page->didSelectRow(*page->tableView(), moreHot);
    FeedDetailSectionCell *row = page->sectionCell();
    // The page keeps the tapped cell as its sectionCell(), and that is the cell it updates when
    // the reply arrives.
    ASSERT_EQ(row, page->tableView()->cellForRow(moreHot));
    ASSERT_TRUE(idle(page));
    EXPECT_EQ(row->titleLbl()->text(), FeedDetailSectionCell::NoMoreText);
    // The flag reads the opposite of its name: it is true together with NoMoreText once the hot
    // posts have ended, and false together with MoreText.
    EXPECT_TRUE(row->haveMore());
    EXPECT_TRUE(row->arrow()->isHidden());
    // The ended row takes the tap but starts no request, so idle returns at once and the count
    // stays at 1.
    page->didSelectRow(*page->tableView(), moreHot);
    ASSERT_TRUE(idle(page));
    EXPECT_EQ(server().requestsFor("dynamic.gethotlist").size(), 1) << "later taps do nothing";

    // The same cell object is checked again after the reload, so both its flag and its text have
    // to be put back on it.
    page->getDataFunc();
    ASSERT_TRUE(idle(page));
    EXPECT_FALSE(row->haveMore()) << "a reload opens the hot posts again";
    EXPECT_EQ(row->titleLbl()->text(), FeedDetailSectionCell::MoreText);
}

TEST_F(NewFeedDetailVCTest, ADeletedPostLeavesBothSections)
{
    QJsonArray both = postsJson(1, 3);
    // The two lists overlap on purpose: ids 7001 to 7003 are hot, and 7001 to 7005 are newest, so
    // post 7002 stands in both.
    const QJsonObject data{{"id", "301"}, {"hotList", both}, {"list", postsJson(1, 5)}};
    server().setReply("dynamic.getdynamictopicbyid", 200,
                      QJsonDocument(QJsonObject{{"code", 200}, {"data", data}}).toJson());
    NewFeedDetailVC *page = openTopic();
    ASSERT_EQ(sizes(page), QStringList({"3", "5"}));
    // The notification carries a fresh record with nothing but an id, so the page has to match
    // posts by id and not by pointer.
    auto deleted = std::make_shared<VZFeedListData>();
    deleted->id = "7002";
    fnd::NotificationCenter::defaultCenter().post("DeleteFeedListDataSuccessNotification", QVariant::fromValue(deleted));
    // There is no wait here, as the observer must have removed the post by the time post()
    // returns. 3 becomes 2 and 5 becomes 4.
    EXPECT_EQ(sizes(page), QStringList({"2", "4"}));
    for (const auto &section : page->dataArray())
        for (const auto &post : section)
            EXPECT_NE(post->id, "7002");
}

TEST_F(NewFeedDetailVCTest, ATopicLinkOpensANewPageWithFreshFilters)
{
    server().setReply("dynamic.getdynamictopicbyid", 200, topicReply(1, 2));
    // All three filters differ from 0, so anything inherited by the linked page would show up in
    // its request.
    NewFeedDetailVC *page = openTopic("301", {"9", "2", "1"});
    // The id is wrapped as a QString explicitly, because std::any keeps the exact type it is given
    // and a bare literal would be stored as a char pointer.
    page->talkLink(std::any(QString("305")));
    auto *linked = dynamic_cast<NewFeedDetailVC *>(navigation->topViewController());
    ASSERT_NE(linked, nullptr);
    // The old page is of the same type, so the cast alone wouldn't show that a new one was pushed.
    ASSERT_NE(linked, page);
    EXPECT_EQ(linked->topic()->id, "305");
    ASSERT_TRUE(appeared(linked));
    ASSERT_TRUE(idle(linked));
    // The first request in the log belongs to the page the link was tapped on; the last one is the
    // linked page's.
    const QJsonObject params = paramsOf(server().requestsFor("dynamic.getdynamictopicbyid").back());
    EXPECT_EQ(params.value("id").toString(), "305");
    for (const char *filter : {"gender", "serviceAreaId", "rankType"})
        EXPECT_EQ(params.value(filter).toString(), "0") << filter;
}

} // namespace

// --- The filter, share, the bottom bar, the drag, the headers ------------------------------------------

namespace {

QStringList sectionTitles(KXCascadeFilterView *filter)
{
    QStringList titles;
    for (const auto &section : filter->sectionArray())
        titles << section->name;
    return titles;
}

// Returns a parameter of the latest request for an action. The word none marks that no request was
// made, while a request without the parameter gives an empty string.
QString lastParam(const char *action, const char *key)
{
    const QList<QJsonObject> requests = testsupport::DevServer::shared().requestsFor(action);
    return requests.isEmpty() ? QString("none") : requests.back().value("params").toObject().value(key).toString();
}

} // namespace

// The conversion is static and needs no window or server, so this runs without the fixture. Each
// region turns its id into value and its children into list, and a missing id or name becomes an
// empty string. The three regions cover filled children, an empty list, and children that aren't a
// list.
TEST(NewFeedDetailVCAreas, RegionsBecomeFilterItemsWithTheirServers)
{
    const QVariantList regions{
        QVariantMap{{"id", "1"}, {"name", "电信区"},
                    {"children", QVariantList{QVariantMap{{"id", "101"}, {"name", "电信一区"}}, QVariantMap{{"id", "102"}}}}},
        QVariantMap{{"name", "无编号"}, {"children", QVariantList()}},
        QVariantMap{{"id", "3"}, {"name", "网通区"}, {"children", "不是列表"}},
    };
    const std::optional<QVariantList> items = NewFeedDetailVC::convertAreaDics(regions);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 3);
    const QVariantMap first = items->at(0).toMap();
    EXPECT_EQ(first.value("name"), "电信区");
    EXPECT_EQ(first.value("value"), "1");
    EXPECT_EQ(first.value("list").toList(),
              QVariantList({QVariantMap{{"name", "电信一区"}, {"value", "101"}}, QVariantMap{{"name", ""}, {"value", "102"}}}));
    EXPECT_EQ(items->at(1).toMap(), (QVariantMap{{"name", "无编号"}, {"value", ""}})) << "no servers, no list";
    // Children of the wrong type are treated like no children: the region itself is kept, without
    // a list.
    EXPECT_FALSE(items->at(2).toMap().contains("list"));
    // An empty list, a null value and a map in place of a list all give nullopt rather than an
    // empty list, so callers can tell that there are no areas to offer.
    EXPECT_FALSE(NewFeedDetailVC::convertAreaDics(QVariantList()));
    EXPECT_FALSE(NewFeedDetailVC::convertAreaDics(QVariant()));
    EXPECT_FALSE(NewFeedDetailVC::convertAreaDics(QVariantMap{{"id", "1"}}));
}

TEST_F(NewFeedDetailVCTest, FilterNarrowsByAreaSexAndRankingFromTheServerAreas)
{
    server().setReply("dynamic.getdynamictopicbyid", 200, topicReply(3, 10));
    NewFeedDetailVC *page = openTopic();
    // The areas load apart from the posts, and openTopic doesn't wait for them. The filter must be
    // opened only after they are there, or it would be made without an area section.
    ASSERT_TRUE(ui::test::runUntil([page] { return page->areaDics().has_value(); }, 15000));
    ASSERT_GE(page->areaDics()->size(), 2);
    // The list starts with an entry for all areas, whose value 0 is the same as the unfiltered
    // request. The regions therefore begin at row 1.
    EXPECT_EQ(page->areaDics()->front().toMap(), (QVariantMap{{"name", "全部"}, {"value", "0"}}));
    const ui::Rect bounds = page->view()->bounds();
    // The table leaves 44 points at the bottom for the comment bar. With the filter open it also
    // starts 36 points lower, which is why its height is then 80 less than the page's.
    EXPECT_EQ(page->tableView()->frame(), ui::Rect(0, 0, bounds.width(), bounds.height() - 44));

    ASSERT_NE(page->filterButton(), nullptr);
    dismissGuide();
    ui::test::tap(page->filterButton());
    ASSERT_TRUE(page->filterButton()->isSelected());
    KXCascadeFilterView *filter = page->myFilterView();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(sectionTitles(filter), QStringList({"选大区", "选性别", "看榜单"}));
    EXPECT_EQ(filter->sectionArray()[1]->list.size(), 3);
    EXPECT_EQ(filter->sectionArray()[2]->list.size(), 4);
    EXPECT_EQ(filter->selectedSection(), filter->sectionArray()[0]) << "the first section opens";
    EXPECT_EQ(page->tableView()->frame(), ui::Rect(0, 36, bounds.width(), bounds.height() - 80));

    // Taps a row in one of the filter's open columns. Layout runs before, so that columns opened
    // by an earlier step have their cells, and again afterwards for what the tap changed. A
    // missing column gives a null pointer and fails the check instead of being read out of range.
    const auto tapRow = [&](int column, int row) {
        window->layoutIfNeeded();
        KXCascadeFilterTableView *table = filter->columns().value(column);
        ASSERT_NE(table, nullptr) << "column " << column;
        table->layoutIfNeeded();
        ui::TableViewCell *cell = table->cellForRow(ui::IndexPath::forRow(row, 0));
        ASSERT_NE(cell, nullptr) << "row " << row;
        ui::test::tap(cell);
        window->layoutIfNeeded();
    };
    const qsizetype before = server().requestsFor("dynamic.getdynamictopicbyid").size();
    // A region with servers opens them instead of being chosen.
    tapRow(0, 1);
    EXPECT_EQ(filter->columns().size(), 2);
    EXPECT_EQ(server().requestsFor("dynamic.getdynamictopicbyid").size(), before);
    // Section 0, region 1, first server: the same item the next tap reaches as column 1, row 0.
    const QString server0 = filter->sectionArray()[0]->list[1]->list[0]->value;
    tapRow(1, 0);
    ASSERT_TRUE(idle(page));
    EXPECT_EQ(page->selectedAreaId(), server0);
    EXPECT_EQ(lastParam("dynamic.getdynamictopicbyid", "serviceAreaId"), server0);
    // The reply still holds three hot posts, so it is the page that leaves them out once an area
    // is chosen.
    EXPECT_EQ(page->dataArray().size(), 1u) << "a narrowed page shows no hot posts";
    EXPECT_EQ(filter->contentView()->superview(), nullptr) << "the choice closes the open section";
    EXPECT_NE(filter->superview(), nullptr) << "the bar stays";

    // Each choice closes its section, so the next one has to be opened before a row can be tapped.
    filter->openSection(0);
    tapRow(0, 0);
    ASSERT_TRUE(idle(page));
    // Choosing all sends 0 again, not an empty or missing parameter.
    EXPECT_EQ(lastParam("dynamic.getdynamictopicbyid", "serviceAreaId"), "0") << "全部";
    filter->openSection(1);
    tapRow(0, 2);
    ASSERT_TRUE(idle(page));
    EXPECT_EQ(lastParam("dynamic.getdynamictopicbyid", "gender"), "2");
    filter->openSection(2);
    tapRow(0, 1);
    ASSERT_TRUE(idle(page));
    EXPECT_EQ(lastParam("dynamic.getdynamictopicbyid", "rankType"), "1");
    // The gender chosen earlier survives the ranking choice: the filters add up and don't replace
    // each other.
    EXPECT_EQ(page->selectedSexId(), "2");

    ui::test::tap(page->filterButton());
    EXPECT_FALSE(page->filterButton()->isSelected());
    // Closing takes the bar off the page and gives the table its 36 points back, but the view
    // itself lives on for the next opening.
    EXPECT_EQ(filter->superview(), nullptr);
    EXPECT_EQ(page->tableView()->frame(), ui::Rect(0, 0, bounds.width(), bounds.height() - 44));
    ui::test::tap(page->filterButton());
    EXPECT_EQ(page->myFilterView(), filter) << "made once, kept";
}

TEST_F(NewFeedDetailVCTest, FailedAreasLeaveNoAreaSectionAndAreAskedAgain)
{
    server().setReply("user.getserverlist", 500, "{}");
    server().setReply("dynamic.getdynamictopicbyid", 200, topicReply(1, 2));
    NewFeedDetailVC *page = openTopic();
    // A handle of -1 can also mean that nothing was asked yet, so the next line additionally
    // requires a request in the log.
    ASSERT_TRUE(ui::test::runUntil([page] { return page->serverListHandle() == -1; }, 15000));
    ASSERT_TRUE(ui::test::runUntil([] { return !server().requestsFor("user.getserverlist").isEmpty(); }, 15000));
    EXPECT_FALSE(page->areaDics().has_value());
    // Counted before the filter opens, so that the repeated request can be told from the page's
    // own.
    const qsizetype asked = server().requestsFor("user.getserverlist").size();
    dismissGuide();
    ui::test::tap(page->filterButton());
    ASSERT_NE(page->myFilterView(), nullptr);
    EXPECT_EQ(sectionTitles(page->myFilterView()), QStringList({"选性别", "看榜单"}));
    // Both conditions are needed: the count shows that a new request went out, the handle that it
    // has ended before the reply is changed below.
    ASSERT_TRUE(ui::test::runUntil(
        [&] { return server().requestsFor("user.getserverlist").size() > asked && page->serverListHandle() == -1; },
        15000))
        << "the filter asks for the areas again";
    // Areas arriving later change nothing for this page's filter.
    server().reset();
    // The first tap closes the filter and the second opens it. Opening it while the areas are
    // still missing is what asks for them again.
    ui::test::tap(page->filterButton());
    ui::test::tap(page->filterButton());
    ASSERT_TRUE(ui::test::runUntil([page] { return page->areaDics().has_value(); }, 15000));
    // The filter view was made once with two sections and is reused, so areas that arrive now
    // reach areaDics() but not its sections.
    EXPECT_EQ(sectionTitles(page->myFilterView()), QStringList({"选性别", "看榜单"}));
}

TEST_F(NewFeedDetailVCTest, ShareFollowsTheSwitchAndSharesTheTopic)
{
    const double w = ui::Screen::bounds().width();
    // The switch has to be set before the page is opened, as the page decides by it which bar
    // buttons to make.
    AccountScreenChecks::setSwitches({{"f_verify_thirdShare", "0"}});
    server().setReply("dynamic.getdynamictopicbyid", 200, topicReply(1, 2));
    NewFeedDetailVC *page = openTopic();
    EXPECT_EQ(page->shareButton(), nullptr);
    ASSERT_EQ(page->navigationItem()->rightBarButtonItems().size(), 1u);
    EXPECT_EQ(page->navigationItem()->rightBarButtonItems()[0]->customView(), page->filterButton());
    ASSERT_TRUE(page->guidePoint());
    // The guide points at the filter button. Alone in the bar it is 32 points from the right edge;
    // with the share button beside it the point moves 38 further left, to 70.
    EXPECT_EQ(*page->guidePoint(), ui::Point(w - 32, 74));

    AccountScreenChecks::setSwitches({{"f_verify_thirdShare", "1"}});
    const QString picture = server().baseUrl() + "/files/images/green.jpg";
    server().setReply("dynamic.getdynamictopicbyid", 200, topicReply(1, 2, "20", picture));
    page = openTopic();
    ASSERT_NE(page->shareButton(), nullptr);
    ASSERT_EQ(page->navigationItem()->rightBarButtonItems().size(), 2u);
    EXPECT_EQ(page->navigationItem()->rightBarButtonItems()[0]->customView(), page->shareButton());
    EXPECT_EQ(page->navigationItem()->rightBarButtonItems()[1]->customView(), page->filterButton());
    EXPECT_EQ(*page->guidePoint(), ui::Point(w - 70, 74));
    dismissGuide();
    ui::test::tap(page->shareButton());
    ShareSheet *sheet = nullptr;
    // The condition also stores the sheet it finds, so the pointer is valid once the wait
    // succeeds.
    ASSERT_TRUE(ui::test::runUntil([&] { return (sheet = ui::test::findViewOfType<ShareSheet>(window)) != nullptr; },
                                   15000));
    EXPECT_EQ(sheet->type(), 6);
    // With a topic picture the sheet is handed the picture's address as text, not a loaded image.
    EXPECT_EQ(sheet->shareImg().toString(), picture);
    EXPECT_EQ(sheet->shareTitle(), "话题1");
    EXPECT_EQ(sheet->shareContent(), "一段介绍话题的文字");
    EXPECT_EQ(sheet->shareURL(), "http://127.0.0.1/t/301");
    // The sheet is removed so that the search after the next share can't find this one again.
    sheet->removeFromSuperview();

    // Without a picture the application's logo goes.
    server().setReply("dynamic.getdynamictopicbyid", 200, topicReply(1, 2));
    page = openTopic();
    // Calls share() directly, so no bar button has to be reached and the guide doesn't matter.
    page->share();
    ASSERT_TRUE(ui::test::runUntil([&] { return (sheet = ui::test::findViewOfType<ShareSheet>(window)) != nullptr; },
                                   15000));
    // The two cases differ in the type inside the variant: text for an address, something else for
    // the logo. The null check rules out an empty variant.
    EXPECT_NE(sheet->shareImg().metaType(), QMetaType::fromType<QString>()) << "a picture, not an address";
    EXPECT_FALSE(sheet->shareImg().isNull());
    // The switches are shared beyond this page, so they are cleared for whatever runs next.
    AccountScreenChecks::setSwitches({});
}

TEST_F(NewFeedDetailVCTest, BottomBarOpensTheEditorWithTheTopicAndItsPostReloads)
{
    server().setReply("dynamic.getdynamictopicbyid", 200, topicReply(1, 2));
    NewFeedDetailVC *page = openTopic();
    const ui::Rect bounds = page->view()->bounds();
    ASSERT_NE(page->commentView(), nullptr);
    EXPECT_EQ(page->commentView()->frame(), ui::Rect(0, bounds.height() - 44, bounds.width(), 44));
    EXPECT_EQ(page->tableView()->frame().maxY(), page->commentView()->frame().y()) << "directly below the table";
    EXPECT_NE(ui::test::findViewWithText(page->commentView(), "我有话说..."), nullptr);

    // The tap is made as a signed-in user, since the editor and not a login is expected to come
    // up.
    signIn();
    dismissGuide();
    ui::test::tap(page->commentView());
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->presentedViewController() != nullptr; }, 15000));
    // The editor is presented inside a navigation controller of its own, so it has to be taken
    // from there.
    auto *modal = dynamic_cast<BZInteractiveNavigationController *>(navigation->presentedViewController());
    ASSERT_NE(modal, nullptr);
    auto *editor = dynamic_cast<VZDynamicPublish *>(modal->topViewController());
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->topicData(), nullptr);
    EXPECT_EQ(editor->topicData()->id, "301");
    EXPECT_EQ(editor->topicData()->title, "话题1");
    // The count is taken just before the block runs, so that exactly one further load can be
    // required.
    const qsizetype loads = server().requestsFor("dynamic.getdynamictopicbyid").size();
    ASSERT_TRUE(bool(editor->sendSuccessBlock()));
    // Running the block by hand stands for a successful send; nothing is actually posted from the
    // editor here.
    editor->sendSuccessBlock()();
    ASSERT_TRUE(ui::test::runUntil(
        [&] { return server().requestsFor("dynamic.getdynamictopicbyid").size() == loads + 1 && idle(page); }, 15000));
    // The editor is taken down without animation, so that it isn't left on screen or in transit
    // when the fixture is torn down.
    navigation->dismissViewControllerAnimated(false);
}

TEST_F(NewFeedDetailVCTest, ADragToTheEndAsksTheNextNewestPageEvenAfterTheLast)
{
    // With no hot posts there is a single section, so the newest posts are both the first and the
    // last entry of dataArray().
    server().setReply("dynamic.getdynamictopicbyid", 200, topicReply(0, 10));
    NewFeedDetailVC *page = openTopic();
    ui::TableView *table = page->tableView();
    server().setReply("dynamic.getlist", 200, pageReply(postsJson(200, 3), "20"));
    // Reaching the load-more row asks once and a short page ends paging.
    showEnd(page);
    // 3 posts for a page size of 20 make a short page, which leaves the section at 13 posts and
    // marks the end.
    ASSERT_TRUE(ui::test::runUntil([&] { return !server().requestsFor("dynamic.getlist").isEmpty() && idle(page); }, 15000));
    ASSERT_NE(page->moreCell(), nullptr);
    EXPECT_TRUE(page->moreCell()->needNoMore());
    const qsizetype asked = server().requestsFor("dynamic.getlist").size();

    // A drag that ends far from the end asks nothing.
    table->setContentOffset(ui::Point(0, 0));
    // The delegate method is called by hand, as no real drag takes place; the page judges by the
    // offset set just before.
    page->scrollViewDidEndDragging(*table, false);
    EXPECT_EQ(server().requestsFor("dynamic.getlist").size(), asked);
    EXPECT_TRUE(page->moreCell()->needNoMore());

    // Same place as in showEnd, but this time it is the end of the drag that has to ask, although
    // the row already says there is no more.
    table->setContentOffset(ui::Point(0, std::max(0.0, table->contentSize().height - table->bounds().height())));
    page->scrollViewDidEndDragging(*table, false);
    ASSERT_TRUE(ui::test::runUntil([&] { return server().requestsFor("dynamic.getlist").size() == asked + 1 && idle(page); },
                                   15000));
    // After the first next page the list held 10 + 3 posts, so index 12 was its last one and the
    // cursor, with sort 89798. The index stays right whatever the second page adds, where back()
    // might not.
    EXPECT_EQ(lastParam("dynamic.getlist", "sort"), page->dataArray().back()[12]->sort);
}

TEST_F(NewFeedDetailVCTest, HeadersBarsAndSectionsInBothThemes)
{
    const QString picture = server().baseUrl() + "/files/images/green.jpg";
    const QString folder = sandbox.root() + "/shots";
    for (const bool night : {false, true}) {
        manager->switchToTheme(night ? KXThemeTypeNight : KXThemeTypeDay);
        const std::string desc = night ? "night" : "day";
        // Coordinates are given in points and doubled, because the shots are rendered at scale 2.
        // The colour is looked up by key in the table of the current theme.
        const auto drawn = [&](const QImage &shot, double x, double y, const QString &key) {
            return widgetshots::drawnAs(shot.pixelColor(int(x * 2), int(y * 2)), testcolors::bundleTableColor(night, key));
        };

        server().setReply("dynamic.getdynamictopicbyid", 200, topicReply(2, 3, "20", picture));
        NewFeedDetailVC *page = openTopic();
        const double w = ui::Screen::bounds().width();
        // The picture header scales with the screen: its measures are for a width of 375, so 147 *
        // u is the height of the cover.
        const double u = w / 375;
        ui::View *header = page->tableView()->tableHeaderView();
        ASSERT_NE(header, nullptr);
        EXPECT_NE(ui::test::findViewWithText(header, "#话题1#"), nullptr) << desc;
        EXPECT_NE(ui::test::findViewWithText(header, "88讨论"), nullptr) << desc;
        EXPECT_GT(header->frame().height(), 147 * u + 10 + 10) << desc << ": picture, description and band";
        // The cover is loaded after the page is idle, so the header is rendered again and again
        // until a pixel inside it has turned clearly green. At scale 2, x = w is the middle of the
        // header.
        ASSERT_TRUE(ui::test::runUntil(
            [&] {
                const QImage shot = ui::test::render(header, 2);
                const QColor c = shot.pixelColor(int(w), int(40 * u));
                return c.green() > c.red() + 40;
            },
            15000))
            << desc << ": the cover arrives";
        window->layoutIfNeeded();
        widgetshots::keepShot(ui::test::renderHost(&host, 2), folder, "topic-page-picture", night);
        const QImage headerShot = widgetshots::keepShot(ui::test::render(header, 2), folder, "topic-header", night);
        const QColor cover = headerShot.pixelColor(int(w), int(40 * u * 2));
        // Three units above the lower edge of the cover, where the dark band lies over it.
        // Comparing it with the bare cover avoids fixing an exact colour.
        const QColor band = headerShot.pixelColor(int(w), int((147 - 3) * u * 2));
        EXPECT_GT(cover.green(), cover.red() + 40) << desc << ": the cover";
        EXPECT_LT(band.green(), cover.green()) << desc << ": the band darkens the cover";
        // 4 points above the header's lower edge is well inside the closing band of 10.
        EXPECT_TRUE(drawn(headerShot, w / 2, header->frame().height() - 4, "B3")) << desc << ": the closing band";
        const QImage barShot = widgetshots::keepShot(ui::test::render(page->commentView(), 2), folder, "topic-bottom-bar", night);
        EXPECT_EQ(barShot.height(), 88) << desc;
        EXPECT_TRUE(drawn(barShot, w - 10, 22, "B13")) << desc << ": the bottom bar";
        // Pixel row 0 only has to differ from the bar's own colour by more than the small
        // tolerance of 4, so the line's colour isn't fixed.
        EXPECT_FALSE(widgetshots::isDrawnAs(barShot.pixelColor(int(w * 2) - 20, 0),
                                            testcolors::bundleTableColor(night, "B13"), 4))
            << desc << ": its top line";
        // Text edges are blended with the background, so pixels near the text colour are counted
        // instead of checking a single one. More than 20 within a tolerance of 30 means the hint
        // was drawn.
        const int hint = widgetshots::countPixels(barShot, ui::Rect(40, 0, 120, 44), 2, [&](const QColor &c) {
            return widgetshots::isDrawnAs(c, testcolors::bundleTableColor(night, "T2"), 30);
        });
        EXPECT_GT(hint, 20) << desc << ": 我有话说... in T2";
        std::unique_ptr<ui::View> section(page->viewForHeaderInSection(*page->tableView(), 0));
        const QImage sectionShot = widgetshots::keepShot(ui::test::render(section.get(), 2), folder, "topic-section", night);
        // 76 pixels are 38 points at scale 2, so pixel row 74 below is the line at 37 points.
        EXPECT_EQ(sectionShot.height(), 76) << desc;
        EXPECT_TRUE(drawn(sectionShot, w - 10, 20, "B2")) << desc;
        EXPECT_FALSE(widgetshots::isDrawnAs(sectionShot.pixelColor(int(w * 2) - 20, 74),
                                            testcolors::bundleTableColor(night, "B2"), 4))
            << desc << ": the line at 37";
        const int title = widgetshots::countPixels(sectionShot, ui::Rect(20, 5, 100, 28), 2, [&](const QColor &c) {
            return widgetshots::isDrawnAs(c, testcolors::bundleTableColor(night, "T6"), 30);
        });
        EXPECT_GT(title, 20) << desc << ": 精彩动态 in T6";

        // No picture: the plain header, title and count only.
        server().setReply("dynamic.getdynamictopicbyid", 200, topicReply(0, 3));
        page = openTopic();
        // The new page has its own header, so the pointer is fetched again and the first page's
        // header isn't used any more.
        header = page->tableView()->tableHeaderView();
        // Only the third term scales with the width. On a screen 375 wide the sum is 20 + 20 + 12
        // + 16 + 20 + 10 = 98, and the last 10 is the closing band checked below.
        const double plainHeight = 20 + 20 + 12 * u + 16 + 20 + 10;
        EXPECT_NEAR(header->frame().height(), plainHeight, 0.01) << desc;
        EXPECT_EQ(ui::test::findViewWithText(header, "一段介绍话题的文字"), nullptr) << desc << ": no description";
        window->layoutIfNeeded();
        const QImage plain = widgetshots::keepShot(ui::test::render(header, 2), folder, "topic-page-plain", night);
        EXPECT_TRUE(drawn(plain, w / 2, plainHeight - 5, "B3")) << desc;
        const int titleInk = widgetshots::countPixels(plain, ui::Rect(0, 20, w, 20), 2, [&](const QColor &c) {
            return widgetshots::isDrawnAs(c, testcolors::bundleTableColor(night, "T3"), 30);
        });
        EXPECT_GT(titleInk, 20) << desc << ": the title in T3";
    }
    // The theme is held by the manager and not by the page, so day is put back for later tests.
    manager->switchToTheme(KXThemeTypeDay);
}

TEST_F(NewFeedDetailVCTest, LikeAsksForALoginFirstThenCountsOnceAndKeepsARefusedCount)
{
    server().setReply("dynamic.getdynamictopicbyid", 200, topicReply(0, 3));
    NewFeedDetailVC *page = openTopic();
    ASSERT_EQ(sizes(page), QStringList({"3"}));
    page->tableView()->layoutIfNeeded();
    auto *cell = dynamic_cast<NewFeedListCell *>(page->tableView()->cellForRow(ui::IndexPath::forRow(0, 0)));
    ASSERT_NE(cell, nullptr);
    // The record is shared with the page's data, so a like shows up in it directly. Its count
    // starts at 3.
    const auto record = page->dataArray()[0][0];
    const int before = record->good_count.toInt();

    // Nobody is signed in yet, so this like must not change the count or reach the server before
    // the login succeeds.
    page->like(record, cell);
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->presentedViewController() != nullptr; }, 15000));
    auto *login = dynamic_cast<KXLoginVC *>(
        dynamic_cast<BZInteractiveNavigationController *>(navigation->presentedViewController())->topViewController());
    ASSERT_NE(login, nullptr) << "logged out, the like asks for a login";
    EXPECT_EQ(record->good_count, QString::number(before));
    EXPECT_TRUE(server().requestsFor("useraction.add").isEmpty());

    signIn();
    // The delay keeps the like running long enough to see its handle, its overlay and the effect
    // of a second tap. Delay and reply must be set before the login result, because that is what
    // sends the like.
    server().setDelay("useraction.add", 1500);
    server().setReply("useraction.add", 500, "{}");
    ASSERT_TRUE(bool(login->result()));
    // Passing true reports a successful login and resumes the like that was put off.
    login->result()(true);
    // Checked without waiting: the count goes from 3 to 4 as the like is sent, long before the
    // delayed reply.
    EXPECT_EQ(record->good_count, QString::number(before + 1)) << "the login's success likes the same post";
    EXPECT_EQ(record->is_up, "1");
    EXPECT_NE(cell->cellUpHandle(), -1);
    EXPECT_NE(ui::ProgressOverlay::overlayFor(page->view()), nullptr) << "an overlay while the like runs";
    // The running handle is what blocks this second like, so it has to come before the reply
    // resets it to -1.
    page->like(record, cell);
    ASSERT_TRUE(ui::test::runUntil([cell] { return cell->cellUpHandle() == -1; }, 15000));
    const QList<QJsonObject> likes = server().requestsFor("useraction.add");
    ASSERT_EQ(likes.size(), 1) << "a second tap while the like runs sends nothing";
    EXPECT_EQ(paramsOf(likes.front()).value("target_type").toString(), "0");
    EXPECT_EQ(paramsOf(likes.front()).value("target_id").toString(), record->id);
    EXPECT_EQ(paramsOf(likes.front()).value("action").toString(), "0");
    // The 500 reply doesn't take the count back: it stays at 4.
    EXPECT_EQ(record->good_count, QString::number(before + 1)) << "a refused like keeps its count";
    // The overlay has to go after a failed like too, or it would stay over the page.
    ASSERT_TRUE(ui::test::runUntil([page] { return ui::ProgressOverlay::overlayFor(page->view()) == nullptr; }, 15000));
}
