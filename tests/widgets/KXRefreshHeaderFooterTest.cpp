/*
 * Drives a pull-to-refresh header and a load-more footer inside a real scroll view, using
 * synthetic touches for the header and content offsets for the footer, and checks state, text,
 * spinner and colours after each step. The fixture builds a 300 by 400 list with 1000 points of
 * content, so its end rests at offset 600. A pull leaves the finger down, because the release is
 * what turns a pulled header into a refreshing one. The tests themselves end a refresh, and two
 * counters record how often the actions ran.
 */
#include "../core/ThemeFixture.h"

#include "core/KXRefreshFooter.h"
#include "core/KXRefreshHeader.h"

#include "core/kxconfig.h"

#include "ui/Window.h"
#include "ui/controls/ActivityIndicator.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/scroll/ScrollView.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <QPointer>

#include <cmath>

namespace {

using State = ui::RefreshComponent::State;

// A list in a shown window, with the application's header and footer.
class KXRefreshHeaderFooterTest : public ThemeFixture {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        host.show();
        window.makeKeyAndVisible();
        scroll = new ui::ScrollView(ui::Rect(0, 0, 300, 400));
        scroll->setContentSize({300, 1000});
        // The action is tied to the life of its target, so context is a fixture member that lasts
        // through the whole test.
        header = KXRefreshHeader::headerWithRefreshingTarget(&context, [this] { ++headerActions; });
        footer = KXRefreshFooter::footerWithRefreshingBlock([this] { ++footerActions; });
        scroll->setRefreshHeader(header);
        scroll->setRefreshFooter(footer);
        window.addSubview(scroll);
        window.layoutIfNeeded();
    }

    // The finger pulls the list down and stays.
    void pullDown(double distance)
    {
        ui::test::press(&window, {150, 50});
        // The finger travels 20 points before distance starts to count, so pullDown(60) moves it
        // 80 in all, from 50 to 130.
        ui::test::moveTo(&window, {150, 70}, 0.05);
        for (int i = 1; i <= 10; ++i)
            ui::test::moveTo(&window, {150, 70 + distance * i / 10}, 0.05);
        fingerY = 70 + distance;
        // The last point is sent once more, so the finger has come to rest before a test reads the
        // offset or releases.
        ui::test::moveTo(&window, {150, fingerY}, 0.3);
    }
    void lift() { ui::test::release(&window, {150, fingerY}, 0.2); }

    ui::Window window{&host};
    ui::ScrollView *scroll = nullptr;
    QObject context;
    // QPointer turns null if the list deletes the header, so a stale access is noticed instead of
    // reading freed memory.
    QPointer<KXRefreshHeader> header;
    QPointer<KXRefreshFooter> footer;
    int headerActions = 0;
    int footerActions = 0;
    double fingerY = 0;
};

} // namespace

TEST_F(KXRefreshHeaderFooterTest, TheHeaderSaysWhatAReleaseWillDoAndSpinsWhileRefreshing)
{
    EXPECT_EQ(header->frame().height(), KXRefreshHeader::Height);
    EXPECT_EQ(header->stateLabel()->text(), "下拉即可刷新...");
    EXPECT_EQ(header->stateLabel()->frame(), header->bounds());
    EXPECT_EQ(header->pullingView()->center(), ui::Point(150 - 60, 25));
    EXPECT_EQ(header->loadingView()->center(), header->pullingView()->center());

    pullDown(60);
    EXPECT_EQ(header->state(), State::Idle);
    // The offset is negative while the list is pulled below its top, and it is read back because
    // it need not equal the finger's 60 points.
    const double pulled = std::abs(scroll->contentOffset().y);
    ASSERT_GT(pulled, 0);
    const ui::AffineTransform turned = header->pullingView()->transform();
    // atan2 gives an angle between -pi and pi, so the expected turn is wrapped the same way. At 4
    // degrees a point, 60 points would make 240 degrees, which both sides express as -120.
    EXPECT_NEAR(std::atan2(turned.b, turned.a),
                std::remainder(pulled * KXRefreshHeader::TurnPerPoint, 2 * M_PI), 1e-6)
        << "4 degrees a point pulled";

    // This move goes past pullDown(), so fingerY has to be set by hand, or lift() would release at
    // the old 130.
    ui::test::moveTo(&window, {150, 330}, 0.3);
    fingerY = 330;
    EXPECT_EQ(header->state(), State::Pulling);
    EXPECT_EQ(header->stateLabel()->text(), "释放即可刷新...");
    EXPECT_FALSE(header->pullingView()->isHidden());

    lift();
    EXPECT_EQ(header->state(), State::Refreshing);
    EXPECT_EQ(header->stateLabel()->text(), "正在刷新...");
    EXPECT_TRUE(header->pullingView()->isHidden());
    EXPECT_TRUE(header->loadingView()->isAnimating());
    EXPECT_EQ(headerActions, 1);
    // Kept for the last check: ending the refresh may move the list, but that must not turn the
    // picture.
    const ui::AffineTransform released = header->pullingView()->transform();

    header->endRefreshing();
    EXPECT_EQ(header->stateLabel()->text(), "下拉即可刷新...");
    EXPECT_FALSE(header->pullingView()->isHidden());
    EXPECT_FALSE(header->loadingView()->isAnimating());
    EXPECT_EQ(header->pullingView()->transform(), released) << "only a finger on the list turns the picture";
}

// Nothing asked of the header before: the pull alone brings its parts, placed,
// turned and in the theme chosen since the list was made.
TEST_F(KXRefreshHeaderFooterTest, TheFirstPullShowsTheHeadersPartsInTheThemeOfThatMoment)
{
    manager->switchToTheme(KXThemeTypeNight);
    pullDown(60);
    const double pulled = std::abs(scroll->contentOffset().y);
    ASSERT_GT(pulled, 0);
    ui::Label *text = nullptr;
    ui::ImageView *picture = nullptr;
    // The parts are found among the subviews, because asking the header's accessors could itself
    // bring them into being and hide a pull that fails to.
    for (ui::View *part : header->subviews()) {
        if (auto *label = dynamic_cast<ui::Label *>(part))
            text = label;
        else if (auto *image = dynamic_cast<ui::ImageView *>(part))
            picture = image;
    }
    ASSERT_NE(text, nullptr);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(text->text(), "下拉即可刷新...");
    EXPECT_EQ(text->frame(), header->bounds());
    EXPECT_EQ(text->textColor(), tableColor(true, "T1"));
    EXPECT_EQ(picture->image(), ui::imageNamed("下拉刷新"));
    EXPECT_EQ(picture->center(), ui::Point(150 - 60, 25));
    const ui::AffineTransform turned = picture->transform();
    EXPECT_NEAR(std::atan2(turned.b, turned.a), std::remainder(pulled * KXRefreshHeader::TurnPerPoint, 2 * M_PI),
                1e-6);
    EXPECT_GT(header->alpha(), 0);
    lift();
}

TEST_F(KXRefreshHeaderFooterTest, TheFooterLoadsAsSoonAsItsTopEdgeShowsAndSaysWhenThereIsNoMore)
{
    EXPECT_EQ(footer->frame().height(), KXRefreshFooter::Height);
    EXPECT_EQ(footer->stateLabel()->text(), "上拉即可加载更多...");
    // The furthest resting offset is 1000 - 400 = 600, so 601 shows exactly one point below the
    // content.
    scroll->setContentOffset({0, 1000 - 400 + 1});
    EXPECT_EQ(footer->state(), State::Refreshing) << "one point of the footer in view is enough";
    EXPECT_EQ(footerActions, 1);
    EXPECT_TRUE(footer->stateLabel()->isHidden());
    EXPECT_TRUE(footer->loadingView()->isAnimating());
    EXPECT_EQ(footer->loadingView()->center(), ui::Point(150, 25));

    footer->endRefreshingWithNoMoreData();
    EXPECT_FALSE(footer->stateLabel()->isHidden());
    EXPECT_EQ(footer->stateLabel()->text(), "没有更多了...");
    EXPECT_FALSE(footer->loadingView()->isAnimating());
    // The no-more-data state lasts until it is reset, and the reset brings back the idle text.
    footer->resetNoMoreData();
    EXPECT_EQ(footer->stateLabel()->text(), "上拉即可加载更多...");
}

TEST_F(KXRefreshHeaderFooterTest, ASwitchOfThemeRecoloursTextsAndSpinnersAtOnce)
{
    header->beginRefreshing();
    footer->beginRefreshing();
    EXPECT_EQ(header->stateLabel()->textColor(), tableColor(false, "T1"));
    EXPECT_EQ(footer->stateLabel()->textColor(), tableColor(false, "T2"));
    EXPECT_EQ(header->loadingView()->style(), ui::ActivityIndicator::Style::Gray);

    manager->switchToTheme(KXThemeTypeNight);
    EXPECT_EQ(header->stateLabel()->textColor(), tableColor(true, "T1"));
    EXPECT_EQ(footer->stateLabel()->textColor(), tableColor(true, "T2"));
    EXPECT_EQ(header->loadingView()->style(), ui::ActivityIndicator::Style::White);
    EXPECT_EQ(footer->loadingView()->style(), ui::ActivityIndicator::Style::White);
    EXPECT_EQ(header->pullingView()->image(), ui::imageNamed("下拉刷新")) << "the night picture";
    // Gives the check above its meaning: if the themed lookup returned the plain bundle picture, a
    // match would not prove that the night one is shown.
    EXPECT_NE(ui::imageNamed("下拉刷新"), ui::bundleImage("下拉刷新"));
}

TEST_F(KXRefreshHeaderFooterTest, TheTargetFormRunsOnlyWhileItsTargetLives)
{
    auto *target = new QObject;
    int actions = 0;
    // The counter lives in the test and outlives the target, so a wrong call after the delete
    // would show as a count of 2.
    auto *own = KXRefreshHeader::headerWithRefreshingTarget(target, [&] { ++actions; });
    scroll->setRefreshHeader(own);
    own->beginRefreshing();
    own->endRefreshing();
    delete target;
    own->beginRefreshing();
    EXPECT_EQ(actions, 1);
}
