// The paged list's own rules, with pages handed in by the test: creation,
// header versions, rows and cells, heights, the drag rule, the offline
// load-more row and the record operations.
#include "core/KXModelTableViewController.h"

#include "ListFixture.h"
#include "PagedListScreen.h"

#include "core/KXAppEngine.h"
#include "core/KXRefreshHeader.h"
#include "core/UCGetMoreCell.h"
#include "core/ZIdovuvRefreshGifHeader.h"
#include "core/kxrefresh.h"

#include "foundation/Reachability.h"
#include "ui/controllers/ViewController.h"
#include "ui/text/Label.h"

#include "core/QStringPrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>

namespace {

using pagedlisttest::FeedCell;
using pagedlisttest::idOf;

struct Ask {
    unsigned page;
    QString lastId; // empty: no record
    bool desc;
    bool operator==(const Ask &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Ask &ask)
{
    return os << "page " << ask.page << " after '" << ask.lastId.toStdString() << "' desc " << ask.desc;
}

std::vector<std::any> records(int first, int count)
{
    std::vector<std::any> made;
    for (int id = first; id < first + count; ++id)
        made.emplace_back(QVariantMap{{"id", QString::number(id)}, {"title", QString("记录%1").arg(id)}});
    return made;
}

// A cell with a designed layout: its nib marks the cells it makes.
class NibCell : public FeedCell {
public:
    using FeedCell::FeedCell;
    static constexpr int NibTag = 7;
    static ui::TableView::CellBuilder nib()
    {
        return [](const QString &identifier) -> ui::TableViewCell * {
            auto *cell = new NibCell(ui::TableViewCellStyle::Default, identifier);
            cell->setTag(NibTag);
            return cell;
        };
    }
};

// Notes every page the list asks for and answers only what a test switches on.
class RecordingDelegate : public QObject,
                          public KXModelTableViewControllerDelegate,
                          public KXTableVCGetData,
                          public KXTableVCCellClassForRow,
                          public KXTableVCHeightForRow,
                          public KXTableVCSetContent,
                          public KXTableVCScrollDidEndScroll {
public:
    std::vector<Ask> asks;
    std::optional<KXCellClass> namedClass;
    QString namedIdentifier;
    std::optional<double> height;
    std::vector<QString> order; // setContent and setData, as the cells saw them
    int dragEnds = 0;

    void tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &, const std::any &lastItem, unsigned page,
                                            bool desc) override
    {
        asks.push_back({page, idOf(lastItem), desc});
    }
    KXCellClass tableVCCellClassForRowAtIndexPathItemIdentifier(KXModelTableViewController &tableVC,
                                                                const ui::IndexPath &, const std::any &,
                                                                QString &identifier) override
    {
        identifier = namedIdentifier;
        return namedClass.value_or(tableVC.cellClass());
    }
    double tableVCHeightForRowAtIndexPathItem(KXModelTableViewController &tableVC, const ui::IndexPath &indexPath,
                                              const std::any &item) override
    {
        return height.value_or(tableVC.cellClass().cellHeight(item));
    }
    void tableVCSetContentCellIndexPath(KXModelTableViewController &, const std::any &item, ui::TableViewCell *cell,
                                        const ui::IndexPath &) override
    {
        const auto *shown = cell ? kxcell::data(cell) : nullptr;
        order.push_back(QString("content %1 (data %2)").arg(idOf(item), shown ? idOf(*shown) : "none"));
    }
    void tableVCScrollDidEndScroll(KXModelTableViewController &) override { ++dragEnds; }
};

// A delegate that only loads pages.
class PageDelegate : public KXModelTableViewControllerDelegate, public KXTableVCGetData {
public:
    std::vector<Ask> asks;
    void tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &, const std::any &lastItem, unsigned page,
                                            bool desc) override
    {
        asks.push_back({page, idOf(lastItem), desc});
    }
};

class KXModelTableViewControllerTest : public pagedlisttest::ListFixture {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        screen = new ui::ViewController();
        window.setRootViewController(screen);
        window.layoutIfNeeded();
    }

    KXModelTableViewController *makeList(bool desc = false, const QString &version = QStringLiteral("V1"))
    {
        auto *list = new KXModelTableViewController(screen, KXCellClass::of<FeedCell>(), desc, version);
        list->setDelegate(&pages);
        list->tableView()->layoutIfNeeded();
        return list;
    }

    ui::ViewController *screen = nullptr;
    PageDelegate pages;
};

TEST_F(KXModelTableViewControllerTest, JoinsTheScreenAsAChildCoveringItsView)
{
    KXModelTableViewController *list = makeList();
    EXPECT_EQ(list->parentViewController(), screen);
    EXPECT_EQ(list->view()->superview(), screen->view());
    EXPECT_EQ(list->view()->frame(), ui::Rect(ui::Point(0, 0), screen->view()->bounds().size));
    EXPECT_EQ(list->tableView()->separatorStyle(), ui::TableViewSeparatorStyle::None);
    EXPECT_EQ(list->tableView()->backgroundColor().alpha(), 0);
    EXPECT_EQ(list->page(), 1u);
    EXPECT_TRUE(list->isEmpty());
    EXPECT_FALSE(list->needHeaderRefreshing()) << "although the header is installed";
    EXPECT_EQ(list->moreCellTextColor(), KXAppEngine::colorForColorKey("T2"));
    EXPECT_EQ(list->cellClass(), KXCellClass::of<FeedCell>());

    screen->view()->setFrame(ui::Rect(0, 0, 320, 480));
    EXPECT_EQ(list->view()->frame(), ui::Rect(0, 0, 320, 480)) << "it resizes with the screen";
}

TEST_F(KXModelTableViewControllerTest, TheHeaderVersionPicksThePullToRefreshHeader)
{
    struct Case {
        QString version;
        bool animated;
    } cases[] = {{"V1", false}, {"V2", true}, {"V9", false}};
    for (const Case &c : cases) {
        KXModelTableViewController *list = makeList(false, c.version);
        EXPECT_EQ(list->headerRefreshVesion(), c.version);
        EXPECT_EQ(kxrefresh::headerRefreshVersion(list->tableView()), c.version);
        ui::RefreshComponent *header = list->tableView()->refreshHeader();
        EXPECT_EQ(dynamic_cast<ZIdovuvRefreshGifHeader *>(header) != nullptr, c.animated) << c.version.toStdString();
        EXPECT_EQ(dynamic_cast<KXRefreshHeader *>(header) != nullptr, !c.animated) << c.version.toStdString();

        list->setNeedHeaderRefreshing(false);
        EXPECT_EQ(list->tableView()->refreshHeader(), nullptr);
        list->headerBeginRefreshing(true);
        EXPECT_TRUE(pages.asks.empty()) << "no header, no animated pull";
        list->setNeedHeaderRefreshing(true);
        EXPECT_TRUE(list->needHeaderRefreshing());
        EXPECT_EQ(dynamic_cast<ZIdovuvRefreshGifHeader *>(list->tableView()->refreshHeader()) != nullptr, c.animated)
            << "installed again in the list's version";
    }
}

TEST_F(KXModelTableViewControllerTest, TopLoadsAskForPageOneOrTheOlderPageInReversedMode)
{
    KXModelTableViewController *list = makeList();
    list->headerBeginRefreshing(false);
    EXPECT_TRUE(list->isLoading());
    EXPECT_TRUE(list->getDataFromTop());
    list->addDataArray(records(1, 20), "20");
    list->footerRefreshing();
    EXPECT_FALSE(list->getDataFromTop());
    list->addDataArray(records(21, 20), 20);
    ASSERT_EQ(list->page(), 3u);
    list->headerBeginRefreshing(false);
    EXPECT_EQ(pages.asks, (std::vector<Ask>{{1, "", false}, {2, "20", false}, {1, "", false}}));
    EXPECT_EQ(list->page(), 1u) << "a normal top load starts over";

    KXModelTableViewController *history = makeList(true);
    pages.asks.clear();
    history->headerBeginRefreshing(false);
    history->addDataArray(records(31, 20), "20");
    history->headerBeginRefreshing(false);
    EXPECT_EQ(pages.asks, (std::vector<Ask>{{1, "", true}, {2, "31", true}}));
}

TEST_F(KXModelTableViewControllerTest, WithoutAPageLoaderATopLoadOnlyEndsTheAnimation)
{
    KXModelTableViewController *list = makeList();
    list->setDelegate(nullptr);
    list->headerBeginRefreshing(true);
    EXPECT_FALSE(kxrefresh::headerRefreshing(list->tableView()));
    EXPECT_FALSE(list->isLoading());

    {
        RecordingDelegate gone;
        list->setDelegate(&gone);
        EXPECT_EQ(list->delegate(), &gone);
    }
    EXPECT_EQ(list->delegate(), nullptr) << "a delegate that is an object is dropped when it goes";
}

TEST_F(KXModelTableViewControllerTest, TheDragRuleFiresNearTheEndOrFarPastTheTopOfAShortList)
{
    // Offline the load-more row is flat and asks nothing as it shows, so
    // every ask here is the drag rule's.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    struct Case {
        const char *desc;
        int records;    // 60 points each
        double offsetY; // where the drag ended
        bool fires;
    } cases[] = {
        {"short list, small pull up", 3, 80, false},
        {"short list, pulled up past 80", 3, 81, true},
        {"long list, the view's bottom 30 short of the end", 20, 1200 - 667 - 30, false},
        {"long list, closer to the end", 20, 1200 - 667 - 29, true},
        {"long list, at the end", 20, 1200 - 667, true},
        {"long list, at the top", 20, 0, false},
    };
    for (const Case &c : cases) {
        KXModelTableViewController *list = makeList();
        list->resetDataArray(records(1, c.records), "20");
        list->tableView()->layoutIfNeeded();
        pages.asks.clear();
        RecordingDelegate recorder;
        list->setDelegate(&recorder);
        list->tableView()->setContentOffset(ui::Point(0, c.offsetY));
        list->scrollViewDidEndDragging(*list->tableView(), false);
        EXPECT_EQ(!recorder.asks.empty(), c.fires) << c.desc;
        EXPECT_EQ(recorder.dragEnds, 1) << c.desc << ": told in every case";
        list->setDelegate(nullptr);
        list->view()->removeFromSuperview();
    }

    KXModelTableViewController *history = makeList(true);
    history->resetDataArray(records(1, 3), "20");
    history->tableView()->setContentOffset(ui::Point(0, 200));
    history->scrollViewDidEndDragging(*history->tableView(), false);
    EXPECT_TRUE(pages.asks.empty()) << "reversed lists load only at the top";
}

TEST_F(KXModelTableViewControllerTest, ABottomLoadWithNothingToAskEndsTheFooterAndShowsNoMore)
{
    KXModelTableViewController *list = makeList();
    list->resetDataArray(records(1, 20), "20");
    list->tableView()->setContentOffset(ui::Point(0, list->tableView()->maximumContentOffset().y));
    list->tableView()->layoutIfNeeded();
    ASSERT_EQ(pages.asks.size(), 1u) << "the load-more row came into view";
    ASSERT_TRUE(list->isLoading());
    ASSERT_NE(list->moreCell(), nullptr);

    list->footerRefreshing();
    EXPECT_EQ(pages.asks.size(), 1u) << "nothing is asked while a load runs";
    EXPECT_FALSE(list->isLoading()) << "that path clears the flag";

    list->resetDataArray(records(1, 5), "0");
    list->tableView()->layoutIfNeeded();
    kxrefresh::addFooterWithCallback(list->tableView(), [] {});
    kxrefresh::footerBeginRefreshing(list->tableView());
    list->footerRefreshing();
    EXPECT_FALSE(kxrefresh::footerRefreshing(list->tableView())) << "the footer animation ends";
    EXPECT_EQ(pages.asks.size(), 1u);
}

TEST_F(KXModelTableViewControllerTest, OfflineTheLoadMoreRowIsFlatAndNeverLoads)
{
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    KXModelTableViewController *list = makeList();
    list->resetDataArray(records(1, 20), "20");
    ui::TableView *table = list->tableView();
    table->layoutIfNeeded();
    const ui::IndexPath moreRow = ui::IndexPath::forRow(20, 0);
    EXPECT_EQ(table->rectForRow(moreRow).height(), 0);
    table->setContentOffset(ui::Point(0, table->maximumContentOffset().y));
    table->layoutIfNeeded();
    EXPECT_TRUE(pages.asks.empty());

    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
    list->reloadData();
    table->layoutIfNeeded();
    EXPECT_EQ(table->rectForRow(moreRow).height(), 44);
    table->setContentOffset(ui::Point(0, table->maximumContentOffset().y));
    table->layoutIfNeeded();
    EXPECT_EQ(pages.asks, (std::vector<Ask>{{1, "20", false}}));
}

TEST_F(KXModelTableViewControllerTest, CellsComeFromTheDelegatesClassOrTheListsAndGetContentThenTheRecord)
{
    KXModelTableViewController *list = makeList();
    RecordingDelegate recorder;
    list->setDelegate(&recorder);
    list->resetDataArray(records(1, 3), "20");
    ui::TableView *table = list->tableView();
    table->layoutIfNeeded();

    auto *cell = dynamic_cast<FeedCell *>(table->cellForRow(ui::IndexPath::forRow(0, 0)));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), "cell") << "an identifier left empty is \"cell\"";
    EXPECT_EQ(cell->textLabel()->text(), "记录1") << "the class's own setData ran";
    ASSERT_FALSE(recorder.order.empty());
    EXPECT_EQ(recorder.order.front(), "content 1 (data none)") << "content first, then the record";

    recorder.namedClass = KXCellClass::of<QObject>();
    list->reloadData();
    table->layoutIfNeeded();
    ui::TableViewCell *plain = table->cellForRow(ui::IndexPath::forRow(1, 0));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(dynamic_cast<FeedCell *>(plain), nullptr) << "a class that is no cell gives a plain cell";
    EXPECT_EQ(kxcell::data(plain), nullptr) << "which gets no record";

    recorder.namedClass = KXCellClass::of<NibCell>();
    recorder.namedIdentifier = "feed";
    list->reloadData();
    table->layoutIfNeeded();
    ui::TableViewCell *designed = table->cellForRow(ui::IndexPath::forRow(0, 0));
    EXPECT_EQ(designed->reuseIdentifier(), "feed");
    EXPECT_EQ(designed->tag(), NibCell::NibTag) << "a class with a designed layout is made from it";
    EXPECT_EQ(designed->textLabel()->text(), "记录1");
}

TEST_F(KXModelTableViewControllerTest, RowHeightsComeFromTheDelegateOrTheCellClass)
{
    KXModelTableViewController *list = makeList();
    list->resetDataArray(records(1, 2), "20");
    ui::TableView *table = list->tableView();
    table->layoutIfNeeded();
    EXPECT_EQ(table->rectForRow(ui::IndexPath::forRow(0, 0)).height(), 60) << "the list's cell class";
    EXPECT_EQ(table->rectForRow(ui::IndexPath::forRow(2, 0)).height(), 44) << "the load-more row";

    RecordingDelegate recorder;
    list->setDelegate(&recorder);
    struct Case {
        double height;
        double shown;
    } cases[] = {{88, 88}, {NAN, 0}};
    for (const Case &c : cases) {
        recorder.height = c.height;
        list->reloadData();
        table->layoutIfNeeded();
        EXPECT_EQ(table->rectForRow(ui::IndexPath::forRow(1, 0)).height(), c.shown) << c.height;
    }
}

// A delegate that only sizes rows; the interface of the list comes first, so
// it sits where a PageDelegate made in the same place would.
class HeightDelegate : public KXModelTableViewControllerDelegate, public KXTableVCHeightForRow {
public:
    double tableVCHeightForRowAtIndexPathItem(KXModelTableViewController &, const ui::IndexPath &,
                                              const std::any &) override
    {
        return 90;
    }
};

TEST_F(KXModelTableViewControllerTest, TheQuestionsFollowTheDelegatesTypeEvenAtTheSameAddress)
{
    KXModelTableViewController *list = makeList();
    list->resetDataArray(records(1, 2), "20");
    ui::TableView *table = list->tableView();
    alignas(HeightDelegate) alignas(PageDelegate) unsigned char place[std::max(sizeof(HeightDelegate), sizeof(PageDelegate))];
    const auto rowHeight = [&] {
        list->reloadData();
        table->layoutIfNeeded();
        return table->rectForRow(ui::IndexPath::forRow(0, 0)).height();
    };

    auto *sizer = new (place) HeightDelegate();
    list->setDelegate(sizer);
    EXPECT_EQ(rowHeight(), 90) << "the delegate's height";
    sizer->~HeightDelegate();
    auto *loader = new (place) PageDelegate();
    ASSERT_EQ(static_cast<KXModelTableViewControllerDelegate *>(loader),
              static_cast<KXModelTableViewControllerDelegate *>(sizer));
    list->setDelegate(loader);
    EXPECT_EQ(rowHeight(), 60) << "a loader in the same place does not size rows: the cell class does";
    list->headerRefereshData();
    EXPECT_EQ(loader->asks.size(), 1u) << "and it is asked for pages";
    list->setDelegate(&pages);
    loader->~PageDelegate();
}

TEST_F(KXModelTableViewControllerTest, RecordOperationsStayInsideTheList)
{
    KXModelTableViewController *list = makeList();
    list->resetDataArray(records(1, 3), "20");
    list->deleteItemAtIndex(3);
    list->deleteItemAtIndex(100);
    EXPECT_EQ(list->dataArray().size(), 3u) << "an index past the end changes nothing";
    list->deleteItemAtIndex(1);
    ASSERT_EQ(list->dataArray().size(), 2u);
    EXPECT_EQ(idOf(list->dataArray()[1]), "3");

    EXPECT_EQ(idOf(list->getCellDataItem(ui::IndexPath::forRow(0, 0))), "1");
    EXPECT_FALSE(list->getCellDataItem(ui::IndexPath::forRow(2, 0)).has_value()) << "the load-more row";
    EXPECT_FALSE(list->getCellDataItem(ui::IndexPath::forRow(-1, 0)).has_value());

    list->addDataArray(records(10, 20), "20");
    EXPECT_EQ(list->dataArray().size(), 20u) << "page 1 replaces what was shown";
    ASSERT_EQ(list->page(), 2u);
    list->clear();
    EXPECT_TRUE(list->isEmpty());
    EXPECT_EQ(list->page(), 1u);
    EXPECT_EQ(list->tableView()->numberOfRows(0), 0);
}

TEST_F(KXModelTableViewControllerTest, TheMoreRowFollowsTheTextColourAndTheNoMoreState)
{
    KXModelTableViewController *list = makeList();
    list->resetDataArray(records(1, 3), "20");
    list->tableView()->layoutIfNeeded();
    UCGetMoreCell *more = list->moreCell();
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(more->needNoMore()) << "a short page";
    EXPECT_EQ(more->reuseIdentifier(), KXModelTableViewController::MoreCellIdentifier);

    list->setMoreCellTextColor(Qt::red);
    EXPECT_EQ(more->textColor(), QColor(Qt::red)) << "applied at once to the row shown";
    list->resetDataArray(records(1, 4), "20");
    list->tableView()->layoutIfNeeded();
    EXPECT_NE(list->moreCell(), more) << "every reload makes a new row";
}

// A delegate that owns the records: the list takes them at every reload.
class OwningDelegate : public KXModelTableViewControllerDelegate, public KXTableVCArrayFor {
public:
    std::vector<std::any> mine = records(100, 4);
    std::vector<std::any> arrayFortableVC(KXModelTableViewController &) override { return mine; }
};

TEST_F(KXModelTableViewControllerTest, ADelegateThatOwnsTheRecordsReplacesThemAtEveryReload)
{
    KXModelTableViewController *list = makeList();
    OwningDelegate owner;
    list->setDelegate(&owner);
    list->addDataArray(records(1, 20), "20");
    ASSERT_EQ(list->dataArray().size(), 4u);
    EXPECT_EQ(idOf(list->dataArray().front()), "100");
    list->setDelegate(nullptr);
}

} // namespace
