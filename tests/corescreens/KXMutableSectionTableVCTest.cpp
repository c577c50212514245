#include "core/KXMutableSectionTableVC.h"

#include "ListFixture.h"
#include "PagedListScreen.h"

#include "core/UCGetMoreCell.h"

#include "ui/controllers/ViewController.h"

#include "core/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using pagedlisttest::FeedCell;
using pagedlisttest::idOf;

std::any section(const QString &title, int first, int count)
{
    std::vector<std::any> rows;
    for (int id = first; id < first + count; ++id)
        rows.emplace_back(QVariantMap{{"id", QString::number(id)}, {"title", QString("第%1条").arg(id)}});
    return KXMutableSectionModel::create(QVariantMap{{"title", title}}, std::move(rows));
}

class Deleter : public KXModelTableViewControllerDelegate, public KXTableVCCanEditRow, public KXTableVCDeleteRow {
public:
    std::vector<QString> deleted;
    bool tableVCCanEditRowAtIndexPathCellItem(KXModelTableViewController &, const ui::IndexPath &,
                                              ui::TableViewCell *, const std::any &) override
    {
        return true;
    }
    bool tableVCDeleteRowAtIndexPathCellItem(KXModelTableViewController &, const ui::IndexPath &,
                                             ui::TableViewCell *, const std::any &item) override
    {
        deleted.push_back(idOf(item));
        return true;
    }
};

class KXMutableSectionTableVCTest : public pagedlisttest::ListFixture {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        screen = new ui::ViewController();
        window.setRootViewController(screen);
        list = new KXMutableSectionTableVC(screen, KXCellClass::of<FeedCell>());
        list->setDelegate(&deleter);
        table = list->tableView();
    }
    void TearDown() override
    {
        list->setDelegate(nullptr);
        ListFixture::TearDown();
    }

    ui::ViewController *screen = nullptr;
    KXMutableSectionTableVC *list = nullptr;
    ui::TableView *table = nullptr;
    Deleter deleter;
};

TEST_F(KXMutableSectionTableVCTest, TheLoadMoreRowEndsOnlyTheLastSectionWhileMoreMayFollow)
{
    list->addDataArray({section("今天", 1, 3), section("昨天", 4, 2)}, "2");
    ASSERT_TRUE(list->needMore());
    ASSERT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRows(0), 3);
    EXPECT_EQ(table->numberOfRows(1), 3) << "two records and the load-more row";
    table->layoutIfNeeded();
    EXPECT_NE(dynamic_cast<UCGetMoreCell *>(table->cellForRow(ui::IndexPath::forRow(2, 1))), nullptr);
    EXPECT_NE(dynamic_cast<FeedCell *>(table->cellForRow(ui::IndexPath::forRow(2, 0))), nullptr);

    list->addDataArray({section("更早", 6, 1)}, "2");
    EXPECT_FALSE(list->needMore()) << "a page of one section where two make it full";
    ASSERT_EQ(table->numberOfSections(), 3) << "pages add sections";
    EXPECT_EQ(table->numberOfRows(1), 2);
    EXPECT_EQ(table->numberOfRows(2), 1);

    list->resetDataArray({}, "20");
    EXPECT_EQ(table->numberOfSections(), 0);
}

TEST_F(KXMutableSectionTableVCTest, RecordsAreFoundInTheirSection)
{
    list->resetDataArray({section("今天", 1, 3), section("昨天", 4, 2)}, "20");
    EXPECT_EQ(idOf(list->getCellDataItem(ui::IndexPath::forRow(1, 0))), "2");
    EXPECT_EQ(idOf(list->getCellDataItem(ui::IndexPath::forRow(0, 1))), "4");
    EXPECT_FALSE(list->getCellDataItem(ui::IndexPath::forRow(2, 1)).has_value());
    EXPECT_FALSE(list->getCellDataItem(ui::IndexPath::forRow(0, 5)).has_value());
    ASSERT_NE(list->sectionAt(1), nullptr);
    EXPECT_EQ(list->sectionAt(1)->header.value("title").toString(), "昨天");
    EXPECT_EQ(list->sectionAt(2), nullptr);

    list->commitEditingStyle(*table, ui::TableViewCellEditingStyle::Delete, ui::IndexPath::forRow(0, 1));
    EXPECT_EQ(deleter.deleted, std::vector<QString>{"4"});
    EXPECT_EQ(list->sectionAt(1)->data.size(), 1u) << "the record left its section";
    EXPECT_EQ(table->numberOfRows(1), 1);
}

TEST_F(KXMutableSectionTableVCTest, SectionHeadersComeFromTheBlocks)
{
    list->resetDataArray({section("今天", 1, 2), section("昨天", 3, 2)}, "20");
    table->layoutIfNeeded();
    EXPECT_EQ(table->rectForHeaderInSection(0).height(), 0) << "no blocks, no headers";
    EXPECT_EQ(table->headerViewForSection(0), nullptr);

    std::vector<QString> titles;
    list->setHeaderHeightBlock([](int section, const QVariantMap &) { return section == 0 ? 30.0 : 20.0; });
    list->setHeaderViewBlock([&](int section, const QVariantMap &header) {
        titles.push_back(header.value("title").toString());
        auto *view = new ui::View();
        view->setTag(100 + section);
        return view;
    });
    list->reloadData();
    table->layoutIfNeeded();
    EXPECT_EQ(table->rectForHeaderInSection(0).height(), 30);
    EXPECT_EQ(table->rectForHeaderInSection(1).height(), 20);
    ASSERT_NE(table->headerViewForSection(1), nullptr);
    EXPECT_EQ(table->headerViewForSection(1)->tag(), 101);
    EXPECT_EQ(titles, (std::vector<QString>{"今天", "昨天"})) << "each block got its section's header";
    EXPECT_EQ(table->rectForRow(ui::IndexPath::forRow(0, 1)).y(), 30 + 2 * 60 + 20);
}

} // namespace
