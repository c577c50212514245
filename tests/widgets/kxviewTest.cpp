#include "widgets/kxview.h"

#include "widgets/KXLoadFailedView.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"

#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <gtest/gtest.h>

namespace {

class KXLoadFailedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.makeKeyAndVisible();
        page = new ui::View(ui::Rect(0, 0, 375, 603));
        window.addSubview(page);
    }

    KXLoadFailedView *overlay() const
    {
        return dynamic_cast<KXLoadFailedView *>(page->viewWithTag(kxview::LoadFailedViewTag));
    }

    ui::HostWindow host;
    ui::Window window{&host};
    ui::View *page = nullptr;
};

TEST_F(KXLoadFailedTest, CoversTheViewWithPictureAndTextAroundTheMiddle)
{
    kxview::showLoadFailed(page, [] {});
    KXLoadFailedView *failed = overlay();
    ASSERT_NE(failed, nullptr);
    page->layoutIfNeeded();
    EXPECT_EQ(failed->frame(), page->bounds());

    const ui::Rect picture = failed->imageView()->frame();
    EXPECT_EQ(picture.size, ui::Size(80, 80));
    EXPECT_EQ(picture.center(), ui::Point(375.0 / 2, 603.0 / 2 - 40));
    EXPECT_EQ(failed->imageView()->image(), ui::imageNamed("空白提示-加载失败"));

    const ui::Rect text = failed->textLabel()->frame();
    EXPECT_EQ(failed->textLabel()->text(), "加载失败，请点击屏幕重新加载！");
    EXPECT_EQ(failed->textLabel()->numberOfLines(), 0);
    EXPECT_EQ(kxconfig::configText(failed->textLabel()), "T2");
    EXPECT_EQ(failed->textLabel()->textColor(), KXAppEngine::colorForColorKey("T2"));
    EXPECT_DOUBLE_EQ(text.y(), picture.maxY() + 20);
    EXPECT_DOUBLE_EQ(text.midX(), 375.0 / 2);
    EXPECT_GT(text.height(), 0);

    EXPECT_EQ(failed->button()->frame(), failed->bounds()) << "the whole page takes the tap";

    page->setFrame(ui::Rect(0, 0, 200, 300));
    page->layoutIfNeeded();
    EXPECT_EQ(failed->frame(), ui::Rect(0, 0, 200, 300));
    EXPECT_LE(failed->textLabel()->frame().maxX(), 200 + 10) << "a narrow page wraps the text";
    EXPECT_GT(failed->textLabel()->frame().height(), text.height());
}

TEST_F(KXLoadFailedTest, ATapRunsTheFirstReloadOnceAndRemovesThePage)
{
    int first = 0, second = 0;
    kxview::showLoadFailed(page, [&] { ++first; });
    KXLoadFailedView *failed = overlay();
    kxview::showLoadFailed(page, [&] { ++second; });
    EXPECT_EQ(overlay(), failed) << "the second call is ignored";

    ui::test::tap(failed);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(overlay(), nullptr);

    kxview::loadFailedAction(page);
    EXPECT_EQ(first, 1) << "the reload was forgotten";
}

TEST_F(KXLoadFailedTest, WithoutAReloadATapOnlyRemovesThePage)
{
    kxview::showLoadFailed(page, nullptr);
    ASSERT_NE(overlay(), nullptr);
    ui::test::tap(overlay());
    EXPECT_EQ(overlay(), nullptr);
}

TEST_F(KXLoadFailedTest, AfterATapTheNextFailureBuildsAFreshPageWithItsOwnReload)
{
    int reloads = 0, retries = 0;
    kxview::showLoadFailed(page, [&] { ++reloads; });
    ui::test::tap(overlay());
    kxview::showLoadFailed(page, [&] { ++retries; });
    ASSERT_NE(overlay(), nullptr);
    ui::test::tap(overlay());
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(retries, 1);
}

} // namespace
