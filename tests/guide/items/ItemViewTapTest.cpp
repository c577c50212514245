// Taps on an item view: anywhere on it, over its pictures and titles too,
// they reach the row's block with the view's record, and only when there
// are both.
#include "ItemViewFixture.h"

#include "guide/items/Album_Adapter08.h"
#include "guide/items/G1_Adapter01.h"
#include "guide/items/G1_Adapter04.h"
#include "guide/items/L1_Adapter01.h"

#include "core/BaseLabel.h"
#include "ui/controls/Button.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <vector>

namespace {

class ItemViewTapTest : public ItemViewFixture {};

// Points of the view over its subviews, in the view's own coordinates.
std::vector<ui::Point> itemTapPoints(ui::View *view)
{
    std::vector<ui::Point> points{view->bounds().center()};
    const auto centreOf = [&](ui::View *part) { points.push_back(part->frame().center()); };
    if (auto *v = dynamic_cast<G1_Adapter01 *>(view)) {
        centreOf(v->imgView());
        centreOf(v->titleLbl());
    } else if (auto *v = dynamic_cast<L1_Adapter01 *>(view)) {
        centreOf(v->imgView());
        centreOf(v->rightArrow());
    } else if (auto *v = dynamic_cast<G1_Adapter04 *>(view)) {
        centreOf(v->cellBtn());
    } else if (auto *v = dynamic_cast<Album_Adapter08 *>(view)) {
        centreOf(v->headerView());
        centreOf(v->label());
        centreOf(v->img());
    }
    return points;
}

} // namespace

TEST_F(ItemViewTapTest, ATapCallsTheBlockWithTheRecordOnlyWhenBothAreSet)
{
    for (const char *className : {"G1_Adapter01", "L1_Adapter01", "G1_Adapter04", "Album_Adapter08"}) {
        SCOPED_TRACE(className);
        auto *view = make<BaseItemView>(className);
        ASSERT_NE(view, nullptr);
        std::vector<BaseItemView::Record> heard;
        const auto tapEverywhere = [&] {
            for (const ui::Point &point : itemTapPoints(view))
                ui::test::tap(view, point);
        };
        const auto record = post(R"({"id": "5", "title": "一篇"})");

        tapEverywhere();
        EXPECT_TRUE(heard.empty()) << "no block, no record";
        view->setGetItemData([&](const BaseItemView::Record &r) { heard.push_back(r); });
        tapEverywhere();
        EXPECT_TRUE(heard.empty()) << "a block before any record";

        view->setData(record);
        const size_t points = itemTapPoints(view).size();
        tapEverywhere();
        ASSERT_EQ(heard.size(), points) << "one call a tap, wherever it lands";
        for (const auto &r : heard)
            EXPECT_EQ(r, record);

        heard.clear();
        view->setGetItemData({});
        tapEverywhere();
        EXPECT_TRUE(heard.empty()) << "the block taken away";
        view->removeFromSuperview();
    }
}

// A block that replaces itself while it runs: the tap still ends with the
// record it began with, and the next tap goes to the new block.
TEST_F(ItemViewTapTest, ABlockMayReplaceItselfWhileItRuns)
{
    auto *view = make<BaseItemView>("G1_Adapter02");
    ASSERT_NE(view, nullptr);
    const auto first = subject(R"({"id": "1", "name": "一"})");
    const auto second = subject(R"({"id": "2", "name": "二"})");
    view->setData(first);
    std::vector<QString> heard;
    const auto idOf = [](const BaseItemView::Record &r) {
        return std::dynamic_pointer_cast<KXSuperSubjecAliastListData>(r)->id;
    };
    view->setGetItemData([&](const BaseItemView::Record &r) {
        view->setGetItemData([&](const BaseItemView::Record &again) { heard.push_back("new " + idOf(again)); });
        view->setData(second);
        heard.push_back("old " + idOf(r));
    });
    ui::test::tap(view);
    ui::test::tap(view);
    EXPECT_EQ(heard, (std::vector<QString>{"old 1", "new 2"}));
}
