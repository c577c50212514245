// The refreshable table and its grid twin against the development server's
// paged feed: pages, the end of the data, refreshes, the blank state,
// failures, and answers that come late.
#include "../core/ThemeFixture.h"
#include "PagedFeedRequest.h"

#include "widgets/KXBlankView.h"
#include "widgets/KXRefreshCollectionView.h"
#include "core/KXRefreshFooter.h"
#include "core/KXRefreshHeader.h"
#include "widgets/KXRefreshTableView.h"
#include "widgets/kxblank.h"

#include "network/KXRequestManager.h"
#include "network/KXRequestObject.h"

#include "foundation/ClassRegistry.h"
#include "foundation/Reachability.h"
#include "support/DevServer.h"
#include "ui/Window.h"
#include "ui/collection/CollectionViewCell.h"
#include "ui/collection/CollectionViewFlowLayout.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableViewCell.h"
#include "ui/testing/EventLoop.h"
#include "ui/text/Label.h"

#include <QPointer>

#include <optional>
#include <type_traits>

namespace {

using RefreshListState = ui::RefreshComponent::State;
// An upper bound only: settle() returns as soon as the count of pending requests reaches zero.
constexpr int kRefreshListServerWait_ms = 10000;

// Answers pages from "pagedlist.feed" (its pages count from 1), or holds the
// blocks for the test to call; shows the list's records as rows or items.
class RefreshListFeed : public KXRefreshTableViewDelegate,
                        public KXRefreshTableViewPageSource,
                        public KXRefreshCollectionViewDelegate,
                        public KXRefreshCollectionViewPageSource,
                        public ui::TableViewDataSource,
                        public ui::CollectionViewDataSource {
public:
    // The two blocks of one request, kept so that a test can call them late, out of order, twice,
    // or after the list is gone.
    struct Held {
        KXRefreshPageSuccess success;
        KXRefreshPageFailure failure;
    };

    // The number of records the server is asked to have. With pages of 20, the default 27 gives
    // one full page and a short one of 7.
    int total = 27;
    // When set, the page size is changed after the request went out and just before its answer is
    // handed over.
    std::optional<unsigned> raisePageSizeTo;
    // Takes precedence over failWithoutError, since answer() tests it first.
    bool hold = false;
    bool failWithoutError = false;
    // Page indexes in the order the list asked for them, counted from 0, whether held, failed or
    // sent.
    std::vector<unsigned> asked;
    std::vector<Held> held;
    // Counts only requests sent to the server. Held and immediately failed ones are left out, so
    // they cannot keep settle() waiting.
    int pending = 0;
    // Must be filled before the list first counts its rows, because calling an empty std::function
    // throws.
    std::function<size_t()> rows;

    void tableViewPageSizePageIndexSuccessFailure(KXRefreshTableView &table, unsigned pageSize, unsigned pageIndex,
                                                  KXRefreshPageSuccess success, KXRefreshPageFailure failure) override
    {
        // The table is captured by reference and used when the answer comes, so it must still
        // exist then if raisePageSizeTo is set.
        answer([&table](unsigned size) { table.setPageSize(size); }, pageSize, pageIndex, std::move(success),
               std::move(failure));
    }
    void collectionViewPageSizePageIndexSuccessFailure(KXRefreshCollectionView &grid, unsigned pageSize,
                                                       unsigned pageIndex, KXRefreshPageSuccess success,
                                                       KXRefreshPageFailure failure) override
    {
        answer([&grid](unsigned size) { grid.setPageSize(size); }, pageSize, pageIndex, std::move(success),
               std::move(failure));
    }

    int numberOfRows(ui::TableView &, int) override { return int(rows()); }
    ui::TableViewCell *cellForRow(ui::TableView &table, const ui::IndexPath &indexPath) override
    {
        return table.dequeueReusableCell("row", indexPath);
    }
    int numberOfItems(ui::CollectionView &, int) override { return int(rows()); }
    ui::CollectionViewCell *cellForItem(ui::CollectionView &grid, const ui::IndexPath &indexPath) override
    {
        return grid.dequeueReusableCell("item", indexPath);
    }

private:
    // Both lists come through here, and setPageSize hides which of them asked. The index is logged
    // first, then the request is held, failed on the spot, or sent to the server, in that order of
    // precedence.
    void answer(std::function<void(unsigned)> setPageSize, unsigned pageSize, unsigned pageIndex,
                KXRefreshPageSuccess success, KXRefreshPageFailure failure)
    {
        asked.push_back(pageIndex);
        if (hold) {
            held.push_back({std::move(success), std::move(failure)});
            return;
        }
        if (failWithoutError) {
            // Runs before the list's own call has returned, so a test can check the outcome at
            // once without settle().
            failure(fnd::Error());
            return;
        }
        ++pending;
        askPagedFeed(
            pageSize, pageIndex, total,
            [this, setPageSize, success](const std::vector<std::any> &records) {
                --pending;
                // The request was made with the old size, but success() already finds the new one.
                // This is how a test tells which of the two the list compares the record count
                // with.
                if (raisePageSizeTo)
                    setPageSize(*raisePageSizeTo);
                success(records);
            },
            [this, failure](const fnd::Error &error) {
                --pending;
                failure(error);
            });
    }
};

// A twin names the list type and builds one ready to show rows, which lets a single test body
// serve both lists. The refresh delegate is left to the caller, because setting it is what brings
// the header.
struct RefreshListTableTwin {
    using List = KXRefreshTableView;
    static List *make(RefreshListFeed &feed)
    {
        auto *table = new KXRefreshTableView(ui::Rect(0, 0, 320, 400));
        // Twenty rows of 60 make about 1200 points in a view of 400, so a full page pushes the
        // footer out of sight.
        table->setRowHeight(60);
        table->registerCellClass<ui::TableViewCell>("row");
        table->setDataSource(&feed);
        return table;
    }
};

struct RefreshListGridTwin {
    using List = KXRefreshCollectionView;
    static List *make(RefreshListFeed &feed)
    {
        auto *layout = new ui::CollectionViewFlowLayout();
        // Items as wide as the grid leave one in each line, so the grid scrolls much like the
        // table.
        layout->setItemSize({320, 60});
        auto *grid = new KXRefreshCollectionView(ui::Rect(0, 0, 320, 400), layout);
        grid->registerCellClass<ui::CollectionViewCell>("item");
        grid->setDataSource(&feed);
        return grid;
    }
};

// Connects one list, its feed and a shown window to the shared development server. The server, the
// network status and the toast are global, so they are reset on the way in, and the last two are
// put back on the way out.
template <class Twin> class KXRefreshListTest : public ThemeFixture {
protected:
    using List = typename Twin::List;

    void SetUp() override
    {
        ThemeFixture::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, while TearDown still runs.
        ASSERT_TRUE(testsupport::DevServer::shared().isRunning());
        // Drops the scripted replies and the request log of earlier tests, since a test below
        // counts the requests the server saw.
        testsupport::DevServer::shared().reset();
        // Remembered so that TearDown can restore it. The forced WiFi keeps the result independent
        // of the machine's real connection.
        m_network = fnd::Reachability::shared().forcedStatus();
        fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
        ui::Toast::resetDefaults();
        ui::Toast::setMinimumDisplayTime(0);
        ui::Toast::dismiss();
        host.show();
        window.makeKeyAndVisible();
        list = Twin::make(feed);
        // The list is checked because one test deletes it while the feed lives on. A QPointer is
        // null by then, and the answer is 0 rows.
        feed.rows = [this] { return list ? list->dataArray().size() : 0; };
        window.addSubview(list);
        // Set only after rows is filled and the list is in the window, since the delegate brings
        // the header and may be asked for pages from now on.
        list->setRefreshDelegate(&feed);
        window.layoutIfNeeded();
    }
    void TearDown() override
    {
        // The answers capture the feed, a member of this fixture, so requests are cancelled and
        // the event loop is run briefly before the members are destroyed.
        KXRequestObject::cancelall();
        ui::test::runFor(20);
        ui::Toast::dismiss();
        ui::Toast::resetDefaults();
        fnd::Reachability::shared().setForcedStatus(m_network);
        ThemeFixture::TearDown();
    }

    // Until the feed's requests came back, then one layout.
    bool settle()
    {
        // With nothing pending this succeeds at once, so a true result does not prove that a
        // request was made. The tests check the data or the feed's log as well.
        const bool done = ui::test::runUntil([this] { return feed.pending == 0; }, kRefreshListServerWait_ms);
        window.layoutIfNeeded();
        return done;
    }
    bool refresh()
    {
        list->refreshData();
        return settle();
    }
    // The footer's top edge comes into view, which starts it.
    bool scrollToEnd()
    {
        // The content size is read next, and it must already include the rows that came last.
        list->layoutIfNeeded();
        // With 1200 points of content in a view of 400 the offset is 801, one point past the end.
        // Content shorter than the view would give a negative offset, which is raised to 0.
        list->setContentOffset({0, std::max(0.0, list->contentSize().height - list->bounds().height() + 1)});
        return settle();
    }

    KXRefreshHeader *header() const { return qobject_cast<KXRefreshHeader *>(list->refreshHeader()); }
    KXRefreshFooter *footer() const { return qobject_cast<KXRefreshFooter *>(list->refreshFooter()); }
    KXBlankView *blank() const { return kxblank::blankView(list); }
    // Needs at least one row, and records that are QVariantMaps: any_cast throws on another type.
    // The value returned is the record's id.
    QString firstTitle() const { return std::any_cast<QVariantMap>(list->dataArray().front()).value("id").toString(); }

    ui::Window window{&host};
    RefreshListFeed feed;
    // Turns null when a test deletes the list, which the row count above relies on.
    QPointer<List> list;

private:
    std::optional<fnd::Reachability::Status> m_network;
};

using RefreshListTwins = ::testing::Types<RefreshListTableTwin, RefreshListGridTwin>;
// Each typed test runs once for the table and once for the grid. Their bodies reach fixture
// members through this->, because those belong to a base class that depends on the template
// parameter.
TYPED_TEST_SUITE(KXRefreshListTest, RefreshListTwins);

// Makes records for the held blocks without a server. Their ids count up from "0", and the tests
// that use them look only at how many there are.
std::vector<std::any> refreshListRecords(int count)
{
    std::vector<std::any> records;
    for (int i = 0; i < count; ++i)
        records.emplace_back(QVariantMap{{"id", QString::number(i)}});
    return records;
}

} // namespace

TYPED_TEST(KXRefreshListTest, PagesAppendUntilAShortOneAndARefreshStartsOver)
{
    EXPECT_EQ(this->list->pageSize(), 20u);
    EXPECT_EQ(this->footer(), nullptr) << "the footer comes with the first page";
    ASSERT_TRUE(this->refresh());
    EXPECT_EQ(this->list->dataArray().size(), 20u);
    EXPECT_EQ(this->list->pageIndex(), 0u);
    ASSERT_TRUE(this->footer());
    EXPECT_EQ(this->footer()->state(), RefreshListState::Idle);
    EXPECT_EQ(this->footer()->stateLabel()->text(), "上拉即可加载更多...");

    ASSERT_TRUE(this->scrollToEnd());
    // The first refresh asked for index 0 and the footer for index 1. That page brought 7 records,
    // fewer than the page size of 20, and so ended the data.
    EXPECT_EQ(this->feed.asked, (std::vector<unsigned>{0, 1}));
    EXPECT_EQ(this->list->dataArray().size(), 27u) << "7 rows appended";
    // The feed runs from the newest id, 27, down to 1: the first page holds 27 to 8 and the second
    // 7 to 1.
    EXPECT_EQ(std::any_cast<QVariantMap>(this->list->dataArray().back()).value("id"), "1") << "oldest last";
    EXPECT_EQ(this->list->pageIndex(), 1u);
    EXPECT_EQ(this->footer()->state(), RefreshListState::NoMoreData);
    EXPECT_EQ(this->footer()->stateLabel()->text(), "没有更多了...");
    const auto asks = testsupport::DevServer::shared().requestsFor("pagedlist.feed");
    ASSERT_EQ(asks.size(), 2);
    // The list counts pages from 0 and the server from 1, so index 1 travels as page 2.
    EXPECT_EQ(asks[1].value("params").toObject().value("page").toVariant().toString(), "2");

    ASSERT_TRUE(this->refresh());
    EXPECT_EQ(this->list->dataArray().size(), 20u) << "the new first page replaces every row";
    EXPECT_EQ(this->firstTitle(), "27");
    EXPECT_EQ(this->list->pageIndex(), 0u);
    EXPECT_EQ(this->footer()->state(), RefreshListState::Idle) << "back from no-more-data";
    EXPECT_EQ(this->header()->state(), RefreshListState::Idle);
}

TYPED_TEST(KXRefreshListTest, AnEmptyFirstPageShowsTheBlankStateInPlaceOfTheFooter)
{
    // No records is fewer than 20, so the footer reaches its no-more-data state too, but it stays
    // hidden while the blank view speaks for the empty list.
    this->feed.total = 0;
    ASSERT_TRUE(this->refresh());
    KXBlankView *blank = this->blank();
    ASSERT_TRUE(blank);
    ASSERT_TRUE(blank->imageView());
    EXPECT_EQ(blank->imageView()->image(), ui::imageNamed("空白提示-加载失败"));
    EXPECT_EQ(blank->titleLabel(), nullptr);
    ASSERT_TRUE(blank->messageLabel());
    EXPECT_EQ(blank->messageLabel()->text(), "没有找到符合的结果");
    EXPECT_TRUE(this->footer()->isHidden());
    EXPECT_EQ(this->footer()->state(), RefreshListState::NoMoreData);

    // Five records are still a short page, but a list with rows drops the blank view and shows its
    // footer again.
    this->feed.total = 5;
    ASSERT_TRUE(this->refresh());
    EXPECT_EQ(this->blank(), nullptr);
    EXPECT_FALSE(this->footer()->isHidden());
    EXPECT_EQ(this->list->dataArray().size(), 5u);
}

TYPED_TEST(KXRefreshListTest, AFailureIsTheBlankStateOfAnEmptyListAndAToastOverRows)
{
    // The HTTP status is 200, so the failure has to be recognised from the code inside the body,
    // and the message shown is taken from there as well.
    const QByteArray refusal = R"({"code":801,"message":"服务器开小差了"})";
    testsupport::DevServer::shared().setReply("pagedlist.feed", 200, refusal);
    ASSERT_TRUE(this->refresh());
    ASSERT_TRUE(this->blank());
    EXPECT_EQ(this->blank()->messageLabel()->text(), "服务器开小差了");
    EXPECT_NE(ui::Toast::kind(), ui::Toast::Kind::Error) << "no toast over the blank state";
    EXPECT_EQ(this->header()->state(), RefreshListState::Idle);
    // No page has arrived yet, and the footer comes only with the first one.
    EXPECT_EQ(this->footer(), nullptr);

    // Removes the scripted refusal, so the next refresh gets real records and the later failure
    // meets a list that has rows.
    testsupport::DevServer::shared().reset();
    ASSERT_TRUE(this->refresh());
    EXPECT_EQ(this->blank(), nullptr);
    testsupport::DevServer::shared().setReply("pagedlist.feed", 200, refusal);
    ASSERT_TRUE(this->scrollToEnd());
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Error);
    EXPECT_EQ(ui::Toast::status(), "服务器开小差了");
    EXPECT_EQ(this->list->dataArray().size(), 20u) << "rows kept";
    // The index moves on only with a page that arrived, which is why the next attempt asks for
    // index 1 again.
    EXPECT_EQ(this->list->pageIndex(), 0u);
    EXPECT_EQ(this->footer()->state(), RefreshListState::Idle);
    EXPECT_EQ(this->blank(), nullptr);

    testsupport::DevServer::shared().reset();
    // Back to the top first: the content has not grown, so scrolling to the end from where the
    // list stands would set the same offset and change nothing.
    this->list->setContentOffset({0, 0});
    ASSERT_TRUE(this->scrollToEnd());
    // In order: the refused first page, the good first page, the refused second page and its
    // repeat.
    EXPECT_EQ(this->feed.asked, (std::vector<unsigned>{0, 0, 1, 1})) << "the same page asked again";
    EXPECT_EQ(this->list->dataArray().size(), 27u);
}

TYPED_TEST(KXRefreshListTest, AFailureWithoutTextSaysTheBlankMessage)
{
    this->list->setBlankMessage("暂无内容");
    this->feed.failWithoutError = true;
    // The feed fails inside this call, so the blank view can be checked on the next line.
    this->list->refreshData();
    ASSERT_TRUE(this->blank());
    EXPECT_EQ(this->blank()->messageLabel()->text(), "暂无内容");

    this->feed.failWithoutError = false;
    // Fills the list with rows, so that the next failure has to be told by a toast.
    ASSERT_TRUE(this->refresh());
    this->feed.failWithoutError = true;
    // Bringing the footer into view starts it, and the request fails before this call returns.
    this->list->setContentOffset({0, this->list->contentSize().height - this->list->bounds().height() + 1});
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Error);
    EXPECT_EQ(ui::Toast::status(), "暂无内容");
}

TYPED_TEST(KXRefreshListTest, TheEndOfDataTestReadsThePageSizeAfterTheAnswer)
{
    struct Case {
        const char *desc;
        unsigned pageSize;
        std::optional<unsigned> raisedTo;
        RefreshListState footer;
    };
    // The data ends when fewer records came than the page size now asks for. Ten against 10 goes
    // on, ten against a raised 20 ends, and none against 0 goes on because 0 is not less than 0.
    const Case cases[] = {
        {"a full page of 10", 10, std::nullopt, RefreshListState::Idle},
        {"10 read against the raised 20", 10, 20u, RefreshListState::NoMoreData},
        {"a page size of 0 never ends", 0, std::nullopt, RefreshListState::Idle},
    };
    for (const Case &c : cases) {
        // The list is shared by the cases, so this also undoes the size that the case before may
        // have raised.
        this->list->setPageSize(c.pageSize);
        this->feed.raisePageSizeTo = c.raisedTo;
        this->feed.total = c.pageSize == 0 ? 0 : 27;
        // The case with page size 0 gets no records, which would otherwise bring up the blank
        // view.
        this->list->setAllowShowBlank(c.pageSize != 0);
        ASSERT_TRUE(this->refresh()) << c.desc;
        EXPECT_EQ(this->footer()->state(), c.footer) << c.desc;
    }
}

TYPED_TEST(KXRefreshListTest, WithoutBlankStatesAnEmptyListKeepsItsFooterSayingNoMore)
{
    this->list->setAllowShowBlank(false);
    // Zero records against a page size of 20 end the data, and with blank states off the footer is
    // what says so.
    this->feed.total = 0;
    ASSERT_TRUE(this->refresh());
    EXPECT_EQ(this->blank(), nullptr);
    EXPECT_NE(ui::Toast::kind(), ui::Toast::Kind::Error);
    EXPECT_FALSE(this->footer()->isHidden());
    EXPECT_EQ(this->footer()->stateLabel()->text(), "没有更多了...");
}

TYPED_TEST(KXRefreshListTest, OnlyAPageSourceGetsAHeaderAndNeverASecondOne)
{
    // These delegates implement no page source, so there is nobody to ask for pages and no reason
    // for a header.
    KXRefreshTableViewDelegate plainTable;
    KXRefreshCollectionViewDelegate plainGrid;
    RefreshListFeed other;
    other.rows = [] { return size_t(0); };
    auto *plain = TypeParam::make(other);
    this->window.addSubview(plain);
    // The two lists take different delegate types. In a template, the branch not chosen is not
    // instantiated, so each twin compiles only the call that fits it.
    if constexpr (std::is_same_v<TypeParam, RefreshListTableTwin>)
        plain->setRefreshDelegate(&plainTable);
    else
        plain->setRefreshDelegate(&plainGrid);
    EXPECT_EQ(plain->refreshHeader(), nullptr);
    plain->refreshData();
    // The feed is this list's data source only. It could serve pages too, but a refresh must not
    // turn to it for them.
    EXPECT_TRUE(other.asked.empty());
    delete plain; // before its data source

    ASSERT_TRUE(this->refresh());
    ui::RefreshComponent *header = this->list->refreshHeader();
    ui::RefreshComponent *footer = this->list->refreshFooter();
    // Setting the same delegate again and adding both parts again must keep the existing objects,
    // which the pointer checks and the count of children confirm.
    this->list->setRefreshDelegate(&this->feed);
    this->list->addRefreshHeader();
    this->list->addRefreshFooter();
    EXPECT_EQ(this->list->refreshHeader(), header);
    EXPECT_EQ(this->list->refreshFooter(), footer);
    int rows = 0;
    for (ui::View *child : this->list->subviews())
        rows += qobject_cast<KXRefreshHeader *>(child) || qobject_cast<KXRefreshFooter *>(child);
    EXPECT_EQ(rows, 2);
}

TYPED_TEST(KXRefreshListTest, ANextPageAskedBeforeANewerRefreshIsDropped)
{
    this->feed.hold = true;
    // The held requests are, in order, the first page, the next page asked by the footer, and a
    // newer refresh. The test then answers the second after the third was asked.
    this->list->refreshData();
    ASSERT_EQ(this->feed.held.size(), 1u);
    this->feed.held[0].success(refreshListRecords(20));
    // The offset below is worked out from the content size, which needs the 20 new rows laid out.
    this->window.layoutIfNeeded();
    this->list->setContentOffset({0, this->list->contentSize().height - this->list->bounds().height() + 1});
    ASSERT_EQ(this->feed.asked, (std::vector<unsigned>{0, 1}));
    this->list->setContentOffset({0, 0});
    this->list->refreshData();
    ASSERT_EQ(this->feed.held.size(), 3u);

    // This page belongs to the list as it was before the newer refresh. Appending it would give 27
    // rows, the last 7 of them out of place.
    this->feed.held[1].success(refreshListRecords(7));
    EXPECT_EQ(this->list->dataArray().size(), 20u) << "the stale page is not appended";
    EXPECT_EQ(this->list->pageIndex(), 0u);
    EXPECT_EQ(this->footer()->state(), RefreshListState::Idle);

    this->feed.held[2].success(refreshListRecords(3));
    EXPECT_EQ(this->list->dataArray().size(), 3u);
    // Had the block run twice, these 20 records would have replaced the 3.
    this->feed.held[2].success(refreshListRecords(20));
    EXPECT_EQ(this->list->dataArray().size(), 3u) << "a block answers once";
}

TYPED_TEST(KXRefreshListTest, AnAnswerAfterTheListIsGoneDoesNothing)
{
    this->feed.hold = true;
    this->list->refreshData();
    ASSERT_EQ(this->feed.held.size(), 1u);
    // The feed still holds both blocks of the open request, and calling them must not reach into
    // the deleted list.
    delete this->list.data();
    this->feed.held[0].success(refreshListRecords(20));
    this->feed.held[0].failure(fnd::Error("test", 1, "gone"));
    EXPECT_TRUE(this->list.isNull());
}

TEST(KXRefreshListClassNameTest, BothTwinsAreMadeByClassNameWithTheDefaults)
{
    // The registry's smart pointers own the two lists, and the casts below only borrow them.
    const auto table = fnd::ClassRegistry::create<ui::TableView>("KXRefreshTableView");
    const auto grid = fnd::ClassRegistry::create<ui::CollectionView>("KXRefreshCollectionView");
    auto *madeTable = qobject_cast<KXRefreshTableView *>(table.get());
    auto *madeGrid = qobject_cast<KXRefreshCollectionView *>(grid.get());
    ASSERT_TRUE(madeTable);
    ASSERT_TRUE(madeGrid);
    EXPECT_EQ(madeTable->pageSize(), 20u);
    EXPECT_EQ(madeGrid->blankMessage(), "没有找到符合的结果");
    EXPECT_TRUE(madeGrid->allowShowBlank());
}
