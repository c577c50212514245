// The album and subject list page against the development server: which item view
// class and row metrics an item view id gives, how a page starts loading by
// its template (the request log), rows of items, the segment bar and the
// pager under it, failures with their retry, paging by the last id, and the
// album analytics event.
#include "ListPageFixture.h"

#include "../GuideNavigationProbes.h"

#include "core/BaseLabel.h"
#include "core/QStringPrinter.h"
#include "core/kxl3.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/scroll/ScrollView.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <QJsonDocument>

#include <cmath>

namespace {

class StrategyModelVCTest : public ListPageTest {};

// The page an album leads to, noting what it was handed.
class ListProbeScreen : public NavTakingScreen {};

TEST_F(StrategyModelVCTest, ItemViewIdsGiveTheClassColumnsAndRowHeightOfTheirTable)
{
    // The page's width, of which the row heights are shares: "G1_Adapter01" gives 375 * 132 / 375
    // + 15 = 147, and "G1_Adapter05" gives 43 + 15 = 58. Heights without w are fixed.
    const double w = 375;
    const struct {
        const char *id;
        const char *itemClass;
        unsigned columns;
        double lineHeight;
    } cases[] = {
        {"G1_Adapter01", "G1_Adapter01", 2, w * 132 / 375 + 15},
        // Contains "Adapter01": the exact test for it is the detail page's.
        {"L1_Adapter01", "G1_Adapter01", 2, w * 132 / 375 + 15},
        {"G1_Adapter02", "G1_Adapter02", 3, 144},
        {"X_Adapter03_Tab", "G1_Adapter03", 4, w * 83 / 375 + 15},
        {"G1_Adapter04", "G1_Adapter04", 1, w * 50 / 375 + 15},
        {"G2_Adapter05", "G1_Adapter05", 2, w * 43 / 375 + 15},
        {"G1_Adapter06", "G1_Adapter06", 3, w * 43 / 375 + 15},
        {"Album_Adapter07", "L1_Adapter01", 1, w * 78 / 375},
        {"Album_Adapter08", "Album_Adapter08", 1, 272},
        {"album_adapter08", "BaseItemView", 0, 60},
        {"", "BaseItemView", 0, 60},
    };
    for (const auto &c : cases) {
        // Each id gets a new page, so nothing carries over from the case before. The page is not
        // opened, as class, columns and height are known once initWithID has returned.
        StrategyModelVC page;
        page.initWithID("1", "t", pageTemplate({{"itemView", c.id}}));
        EXPECT_EQ(page.itemClass(), QString(c.itemClass)) << c.id;
        EXPECT_EQ(page.numOfColumn(), c.columns) << c.id;
        EXPECT_DOUBLE_EQ(page.lineHeight(), c.lineHeight) << c.id;
    }
}

TEST_F(StrategyModelVCTest, AnItemHandedOverGivesTheSubjectAndTitle)
{
    StrategyModelVC page;
    page.initWithID("1", "新手攻略", pageTemplate({{"itemView", "G1_Adapter02"}}));
    // The record wins over both arguments of initWithID: the id goes from "1" to "82" and the
    // title follows the record's name.
    page.setCustomData(subject("82", "高手进阶"));
    EXPECT_EQ(page.paramId(), "82");
    EXPECT_EQ(page.title(), "高手进阶");
    // A null record clears the id and the title; the values of initWithID do not come back.
    page.setCustomData(Record());
    EXPECT_TRUE(page.paramId().isEmpty());
    EXPECT_TRUE(page.title().isEmpty());
}

// Each case: the requests sent once the page settled, as "action:param".
TEST_F(StrategyModelVCTest, ThePageStartsLoadingAsItsTemplateSays)
{
    const struct {
        const char *desc;
        QVariantMap fields;
        const char *id;
        QStringList tabs;
        QStringList requests;
        bool segmentBar;
    } cases[] = {
        {"one subject's list",
         {{"viewTempletName", "AListViewThree"}, {"itemView", "G1_Adapter02"}},
         "1",
         {"1"},
         {"supersubject.list:1:"},
         false},
        {"the subjects under the alias in one table",
         {{"viewTempletName", "AListViewTwo"}, {"itemView", "G1_Adapter02"}, {"api", kPageAliasApi}},
         "subject_guide",
         {"subject_guide"},
         {"supersubject.getheaderbyalias:subject_guide"},
         false},
        {"a tab per child, each loading its children",
         {{"viewTempletName", "AListViewTwo_Tab"}, {"itemView", "G1_Adapter02"}, {"api", kPageAliasApi}},
         "subject_guide",
         {"1", "82"},
         {"supersubject.getheaderbyalias:subject_guide", "supersubject.getsub:1", "supersubject.getsub:82"},
         true},
        {"a table per child without a bar, only the first loading",
         {{"viewTempletName", "AlbumDetailList"}, {"itemView", "G1_Adapter02"}, {"api", kPageAliasApi}},
         "subject_guide",
         {"1", "82"},
         {"supersubject.getheaderbyalias:subject_guide", "supersubject.list:1:"},
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        // Empties the request log, so that what is collected below belongs to this case alone.
        server().reset();
        StrategyModelVC *page = openModel(c.fields, c.id);
        ASSERT_NE(page, nullptr);
        // Waits for the action of the case's last request: "supersubject.list:1:" cut at its first
        // colon gives "supersubject.list". The requests are therefore listed with the one sent
        // last at the end.
        waitForRequests(c.requests.last().section(':', 0, 0));
        // Zero items are enough here, since the case is about which requests go out and not about
        // what the rows hold.
        ASSERT_TRUE(waitForItems(page, c.tabs.first(), 0));
        ui::test::runFor(100); // a request sent late would show
        QStringList sent;
        for (const QJsonValue &value : server().requests()) {
            const QJsonObject request = value.toObject();
            const QVariantMap p = paramsOf(request);
            const QString action = request.value("action").toString();
            if (!action.startsWith("supersubject."))
                continue; // the items' pictures
            // A list request is noted with its lastId as well. On a first load that is empty,
            // which is why "supersubject.list:1:" ends in a colon.
            if (action == kPageListApi)
                sent << action + ":" + p.value("subId").toString() + ":" + p.value("lastId").toString();
            else if (action == kPageSubApi)
                sent << action + ":" + p.value("parentId").toString();
            else
                sent << action + ":" + p.value("alias").toString();
        }
        // Sorted on both sides, so the comparison covers which requests were sent and how many
        // times, but not their order.
        sent.sort();
        QStringList wanted = c.requests;
        wanted.sort();
        EXPECT_EQ(sent, wanted);
        EXPECT_EQ(page->dataDic().keys, c.tabs);
        // One table for each key, in the keys' order. The size has to match before the frames are
        // checked, as their expected positions follow from it.
        ASSERT_EQ(page->tableViews().size(), size_t(c.tabs.size()));
        for (size_t i = 0; i < page->tableViews().size(); ++i) {
            const ui::Rect f = page->tableViews()[i]->frame();
            // The tables lie side by side, a page width apart: the second starts at 375, and two
            // of them make a content width of 750.
            EXPECT_DOUBLE_EQ(f.x(), 375.0 * double(i)) << i;
            EXPECT_DOUBLE_EQ(f.width(), 375);
            EXPECT_DOUBLE_EQ(f.height(), page->bgScroll()->frame().height());
        }
        EXPECT_DOUBLE_EQ(page->bgScroll()->contentSize().width, 375.0 * double(c.tabs.size()));
        EXPECT_EQ(page->titleSegment() != nullptr, c.segmentBar);
        EXPECT_EQ(page->getDataHandl(), -1) << "no header request left running";
        // Takes the page out of the window before the next case opens its own, then clears the
        // views left without an owner.
        pageWindow->setRootViewController(nullptr);
        ui::View::deleteUnclaimedViews();
    }
}

TEST_F(StrategyModelVCTest, RowsHoldTheColumnsOfItemsSideBySide)
{
    StrategyModelVC *page = openPostPage("G1_Adapter02");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitForItems(page, "1", 10));
    ui::TableView *table = page->tableViews().front();
    ASSERT_EQ(table->numberOfRows(0), 4) << "ceil(10 / 3)";
    EXPECT_DOUBLE_EQ(table->rectForRow(ui::IndexPath::forRow(3, 0)).height(), 144);
    StrategyModelCell *first = rowOf(table, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->itemViewArray().size(), 3);
    // Three columns, each 120 points after the one before, from a left margin of 15.
    const double xs[] = {15, 135, 255};
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(first->itemViewArray().at(i)->frame().x(), xs[i]) << i;
    // Row 3 starts at item 3 * 3 = 9, the tenth and last. The cell still holds three item views
    // and hides the two it has no item for, so code walking the array must not take its size for
    // the number of items.
    StrategyModelCell *last = rowOf(table, 3);
    ASSERT_NE(last, nullptr);
    ASSERT_EQ(last->itemViewArray().size(), 3);
    EXPECT_FALSE(last->itemViewArray().at(0)->isHidden()) << "the tenth post";
    EXPECT_TRUE(last->itemViewArray().at(1)->isHidden());
    EXPECT_TRUE(last->itemViewArray().at(2)->isHidden());
    auto *tenth = dynamic_cast<BaseItemView *>(last->itemViewArray().at(0));
    ASSERT_NE(tenth, nullptr);
    EXPECT_EQ(tenth->data(), page->dataDic().tabs.value("1").array.back());
}

TEST_F(StrategyModelVCTest, AlbumCardsAndUnknownItemViewsFillOneColumnRows)
{
    // No item view id is given: the 272 point card comes from the template's name.
    StrategyModelVC *albums = openModel({{"viewTempletName", "AListViewOne"}}, QStringLiteral("1"));
    ASSERT_NE(albums, nullptr);
    ASSERT_TRUE(waitForItems(albums, "1", 10));
    ui::TableView *table = albums->tableViews().front();
    EXPECT_EQ(table->numberOfRows(0), 10);
    EXPECT_DOUBLE_EQ(table->rectForRow(ui::IndexPath::forRow(0, 0)).height(), 272);

    // The template list names this page for "AListViewOne", which the
    // records turn into the album card; anything else is the base view.
    StrategyModelVC *unknown =
        openModel({{"viewTempletName", "AListViewNine"}, {"itemView", "NoSuchAdapter"}}, QStringLiteral("1"));
    ASSERT_NE(unknown, nullptr);
    ASSERT_TRUE(waitForItems(unknown, "1", 10));
    // The unknown id gives zero columns, so ten items cannot be divided into rows. The table
    // answers with one row of 60 points instead.
    ui::TableView *plain = unknown->tableViews().front();
    EXPECT_EQ(plain->numberOfRows(0), 1) << "no columns: one row while there are items";
    EXPECT_DOUBLE_EQ(plain->rectForRow(ui::IndexPath::forRow(0, 0)).height(), 60);
    StrategyModelCell *row = rowOf(plain, 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->itemClass(), "BaseItemView");
}

TEST_F(StrategyModelVCTest, AHeaderReplyWithoutChildrenLeavesAnEmptyBarOrTheEmptyState)
{
    // Both pages get the same reply without children. The template decides the outcome: the tabbed
    // one keeps its bar with no buttons in it, the other one shows the empty state.
    StrategyModelVC *segmented = openModel(
        {{"viewTempletName", "AListViewTwo_Tab"}, {"itemView", "G1_Adapter02"}, {"api", kPageAliasApi}},
        QStringLiteral("subject_nothing"));
    ASSERT_NE(segmented, nullptr);
    // The bar is waited for first because the checks after it would also pass on a page that had
    // not had its reply yet.
    ASSERT_TRUE(ui::test::runUntil([&] { return segmented->titleSegment() != nullptr; }, 10000));
    EXPECT_TRUE(segmented->titleSegment()->btnsArray().empty()) << "an empty bar";
    EXPECT_TRUE(segmented->tableViews().empty());
    EXPECT_TRUE(segmented->placeHolderView()->isHidden());

    StrategyModelVC *twoLevel = openModel(
        {{"viewTempletName", "AlbumDetailList"}, {"itemView", "G1_Adapter02"}, {"api", kPageAliasApi}},
        QStringLiteral("subject_nothing"));
    ASSERT_NE(twoLevel, nullptr);
    // Waits for the empty state itself for the same reason: an absence of tables proves nothing
    // before the reply is in.
    ASSERT_TRUE(ui::test::runUntil([&] { return !twoLevel->placeHolderView()->isHidden(); }, 10000));
    EXPECT_EQ(twoLevel->placeHolderLable1()->text(), "专题列表为空");
    EXPECT_TRUE(twoLevel->tableViews().empty());
    EXPECT_EQ(twoLevel->titleSegment(), nullptr);
}

TEST_F(StrategyModelVCTest, AFailedHeaderRequestOffersARetryThatLoadsThePage)
{
    // Set before the page is opened, since the page sends its header request on opening.
    server().setReply(kPageAliasApi, 500, "<html>down</html>", "text/html");
    StrategyModelVC *page = openSegmentPage();
    ASSERT_NE(page, nullptr);
    // There may be no button at all until the failure is handled, so the pointer is tested before
    // it is asked whether it is hidden.
    ASSERT_TRUE(ui::test::runUntil([&] { return kxl3::NoDataButton(page) && !kxl3::NoDataButton(page)->isHidden(); },
                                   10000));
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Error);
    EXPECT_FALSE(ui::Toast::status().isEmpty()) << "the error's description";
    EXPECT_EQ(kxl3::NoDataButton(page)->title(ui::ControlStateNormal), "加载失败，请点击屏幕重新加载");
    // -1 stands for no request running. It has to be back before the retry, and no table exists
    // yet because the tabs come from the reply that failed.
    EXPECT_EQ(page->getDataHandl(), -1);
    EXPECT_TRUE(page->tableViews().empty());

    // Brings back the server's normal replies and empties its log, so the single header request
    // expected below is the one sent by the tap.
    server().reset();
    ui::Toast::dismiss();
    ui::test::tap(kxl3::NoDataButton(page));
    ASSERT_EQ(waitForRequests(kPageAliasApi).size(), 1);
    // The retry has to do the whole load again: the header list gives the two tabs, and then each
    // tab asks for its children.
    ASSERT_TRUE(ui::test::runUntil([&] { return page->tableViews().size() == 2; }, 10000));
    EXPECT_TRUE(waitForItems(page, "82", 2));
    EXPECT_EQ(idsOf(page, "82"), "821|822");
}

TEST_F(StrategyModelVCTest, AFailedListRetriesByPullingItsTable)
{
    // Here the list itself fails. Unlike after a failed header request, the page already has its
    // table, with no rows in it.
    server().setReply(kPageListApi, 500, "<html>down</html>", "text/html");
    StrategyModelVC *page = openPostPage("G1_Adapter02");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(ui::test::runUntil([&] { return kxl3::NoDataButton(page) && !kxl3::NoDataButton(page)->isHidden(); },
                                   10000));
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Error);
    ui::TableView *table = page->tableViews().front();
    // The failure must also end the table's refreshing state.
    EXPECT_FALSE(kxrefresh::headerRefreshing(table));
    EXPECT_EQ(table->numberOfRows(0), 0);

    server().reset();
    ui::Toast::dismiss();
    ui::test::tap(kxl3::NoDataButton(page));
    ASSERT_EQ(waitForRequests(kPageListApi).size(), 1);
    EXPECT_TRUE(waitForItems(page, "1", 10));
    // The same table as before the retry is filled, not a new one put in its place. Ten items in
    // three columns make four rows.
    EXPECT_EQ(table->numberOfRows(0), 4);
}

TEST_F(StrategyModelVCTest, EachPullShowsTheItemsAfterTheLastOneShown)
{
    StrategyModelVC *page = openPostPage("G1_Adapter02");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitForItems(page, "1", 10));
    // The ids are joined with "|", so the part after the last bar is the id the next request has
    // to name as its lastId.
    const QString firstPage = idsOf(page, "1");
    const QString lastShown = firstPage.section('|', -1);
    ui::TableView *table = page->tableViews().front();

    kxrefresh::headerBeginRefreshing(table);
    // The log was not emptied, so it holds two list requests: the first load with an empty lastId
    // and the pull.
    const QList<QJsonObject> lists = waitForRequests(kPageListApi, 2);
    ASSERT_EQ(lists.size(), 2);
    EXPECT_EQ(paramsOf(lists.at(0)).value("lastId").toString(), "");
    EXPECT_EQ(paramsOf(lists.at(1)).value("lastId").toString(), lastShown);
    EXPECT_EQ(paramsOf(lists.at(1)).value("subId").toString(), "1");
    // New ids alone are not enough: the refreshing must be over too, so that the next pull starts
    // from a table at rest.
    ASSERT_TRUE(ui::test::runUntil([&] { return idsOf(page, "1") != firstPage && !kxrefresh::headerRefreshing(table); },
                                   10000));
    EXPECT_EQ(page->dataDic().tabs.value("1").array.size(), 10u) << "the next page in place of the first";
    EXPECT_EQ(server().requestsFor(kPageAliasApi).size(), 0) << "a list page never asks for the alias";

    // The last page of five, then nothing after it: the empty state.
    kxrefresh::headerBeginRefreshing(table);
    // The pulls so far have given ten, ten and now five posts. Each reply replaces the items
    // shown, so the size is that of the last page and not a running total.
    ASSERT_TRUE(ui::test::runUntil([&] { return page->dataDic().tabs.value("1").array.size() == 5; }, 10000));
    kxrefresh::headerBeginRefreshing(table);
    // An empty reply replaces the items as well: the table does not keep the last five posts, and
    // the empty state takes their place.
    ASSERT_TRUE(ui::test::runUntil([&] { return page->dataDic().tabs.value("1").array.empty(); }, 10000));
    EXPECT_TRUE(ui::test::runUntil([&] { return !page->placeHolderView()->isHidden(); }, 4000));
}

TEST_F(StrategyModelVCTest, TabsShareTheWidthAndTheSelectedOneIsUnderlined)
{
    StrategyModelVC *page = openSegmentPage();
    ASSERT_NE(page, nullptr);
    // Loading of the second tab is waited for, so both tabs are in place before the bar is
    // measured.
    ASSERT_TRUE(waitForItems(page, "82", 2));
    KXScrollSegment *bar = page->titleSegment();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->frame(), ui::Rect(0, 0, 375, 41));
    EXPECT_EQ(page->headView(), bar);
    ASSERT_EQ(bar->btnsArray().size(), 2u);
    const QColor selected = KXAppEngine::colorForColorKey("T7");
    const QColor normal = KXAppEngine::colorForColorKey("T1");
    const char *names[] = {"新手攻略", "高手进阶"};
    for (size_t i = 0; i < 2; ++i) {
        ui::View *tab = bar->btnsArray()[i];
        // Two tabs share the width: 375 / 2 = 187.5 each, the second starting where the first
        // ends.
        EXPECT_EQ(tab->frame(), ui::Rect(187.5 * double(i), 0, 187.5, 41)) << i;
        EXPECT_EQ(labelText(tab, StrategyListVC::SegmentLabelTag), names[i]);
        auto *label = dynamic_cast<ui::Label *>(tab->viewWithTag(StrategyListVC::SegmentLabelTag));
        auto *underline = dynamic_cast<ui::ImageView *>(tab->viewWithTag(StrategyListVC::SegmentUnderlineTag));
        ASSERT_TRUE(label && underline);
        // The underline takes the tab's last three points: 38 + 3 = 41, the bar's height.
        EXPECT_EQ(underline->frame(), ui::Rect(0, 38, 187.5, 3));
        EXPECT_EQ(label->textColor(), i == 0 ? selected : normal) << i;
        // The underline is in every tab, selected or not; only the colour of its image changes.
        // The image is therefore read, as the view's presence would tell nothing.
        const QImage line = underline->image().qimage();
        ASSERT_FALSE(line.isNull());
        const QColor drawn = line.pixelColor(0, 0);
        // rgb() leaves the opacity out, so this compares the colour alone. For a tab that is not
        // selected only the opacity matters.
        if (i == 0)
            EXPECT_EQ(drawn.rgb(), selected.rgb());
        else
            EXPECT_EQ(drawn.alpha(), 0) << "the other tabs' underline is clear";
    }

    // A tap on the second tab turns the pager to its table.
    ui::test::tap(bar->btnsArray()[1]);
    // The selection and the pager's position are waited for separately, as the pager may still be
    // moving after the tab is selected.
    ASSERT_TRUE(ui::test::runUntil([&] { return bar->selectedIndex() == 1; }, 4000));
    ASSERT_TRUE(ui::test::runUntil([&] { return page->bgScroll()->contentOffset().x == 375; }, 4000));
    auto *second = dynamic_cast<ui::Label *>(bar->btnsArray()[1]->viewWithTag(StrategyListVC::SegmentLabelTag));
    EXPECT_EQ(second->textColor(), selected);

    // A swipe back to the first table selects the first tab.
    ui::test::pan(page->view(), ui::Point(60, 300), ui::Point(330, 300), 0.25, 12);
    ASSERT_TRUE(ui::test::runUntil([&] { return bar->selectedIndex() == 0; }, 6000));
    EXPECT_TRUE(ui::test::runUntil([&] { return page->bgScroll()->contentOffset().x == 0; }, 4000));
}

TEST_F(StrategyModelVCTest, TheTablesFollowTheHeadViewsFrame)
{
    host.show();
    StrategyModelVC *page = openSegmentPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(ui::test::runUntil([&] { return page->titleSegment() != nullptr; }, 10000));
    // The height is read from the page, so the checks below state the rule: the pager starts at
    // the head view's bottom and takes the rest of the page.
    const double height = page->view()->frame().height();
    EXPECT_EQ(page->bgScroll()->frame(), ui::Rect(0, 41, 375, height - 41));

    // The pager is expected to follow within the call, without a turn of the event loop.
    page->titleSegment()->setFrame(ui::Rect(0, 0, 375, 80));
    EXPECT_EQ(page->bgScroll()->frame(), ui::Rect(0, 80, 375, height - 80));

    // A new head view is moved to the top and followed in place of the bar.
    auto *head = new ui::View(ui::Rect(20, 30, 375, 50));
    head->setBackgroundColor(Qt::gray);
    page->view()->addSubview(head);
    // The head view is moved from (20, 30) to the page's top left corner and keeps its size of 375
    // by 50, so the pager then starts at 50.
    page->setHeadView(head);
    EXPECT_EQ(head->frame(), ui::Rect(0, 0, 375, 50));
    EXPECT_EQ(page->bgScroll()->frame(), ui::Rect(0, 50, 375, height - 50));
    // The bar still exists after it has been replaced, and its frame can still change. Had the
    // page gone on following it, the pager would jump to 20.
    page->titleSegment()->setFrame(ui::Rect(0, 0, 375, 20));
    EXPECT_EQ(page->bgScroll()->frame().y(), 50) << "the old head view is no longer followed";
    // The new head view is followed in turn. This check allows a short wait, so the pager need not
    // have moved when setFrame returns.
    head->setFrame(ui::Rect(0, 0, 375, 64));
    EXPECT_TRUE(ui::test::runUntil([&] { return page->bgScroll()->frame().y() == 64; }, 2000));
}

TEST_F(StrategyModelVCTest, TappingAnAlbumRecordsTheEventTheConfigurationNamesThenOpensIt)
{
    // Registered under the name that the template gives as its nativeView below; the tap has to
    // lead to this class.
    fnd::ClassRegistry::registerClass<ListProbeScreen, ui::ViewController>("ListProbeScreen");
    analytics::AnalyticsClient::shared().startWithAppKey("lists-test", analytics::AnalyticsClient::ReportRealtime,
                                                         "test");
    // Reads the event file anew on each call, one JSON object a line. A missing file gives an
    // empty list, and lines that do not parse, or whose type is not "event", are passed over.
    const auto eventsOf = [] {
        QFile file(analytics::AnalyticsClient::eventFilePath());
        QStringList events;
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray &line : file.readAll().split('\n'))
                if (const QJsonObject o = QJsonDocument::fromJson(line).object(); o.value("type") == "event")
                    events << o.value("event").toString();
        return events;
    };
    // The configuration maps an album's title to an event's name. "高手进阶" is the one tapped, so the
    // first case gives "album_master" and not "album_new". The other three must record nothing and
    // still open the next page.
    const struct {
        const char *desc;
        const char *config;
        QStringList events;
    } cases[] = {
        {"named", R"({"album": {"高手进阶": "album_master", "新手攻略": "album_new"}})", {"album_master"}},
        {"off", "0", {}},
        {"not named", R"({"album": {"其他": "album_other"}})", {}},
        {"not JSON", "{album", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        // The file outlives a case, so it is removed first; otherwise the event of the first case
        // would be found again in those that expect none.
        QFile::remove(analytics::AnalyticsClient::eventFilePath());
        ASSERT_NO_FATAL_FAILURE(setRemoteConfig({{"f_config_template_mobclick", c.config}}));
        StrategyModelVC *page = openModel({{"viewTempletName", "AListViewTwo"},
                                           {"itemView", "G1_Adapter02"},
                                           {"api", kPageAliasApi},
                                           {"flag", "2"},
                                           {"nativeView", "ListProbeScreen"}},
                                          kPageGuideAlias);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(waitForItems(page, kPageGuideAlias, 2));
        // Two subjects in three columns share row 0. The second, at index 1, is the subject "82"
        // whose title the configuration names.
        StrategyModelCell *row = rowOf(page->tableViews().front(), 0);
        ASSERT_NE(row, nullptr);
        auto *master = dynamic_cast<BaseItemView *>(row->itemViewArray().at(1));
        ASSERT_NE(master, nullptr);
        master->onTap();
        // Lets the event loop run before the file and the navigation are looked at, so what the
        // tap sets off later is seen too.
        ui::test::runFor(50);
        EXPECT_EQ(eventsOf(), c.events);
        // The next page, with the tapped subject as its custom object.
        auto *next = dynamic_cast<ListProbeScreen *>(navigation->topViewController());
        ASSERT_NE(next, nullptr);
        // The pointer form of any_cast gives null instead of throwing if something else was handed
        // over. The check below then covers both cases: the wrong type and a null record.
        const auto *handed = std::any_cast<Record>(&next->notes.customData);
        ASSERT_TRUE(handed && *handed);
        EXPECT_EQ((*handed)->jsonDictionary().value("id").toString(), "82");
        // Takes the pages out of the window, so the next case starts without the screen just
        // opened on top.
        pageWindow->setRootViewController(nullptr);
        ui::View::deleteUnclaimedViews();
    }
}

TEST_F(StrategyModelVCTest, AFailedChildListKeepsTheTabsItems)
{
    StrategyModelVC *page = openSegmentPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitForItems(page, "82", 2));
    // Set only after the tab has loaded, so it is the pull that fails and there are items to lose.
    server().setReply(kPageSubApi, 500, "<html>down</html>", "text/html");
    ui::TableView *tab = page->tableViews().at(1);
    kxrefresh::headerBeginRefreshing(tab);
    ASSERT_TRUE(ui::test::runUntil([&] { return ui::Toast::kind() == ui::Toast::Kind::Error; }, 10000));
    // The refreshing may end after the toast appears, so it is waited for by itself; a table left
    // refreshing would show the failure as a load still going on.
    EXPECT_TRUE(ui::test::runUntil([&] { return !kxrefresh::headerRefreshing(tab); }, 4000));
    EXPECT_EQ(idsOf(page, "82"), "821|822");
    // Two items in three columns fill a single row, the same as before the pull.
    EXPECT_EQ(tab->numberOfRows(0), 1);
    EXPECT_EQ(kxl3::NoDataButton(page), nullptr) << "no retry for a tab's children";
}

TEST_F(StrategyModelVCTest, AFailedPullOfAShownListKeepsItWithoutARetry)
{
    StrategyModelVC *page = openModel(
        {{"viewTempletName", "AListViewTwo"}, {"itemView", "G1_Adapter02"}, {"api", kPageAliasApi}}, kPageGuideAlias);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitForItems(page, kPageGuideAlias, 2));
    // On this page the alias request brings the items themselves, so failing it fails the pull of
    // a list already shown, not the first load.
    server().setReply(kPageAliasApi, 500, "<html>down</html>", "text/html");
    ui::TableView *table = page->tableViews().front();
    kxrefresh::headerBeginRefreshing(table);
    ASSERT_TRUE(ui::test::runUntil([&] { return ui::Toast::kind() == ui::Toast::Kind::Error; }, 10000));
    EXPECT_TRUE(ui::test::runUntil([&] { return !kxrefresh::headerRefreshing(table); }, 4000));
    EXPECT_EQ(idsOf(page, kPageGuideAlias), "1|82");
    EXPECT_EQ(kxl3::NoDataButton(page), nullptr) << "the list still shows";
    // If the handle kept its old value after the failure, the page could take the request for one
    // still running.
    EXPECT_EQ(page->getDataHandl(), -1) << "the next pull may ask again";
    server().reset();
    // Proves that the page can ask again: the log was just emptied, so exactly one alias request
    // must come from this pull.
    kxrefresh::headerBeginRefreshing(table);
    EXPECT_EQ(waitForRequests(kPageAliasApi).size(), 1);
}

} // namespace
