// The template detail page against the development server: its exact item
// view table and "G2" segment pages, tabs from the header list of subject
// "82" and their children, a native view's lists after each tab's record, and
// rows of one compact item each.
#include "ListPageFixture.h"

#include "guide/ItemDetailCell.h"

#include "core/BaseLabel.h"
#include "core/QStringPrinter.h"
#include "ui/scroll/ScrollView.h"

namespace {

class StrategyDetailModelVCTest : public ListPageTest {};

TEST_F(StrategyDetailModelVCTest, ItemViewIdsMatchExactIdsAndTurnG2IntoG1WithASegmentBar)
{
    // The heights below are written as shares of the page's width. At 375 the "G2" row is 375 * 83
    // / 375 + 15 = 98 and the compact row is 78.
    const double w = 375;
    const struct {
        const char *id;
        const char *native;
        const char *itemClass;
        unsigned columns;
        double lineHeight;
        bool segment;
        const char *paramId;
    } cases[] = {
        {"G1_Adapter02", "", "G1_Adapter02", 3, 144, false, "5"},
        {"G2_Adapter03", "", "G1_Adapter03", 4, w * 83 / 375 + 15, true, "5"},
        {"L1_Adapter01", "", "L1_Adapter01", 1, w * 78 / 375, false, "5"},
        {"ItemDetailCell", "", "ItemDetailCell", 1, w * 78 / 375, false, "5"},
        // Contained ids count only on the album list page.
        {"Album_Adapter08", "", "UIView", 0, 60, false, "5"},
        {"X_G1_Adapter01", "", "UIView", 0, 60, false, "5"},
        // A native view: always the two-column grid items, no bar.
        {"G2_Adapter03", "SomeScreen", "G1_Adapter01", 2, w * 132 / 375 + 15, false, "5"},
    };
    for (const auto &c : cases) {
        // A new page for each case, set up but never opened in a window: the values are read
        // straight after initWithID, before anything is loaded.
        StrategyDetailModelVC page;
        page.initWithID(c.paramId, "t", pageTemplate({{"itemView", c.id}, {"nativeView", c.native}}));
        EXPECT_EQ(page.itemClass(), QString(c.itemClass)) << c.id;
        EXPECT_EQ(page.numOfColumn(), c.columns) << c.id;
        EXPECT_DOUBLE_EQ(page.lineHeight(), c.lineHeight) << c.id;
        EXPECT_EQ(page.needSegement(), c.segment) << c.id;
        EXPECT_EQ(page.paramId(), QString(c.paramId)) << c.id;
    }
    StrategyDetailModelVC native;
    // The empty id is replaced by "1" here, while the native view in the table above keeps its own
    // "5".
    native.initWithID("", "t", pageTemplate({{"itemView", "G1_Adapter02"}, {"nativeView", "SomeScreen"}}));
    EXPECT_EQ(native.paramId(), "1") << "a native page without an id";

    StrategyDetailModelVC handed;
    handed.initWithID("5", "t", pageTemplate({{"itemView", "G1_Adapter02"}}));
    // The record's id replaces the "5" given at the start. The item view is a "G1" one, so the bar
    // now depends on the record alone: "0" as the last argument gives none, "1" below gives one.
    handed.setCustomData(subject("31", "英雄语音", "0"));
    EXPECT_EQ(handed.paramId(), "31");
    EXPECT_FALSE(handed.needSegement()) << "a subject without children";
    handed.setCustomData(subject("3", "游戏音乐", "1"));
    EXPECT_TRUE(handed.needSegement());
    // An empty std::any clears the id instead of bringing back the "5" of initWithID, and it also
    // undoes what the record before it said about the bar.
    handed.setCustomData(std::any());
    EXPECT_TRUE(handed.paramId().isEmpty());
    EXPECT_TRUE(handed.needSegement()) << "nothing handed over asks for the bar";
}

TEST_F(StrategyDetailModelVCTest, SegmentPagesTakeTheirTabsFromTheHeaderList)
{
    StrategyDetailModelVC *page = openPage<StrategyDetailModelVC>(
        QStringLiteral("StrategyDetailModelVC"), {{"viewTempletName", "ADetail"}, {"itemView", "G2_Adapter03"}},
        QStringLiteral("7"), QStringLiteral("详情"));
    ASSERT_NE(page, nullptr);
    const QList<QJsonObject> headers = waitForRequests(kPageListApi);
    ASSERT_EQ(headers.size(), 1);
    // The page was opened with the id "7", yet the header request asks for "82": the tabs do not
    // depend on the page's own id.
    EXPECT_EQ(paramsOf(headers.at(0)), (QVariantMap{{"subId", "82"}, {"lastId", ""}}));
    ASSERT_TRUE(ui::test::runUntil([&] { return page->tableViews().size() == 10; }, 10000));
    ASSERT_NE(page->titleSegment(), nullptr);
    EXPECT_EQ(page->titleSegment()->btnsArray().size(), 10u);
    // Ten tabs share the width: 375 / 10 = 37.5, where the second one starts.
    EXPECT_DOUBLE_EQ(page->titleSegment()->btnsArray()[1]->frame().x(), 37.5);
    EXPECT_EQ(labelText(page->titleSegment()->btnsArray()[0], StrategyListVC::SegmentLabelTag),
              page->dataDic().tabs.value(page->dataDic().keys.first()).obj->jsonDictionary().value("title").toString())
        << "posts have no name: their titles";
    // Every tab asks for its children at once.
    const QList<QJsonObject> children = waitForRequests(kPageSubApi, 10);
    // The requests may come in a different order from the tabs, so both lists are sorted before
    // they are compared. The keys are sorted in a copy, which leaves the page's tab order alone.
    QStringList parents;
    for (const QJsonObject &request : children)
        parents << paramsOf(request).value("parentId").toString();
    parents.sort();
    QStringList keys = page->dataDic().keys;
    keys.sort();
    EXPECT_EQ(parents, keys);
    EXPECT_EQ(page->bgScroll()->frame().y(), 41) << "below the bar";
    EXPECT_EQ(page->numOfColumn(), 4u);
}

TEST_F(StrategyDetailModelVCTest, PagesOfANativeViewListAfterEachTabsRecord)
{
    // The item view is a "G1" one and a native view is named, neither of which asks for a bar. The
    // subject handed over does, and its id "821" takes the place of "5".
    StrategyDetailModelVC *page = openPage<StrategyDetailModelVC>(
        QStringLiteral("StrategyDetailModelVC"),
        {{"viewTempletName", "ADetail"}, {"itemView", "G1_Adapter02"}, {"nativeView", "SomeScreen"}},
        QStringLiteral("5"), QStringLiteral("详情"), subject("821", "打野思路"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->needSegement()) << "a parent subject handed over";
    ASSERT_TRUE(ui::test::runUntil([&] { return page->tableViews().size() == 10; }, 10000));
    // Eleven requests to the same action: one for the header list, then one for each of the ten
    // tabs.
    const QList<QJsonObject> lists = waitForRequests(kPageListApi, 11);
    QStringList lastIds;
    // mid(1) skips the header request. The others all ask for the same subject and differ in
    // lastId, which is the key of the tab they belong to.
    for (const QJsonObject &request : lists.mid(1)) {
        EXPECT_EQ(paramsOf(request).value("subId").toString(), "821");
        lastIds << paramsOf(request).value("lastId").toString();
    }
    lastIds.sort();
    QStringList keys = page->dataDic().keys;
    keys.sort();
    EXPECT_EQ(lastIds, keys);
    // Tabs of a native view fill from the list action, so the action for children, used by the
    // "G2" page above, must stay unused.
    EXPECT_EQ(server().requestsFor(kPageSubApi).size(), 0);
    EXPECT_TRUE(waitForItems(page, page->dataDic().keys.first()));
}

TEST_F(StrategyDetailModelVCTest, PagesOfCompactRowsShowOneItemDetailCellARow)
{
    // The "0" in the subject handed over keeps the bar away, so there is a single table, kept
    // under the subject's id "1".
    StrategyDetailModelVC *page = openPage<StrategyDetailModelVC>(
        QStringLiteral("StrategyDetailModelVC"), {{"viewTempletName", "ADetail"}, {"itemView", "ItemDetailCell"}},
        QStringLiteral("1"), QStringLiteral("详情"), subject("1", "新手攻略", "0"));
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(page->needSegement());
    ASSERT_TRUE(waitForItems(page, "1", 10));
    ui::TableView *table = page->tableViews().front();
    EXPECT_EQ(table->numberOfRows(0), 10);
    EXPECT_DOUBLE_EQ(table->rectForRow(ui::IndexPath::forRow(0, 0)).height(), 78);
    // The cast gives null if the row is made of any other cell class, so the assertion below also
    // checks the class. Row 2 is matched with record 2, as one item fills a row.
    auto *row = dynamic_cast<ItemDetailCell *>(table->cellForRow(ui::IndexPath::forRow(2, 0)));
    ASSERT_NE(row, nullptr);
    const Record third = page->dataDic().tabs.value("1").array.at(2);
    EXPECT_EQ(row->titleLbl()->text(), third->jsonDictionary().value("title").toString());
    EXPECT_TRUE(page->placeHolderView()->isHidden());
}


} // namespace
