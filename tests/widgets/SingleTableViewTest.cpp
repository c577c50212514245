#include "ThemedWindowFixture.h"

#include "core/BaseLabel.h"
#include "widgets/SingleTableCell.h"
#include "widgets/SingleTableView.h"

#include "core/kxconfig.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Font.h"
#include "widgets/ServerListDataChildren.h"

#include <QVariantList>
#include <QVariantMap>

#include <vector>

namespace {

QVariantMap titled(const QString &title)
{
    return {{"title", title}};
}

std::shared_ptr<ServerListDataChildren> server(const QString &name)
{
    auto record = ServerListDataChildren::create();
    record->name = name;
    return record;
}

class SingleTableViewTest : public ThemedWindowFixture {
protected:
    void SetUp() override
    {
        ThemedWindowFixture::SetUp();
        list = new SingleTableView(ui::Rect(0, 100, 375, 300));
        window->addSubview(list);
    }

    SingleTableCell *cell(int row)
    {
        list->layoutIfNeeded();
        return dynamic_cast<SingleTableCell *>(list->tableView()->cellForRow({0, row}));
    }
    // "*" for the chosen look (T7 and the tick), else the title's colour key.
    std::string looks()
    {
        std::string out;
        for (int row = 0; row < int(list->dataSource().size()); ++row) {
            SingleTableCell *c = cell(row);
            const QString key = kxconfig::configText(c->titleLabel());
            const bool ticked = !c->checkMark()->isHidden();
            out += ticked && key == "T7" ? "*" : ticked ? "!" : key.toStdString();
            out += ' ';
        }
        return out;
    }

    SingleTableView *list = nullptr;
};

} // namespace

TEST_F(SingleTableViewTest, OptionsShowOneRowEachWithTheChoiceTicked)
{
    list->setIndex(1);
    list->setDataSource(QVariantList{titled("综合排序"), titled("最新发布"), titled("最多回复")});
    ASSERT_EQ(list->dataSource().size(), 3u);
    EXPECT_DOUBLE_EQ(list->dataHeight(), 3 * 49);
    EXPECT_EQ(list->tableView()->rectForRow({0, 2}), ui::Rect(0, 98, 375, 49));
    EXPECT_EQ(cell(0)->titleLabel()->text(), "综合排序");
    EXPECT_EQ(looks(), "T3 * T3 ");
    EXPECT_EQ(list->tableView()->indexPathForSelectedRow(), ui::IndexPath::forRow(1, 0));
    EXPECT_EQ(list->tableView()->separatorStyle(), ui::TableViewSeparatorStyle::None);
    EXPECT_EQ(list->tableView()->backgroundColor().alpha(), 0);
}

TEST_F(SingleTableViewTest, ServersShowTheirNameInTheStrongerColour)
{
    list->setIndex(0);
    list->setDataSource(SingleTableView::Options{server("一区"), server("二区")});
    EXPECT_EQ(cell(1)->titleLabel()->text(), "二区");
    EXPECT_EQ(looks(), "* T1 ");
    EXPECT_EQ(cell(1)->titleLabel()->textColor(), tableColor(false, "T1"));
    EXPECT_EQ(cell(0)->titleLabel()->textColor(), tableColor(false, "T7"));
}

TEST_F(SingleTableViewTest, ATapReportsTheOptionAndMovesOnlyTheSelection)
{
    std::vector<QString> chosen;
    list->setDataSelected([&](SingleTableView *from, const SingleTableView::Option &option) {
        EXPECT_EQ(from, list);
        chosen.push_back(std::any_cast<QVariantMap>(option).value("title").toString());
    });
    list->setDataSource(QVariantList{titled("男"), titled("女"), titled("全部")});
    ui::test::tap(cell(2));
    EXPECT_EQ(chosen, std::vector<QString>{"全部"});
    EXPECT_EQ(list->index(), 0u) << "the owner applies the choice";
    EXPECT_EQ(looks(), "T3 T3 * ") << "the tapped row takes the look, the old one loses it";

    list->setDataSelected({});
    ui::test::tap(cell(1));
    EXPECT_EQ(looks(), "T3 * T3 ") << "without a block only the look changes";
    EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(SingleTableViewTest, OnlyAListReplacesTheOptionsButAnyValueReloads)
{
    list->setDataSource(QVariantList{titled("a"), titled("b"), titled("c")});
    list->setIndex(2);
    list->setDataSource(QVariantMap{{"title", "x"}});
    EXPECT_EQ(list->dataSource().size(), 3u) << "a dictionary keeps the options";
    EXPECT_EQ(looks(), "T3 T3 * ") << "and still reloads";

    list->setIndex(3);
    list->setDataSource(QVariantList{titled("a"), titled("b"), titled("c")});
    EXPECT_EQ(looks(), "T3 T3 T3 ") << "an index past the options selects nothing";

    list->setDataSource(SingleTableView::Options{});
    EXPECT_DOUBLE_EQ(list->dataHeight(), 0);
    EXPECT_EQ(list->tableView()->numberOfRows(0), 0);
}

TEST_F(SingleTableViewTest, TheTableTakesTheListsHeightAndKeepsItsWidth)
{
    list->setFrame(ui::Rect(0, 100, 200, 98));
    list->layoutIfNeeded();
    EXPECT_EQ(list->tableView()->frame(), ui::Rect(0, 0, 375, 98));
}

TEST_F(SingleTableViewTest, TheRowLeavesRoomForTheTickAtItsEnd)
{
    list->setDataSource(QVariantList{titled("一")});
    SingleTableCell *row = cell(0);
    row->layoutIfNeeded();
    const ui::Rect content = row->contentView()->bounds();
    EXPECT_EQ(row->titleLabel()->frame(), ui::Rect(8, 0, content.width() - 35, 49));
    EXPECT_EQ(row->checkMark()->frame(), ui::Rect(content.width() - 27, 19, 19, 11));
    EXPECT_FALSE(row->checkMark()->image().isNull()) << "the tick picture of the bundle";
    EXPECT_DOUBLE_EQ(ui::Font::pointSize(row->titleLabel()->font()), 12);
    EXPECT_TRUE(row->titleLabel()->adjustsFontSizeToFitWidth());
    EXPECT_EQ(row->backgroundColor().alpha(), 0);
    EXPECT_DOUBLE_EQ(SingleTableCell::cellHeight(std::any()), 49);

    SingleTableCell loose;
    loose.titleLabel()->setText("kept");
    loose.setData(42);
    EXPECT_EQ(loose.titleLabel()->text(), "kept") << "another kind of value leaves the title";
    EXPECT_NE(loose.data(), nullptr);
}

TEST_F(SingleTableViewTest, TitlesFollowTheTheme)
{
    list->setIndex(0);
    list->setDataSource(QVariantList{titled("a"), titled("b")});
    manager->switchToTheme(KXThemeTypeNight);
    EXPECT_EQ(cell(0)->titleLabel()->textColor(), tableColor(true, "T7"));
    EXPECT_EQ(cell(1)->titleLabel()->textColor(), tableColor(true, "T3"));
}
