#include "network/UpgrageView.h"

#include "UpdateFixture.h"

#include "ui/controls/Button.h"
#include "ui/text/Label.h"

#include "core/KXAppEngine.h"
#include "core/QStringPrinter.h"

using namespace packtest;

namespace {

class UpgrageViewTest : public UpdateFixture {
protected:
    void SetUp() override
    {
        UpdateFixture::SetUp();
        UpgrageView::reset();
    }
    void TearDown() override
    {
        UpgrageView::reset();
        UpdateFixture::TearDown();
    }
};

TEST_F(UpgrageViewTest, TheCardIsLaidOutOnTheDesignWidthAndCentred)
{
    struct Case {
        ui::Size screen;
    } cases[] = {{{375, 667}}, {{414, 736}}};
    for (const Case &c : cases) {
        host->setScreenSize(c.screen);
        UpgrageView::showUpgradeView("发现新版本3.3.0,点击确定进行升级", "第一行\n第二行\n第三行", "http://127.0.0.1/d");
        UpgrageView *screen = UpgrageView::getUpGrageView();
        ASSERT_NE(screen, nullptr);
        const double s = c.screen.width / 375;
        EXPECT_EQ(screen->frame(), ui::Rect(ui::Point(), c.screen));
        EXPECT_EQ(screen->backgroundColor(), KXAppEngine::colorForColorKey("B14"));

        const ui::Rect card = screen->card()->frame();
        EXPECT_DOUBLE_EQ(card.size.width, 334 * s);
        EXPECT_DOUBLE_EQ(card.midX(), c.screen.width / 2);
        EXPECT_DOUBLE_EQ(card.midY(), c.screen.height / 2);
        EXPECT_EQ(screen->card()->cornerRadius(), 6);
        EXPECT_TRUE(screen->card()->clipsToBounds());

        EXPECT_EQ(screen->headingLabel()->text(), "升级提示");
        EXPECT_EQ(screen->headingLabel()->frame(), ui::Rect(0, 20 * s, 334 * s, 23));
        EXPECT_EQ(screen->titleLabel()->frame(), ui::Rect(20 * s, 20 * s + 23 + 20 * s, 294 * s, 18)) << c.screen.width;
        const ui::Rect content = screen->contentLabel()->frame();
        EXPECT_DOUBLE_EQ(content.origin.y, screen->titleLabel()->frame().maxY() + 15 * s);
        EXPECT_GT(content.size.height, 3 * 14) << "three lines with their spacing";
        EXPECT_EQ(screen->contentLabel()->numberOfLines(), 0);
        EXPECT_EQ(screen->separator()->frame(), ui::Rect(0, content.maxY() + 25 * s, 334 * s, 1));
        EXPECT_EQ(screen->confirmButton()->frame(),
                  ui::Rect(0, screen->separator()->frame().maxY(), 334 * s, 53 * s));
        EXPECT_EQ(screen->confirmButton()->title(ui::ControlStateNormal), "确定");
        EXPECT_DOUBLE_EQ(card.size.height, screen->confirmButton()->frame().maxY());
        UpgrageView::reset();
    }
}

TEST_F(UpgrageViewTest, OnlyOneScreenIsEverShown)
{
    UpgrageView::showUpgradeView("t", "c", "http://127.0.0.1/first");
    UpgrageView *first = UpgrageView::getUpGrageView();
    ASSERT_NE(first, nullptr);
    UpgrageView::showUpgradeView("t2", "c2", "http://127.0.0.1/second");
    EXPECT_EQ(UpgrageView::getUpGrageView(), first);
    EXPECT_EQ(first->address(), "http://127.0.0.1/first");
    int upgradeWindows = 0;
    for (ui::Window *w : host->windows())
        upgradeWindows += w->windowLevel() == ui::Window::LevelAlert;
    EXPECT_EQ(upgradeWindows, 1);
}

} // namespace
