#include "ThemeFixture.h"

#include "core/BaseTableViewCell.h"
#include "core/KXCellClass.h"

#include "ui/Window.h"
#include "ui/text/Label.h"
#include "ui/table/TableView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"

#include <functional>

namespace {

// Rows of BaseTableViewCell; the first has a view that lights up under the finger.
class Rows : public ui::TableViewDataSource {
public:
    int numberOfRows(ui::TableView &, int) override { return 3; }
    ui::TableViewCell *cellForRow(ui::TableView &table, const ui::IndexPath &path) override
    {
        auto *cell = dynamic_cast<BaseTableViewCell *>(table.dequeueReusableCell("row", path));
        if (path.row == 0 && !cell->autoHighlightedView()) {
            auto *lit = new ui::View(ui::Rect(0, 0, 375, 44));
            cell->contentView()->addSubview(lit);
            cell->setAutoHighlightedView(lit);
        }
        return cell;
    }
};

// Shows the title of the record it is handed.
class TitleCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;
    void setData(std::any record) override
    {
        const auto *map = std::any_cast<QVariantMap>(&record);
        textLabel()->setText(map ? map->value("title").toString() : QString());
        BaseTableViewCell::setData(std::move(record));
    }
};

class BaseTableViewCellTest : public ThemeFixture {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        host.show();
        window.makeKeyAndVisible();
        table = new ui::TableView(ui::Rect(0, 0, 375, 400));
        table->registerCellClass<BaseTableViewCell>("row");
        table->setDataSource(&rows);
        table->setSeparatorColor(Qt::red);
        window.addSubview(table);
        table->layoutIfNeeded();
    }
    void TearDown() override
    {
        table->setDataSource(nullptr);
        ThemeFixture::TearDown();
    }
    BaseTableViewCell *cell(int row)
    {
        return dynamic_cast<BaseTableViewCell *>(table->cellForRow(ui::IndexPath::forRow(row, 0)));
    }

    ui::Window window{&host};
    Rows rows;
    ui::TableView *table = nullptr;
};

} // namespace

TEST_F(BaseTableViewCellTest, TheLitViewFollowsTheFingerAndACellWithoutOneStaysClear)
{
    ui::View *lit = cell(0)->autoHighlightedView();
    ASSERT_NE(lit, nullptr);
    ui::test::press(table, ui::Point(100, 22));
    ui::test::runFor(200);
    EXPECT_TRUE(cell(0)->isHighlighted());
    EXPECT_EQ(lit->backgroundColor(), tableColor(false, "B8")) << "while pressed";
    ui::test::release(table, ui::Point(100, 22));
    EXPECT_EQ(lit->backgroundColor(), tableColor(false, "B2")) << "after";

    ui::test::press(table, ui::Point(100, 66));
    ui::test::runFor(200);
    EXPECT_TRUE(cell(1)->isHighlighted());
    EXPECT_EQ(cell(1)->autoHighlightedView(), nullptr);
    EXPECT_EQ(cell(1)->backgroundColor().alpha(), 0) << "no selection colour";
    EXPECT_EQ(cell(1)->contentView()->backgroundColor().alpha(), 0);
    ui::test::release(table, ui::Point(100, 66));
}

TEST_F(BaseTableViewCellTest, ASwitchOfThemeRecoloursTheLitView)
{
    ui::View *lit = cell(0)->autoHighlightedView();
    cell(0)->setHighlighted(false);
    manager->switchToTheme(KXThemeTypeNight);
    EXPECT_EQ(lit->backgroundColor(), tableColor(true, "B2"));
}

TEST_F(BaseTableViewCellTest, SeparatorsRunTheFullWidth)
{
    const QImage shot = ui::test::render(table, 2);
    int redAtLeftEdge = 0;
    for (int y = 80; y < 96; ++y)
        redAtLeftEdge += shot.pixelColor(1, y).red() > 200 && shot.pixelColor(1, y).green() < 80;
    EXPECT_GT(redAtLeftEdge, 0) << "the line under the first row starts at x 0";
    EXPECT_EQ(BaseTableViewCell::cellHeight({}), 44);
}

// Lists hand records to cells through the base class or a cell class that
// names a base of the cell's own class; the cell's own setData must run.
TEST_F(BaseTableViewCellTest, ARecordHandedThroughABaseReachesTheCellsOwnSetData)
{
    struct Case {
        const char *desc;
        std::function<void(TitleCell *, std::any)> hand;
    };
    const Case cases[] = {
        {"through the base class", [](TitleCell *cell, std::any r) { static_cast<BaseTableViewCell *>(cell)->setData(r); }},
        {"through the base's cell class",
         [](TitleCell *cell, std::any r) { KXCellClass::of<BaseTableViewCell>().setData(cell, r); }},
        {"through the cell's own class", [](TitleCell *cell, std::any r) { KXCellClass::of<TitleCell>().setData(cell, r); }},
        {"through a plain cell class", [](TitleCell *cell, std::any r) { KXCellClass::plainCell().setData(cell, r); }},
    };
    for (const Case &c : cases) {
        TitleCell cell;
        c.hand(&cell, QVariantMap{{"title", "综合排序"}});
        EXPECT_EQ(cell.textLabel()->text(), "综合排序") << c.desc;
        ASSERT_NE(cell.data(), nullptr) << c.desc;
        EXPECT_EQ(std::any_cast<QVariantMap>(*cell.data()).value("title").toString(), "综合排序") << c.desc;
    }
    ui::TableViewCell plain;
    KXCellClass::of<TitleCell>().setData(&plain, QString("kept"));
    ASSERT_NE(kxcell::dataAs<QString>(&plain), nullptr) << "a cell of no such class keeps the record with it";
    EXPECT_EQ(*kxcell::dataAs<QString>(&plain), "kept");
}
