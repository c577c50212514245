/*
 * Taps through a cascading filter in a themed window and checks its bar, its columns and the
 * choices it records. The fixture writes the calls of the filter's three report blocks into two
 * vectors and a counter. A test usually fills the filter first, which installs the data block,
 * reloads and shows the bar, then opens a section from code or by tapping its title and taps rows.
 * A leaf row commits the path from the section down to it, while a row with children just refills
 * the next column. Helpers lay out before looking up cells, because taps change what is on screen.
 */
#include "ThemedWindowFixture.h"

#include "widgets/KXCascadeFilterItemCell.h"
#include "widgets/KXCascadeFilterSectionCell.h"
#include "widgets/KXCascadeFilterSelectCell.h"
#include "widgets/KXCascadeFilterTableView.h"
#include "widgets/KXCascadeFilterView.h"
#include "core/KXLineView.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"

#include "ui/collection/CollectionView.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"
#include "ui/text/Label.h"

#include <QPointer>

#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

namespace {

QVariantMap cascadeViewEntry(const QString &name, const QString &value, const QVariantList &list = {})
{
    QVariantMap entry{{"name", name}, {"value", value}};
    if (!list.isEmpty())
        entry.insert("list", list);
    return entry;
}

QVariantList cascadeViewLeaves(const QStringList &names)
{
    QVariantList leaves;
    for (const QString &name : names)
        leaves.append(cascadeViewEntry(name, name + "-v"));
    return leaves;
}

// Areas with their cities, two levels deep.
QVariantList cascadeViewAreas()
{
    return {cascadeViewEntry("华东", "e", cascadeViewLeaves({"上海", "杭州"})),
            cascadeViewEntry("华北", "n", cascadeViewLeaves({"北京"})), cascadeViewEntry("全部", "all")};
}

struct CascadeViewCommit {
    KXCascadeFilterSection::Pointer section;
    KXCascadeFilterItem::Pointer leaf;
};

// A 320-point screen under a 64-point navigation bar, its filter filled as a
// screen fills it (each section's first item pre-chosen), the blocks recorded.
class KXCascadeFilterViewTest : public ThemedWindowFixture {
protected:
    // The blocks are set before the filter has data or a superview, so no report is missed. The
    // filter joins the screen later, in fill() or by a direct showInView(), which lets a test try
    // it while it is still empty.
    void SetUp() override
    {
        ThemedWindowFixture::SetUp();
        host.show();
        screen = new ui::View(ui::Rect(0, 64, 320, 416));
        window->addSubview(screen);
        filter = new KXCascadeFilterView();
        filter->setDidSelectedSection(
            [this](KXCascadeFilterView *, const KXCascadeFilterSection::Pointer &s) { reportedSections.push_back(s); });
        filter->setDidSelectedItem([this](KXCascadeFilterView *, const KXCascadeFilterSection::Pointer &s,
                                          const KXCascadeFilterItem::Pointer &leaf) { commits.push_back({s, leaf}); });
        filter->setDidCanceled([this](KXCascadeFilterView *) { ++cancels; });
    }

    using Sections = std::vector<std::tuple<QString, QVariantList, quint64>>;
    void fill(const Sections &sections)
    {
        // The sections are captured by value: the filter keeps the block and runs it on a later
        // reload, when the caller's list may be gone.
        filter->setDataSources([sections](KXCascadeFilterView *, const KXCascadeFilterView::AddSection &add) {
            for (const auto &[title, items, level] : sections) {
                const KXCascadeFilterSection::Pointer section = add(title, items, level);
                // add() may answer null, and front() on an empty list is undefined, so a section
                // without items is left without a pre-chosen one.
                if (section && !section->list.isEmpty())
                    section->setSelectedItem(section->list.front());
            }
        });
        filter->reloadSectionData();
        filter->showInView(screen);
        window->layoutIfNeeded();
    }
    void fillUsual()
    {
        fill({{"选大区", cascadeViewAreas(), 2},
              {"选性别", cascadeViewLeaves({"不限", "男", "女"}), 1},
              {"看榜单", cascadeViewLeaves({"最新", "日榜", "周榜", "总榜"}), 1}});
    }

    // The bar is laid out before the lookup so that its cells exist. The answer is null when the
    // index has no cell, for instance a title scrolled out of sight.
    KXCascadeFilterSectionCell *title(int index)
    {
        filter->collectioinView()->layoutIfNeeded();
        return qobject_cast<KXCascadeFilterSectionCell *>(
            filter->collectioinView()->cellForItem(ui::IndexPath::forItem(index, 0)));
    }
    // Goes through touch input like a finger, so the section block reports it; openSection() opens
    // the same panel without a report.
    void tapTitle(int index)
    {
        ui::test::tap(title(index));
        window->layoutIfNeeded();
    }
    KXCascadeFilterTableView *column(int index)
    {
        window->layoutIfNeeded();
        return filter->columns().value(index);
    }
    KXCascadeFilterItemCell *row(int columnIndex, int rowIndex)
    {
        KXCascadeFilterTableView *c = column(columnIndex);
        if (!c)
            return nullptr;
        c->layoutIfNeeded();
        return qobject_cast<KXCascadeFilterItemCell *>(c->cellForRow(ui::IndexPath::forRow(rowIndex, 0)));
    }
    void tapRow(int columnIndex, int rowIndex)
    {
        ui::test::tap(row(columnIndex, rowIndex));
        window->layoutIfNeeded();
    }
    // The column must exist, as it is used without a null check. No selection comes back as
    // nullopt, which keeps it apart from row 0.
    std::optional<int> selectedRow(int columnIndex)
    {
        const auto path = column(columnIndex)->indexPathForSelectedRow();
        return path ? std::optional<int>(path->row) : std::nullopt;
    }
    KXCascadeFilterSection::Pointer section(int index) const { return filter->sectionArray().value(index); }
    // Asks whether the cover hangs on the screen, not whether a section is selected: the two
    // differ after dismiss(), which takes the cover away but leaves selectedSection() as it was.
    bool isOpen() const { return filter->contentView()->superview() == screen; }

    ui::View *screen = nullptr;
    KXCascadeFilterView *filter = nullptr;
    std::vector<KXCascadeFilterSection::Pointer> reportedSections;
    std::vector<CascadeViewCommit> commits;
    int cancels = 0;
};

} // namespace

// Up to four titles split the 320 points evenly, so three get 320 / 3 = 106.67 each. With five, a
// title keeps a quarter, 80 points, and the content grows to 5 * 80 = 400, wider than the bar.
TEST_F(KXCascadeFilterViewTest, TitlesShareTheBarUpToFourAndScrollBeyond)
{
    struct Case {
        const char *desc;
        int sections;
        double titleWidth;
        double contentWidth;
    };
    const Case cases[] = {
        {"one fills the bar", 1, 320, 320},
        {"three share it", 3, 320.0 / 3, 320},
        {"four share it", 4, 80, 320},
        {"five are a quarter each and scroll", 5, 80, 400},
    };
    for (const Case &c : cases) {
        Sections sections;
        for (int i = 0; i < c.sections; ++i)
            sections.emplace_back(QString("第%1项").arg(i), cascadeViewLeaves({"甲"}), 1);
        fill(sections);
        ASSERT_EQ(filter->sectionArray().size(), c.sections) << c.desc;
        ASSERT_NE(title(0), nullptr) << c.desc;
        EXPECT_NEAR(title(0)->frame().width(), c.titleWidth, 0.01) << c.desc;
        EXPECT_NEAR(title(0)->frame().height(), 36, 0.01) << c.desc;
        // The last title is read from its layout attributes and not from a cell: with five titles
        // it starts at 4 * 80 = 320, just outside the bar, where no cell need exist.
        const auto last = filter->collectioinView()->layoutAttributesForItem(ui::IndexPath::forItem(c.sections - 1, 0));
        ASSERT_TRUE(last) << c.desc;
        EXPECT_NEAR(last->frame.x(), c.titleWidth * (c.sections - 1), 0.01) << c.desc;
        EXPECT_NEAR(last->frame.width(), c.titleWidth, 0.01) << c.desc;
        EXPECT_NEAR(filter->collectioinView()->contentSize().width, c.contentWidth, 0.01) << c.desc;
        EXPECT_EQ(title(0)->titleLabel()->text(), "第0项") << c.desc;
    }
    EXPECT_EQ(filter->superview(), screen);
    EXPECT_EQ(filter->frame(), ui::Rect(0, 0, 320, 36.5)) << "the bar and its hairline";
    EXPECT_EQ(filter->collectioinView()->frame(), ui::Rect(0, 0, 320, 36));
    EXPECT_EQ(filter->backgroundColor(), KXAppEngine::colorForColorKey("B15"));
    EXPECT_FALSE(isOpen()) << "shown closed";
}

TEST_F(KXCascadeFilterViewTest, ColumnsShareThePanelTheLastOneHalfAsWideAgain)
{
    const QVariantList deep{cascadeViewEntry("甲", "a", {cascadeViewEntry("乙", "b", cascadeViewLeaves({"丙"}))})};
    struct Case {
        const char *desc;
        quint64 level;
        std::vector<double> shares;
    };
    const Case cases[] = {
        {"one column fills the panel", 1, {1}},
        {"two take 40 % and 60 %", 2, {0.4, 0.6}},
        {"three take 2/7, 2/7 and 3/7", 3, {2.0 / 7, 2.0 / 7, 3.0 / 7}},
        {"level 0 has no column", 0, {}},
    };
    for (const Case &c : cases) {
        fill({{"分类", deep, c.level}});
        filter->openSection(0);
        window->layoutIfNeeded();
        ASSERT_EQ(filter->columns().size(), qsizetype(c.shares.size())) << c.desc;
        // The height comes from the count of top-level items, 1 times 50, even at level 0 where no
        // column exists to show them.
        EXPECT_NEAR(filter->itemView()->frame().height(), 50, 0.01) << c.desc << ": one top-level item";
        double x = 0;
        for (size_t i = 0; i < c.shares.size(); ++i) {
            const ui::Rect f = column(int(i))->frame();
            EXPECT_NEAR(f.x(), x, 0.01) << c.desc << ", column " << i;
            EXPECT_NEAR(f.width(), 320 * c.shares[i], 0.01) << c.desc << ", column " << i;
            EXPECT_NEAR(f.height(), 50, 0.01) << c.desc;
            EXPECT_EQ(column(int(i))->parentTableView(), i ? column(int(i) - 1) : nullptr) << c.desc;
            // For the last column, column(i + 1) is past the end and null, so the same line checks
            // that the chain stops there.
            EXPECT_EQ(column(int(i))->childTableView(), column(int(i) + 1)) << c.desc;
            x += f.width();
        }
        // A hairline along the right edge of every column but the last.
        std::vector<double> lineEdges;
        for (ui::View *child : filter->itemView()->subviews()) {
            if (qobject_cast<KXLineView *>(child)) {
                EXPECT_NEAR(child->frame().width(), 0.5, 0.01) << c.desc;
                EXPECT_NEAR(child->frame().height(), 50, 0.01) << c.desc;
                lineEdges.push_back(child->frame().maxX());
            }
        }
        std::sort(lineEdges.begin(), lineEdges.end());
        // The empty case is split off because 0 - 1 in an unsigned size would wrap to a huge
        // number.
        ASSERT_EQ(lineEdges.size(), c.shares.empty() ? 0 : c.shares.size() - 1) << c.desc;
        for (size_t i = 0; i < lineEdges.size(); ++i)
            EXPECT_NEAR(lineEdges[i], column(int(i))->frame().maxX(), 0.01) << c.desc << ", line " << i;
        filter->closeSection();
    }
}

// Opening from code takes the path recorded by fill(): the section's first item is chosen, nothing
// below it. The left column therefore marks row 0 and the right one lists that area's cities
// without a mark.
TEST_F(KXCascadeFilterViewTest, OpeningDimsTheHostBelowTheBarAndShowsThePreChosenPath)
{
    fillUsual();
    filter->openSection(0);
    window->layoutIfNeeded();
    EXPECT_EQ(filter->selectedSection(), section(0));
    ASSERT_TRUE(isOpen());
    EXPECT_EQ(screen->subviews().back(), filter->contentView()) << "in front of the host's views";
    EXPECT_EQ(filter->contentView()->frame(), ui::Rect(0, 36.5, 320, 416 - 36.5));
    EXPECT_EQ(filter->contentView()->backgroundColor(), QColor::fromRgbF(0, 0, 0, 0.4));
    EXPECT_EQ(filter->itemView()->frame(), ui::Rect(0, 0, 320, 150)) << "three rows of 50";
    EXPECT_EQ(filter->itemView()->backgroundColor(), KXAppEngine::colorForColorKey("B12"));
    EXPECT_TRUE(title(0)->isSelected());
    EXPECT_EQ(kxconfig::configText(title(0)->titleLabel()), "T7");
    EXPECT_TRUE(title(0)->arrowImageView()->isHighlighted());
    EXPECT_EQ(kxconfig::configText(title(1)->titleLabel()), "T3");

    ASSERT_EQ(filter->columns().size(), 2);
    EXPECT_EQ(column(0)->item(), section(0));
    EXPECT_EQ(selectedRow(0), 0) << "the pre-chosen area";
    EXPECT_EQ(column(1)->item(), section(0)->list[0]) << "its cities";
    EXPECT_EQ(column(1)->numberOfRows(0), 2);
    EXPECT_EQ(selectedRow(1), std::nullopt) << "no city chosen yet";

    ASSERT_NE(row(0, 0), nullptr);
    // The exact class is compared because a cast would also accept KXCascadeFilterSelectCell,
    // which derives from this one.
    EXPECT_EQ(row(0, 0)->metaObject(), &KXCascadeFilterItemCell::staticMetaObject) << "a column with one to its right";
    EXPECT_EQ(row(0, 0)->titleLabel()->text(), "华东");
    EXPECT_EQ(kxconfig::configText(row(0, 0)->titleLabel()), "T7");
    EXPECT_EQ(kxconfig::configText(row(0, 1)->titleLabel()), "T3");
    EXPECT_FALSE(row(0, 1)->lineView()->isHidden());
    EXPECT_NEAR(row(0, 0)->frame().height(), 50, 0.01);
    auto *city = qobject_cast<KXCascadeFilterSelectCell *>(row(1, 0));
    ASSERT_NE(city, nullptr) << "the last column's rows";
    EXPECT_EQ(city->titleLabel()->text(), "上海");
    EXPECT_TRUE(city->statusImageView()->isHidden());
    EXPECT_TRUE(city->lineView()->isHidden());
    EXPECT_NEAR(city->titleLabel()->frame().x(), 20, 0.01);
    EXPECT_NEAR(city->statusImageView()->frame().maxX(), city->contentView()->frame().width() - 20, 0.01);
    EXPECT_EQ(city->statusImageView()->frame().size, ui::Size(19, 11));
    EXPECT_TRUE(reportedSections.empty()) << "opening from code reports nothing";
}

// Browsing is kept apart from choosing. After the tap on 华北 the right column lists its city, but
// the section still records 华东, so going no further than this changes no choice.
TEST_F(KXCascadeFilterViewTest, ARowWithChildrenOnlyFillsTheNextColumn)
{
    fillUsual();
    filter->openSection(0);
    tapRow(0, 1);
    EXPECT_TRUE(commits.empty());
    EXPECT_EQ(section(0)->selectedItem(), section(0)->list[0]) << "the recorded path is unchanged";
    // Pre-choosing an item sets selectedItem() alone; tempSelectedItem() stays null until a leaf
    // is committed.
    EXPECT_EQ(section(0)->tempSelectedItem(), nullptr);
    EXPECT_EQ(column(1)->item(), section(0)->list[1]);
    ASSERT_NE(row(1, 0), nullptr);
    EXPECT_EQ(row(1, 0)->titleLabel()->text(), "北京");
    EXPECT_EQ(title(0)->titleLabel()->text(), "选大区");
}

// Choices are stored as a chain, each level holding its own selected child: section to 华北 to 北京.
// tempSelectedItem() skips the chain and holds the leaf itself, whose name the title then shows.
TEST_F(KXCascadeFilterViewTest, ALeafCommitsTheWholePathAndTheFilterStaysOpen)
{
    fillUsual();
    filter->openSection(0);
    tapRow(0, 1);
    tapRow(1, 0);
    const KXCascadeFilterItem::Pointer north = section(0)->list[1];
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0].section, section(0));
    EXPECT_EQ(commits[0].leaf, north->list[0]);
    EXPECT_EQ(section(0)->selectedItem(), north);
    EXPECT_EQ(north->selectedItem(), north->list[0]);
    EXPECT_EQ(section(0)->list[0]->selectedItem(), nullptr);
    EXPECT_EQ(section(0)->tempSelectedItem(), north->list[0]);
    EXPECT_EQ(title(0)->titleLabel()->text(), "北京") << "the leaf's name in the bar";
    EXPECT_TRUE(title(0)->isSelected()) << "still the open title";
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(filter->selectedSection(), section(0));
    auto *city = qobject_cast<KXCascadeFilterSelectCell *>(row(1, 0));
    ASSERT_NE(city, nullptr);
    EXPECT_FALSE(city->statusImageView()->isHidden());
    EXPECT_EQ(kxconfig::configText(city->titleLabel()), "T7");

    tapRow(1, 0);
    ASSERT_EQ(commits.size(), 2u) << "committing the same leaf again reports it again";
    EXPECT_EQ(commits[1].leaf, north->list[0]);

    // A top-level leaf: the earlier path below the area is cleared.
    tapRow(0, 2);
    // 全部 has no children, so a tap in the first of the two columns is enough to commit.
    ASSERT_EQ(commits.size(), 3u);
    EXPECT_EQ(commits[2].leaf, section(0)->list[2]);
    EXPECT_EQ(section(0)->selectedItem(), section(0)->list[2]);
    EXPECT_EQ(north->selectedItem(), nullptr);
    EXPECT_EQ(title(0)->titleLabel()->text(), "全部");
}

// Paths live in the section objects and not in the columns, so switching titles changes the
// columns while earlier choices survive and come back on reopening.
TEST_F(KXCascadeFilterViewTest, EachSectionKeepsItsOwnPath)
{
    fillUsual();
    filter->openSection(0);
    tapRow(0, 1);
    tapRow(1, 0);
    tapTitle(1);
    EXPECT_EQ(filter->selectedSection(), section(1)) << "another title switches directly";
    EXPECT_TRUE(isOpen());
    ASSERT_EQ(reportedSections.size(), 1u);
    EXPECT_EQ(reportedSections[0], section(1));
    ASSERT_EQ(filter->columns().size(), 1);
    EXPECT_EQ(selectedRow(0), 0);
    tapRow(0, 2);
    ASSERT_EQ(commits.size(), 2u);
    EXPECT_EQ(commits[1].section, section(1));
    EXPECT_EQ(commits[1].leaf->name, "女");

    EXPECT_EQ(section(0)->tempSelectedItem()->name, "北京") << "the first section is untouched";
    EXPECT_EQ(section(0)->selectedItem(), section(0)->list[1]);
    // The third section was filled but not opened, so it has a pre-chosen item but no committed
    // leaf, and its title keeps the section's own text.
    EXPECT_EQ(section(2)->tempSelectedItem(), nullptr);
    EXPECT_EQ(title(0)->titleLabel()->text(), "北京");
    EXPECT_EQ(title(1)->titleLabel()->text(), "女");
    EXPECT_EQ(title(2)->titleLabel()->text(), "看榜单");

    tapTitle(0);
    EXPECT_EQ(selectedRow(0), 1) << "reopened on its own path";
    EXPECT_EQ(column(1)->item(), section(0)->list[1]);
    EXPECT_EQ(selectedRow(1), 0);
}

// A title acts as a switch. The first tap reports the section and the second reports null, so a
// screen that listens can tell closing from opening by the pointer alone.
TEST_F(KXCascadeFilterViewTest, TappingTheOpenTitleClosesAndReportsNoSection)
{
    fillUsual();
    tapTitle(2);
    ASSERT_EQ(reportedSections.size(), 1u);
    EXPECT_EQ(reportedSections[0], section(2));
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(filter->itemView()->frame().height(), 200);

    tapTitle(2);
    ASSERT_EQ(reportedSections.size(), 2u);
    EXPECT_EQ(reportedSections[1], nullptr);
    EXPECT_EQ(filter->selectedSection(), nullptr);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(filter->contentView()->superview(), nullptr);
    EXPECT_TRUE(filter->collectioinView()->indexPathsForSelectedItems().empty());
    EXPECT_FALSE(title(2)->isSelected());
    EXPECT_EQ(kxconfig::configText(title(2)->titleLabel()), "T3");
    // The cover has no superview at this point. The sweep is run by hand to show that the filter's
    // own hold on the cover is enough to keep it.
    ui::View::deleteUnclaimedViews();
    ASSERT_TRUE(filter->contentView()) << "the detached cover is kept for the next opening";

    tapTitle(2);
    EXPECT_TRUE(isOpen()) << "and comes back";
    EXPECT_EQ(cancels, 0);
}

// Touches are aimed by coordinates. The panel is 150 points tall, so y = 140 lies inside it but
// under the two cities, whose rows end at 100; y = 300 lies on the bare cover.
TEST_F(KXCascadeFilterViewTest, OnlyTheDimmedAreaCancels)
{
    fillUsual();
    filter->openSection(0);
    window->layoutIfNeeded();
    ui::test::tap(filter->itemView(), ui::Point(300, 140));
    ui::test::tap(column(1), ui::Point(100, 140));
    tapRow(0, 1);
    EXPECT_EQ(cancels, 0) << "touches on the panel and its columns never cancel";

    ui::test::tap(filter->contentView(), ui::Point(160, 300));
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(isOpen()) << "the block decides; the filter does not close itself";

    filter->setDidCanceled({});
    ui::test::tap(filter->contentView(), ui::Point(160, 300));
    EXPECT_TRUE(isOpen()) << "without the block the cover stays";
}

// The panel takes the smaller of its rows and the cover: 20 times 50 = 1000 is cut to 416 - 36.5 =
// 379.5, while the column keeps its full content of 1000 and scrolls.
TEST_F(KXCascadeFilterViewTest, TwentyRowsMakeAPanelAsTallAsTheCoverWhoseColumnScrolls)
{
    QStringList many;
    for (int i = 0; i < 20; ++i)
        many << QString::number(i);
    fill({{"很多", cascadeViewLeaves(many), 1}, {"空的", QVariantList{}, 1}});
    filter->openSection(0);
    window->layoutIfNeeded();
    const double cover = 416 - 36.5;
    EXPECT_NEAR(filter->contentView()->frame().height(), cover, 0.01);
    EXPECT_NEAR(filter->itemView()->frame().height(), cover, 0.01) << "never taller than the cover";
    EXPECT_NEAR(column(0)->frame().height(), cover, 0.01);
    EXPECT_NEAR(column(0)->contentSize().height, 1000, 0.01) << "the rows scroll";

    filter->openSection(1);
    window->layoutIfNeeded();
    EXPECT_TRUE(isOpen());
    EXPECT_NEAR(filter->itemView()->frame().height(), 0, 0.01) << "no items: the cover alone";
    // The level of 1 still makes a column; it just has no rows.
    EXPECT_EQ(column(0)->numberOfRows(0), 0);
}

TEST_F(KXCascadeFilterViewTest, WhatIsNotThereIsIgnored)
{
    filter->reloadSectionData();
    filter->showInView(screen);
    filter->openSection(0);
    EXPECT_TRUE(filter->sectionArray().isEmpty()) << "no fill block, no sections";
    EXPECT_EQ(filter->selectedSection(), nullptr);

    std::vector<KXCascadeFilterSection::Pointer> answers;
    filter->setDataSources([&](KXCascadeFilterView *, const KXCascadeFilterView::AddSection &add) {
        // A null QString counts as no title, while the "" further down is not null and makes a
        // section. In the same way nullopt means no array, whereas an empty array is accepted, as
        // the twenty-row test shows.
        answers.push_back(add(QString(), cascadeViewLeaves({"甲"}), 1));
        answers.push_back(add("无数组", std::nullopt, 1));
        answers.push_back(add("", cascadeViewLeaves({"甲"}), 1));
    });
    filter->reloadSectionData();
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0], nullptr) << "no title";
    EXPECT_EQ(answers[1], nullptr) << "no array";
    ASSERT_NE(answers[2], nullptr) << "an empty title is a title";
    EXPECT_EQ(filter->sectionArray(), QList<KXCascadeFilterSection::Pointer>{answers[2]});

    for (quint64 index : {quint64(1), quint64(7), KXCascadeFilterView::NotFound}) {
        filter->openSection(index);
        EXPECT_EQ(filter->selectedSection(), nullptr) << index;
        EXPECT_FALSE(isOpen()) << index;
    }

    filter->setDataSources({});
    filter->reloadSectionData();
    EXPECT_EQ(filter->sectionArray().size(), 1) << "without the block the sections stay";
}

TEST_F(KXCascadeFilterViewTest, DismissingKeepsTheFilterItsSectionAndItsChoices)
{
    fillUsual();
    QPointer<KXCascadeFilterView> kept(filter);
    filter->openSection(1);
    tapRow(0, 1);
    filter->dismiss();
    EXPECT_EQ(filter->superview(), nullptr);
    EXPECT_EQ(filter->contentView()->superview(), nullptr);
    ui::View::deleteUnclaimedViews();
    ASSERT_TRUE(kept) << "a dismissed filter lives on for the next showing";
    EXPECT_EQ(filter->selectedSection(), section(1)) << "the open section stays";
    EXPECT_EQ(section(1)->tempSelectedItem()->name, "男");

    filter->showInView(screen);
    window->layoutIfNeeded();
    EXPECT_EQ(filter->superview(), screen);
    EXPECT_FALSE(isOpen()) << "the cover comes back only with the next opening";
    EXPECT_EQ(title(1)->titleLabel()->text(), "男");
    // Section 1 is still the selected one, so this also checks that opening it again is not taken
    // for a repeat and skipped.
    filter->openSection(1);
    EXPECT_TRUE(isOpen());
}

// Calls the columns directly. selectItem() records from a column leftwards up to the section, and
// deselectItem() clears from a column rightwards, so the first is called on the right table and
// the second on the left one.
TEST_F(KXCascadeFilterViewTest, ColumnsRecordAndForgetChoicesAlongTheirChain)
{
    fillUsual();
    filter->openSection(0);
    tapRow(0, 1);
    KXCascadeFilterTableView *left = column(0);
    KXCascadeFilterTableView *right = column(1);
    right->selectRow(ui::IndexPath::forRow(0, 0), false, ui::TableViewScrollPosition::None);
    const KXCascadeFilterItem::Pointer north = section(0)->list[1];

    right->selectItem();
    EXPECT_EQ(north->selectedItem(), north->list[0]);
    EXPECT_EQ(section(0)->selectedItem(), north) << "and up to the first column";

    left->deselectItem();
    EXPECT_EQ(section(0)->selectedItem(), nullptr);
    EXPECT_EQ(north->selectedItem(), nullptr) << "and every column to the right";

    // With no item the right column has nothing to record, yet the call still passes on to its
    // parent, whose row 1 is selected.
    right->setItem(nullptr);
    right->reloadData();
    EXPECT_EQ(right->numberOfRows(0), 0) << "nothing chosen to the left: no rows";
    right->selectItem();
    EXPECT_EQ(section(0)->selectedItem(), north) << "the selected row of the left column still counts";
}

// The open cover is a child of the screen and not of the filter, so deleting the filter does not
// delete it through the view tree; the filter has to remove it itself.
TEST_F(KXCascadeFilterViewTest, AFilterGoneWhileOpenTakesItsCoverAlong)
{
    fillUsual();
    filter->openSection(0);
    QPointer<ui::View> cover(filter->contentView());
    ASSERT_EQ(cover->superview(), screen);
    delete filter;
    filter = nullptr;
    EXPECT_FALSE(cover) << "no dimmed cover left over the host";
    EXPECT_TRUE(screen->subviews().empty());
}
