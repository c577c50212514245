#include "ThemeFixture.h"

#include "core/KXThemeWindow.h"

#include "ui/testing/EventLoop.h"
#include "ui/testing/Rendering.h"

#include <QPointer>

namespace {

// The theme window shown on the host, holding one white view that fills it.
class KXThemeWindowTest : public ThemeFixture {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        window = KXThemeWindow::shareInstance();
        window->makeKeyAndVisible();
        content = new ui::View(window->bounds());
        content->setBackgroundColor(Qt::white);
        window->addSubview(content);
    }

    QColor centrePixel()
    {
        const QImage shot = ui::test::renderHost(&host);
        return shot.pixelColor(shot.width() / 2, shot.height() / 2);
    }

    KXThemeWindow *window = nullptr;
    ui::View *content = nullptr;
};

} // namespace

TEST_F(KXThemeWindowTest, NightDimsTheWholeWindowByHalfAndDayRemovesTheCover)
{
    EXPECT_EQ(window->frame(), ui::Rect(0, 0, 375, 667));
    EXPECT_EQ(window->windowLevel(), ui::Window::LevelNormal);
    EXPECT_EQ(window->backgroundColor(), QColor(Qt::black));
    EXPECT_EQ(centrePixel(), QColor(Qt::white));

    manager->switchToTheme(KXThemeTypeNight);
    ASSERT_NE(window->nightCoverView(), nullptr);
    EXPECT_EQ(window->nightCoverView()->frame(), window->bounds());
    const QColor dimmed = centrePixel();
    EXPECT_NEAR(dimmed.red(), 128, 2);
    EXPECT_NEAR(dimmed.green(), 128, 2);
    EXPECT_NEAR(dimmed.blue(), 128, 2);

    manager->switchToTheme(KXThemeTypeDay);
    EXPECT_EQ(window->nightCoverView(), nullptr);
    EXPECT_EQ(centrePixel(), QColor(Qt::white));
}

TEST_F(KXThemeWindowTest, ViewsAddedOrMovedLaterStayUnderTheCover)
{
    manager->switchToTheme(KXThemeTypeNight);
    manager->switchToTheme(KXThemeTypeNight);
    ui::View *cover = window->nightCoverView();
    ASSERT_NE(cover, nullptr);
    const auto covers = std::count_if(window->subviews().begin(), window->subviews().end(),
                                      [](ui::View *v) { return v->backgroundColor() == QColor(Qt::black); });
    EXPECT_EQ(covers, 1) << "switching to night twice makes one cover";

    auto *toast = new ui::View(ui::Rect(0, 0, 50, 50));
    auto *behind = new ui::View(ui::Rect(0, 0, 50, 50));
    const struct {
        const char *desc;
        std::function<void()> change;
    } changes[] = {
        {"added", [&] { window->addSubview(toast); }},
        {"inserted at the top index", [&] { window->insertSubviewAtIndex(behind, 99); }},
        {"inserted above the cover", [&] { window->insertSubviewAboveSubview(content, cover); }},
        {"brought to the front", [&] { window->bringSubviewToFront(toast); }},
    };
    for (const auto &c : changes) {
        c.change();
        EXPECT_EQ(window->subviews().back(), cover) << c.desc;
    }
}

TEST_F(KXThemeWindowTest, TheCoverLetsTouchesThrough)
{
    manager->switchToTheme(KXThemeTypeNight);
    EXPECT_EQ(window->hitTest({100, 100}), content);
}

TEST_F(KXThemeWindowTest, ANewCoverFadesFromOpaqueToHalfAndADayFadeRemovesItWhenDone)
{
    ui::Animation::setCompleteImmediately(false);
    window->showNight(true, true);
    ui::View *cover = window->nightCoverView();
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->alpha(), KXThemeWindow::NightCoverAlpha);
    EXPECT_GT(cover->presentationAlpha(), 0.9) << "a new cover starts opaque";
    ASSERT_TRUE(ui::test::runUntil([&] { return ui::Animation::runningCount() == 0; }));
    EXPECT_DOUBLE_EQ(cover->presentationAlpha(), 0.5);

    window->showNight(false, true);
    EXPECT_EQ(window->nightCoverView(), cover) << "the cover stays while it fades";
    ASSERT_TRUE(ui::test::runUntil([&] { return window->nightCoverView() == nullptr; }));
}

TEST_F(KXThemeWindowTest, BackToNightDuringTheDayFadeKeepsTheCover)
{
    ui::Animation::setCompleteImmediately(false);
    window->showNight(true, false);
    QPointer<ui::View> cover = window->nightCoverView();
    window->showNight(false, true);
    window->showNight(true, true);
    ASSERT_TRUE(ui::test::runUntil([&] { return ui::Animation::runningCount() == 0; }));
    ui::test::runFor(50);
    EXPECT_EQ(window->nightCoverView(), cover.data());
    ASSERT_NE(cover, nullptr);
    EXPECT_DOUBLE_EQ(cover->presentationAlpha(), 0.5);
}
