#include "ui/scroll/ScrollView.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewCell.h"
#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A scroll view whose own hook records the size it sees, so the order of
// hook and signal can be read back.
class ContentSizeSignalScrollView : public ui::ScrollView {
public:
    std::vector<ui::Size> hookSizes;

protected:
    void contentSizeDidChange() override { hookSizes.push_back(contentSize()); }
};

class ContentSizeSignalRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    int rows = 0;
    int numberOfRows(ui::TableView &, int) override { return rows; }
    ui::TableViewCell *cellForRow(ui::TableView &, const ui::IndexPath &) override { return new ui::TableViewCell(); }
    std::optional<double> heightForRow(ui::TableView &, const ui::IndexPath &) override { return 30.0; }
};

ui::Size contentSizeSignalArgument(const QSignalSpy &spy, int index)
{
    return spy.at(index).at(0).value<ui::Size>();
}

} // namespace

TEST(ScrollViewContentSizeSignalTest, EachChangeIsSignalledOnceAfterTheSubclassHook)
{
    ContentSizeSignalScrollView view;
    view.setFrame(ui::Rect(0, 0, 100, 100));
    std::vector<size_t> hookCountAtSignal;
    QObject::connect(&view, &ui::ScrollView::contentSizeChanged, &view,
                     [&](ui::Size) { hookCountAtSignal.push_back(view.hookSizes.size()); });
    QSignalSpy spy(&view, &ui::ScrollView::contentSizeChanged);

    const struct {
        ui::Size set;
        bool signalled;
        ui::Size expected;
    } steps[] = {
        {{100, 300}, true, {100, 300}},
        {{100, 300}, false, {}},           // unchanged
        {{100, 50}, true, {100, 50}},      // shrinking counts as well
        {{-5, 50}, true, {0, 50}},         // the stored, cleaned size is what is sent
    };
    int expectedSignals = 0;
    for (const auto &s : steps) {
        view.setContentSize(s.set);
        if (s.signalled) {
            ++expectedSignals;
            ASSERT_EQ(spy.count(), expectedSignals) << s.set;
            EXPECT_EQ(contentSizeSignalArgument(spy, expectedSignals - 1), s.expected) << s.set;
            EXPECT_EQ(hookCountAtSignal.back(), view.hookSizes.size()) << "the hook ran first: " << s.set;
        } else {
            EXPECT_EQ(spy.count(), expectedSignals) << "no signal for an unchanged size " << s.set;
        }
    }
}

TEST(ScrollViewContentSizeSignalTest, ATableSignalsItsNewHeightAfterEachReload)
{
    ContentSizeSignalRows rows;
    ui::TableView table(ui::Rect(0, 0, 200, 100));
    table.setDataSource(&rows);
    table.setDelegate(&rows);
    auto *header = new ui::View(ui::Rect(0, 0, 200, 49));
    table.setTableHeaderView(header);
    QSignalSpy spy(&table, &ui::ScrollView::contentSizeChanged);

    for (int count : {3, 1, 0, 5}) {
        const int before = spy.count();
        rows.rows = count;
        table.reloadData();
        ASSERT_GT(spy.count(), before) << count << " rows";
        EXPECT_EQ(contentSizeSignalArgument(spy, spy.count() - 1).height, 49 + 30 * count) << count << " rows";
        EXPECT_EQ(table.contentSize().height, 49 + 30 * count);
    }
    table.setDataSource(nullptr);
    table.setDelegate(nullptr);
}
