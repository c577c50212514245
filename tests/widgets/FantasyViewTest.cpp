#include "widgets/FantasyView.h"
#include "widgets/FantasyViewDataSource.h"
#include "widgets/FantasyViewDelegate.h"

#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/table/TableView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStringList>

namespace {

// Pages of given widths, each showing its index; counts how often content
// views are made and filled.
class Pages : public FantasyViewDataSource {
public:
    std::vector<double> widths;
    bool answersCount = true;
    bool makesContent = true;
    int made = 0;
    std::vector<std::pair<ui::View *, int>> filled;

    double fantasyViewWidthForIndex(FantasyView &, int index) override { return widths[size_t(index)]; }
    int numberOfIndexForFantasyView(FantasyView &) override { return answersCount ? int(widths.size()) : 0; }
    ui::View *fantasyViewTargetRectForIndex(FantasyView &, const ui::Rect &rect, int) override
    {
        ++made;
        if (!makesContent)
            return nullptr;
        auto *content = new ui::View(rect);
        content->addSubview(new ui::Label(rect));
        return content;
    }
    void fantasyViewSetContentViewForIndex(FantasyView &, ui::View *content, int index) override
    {
        filled.emplace_back(content, index);
        if (auto *label = content->subviews().empty() ? nullptr : dynamic_cast<ui::Label *>(content->subviews()[0]))
            label->setText(QString::number(index));
    }
};

// Writes what the pager reports, with the pager's current index at that moment.
class Events : public FantasyViewDelegate {
public:
    QStringList log;
    void fantasyViewSelectIndex(FantasyView &, int index) override { log << QString("select %1").arg(index); }
    void fantasyViewScrollToIndex(FantasyView &pager, int index) override
    {
        log << QString("scrollTo %1 (was %2)").arg(index).arg(pager.currentIndex());
    }
};

class FantasyViewTest : public ::testing::Test {
protected:
    FantasyViewTest()
        : window(&host)
    {
        host.show();
        window.makeKeyAndVisible();
        pages.widths.assign(10, 320);
        pager = new FantasyView(ui::Rect(0, 100, 320, 150));
        pager->setDataSource(&pages);
        pager->setDelegate(&events);
        window.addSubview(pager);
    }
    ~FantasyViewTest() override
    {
        ui::Animation::setCompleteImmediately(false);
        pager->setDataSource(nullptr);
        pager->setDelegate(nullptr);
    }

    void show()
    {
        pager->reloadData();
        pager->layoutIfNeeded();
    }
    void scrollTo(double x)
    {
        pager->tableView()->setContentOffset(ui::Point(x, 0));
        pager->layoutIfNeeded();
    }

    ui::HostWindow host{ui::Size(320, 480)};
    ui::Window window;
    Pages pages;
    Events events;
    FantasyView *pager = nullptr;
};

} // namespace

TEST_F(FantasyViewTest, WhilePagingTheIndexIsTheNearestPageAndEachChangeIsToldFirst)
{
    pager->setPagingEnabled(true);
    show();
    QSignalSpy changes(pager, &FantasyView::currentIndexChanged);
    const struct {
        double x;
        int index;
    } offsets[] = {{0, 0}, {159, 0}, {160, 1}, {479, 1}, {480, 2}, {100, 0}};
    for (const auto &o : offsets) {
        scrollTo(o.x);
        EXPECT_EQ(pager->currentIndex(), o.index) << "at offset " << o.x;
    }
    EXPECT_EQ(events.log, (QStringList{"scrollTo 1 (was 0)", "scrollTo 2 (was 1)", "scrollTo 0 (was 2)"}));
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(FantasyViewTest, WithoutPagingScrollingLeavesTheIndexAlone)
{
    show();
    for (double x : {200.0, 700.0, 1500.0})
        scrollTo(x);
    EXPECT_EQ(pager->currentIndex(), 0);
    EXPECT_TRUE(events.log.isEmpty());
}

TEST_F(FantasyViewTest, ASwipeTurnsOnePageAndTheLeftEdgeStaysAtOffsetZero)
{
    pager->setPagingEnabled(true);
    ui::Animation::setCompleteImmediately(true);
    show();
    ui::test::pan(pager, ui::Point(250, 75), ui::Point(60, 75), 0.15, 8);
    ui::test::runUntil([&] { return !pager->tableView()->isDecelerating(); });
    EXPECT_EQ(pager->tableView()->contentOffset().x, 320);
    EXPECT_EQ(pager->currentIndex(), 1);
    ASSERT_NE(pager->getViewInFantasyViewWithIndex(1), nullptr);
    EXPECT_EQ(pager->getViewInFantasyViewWithIndex(1)->frame(), ui::Rect(0, 0, 320, 150));
}

TEST_F(FantasyViewTest, PagesOfTheirOwnWidthsMakeTheirContentOncePerCell)
{
    pages.widths = {100, 200, 150, 100, 300, 120, 80, 200, 100, 250};
    show();
    for (double x = 0; x <= 1280; x += 40)
        scrollTo(x);
    pager->layoutIfNeeded();
    EXPECT_EQ(pager->tableView()->contentSize().width, 1600);
    EXPECT_LT(pages.made, 10) << "cells are reused, and a reused cell keeps its content view";
    EXPECT_GE(int(pages.filled.size()), 10) << "every page shown is filled";
    ui::View *last = pager->getViewInFantasyViewWithIndex(9);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->frame().size, ui::Size(250, 150));
    EXPECT_EQ(last->tag(), FantasyView::ContentTag);
    EXPECT_EQ(pager->getViewInFantasyViewWithIndex(0), nullptr) << "scrolled off screen";
}

TEST_F(FantasyViewTest, ADataSourceThatAnswersLittleStillGivesAWorkingPager)
{
    pages.answersCount = false;
    show();
    EXPECT_EQ(pager->tableView()->numberOfRows(0), 0);
    EXPECT_EQ(pages.made, 0);

    pages.answersCount = true;
    pages.makesContent = false;
    show();
    ASSERT_FALSE(pages.filled.empty());
    ui::View *plain = pages.filled.front().first;
    ASSERT_NE(plain, nullptr) << "a plain view in place of the missing one";
    EXPECT_EQ(plain->frame(), ui::Rect(0, 0, 320, 150));
    EXPECT_EQ(plain, pager->getViewInFantasyViewWithIndex(0));
}

TEST_F(FantasyViewTest, ATapReportsThePageWithoutMovingTheIndex)
{
    pages.widths.assign(10, 100);
    show();
    ui::test::tap(pager, ui::Point(150, 75));
    EXPECT_EQ(events.log, QStringList{"select 1"});
    EXPECT_EQ(pager->currentIndex(), 0);
}

TEST_F(FantasyViewTest, ScrollingToAPageAndPagingSettingsReachTheInnerTableOnlyWhenTheyMatter)
{
    show();
    pager->fantasyViewScrollToIndex(3, false);
    EXPECT_EQ(pager->tableView()->contentOffset().x, 960);
    pager->fantasyViewScrollToIndex(10, false);
    EXPECT_EQ(pager->tableView()->contentOffset().x, 960) << "past the last page: ignored";

    ui::TableView *table = pager->tableView();
    EXPECT_EQ(table->tag(), FantasyView::TableTag);
    table->setPagingEnabled(true);
    pager->setPagingEnabled(false);
    EXPECT_TRUE(table->isPagingEnabled()) << "the value the pager already has is not passed on";
    pager->setPagingEnabled(true);
    pager->setPagingEnabled(false);
    EXPECT_FALSE(table->isPagingEnabled());
}

TEST_F(FantasyViewTest, ANewFrameSizeReachesTheInnerTable)
{
    show();
    pager->setFrame(ui::Rect(0, 0, 300, 90));
    pager->layoutIfNeeded();
    EXPECT_EQ(pager->size(), ui::Size(300, 90));
    EXPECT_EQ(pager->tableView()->frame(), ui::Rect(0, 0, 300, 90));
}
