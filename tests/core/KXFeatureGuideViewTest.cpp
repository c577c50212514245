#include "core/KXFeatureGuideView.h"

#include "core/KXAppEngine.h"

#include "foundation/UserDefaults.h"
#include "support/TempSandbox.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include "QStringPrinter.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace {

// A fresh sandbox (so fresh user defaults) and a shown 375 x 667 key window.
class KXFeatureGuideViewTest : public ::testing::Test {
protected:
    void SetUp() override { window.makeKeyAndVisible(); }

    static QVariant stored(const QString &key) { return fnd::UserDefaults::standard().objectForKey(key); }

    testsupport::TempSandbox sandbox;
    ui::HostWindow host;
    ui::Window window{&host};
};

TEST_F(KXFeatureGuideViewTest, OnlyTheExactTextOneMeansSeen)
{
    struct Case {
        const char *desc;
        QVariant value;
        bool shown;
    } cases[] = {
        {"never set", QVariant(), true},
        {"the text 1", QStringLiteral("1"), false},
        {"the text 0", QStringLiteral("0"), true},
        {"the text 1 with a blank", QStringLiteral("1 "), true},
        {"the number 1", QVariant(qint64(1)), true},
    };
    for (const Case &c : cases) {
        for (const QString &key : {KXFeatureGuideView::FeedGuideDefaultsKey, KXFeatureGuideView::FilterGuideDefaultsKey})
            fnd::UserDefaults::standard().setObject(c.value, key);
        QPointer<KXFeatureGuideView> feed = KXFeatureGuideView::showFeedDetailGuideInPoint(ui::Point(300, 60));
        auto *anchor = new ui::View(ui::Rect(250, 20, 40, 30));
        window.addSubview(anchor);
        QPointer<KXFeatureGuideView> query = KXFeatureGuideView::showQueryGuideWithUIView(anchor);
        EXPECT_EQ(feed != nullptr, c.shown) << c.desc;
        EXPECT_EQ(query != nullptr, c.shown) << c.desc;
        if (feed) {
            EXPECT_EQ(feed->superview(), &window) << c.desc;
            EXPECT_EQ(feed->messageLabel()->text(), KXFeatureGuideView::FeedGuideText);
            feed->dismissView();
        }
        if (query) {
            EXPECT_EQ(query->messageLabel()->text(), KXFeatureGuideView::QueryGuideText);
            query->dismissView();
        }
        anchor->removeFromSuperview();
    }
}

TEST_F(KXFeatureGuideViewTest, TheBubbleHangsFromThePointAndReachesHalfAPicturePastIt)
{
    KXFeatureGuideView *guide = KXFeatureGuideView::showFeedDetailGuideInPoint(ui::Point(300, 60));
    ASSERT_NE(guide, nullptr);
    window.layoutIfNeeded();
    EXPECT_EQ(guide->frame(), window.bounds());
    EXPECT_EQ(guide->backgroundColor().alpha(), 0);

    const double halfPicture = ui::imageNamed("guidebubble").size().width / 2;
    ASSERT_GT(halfPicture, 0);
    const ui::Rect bubble = guide->contentView()->frame();
    EXPECT_DOUBLE_EQ(bubble.maxX(), 300 + halfPicture);
    EXPECT_DOUBLE_EQ(bubble.y(), 60);
    EXPECT_GE(bubble.x(), 0);

    const ui::Rect text = guide->messageLabel()->frame();
    EXPECT_EQ(text.x(), 10);
    EXPECT_EQ(text.y(), 14);
    EXPECT_DOUBLE_EQ(bubble.width() - text.maxX(), 10);
    EXPECT_DOUBLE_EQ(bubble.height() - text.maxY(), 10);
    EXPECT_GT(text.width(), 0);
    EXPECT_EQ(guide->bgImageView()->frame(), ui::Rect(0, 0, bubble.width(), bubble.height()));
    EXPECT_EQ(guide->bgImageView()->image().capInsets(), ui::EdgeInsets(10, 6, 6, 20));

    EXPECT_EQ(guide->messageLabel()->font(), ui::Font::systemFont(14));
    EXPECT_EQ(guide->messageLabel()->numberOfLines(), 0);
    EXPECT_EQ(guide->messageLabel()->textColor(), KXAppEngine::colorForColorKey("T4"));
    EXPECT_EQ(guide->messageLabel()->backgroundColor(), KXAppEngine::colorForColorKey("B14"));
    EXPECT_TRUE(guide->contentView()->hasAnimation(KXFeatureGuideView::BubbleAnimationKey)) << "it bobs";
    guide->dismissView();
}

TEST_F(KXFeatureGuideViewTest, ALongTextWrapsDownwardsButNeverPastTheWindow)
{
    const QString longText = QString("这里可以进行榜单和性别的筛选哟").repeated(6);
    auto *near = new KXFeatureGuideView(ui::Point(120, 100), longText, ui::Font::systemFont(14), {});
    window.layoutIfNeeded();
    const ui::Rect wrapped = near->contentView()->frame();
    EXPECT_GE(wrapped.x(), 0) << "the left edge stays in the window";
    EXPECT_GT(near->messageLabel()->frame().height(), ui::Font::lineHeight(ui::Font::systemFont(14)) * 2)
        << "the text wraps into several lines";
    EXPECT_DOUBLE_EQ(wrapped.height(), near->messageLabel()->frame().height() + 24) << "the bubble grows with it";

    auto *low = new KXFeatureGuideView(ui::Point(120, 640), longText, ui::Font::systemFont(14), {});
    window.layoutIfNeeded();
    EXPECT_DOUBLE_EQ(low->contentView()->frame().maxY(), window.bounds().height()) << "cut at the bottom";
    near->dismissView();
    low->dismissView();
}

TEST_F(KXFeatureGuideViewTest, TheQueryGuidePointsBelowTheMiddleOfTheView)
{
    auto *holder = new ui::View(ui::Rect(0, 64, 375, 100));
    window.addSubview(holder);
    auto *field = new ui::View(ui::Rect(100, 20, 120, 30));
    holder->addSubview(field);
    KXFeatureGuideView *guide = KXFeatureGuideView::showQueryGuideWithUIView(field);
    ASSERT_NE(guide, nullptr);
    window.layoutIfNeeded();
    const double halfPicture = ui::imageNamed("guidebubble").size().width / 2;
    // Bottom middle (160, 114) in the window, moved 18 right and 25 down.
    EXPECT_DOUBLE_EQ(guide->contentView()->frame().maxX(), 160 + 18 + halfPicture);
    EXPECT_DOUBLE_EQ(guide->contentView()->frame().y(), 114 + 25);
    guide->dismissView();
}

TEST_F(KXFeatureGuideViewTest, ATapOrFiveSecondsDismissOnceAndTheGuideNeverComesBack)
{
    // The tapped guide on top, so the tap is its own.
    int untouchedDismissals = 0;
    QPointer<KXFeatureGuideView> untouched =
        new KXFeatureGuideView(ui::Point(200, 300), "计时", ui::Font::systemFont(14), [&] { ++untouchedDismissals; });
    QPointer<KXFeatureGuideView> tapped = KXFeatureGuideView::showFeedDetailGuideInPoint(ui::Point(300, 60));
    ASSERT_TRUE(tapped && untouched);

    ui::test::runFor(300);
    ui::test::tap(tapped, ui::Point(20, 400));
    EXPECT_TRUE(!tapped || !tapped->superview()) << "a tap anywhere takes it away";
    EXPECT_EQ(stored(KXFeatureGuideView::FeedGuideDefaultsKey), QVariant(QStringLiteral("1")));
    EXPECT_EQ(KXFeatureGuideView::showFeedDetailGuideInPoint(ui::Point(300, 60)), nullptr);

    fnd::UserDefaults::standard().removeObjectForKey(KXFeatureGuideView::FeedGuideDefaultsKey);
    ui::test::runFor(KXFeatureGuideView::AutoDismiss_ms - 1000);
    EXPECT_TRUE(untouched && untouched->superview()) << "still up before five seconds";
    EXPECT_EQ(untouchedDismissals, 0);
    EXPECT_TRUE(ui::test::runUntil([&] { return untouchedDismissals > 0; }, 2000));
    EXPECT_TRUE(!untouched || !untouched->superview());
    EXPECT_FALSE(stored(KXFeatureGuideView::FeedGuideDefaultsKey).isValid())
        << "the tapped guide's timer did not run its block a second time";

    ui::test::runFor(200);
    EXPECT_EQ(untouchedDismissals, 1);
}

TEST(KXFeatureGuideViewNoWindowTest, WithoutAWindowNothingIsShown)
{
    testsupport::TempSandbox sandbox;
    ui::HostWindow host;
    ASSERT_EQ(ui::Window::keyWindow(), nullptr);
    EXPECT_EQ(KXFeatureGuideView::showFeedDetailGuideInPoint(ui::Point(10, 10)), nullptr);
    EXPECT_FALSE(fnd::UserDefaults::standard().objectForKey(KXFeatureGuideView::FeedGuideDefaultsKey).isValid());
}

} // namespace
