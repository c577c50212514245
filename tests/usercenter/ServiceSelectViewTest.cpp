// The two-level server list: which region and server a given choice shows
// selected, what a tap reports, and how the two columns are drawn in the
// day and the night theme (pictures under the test's sandbox, copied to
// $WIDGET_SHOTS when set).
#include "../widgets/ThemeShotFixture.h"

#include "usercenter/ServerSelectCell.h"
#include "usercenter/ServiceSelectView.h"
#include "usercenter/model/ServerList.h"

#include "widgets/ServerListDataChildren.h"
#include "widgets/SingleTableCell.h"

#include "core/BaseLabel.h"
#include "core/kxconfig.h"
#include "core/QStringPrinter.h"

#include "ui/controls/ImageView.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"

#include <QJsonDocument>
#include <QTest>

#include <optional>

namespace {

const ui::Rect kListFrame(0, 100, 375, 250);
constexpr double kLeftWidth = 130;
// At two pixels to the point the half-point separator is exactly one pixel wide, so its colour can
// be read unblended.
constexpr double kShotScale = 2;

// Three regions of two servers, and a fourth without servers.
std::shared_ptr<ServerList> sampleList()
{
    // The first region and its first server share the name East, so a match by name has to respect
    // the level. The keys note and zone are there for the leftovers test, and the fourth region
    // has no children key at all, which differs from an empty list.
    const QByteArray text = R"({"code": 200, "note": "kept", "data": [
        {"id": "1", "name": "East", "children": [{"id": "11", "name": "East", "parent_id": "1"},
                                                 {"id": "12", "name": "West", "parent_id": "1"}]},
        {"id": "2", "name": "North", "children": [{"id": "21", "name": "N1"}, {"id": "22", "name": "N2"}]},
        {"id": "3", "name": "South", "children": [{"id": "31", "name": "S1"}, {"id": "32", "name": "S2", "zone": "z"}]},
        {"id": "4", "name": "Soon"}]})";
    return ServerList::createWithDictionary(QJsonDocument::fromJson(text).object().toVariantMap());
}

// No selection comes back as nullopt, so it can't be mistaken for row 0.
std::optional<int> selectedRow(ui::TableView *table)
{
    const auto path = table->indexPathForSelectedRow();
    return path ? std::optional<int>(path->row) : std::nullopt;
}

// Reads the view's data and not its cells, so servers scrolled out of sight are listed too.
QStringList serverNames(const ServiceSelectView &view)
{
    QStringList names;
    for (const auto &server : view.subServerArr())
        names << server->name;
    return names;
}

// The last call of the view's callback. The count tells "not called" from "called with nothing",
// which the empty names alone would not.
struct Report {
    int count = 0;
    QString server;
    QString region;
};

class ServiceSelectViewTest : public ThemeFixture {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        window = KXThemeWindow::shareInstance();
        window->makeKeyAndVisible();
        host.show();
    }
    void TearDown() override
    {
        // Walks a copy of the child list, because removeFromSuperview changes the list itself. The
        // night cover stays, as it belongs to the shared window and not to a test.
        for (ui::View *child : std::vector<ui::View *>(window->subviews()))
            if (child != window->nightCoverView())
                child->removeFromSuperview();
        // Comes after the removal, since until then the window still holds the views.
        ui::View::deleteUnclaimedViews();
        ThemeFixture::TearDown();
    }

    // The view starts with neither list nor choice; the test sets them in the order it needs. A
    // null server or region in the callback is noted as an empty name.
    ServiceSelectView *makeView()
    {
        auto *view = new ServiceSelectView(kListFrame, kLeftWidth);
        window->addSubview(view);
        view->setSelectServer([this](const ServiceSelectView::Server &server, const ServiceSelectView::Region &region) {
            ++report.count;
            report.server = server ? server->name : QString();
            report.region = region ? region->name : QString();
        });
        return view;
    }
    void settle() { window->layoutIfNeeded(); }

    KXThemeWindow *window = nullptr;
    Report report;
};

// A class of its own, since all tests of one gtest suite must share one fixture class and the
// pictures need another base than the tests above.
class ServiceSelectViewShotTest : public ThemeShotFixture {};

} // namespace

// extrInfo is what remains of a dictionary after parsing. The sample's data gave four regions and
// is gone from it, while note stays; an empty data list stays too, because no element came out of
// it. The key zone shows the same for a server two levels down.
TEST(ServerListRecordsTest, ListsLeaveTheirLeftoversOnlyWhenAnElementWasTaken)
{
    const auto list = sampleList();
    EXPECT_FALSE(list->extrInfo().toMap().contains("data")) << "data gave regions";
    EXPECT_EQ(list->extrInfo().toMap().value("note").toString(), "kept");
    const auto regions = list->data.records();
    // Asserted before the indexing below, which would otherwise read past the end of a short list.
    ASSERT_EQ(regions.size(), 4u);
    EXPECT_FALSE(regions[0]->extrInfo().toMap().contains("children"));
    EXPECT_EQ(regions[2]->children.records()[1]->extrInfo().toMap().value("zone").toString(), "z");
    EXPECT_EQ(regions[0]->children.records()[0]->parent_id, "1");
    EXPECT_FALSE(regions[3]->hasChildrenList());

    const auto empty = ServerList::createWithDictionary(QVariantMap{{"data", QVariantList{}}, {"code", 200}});
    EXPECT_TRUE(empty->extrInfo().toMap().contains("data")) << "an empty list took nothing";
    const auto emptyRegion = ServerListData::createWithDictionary(QVariantMap{{"children", QVariantList{}}});
    EXPECT_TRUE(emptyRegion->hasChildrenList()) << "an empty list is still a list";
    EXPECT_FALSE(ServerListData::create()->isSelected);
}

TEST_F(ServiceSelectViewTest, TheGivenChoiceIsShownSelectedAndCentred)
{
    // A given server id decides alone: "21" wins over the names East and West, and the empty id
    // makes the pair North and N2 count for nothing. Names are used only without an id, and only
    // as a pair of region and server. Where the pair's region exists but its server does not, as
    // in South and S9, the region is still opened, but selectedIndexs stays empty. In the
    // remaining cases without a match the first region is shown with no server selected.
    const struct {
        const char *desc;
        QString serverId; // null: none given
        QStringList names;
        int region;
        QStringList servers;
        std::optional<int> server;
        std::vector<int> indexes; // region row, server row; empty when none
    } cases[] = {
        {"the second server of the third region", "32", {}, 2, {"S1", "S2"}, 1, {2, 1}},
        {"a name pair", QString(), {"East", "East"}, 0, {"East", "West"}, 0, {0, 0}},
        {"the server id beats the names", "21", {"East", "West"}, 1, {"N1", "N2"}, 0, {1, 0}},
        {"no choice: the first region, no server", QString(), {}, 0, {"East", "West"}, std::nullopt, {}},
        {"an id that matches nothing", "99", {}, 0, {"East", "West"}, std::nullopt, {}},
        {"the empty id counts as given", "", {"North", "N2"}, 0, {"East", "West"}, std::nullopt, {}},
        {"a region name without that server", QString(), {"South", "S9"}, 2, {"S1", "S2"}, std::nullopt, {}},
        {"a pair of one name is no choice", QString(), {"South"}, 0, {"East", "West"}, std::nullopt, {}},
    };
    for (const auto &c : cases) {
        ServiceSelectView *view = makeView();
        // The setter is left out for a null id, because even an empty id counts as given once it
        // has been set.
        if (!c.serverId.isNull())
            view->setSelectServerId(c.serverId);
        view->setSelectArray(c.names);
        view->setServerList(sampleList());
        settle();
        EXPECT_EQ(selectedRow(view->bigServerTableView()), c.region) << c.desc;
        EXPECT_EQ(serverNames(*view), c.servers) << c.desc;
        EXPECT_EQ(selectedRow(view->detailServerTableView()), c.server) << c.desc;
        std::vector<int> indexes;
        // Only the row of each path is compared: first the region's, then the server's.
        for (const auto &path : view->selectedIndexs())
            indexes.push_back(path.row);
        EXPECT_EQ(indexes, c.indexes) << c.desc;
        for (const auto &region : view->bigServerArr())
            EXPECT_FALSE(region->isSelected) << c.desc << ": the flag selects a row once";
        // Removes this case's view, so the next one starts with the window to itself.
        delete view;
    }
}

TEST_F(ServiceSelectViewTest, AChosenRegionFarDownTheListIsScrolledToTheMiddle)
{
    // Twelve rows of 49 points make 588, well over the 250 of the frame, so the column can scroll.
    // The centre of row 6 lies at 318.5, which needs an offset of 193.5: far enough from both ends
    // for the row to be truly centred.
    QVariantList regions;
    for (int i = 0; i < 12; ++i) {
        const QString id = QString::number(i + 1);
        // A server's id is its region's id followed by 01, so "701" is the single server of the
        // seventh region, row 6.
        regions << QVariantMap{{"id", id},
                               {"name", "R" + id},
                               {"children", QVariantList{QVariantMap{{"id", id + "01"}, {"name", "S" + id}}}}};
    }
    ServiceSelectView *view = makeView();
    view->setSelectServerId("701");
    view->setServerList(ServerList::createWithDictionary(QVariantMap{{"data", regions}}));
    settle();
    ui::TableView *left = view->bigServerTableView();
    ASSERT_EQ(selectedRow(left), 6);
    const ui::Rect row = left->rectForRow(ui::IndexPath::forRow(6, 0));
    // The middle of what is visible, in content coordinates like the row's own rectangle: the
    // offset plus half the height.
    const double middle = left->contentOffset().y + left->frame().height() / 2;
    EXPECT_NEAR(row.y() + row.height() / 2, middle, 1) << "offset " << left->contentOffset().y;
    EXPECT_EQ(serverNames(*view), QStringList{"S7"});
    EXPECT_EQ(selectedRow(view->detailServerTableView()), 0);
}

TEST_F(ServiceSelectViewTest, ATappedServerIsReportedWithItsRegionAQuarterSecondLater)
{
    ServiceSelectView *view = makeView();
    view->setServerList(sampleList());
    settle();
    // With no choice given the view stands on its first region, so row 1 on the right is West
    // under East.
    ui::test::tap(view->detailServerTableView()->cellForRow(ui::IndexPath::forRow(1, 0)));
    EXPECT_EQ(report.count, 0) << "not at once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return report.count > 0; }, 10000));
    EXPECT_EQ(report.server, "West");
    EXPECT_EQ(report.region, "East");
    EXPECT_TRUE(view->selectedIndexs().empty()) << "a tap applies no choice";
}

// "12" is West, row 1 under East. The selection goes away under North, is not touched by the
// region without servers, and comes back with East, so the view remembers the choice apart from
// what the column currently selects.
TEST_F(ServiceSelectViewTest, AnotherRegionListsItsServersWithNoneSelectedUnlessOneIsTheChoice)
{
    ServiceSelectView *view = makeView();
    view->setSelectServerId("12");
    view->setServerList(sampleList());
    settle();
    ASSERT_EQ(selectedRow(view->detailServerTableView()), 1);

    ui::test::tap(view->bigServerTableView()->cellForRow(ui::IndexPath::forRow(1, 0)));
    // Layout has to run after each tap, so that the cells read or tapped next belong to the new
    // rows.
    settle();
    EXPECT_EQ(serverNames(*view), QStringList({"N1", "N2"}));
    EXPECT_EQ(selectedRow(view->detailServerTableView()), std::nullopt);

    ui::test::tap(view->bigServerTableView()->cellForRow(ui::IndexPath::forRow(3, 0)));
    settle();
    EXPECT_EQ(serverNames(*view), QStringList({"N1", "N2"})) << "a region without servers leaves the column";

    ui::test::tap(view->bigServerTableView()->cellForRow(ui::IndexPath::forRow(0, 0)));
    settle();
    EXPECT_EQ(serverNames(*view), QStringList({"East", "West"}));
    EXPECT_EQ(selectedRow(view->detailServerTableView()), 1) << "back under its own region, the choice shows";
    // A later choice that names no server leaves none marked, wherever the user goes.
    view->setSelectServerId("99");
    settle();
    // Going away and back fills the right column anew. If "12" were still remembered, row 1 would
    // be selected again.
    ui::test::tap(view->bigServerTableView()->cellForRow(ui::IndexPath::forRow(1, 0)));
    ui::test::tap(view->bigServerTableView()->cellForRow(ui::IndexPath::forRow(0, 0)));
    settle();
    EXPECT_EQ(serverNames(*view), QStringList({"East", "West"}));
    EXPECT_EQ(selectedRow(view->detailServerTableView()), std::nullopt);
    EXPECT_TRUE(view->selectedIndexs().empty());
}

TEST_F(ServiceSelectViewTest, AFrameSetsBothColumnsHeightsAndAListWithoutRegionsChangesNothing)
{
    ServiceSelectView *view = makeView();
    view->setServerList(sampleList());
    view->setServerList(ServerList::create());
    EXPECT_EQ(view->bigServerArr().size(), 4u) << "a list without data leaves the regions";
    view->setFrame(ui::Rect(0, 0, 375, ServiceSelectView::dataHeight()));
    settle();
    EXPECT_DOUBLE_EQ(view->bigServerTableView()->frame().height(), 250);
    EXPECT_DOUBLE_EQ(view->detailServerTableView()->frame().height(), 250);
    EXPECT_DOUBLE_EQ(view->bigServerTableView()->frame().width(), kLeftWidth);
    // The half point between the columns is the separator's, so the right one starts at 130.5 and
    // is 244.5 wide.
    EXPECT_DOUBLE_EQ(view->detailServerTableView()->frame().x(), kLeftWidth + 0.5);
    EXPECT_DOUBLE_EQ(view->detailServerTableView()->frame().width(), 375 - kLeftWidth - 0.5);
    EXPECT_EQ(ServerSelectCell::cellHeight({}), 49);
    EXPECT_EQ(view->detailServerTableView()->rectForRow(ui::IndexPath::forRow(0, 0)).height(), 45);
    EXPECT_EQ(view->bigServerTableView()->rectForRow(ui::IndexPath::forRow(0, 0)).height(), 49);
}

// Runs each picture test once per theme; themeName turns the parameter into the suffix of the
// test's name.
INSTANTIATE_TEST_SUITE_P(Themes, ServiceSelectViewShotTest,
                         ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)), widgetshots::themeName);

TEST_P(ServiceSelectViewShotTest, TwoColumnsWithTheirSeparatorAndTheChoice)
{
    host.show();
    // The panel carries the background colour and sits 64 points down the window; the view fills
    // it from its origin.
    auto *panel = new ui::View(ui::Rect(0, 64, 375, ServiceSelectView::dataHeight()));
    kxconfig::setConfigBackground(panel, "B12");
    window->addSubview(panel);
    auto *view = new ServiceSelectView(ui::Rect(0, 0, 375, ServiceSelectView::dataHeight()), kLeftWidth);
    panel->addSubview(view);
    view->setSelectServerId("32");
    view->setServerList(sampleList());
    window->layoutIfNeeded();

    const QImage image = keep(ui::test::renderHost(&host, kShotScale), "server-list");
    // Takes points of the view and gives the pixel there, adding the panel's 64. At scale 2, x
    // 129.6, 130.1 and 130.6 fall on pixels 259, 260 and 261, so the separator and its two
    // neighbours are read one pixel each.
    const auto at = [&](double x, double y) {
        return image.pixelColor(int(x * kShotScale), int((64 + y) * kShotScale));
    };
    // A picture taken at night shows everything half mixed with black, so the expected pixel
    // colours are mixed the same way.
    const QColor background = night() ? widgetshots::mix(color("B12"), Qt::black, 0.5) : color("B12");
    const QColor line = night() ? widgetshots::mix(color("L1"), Qt::black, 0.5) : color("L1");
    // The separator fills the one pixel from 130 to 130.5 points, all the way down.
    for (double y : {5.0, 120.0, 245.0}) {
        EXPECT_TRUE(widgetshots::drawnAs(at(130.1, y), line)) << "separator at " << y;
        EXPECT_TRUE(widgetshots::drawnAs(at(129.6, y), background)) << "left of it at " << y;
        EXPECT_TRUE(widgetshots::drawnAs(at(130.6, y), background)) << "right of it at " << y;
    }
    // Each region row ends in its hairline.
    const ui::Rect firstRow = view->bigServerTableView()->rectForRow(ui::IndexPath::forRow(0, 0));
    // The row's rectangle is in content coordinates; less the scroll offset it gives the place in
    // the picture. The row ends at 49, so its hairline takes 48.5 to 49, and a sample at 48.7
    // falls into that one pixel row.
    const double rowTop = firstRow.y() - view->bigServerTableView()->contentOffset().y;
    // The hairline's pen (0.6 points on its top edge) covers the upper 0.3
    // of its half-point frame: 60 % of that pixel row.
    EXPECT_TRUE(widgetshots::drawnAs(at(20, rowTop + 48.7), widgetshots::mix(line, background, 0.6), 8))
        << "the region row's bottom line";
    EXPECT_TRUE(widgetshots::drawnAs(at(20, rowTop + 30), background));
    // The chosen region's title in the choice colour, the others in the plain one.
    auto *chosen = qobject_cast<ServerSelectCell *>(view->bigServerTableView()->cellForRow(ui::IndexPath::forRow(2, 0)));
    // The cast gives null for a row that has no cell or one of another type, so it is checked
    // before use.
    ASSERT_NE(chosen, nullptr);
    // Read from the label itself and not from the picture, so no darkening is mixed in at night.
    EXPECT_EQ(chosen->titleLabel()->textColor(), color("T7"));
    auto *plain = qobject_cast<ServerSelectCell *>(view->bigServerTableView()->cellForRow(ui::IndexPath::forRow(0, 0)));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->titleLabel()->textColor(), color("T1"));
    auto *server = qobject_cast<SingleTableCell *>(view->detailServerTableView()->cellForRow(ui::IndexPath::forRow(1, 0)));
    ASSERT_NE(server, nullptr);
    EXPECT_FALSE(server->checkMark()->isHidden()) << "the chosen server is ticked";
}
