#include "QStringPrinter.h"
#include "ThemeFixture.h"

#include "core/BZInteractiveNavigationController.h"
#include "core/BaseViewController.h"
#include "core/kxl3.h"

#include "ui/Window.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/TextField.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"
#include "ui/text/OutlineLabel.h"

#include <QPointer>

namespace {

// A shown window of its own host, of a phone's size.
class Phone {
public:
    explicit Phone(const ui::Size &size)
        : host(size)
        , window(&host)
    {
        host.show();
        window.makeKeyAndVisible();
    }
    ui::HostWindow host;
    ui::Window window;
};

class BaseViewControllerTest : public ThemeFixture {
protected:
    void TearDown() override
    {
        ui::Toast::dismiss();
        ThemeFixture::TearDown();
    }
};

bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3 && a.alpha() > 200;
}

} // namespace

TEST_F(BaseViewControllerTest, EmptyStatesFollowA667PointDesignAndShortScreensLayOutAs568)
{
    const struct {
        ui::Size screen;
        double designHeight;
    } cases[] = {{{375, 667}, 667}, {{320, 568}, 568}, {{320, 480}, 568}, {{414, 736}, 736}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.width << "x" << c.screen.height);
        Phone phone(c.screen);
        auto *screen = new BaseViewController;
        phone.window.setRootViewController(screen);
        ui::View *empty = screen->getPlaceHolderViewWithType(KXPlaceHolderViewTypeLoadFailed, "加载失败", "点击重试");
        EXPECT_TRUE(empty->isHidden());
        EXPECT_EQ(empty->frame(), screen->view()->frame());
        const double h = c.designHeight;
        const ui::Rect picture = screen->placeHolderImage()->frame();
        EXPECT_EQ(picture.size, ui::Size(120, 120));
        EXPECT_DOUBLE_EQ(picture.x(), (c.screen.width - 120) / 2);
        EXPECT_DOUBLE_EQ(picture.y(), h * 140 / 667);
        const ui::Rect message = screen->placeHolderLable1()->frame();
        EXPECT_EQ(message.size, ui::Size(c.screen.width, 20));
        EXPECT_DOUBLE_EQ(message.y(), picture.maxY() + h * 20 / 667);
        const ui::Rect detail = screen->placeHolderLable2()->frame();
        EXPECT_EQ(detail.size, ui::Size(c.screen.width, 16));
        EXPECT_DOUBLE_EQ(detail.y(), message.maxY() + h * 7 / 667);
        EXPECT_EQ(screen->placeHolderLable1()->text(), "加载失败");
        EXPECT_EQ(screen->placeHolderLable2()->text(), "点击重试");
        EXPECT_EQ(screen->placeHolderLable1()->textColor(), tableColor(false, "T2"));

        // On screen: the picture's own disc starts where the layout says.
        screen->view()->addSubview(empty);
        screen->setPlaceHolderViewShown(true);
        const QImage shot = ui::test::render(empty, 1);
        const int x = int(picture.midX());
        EXPECT_TRUE(near(shot.pixelColor(x, int(picture.y()) + 8), QColor("#e9e9ee")));
        EXPECT_EQ(shot.pixelColor(x, int(picture.y()) - 3).alpha(), 0);
    }
}

TEST_F(BaseViewControllerTest, AnUnknownTypeKeepsBothTextsOverAnEmptyPicture)
{
    host.show();
    ui::Window window(&host);
    auto *screen = new BaseViewController;
    window.setRootViewController(screen);
    screen->getPlaceHolderViewWithType(42, "没有内容", "稍后再来");
    EXPECT_TRUE(screen->placeHolderImage()->image().isNull());
    EXPECT_EQ(screen->placeHolderImage()->frame(), ui::Rect(375 / 2.0, 140, 0, 0));
    EXPECT_DOUBLE_EQ(screen->placeHolderLable1()->frame().y(), 160);
    EXPECT_EQ(screen->placeHolderLable1()->text(), "没有内容");
    EXPECT_EQ(screen->placeHolderLable2()->text(), "稍后再来");
}

TEST_F(BaseViewControllerTest, ANewEmptyStateReplacesTheRememberedOneAndTheEarlierStaysWhereItIs)
{
    host.show();
    ui::Window window(&host);
    auto *screen = new BaseViewController;
    window.setRootViewController(screen);
    ui::View *first = screen->getPlaceHolderViewWithType(KXPlaceHolderViewTypeNoComment, "暂无评论", "");
    screen->view()->addSubview(first);
    screen->setPlaceHolderViewShown(true);
    ui::View *second = screen->getPlaceHolderViewWithType(KXPlaceHolderViewTypeNoTopic, "暂无话题", "");
    EXPECT_NE(first, second);
    EXPECT_EQ(screen->placeHolderView(), second);
    EXPECT_EQ(first->superview(), screen->view());
    screen->setPlaceHolderViewShown(false);
    EXPECT_FALSE(first->isHidden()) << "only the latest is shown or hidden";
    EXPECT_TRUE(second->isHidden());
    EXPECT_EQ(screen->placeHolderImage()->image(), ui::imageNamed("空白提示-话题.png"));
}

TEST_F(BaseViewControllerTest, BeforeAnyEmptyStateThePartsMadeWithTheViewKeepItsFrameFromLoading)
{
    host.show();
    ui::Window window(&host);
    auto *screen = new BaseViewController;
    EXPECT_EQ(screen->placeHolderView(), nullptr) << "nothing before the view loads";
    window.setRootViewController(screen);
    const ui::Rect loaded = screen->view()->frame();
    screen->view()->setFrame(ui::Rect(0, 20, loaded.width(), loaded.height() - 20));
    ui::View *parts = screen->placeHolderView();
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts->frame(), loaded);
    EXPECT_EQ(screen->placeHolderView(), parts) << "made once";
    ASSERT_NE(screen->placeHolderLable1(), nullptr);
    ASSERT_NE(screen->placeHolderLable2(), nullptr);
    ASSERT_NE(screen->placeHolderImage(), nullptr);
    EXPECT_EQ(screen->placeHolderLable1()->superview(), parts);
    EXPECT_EQ(screen->placeHolderLable1()->textColor(), tableColor(false, "T2"));
    EXPECT_EQ(parts->superview(), nullptr) << "the screen places it where it wants";
    screen->setPlaceHolderViewShown(false);
    EXPECT_TRUE(parts->isHidden());

    auto *fresh = new BaseViewController;
    window.setRootViewController(fresh);
    fresh->setPlaceHolderViewShown(false);
    ASSERT_NE(fresh->placeHolderView(), nullptr);
    EXPECT_TRUE(fresh->placeHolderView()->isHidden()) << "hiding reaches the parts made for it";
}

TEST_F(BaseViewControllerTest, OneToastStripAtATopUntilHidden)
{
    host.show();
    ui::Window window(&host);
    window.makeKeyAndVisible();
    auto *screen = new BaseViewController;
    window.setRootViewController(screen);
    screen->hideTopToast(); // nothing shown: nothing happens
    screen->showTopToast("网络连接已断开");
    screen->showTopToast("正在重新连接");
    const auto strips = ui::test::findViews(screen->view(), [](ui::View *v) {
        return v->frame().height() == BaseViewController::TopToastHeight && v->frame().width() == 375 &&
               !dynamic_cast<ui::Label *>(v);
    });
    ASSERT_EQ(strips.size(), 1u) << "one strip";
    EXPECT_EQ(strips[0], screen->topHud());
    EXPECT_EQ(strips[0]->frame(), ui::Rect(0, 0, 375, 42));
    EXPECT_EQ(ui::test::findViewWithText(strips[0], "正在重新连接")->frame(), ui::Rect(0, 0, 375, 42));
    EXPECT_EQ(ui::test::findViewWithText(screen->view(), "网络连接已断开"), nullptr);

    const QImage shot = ui::test::render(screen->view(), 1);
    EXPECT_TRUE(near(shot.pixelColor(5, 5), tableColor(false, "B9")));
    EXPECT_FALSE(near(shot.pixelColor(5, 50), tableColor(false, "B9")));

    screen->hideTopToast();
    EXPECT_EQ(screen->topHud(), nullptr);
    EXPECT_EQ(ui::test::findViewWithText(screen->view(), "正在重新连接"), nullptr);
}

TEST_F(BaseViewControllerTest, AGoingScreenTakesTheProgressOverlayDownUnlessToldNotTo)
{
    for (bool keep : {false, true}) {
        ui::Toast::show("加载中");
        auto *screen = new BaseViewController;
        screen->setNotAutoDismissHUD(keep);
        delete screen;
        EXPECT_EQ(ui::Toast::isVisible(), keep) << (keep ? "kept" : "taken down");
        ui::Toast::dismiss();
    }
}

TEST_F(BaseViewControllerTest, TheNavigationBarPictureIsPlacedOnceBehindTheScreens)
{
    host.show();
    ui::Window window(&host);
    window.makeKeyAndVisible();
    auto *root = new BaseViewController;
    auto *navigation = new BZInteractiveNavigationController(root);
    window.setRootViewController(navigation);
    for (int round = 0; round < 2; ++round) {
        navigation->pushViewController(new BaseViewController, false);
        navigation->popViewControllerAnimated(false);
        ui::test::runFor(10);
    }
    const auto pictures = ui::test::findViews(navigation->view(), [](ui::View *v) {
        return v->tag() == BaseViewController::NavigationPictureTag;
    });
    ASSERT_EQ(pictures.size(), 1u);
    ui::View *container = navigation->view()->subviews().front();
    EXPECT_EQ(container->subviews().front(), pictures[0]) << "behind the screens' views";
    EXPECT_EQ(pictures[0], root->navigationPlaceholderImageView());
    EXPECT_EQ(pictures[0]->frame(), ui::Rect(0, 0, 375, 64));
    EXPECT_EQ(root->navigationPlaceholderImageView()->image(), ui::imageNamed("顶部"));
}

TEST_F(BaseViewControllerTest, AfterAThemeSwitchTheTitleAndBackgroundShowTheNewThemesColours)
{
    host.show();
    ui::Window window(&host);
    auto *screen = new BaseViewController;
    window.setRootViewController(screen);
    screen->setTitle("攻略");
    EXPECT_EQ(screen->title(), "攻略");
    EXPECT_EQ(kxl3::customTitle(screen), "攻略");
    EXPECT_EQ(screen->bigImageView()->frame(), screen->view()->bounds());
    EXPECT_EQ(screen->view()->subviews().front(), screen->bigImageView());

    manager->switchToTheme(KXThemeTypeNight);
    auto *title = dynamic_cast<ui::OutlineLabel *>(screen->navigationItem()->titleView());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "攻略");
    const QList<QColor> night = KXAppEngine::arrayForColorKey("T11");
    EXPECT_EQ(title->gradientStartColor(), night.last());
    EXPECT_EQ(title->gradientEndColor(), night.first());
    EXPECT_EQ(screen->bigImageView()->backgroundColor(), tableColor(true, "B3"));
    // The night picture, decoded for the host's pixels as the screen shows it.
    const ui::Image shown = screen->bigImageView()->image();
    const ui::Image nightPicture = ui::bundleImage("night__大背景.png");
    EXPECT_EQ(shown, ui::screenImageNamed("大背景.png"));
    EXPECT_EQ(shown.size(), nightPicture.size());
    const double pixelsPerPoint = shown.scale() / nightPicture.scale();
    EXPECT_EQ(shown.qimage().pixelColor(int(4 * pixelsPerPoint), int(4 * pixelsPerPoint)).rgb(),
              nightPicture.qimage().pixelColor(4, 4).rgb());
}

TEST_F(BaseViewControllerTest, ATouchOnTheScreenClosesTheKeyboard)
{
    host.show();
    ui::Window window(&host);
    window.makeKeyAndVisible();
    auto *screen = new BaseViewController;
    window.setRootViewController(screen);
    auto *field = new ui::TextField(ui::Rect(20, 100, 200, 30));
    screen->view()->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    ui::test::tap(screen->view(), ui::Point(200, 400));
    EXPECT_FALSE(field->isFirstResponder());
}
