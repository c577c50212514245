#include "widgets/kxblank.h"

#include "widgets/KXBlankView.h"

#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <gtest/gtest.h>

namespace {

// A list-sized view on a shown window, so taps reach the overlay.
class KXBlankTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.makeKeyAndVisible();
        list = new ui::View(ui::Rect(0, 64, 375, 500));
        window.addSubview(list);
    }

    int overlays() const
    {
        int count = 0;
        for (ui::View *subview : list->subviews())
            count += subview->tag() == kxblank::BlankViewTag;
        return count;
    }

    ui::HostWindow host;
    ui::Window window{&host};
    ui::View *list = nullptr;
};

TEST_F(KXBlankTest, TypesNamePicturesAndUnknownTypesShowTextsOnly)
{
    struct Case {
        qint32 type;
        const char *picture; // null: none
    } cases[] = {
        {0, "空白提示-加载失败"}, {1, "空白提示-未关注"}, {2, "空白提示-收藏"},     {3, "空白提示-评论"},
        {4, "空白提示-话题"},     {5, "陌生人列表空占位符"}, {9, nullptr}, {-1, nullptr},
    };
    for (const Case &c : cases) {
        kxblank::showBlankWithType(list, c.type, "标题", "说明", nullptr);
        KXBlankView *blank = kxblank::blankView(list);
        ASSERT_NE(blank, nullptr) << c.type;
        if (c.picture) {
            ASSERT_NE(blank->imageView(), nullptr) << c.type;
            EXPECT_FALSE(blank->imageView()->image().isNull()) << c.type;
            EXPECT_EQ(blank->imageView()->image(), ui::imageNamed(QString::fromUtf8(c.picture))) << c.type;
        } else {
            EXPECT_EQ(blank->imageView(), nullptr) << c.type;
        }
        ASSERT_NE(blank->titleLabel(), nullptr) << c.type;
        EXPECT_EQ(blank->titleLabel()->text(), "标题") << c.type;
        EXPECT_EQ(blank->messageLabel()->text(), "说明") << c.type;
    }
    EXPECT_EQ(overlays(), 1) << "every call updated the one overlay";
}

TEST_F(KXBlankTest, ASecondShowUpdatesTheOverlayInPlace)
{
    kxblank::showBlankWithType(list, 3, "暂无评论", "快来抢沙发", nullptr, -30);
    KXBlankView *first = kxblank::blankView(list);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->frame(), list->bounds());
    EXPECT_EQ(first->topOffset(), -30);
    EXPECT_EQ(list->subviews().back(), first) << "on top of the list";

    kxblank::showBlankWithType(list, 4, "暂无话题", QString(), nullptr);
    EXPECT_EQ(kxblank::blankView(list), first);
    EXPECT_EQ(overlays(), 1);
    EXPECT_EQ(first->titleLabel()->text(), "暂无话题");
    EXPECT_EQ(first->messageLabel(), nullptr) << "a null message removes the line";
    EXPECT_EQ(first->imageView()->image(), ui::imageNamed("空白提示-话题"));
    EXPECT_EQ(first->topOffset(), 0);

    list->setFrame(ui::Rect(0, 64, 320, 400));
    EXPECT_EQ(first->frame(), ui::Rect(0, 0, 320, 400)) << "it resizes with the view";
}

TEST_F(KXBlankTest, ATapRunsTheLastGivenActionOnce)
{
    int first = 0, second = 0;
    kxblank::showBlankWithType(list, 0, "加载失败", "点击重试", [&] { ++first; });
    kxblank::showBlankWithType(list, 0, "加载失败", "点击重试", [&] { ++second; });
    kxblank::showBlankWithType(list, 0, "加载失败", "再试一次", nullptr);
    KXBlankView *blank = kxblank::blankView(list);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->gestureRecognizers().size(), 1u);

    ui::test::tap(blank);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1) << "a show without an action keeps the stored one; one tap runs it once";
}

TEST_F(KXBlankTest, DismissRemovesTheOverlayAndForgetsTheAction)
{
    int runs = 0;
    kxblank::dismissBlank(list);
    EXPECT_EQ(overlays(), 0) << "nothing to dismiss";

    kxblank::showBlankWithImage(list, ui::Image(), "没有内容", QString(), [&] { ++runs; });
    kxblank::dismissBlank(list);
    EXPECT_EQ(kxblank::blankView(list), nullptr);
    kxblank::blankAction(list);
    EXPECT_EQ(runs, 0);

    kxblank::showBlankWithImage(list, ui::Image(), "没有内容", QString(), nullptr);
    ui::test::tap(kxblank::blankView(list));
    EXPECT_EQ(runs, 0) << "the dismissed overlay's action does not come back";
}

TEST_F(KXBlankTest, AnActionThatDismissesTheOverlayRunsOnce)
{
    int runs = 0;
    kxblank::showBlankWithType(list, 1, "还没有关注", QString(), [&] {
        ++runs;
        kxblank::dismissBlank(list);
    });
    ui::test::tap(kxblank::blankView(list));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(kxblank::blankView(list), nullptr);
}

} // namespace
