#include "LogCapture.h"
#include "QStringPrinter.h"
#include "ThemeFixture.h"

#include "core/BZInteractiveNavigationController.h"
#include "core/BaseViewController.h"
#include "core/YJTabBarButton.h"
#include "core/YJTabBarViewController.h"
#include "core/YJTabBarViewData.h"
#include "core/YJTableView.h"
#include "core/kxleftbarbuttonitem.h"
#include "core/kxyjtabbar.h"

#include "foundation/NotificationCenter.h"
#include "ui/Window.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"
#include "ui/text/OutlineLabel.h"

#include <any>

namespace {

// A tab screen that counts its tab's selections and keeps handed-on data.
class Tab : public BaseViewController, public YJTabBarViewController::CustomDataReceiver {
public:
    explicit Tab(const QString &name) { setTitle(name); }
    void tabControllerClicked() override { ++clicks; }
    void setData(const std::any &data) override { received = data; }
    int clicks = 0;
    std::any received;
};

const char *const kPictures[][2] = {{"tab_home", "tab_home_selected"},
                                    {"tab_guide", "tab_guide_selected"},
                                    {"tab_community", "tab_community_selected"},
                                    {"tab_message", "tab_message_selected"}};
const char *const kTitles[] = {"推荐", "攻略", "广场", "消息"};

// The main screen as start-up builds it: four tabs in the tab bar controller
// at the root of the navigation controller, shown on a 320-point phone.
class YJTabBarViewControllerTest : public ThemeFixture {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        phone.show();
        window.makeKeyAndVisible();
        data = std::make_shared<YJTabBarViewData>();
        for (int i = 0; i < 4; ++i)
            data->itemData << QVariantMap{{"unselectImage", kPictures[i][0]},
                                          {"selectImage", kPictures[i][1]},
                                          {"barText", kTitles[i]}};
        data->bgImage = "底部";
        data->unSelectTextColor = {KXAppEngine::colorForColorKey("T14")};
        data->selectTextColor = {KXAppEngine::colorForColorKey("T15")};
        for (int i = 0; i < 4; ++i)
            tabs.push_back(new Tab(kTitles[i]));
        show({tabs.begin(), tabs.end()});
    }
    // The bar is built from the screens the controller has at its first appearance.
    void show(const std::vector<ui::ViewController *> &screens)
    {
        tabBar = new YJTabBarViewController;
        tabBar->setViewControllers(screens);
        tabBar->setTabBarDatas(data);
        navigation = new BZInteractiveNavigationController(tabBar);
        window.setRootViewController(navigation);
        phone.layoutIfNeeded();
    }

    YJTabBarButton *button(size_t i) { return tabBar->tableBar()->tabBarItems().at(i); }
    std::vector<int> clicks() const
    {
        std::vector<int> counts;
        for (Tab *t : tabs)
            counts.push_back(t->clicks);
        return counts;
    }
    void request(double velocityY, double contentOffsetY)
    {
        fnd::NotificationCenter::defaultCenter().post(
            YJTabBarViewController::TableBarAnimationNotification,
            QVariantMap{{"velocityY", velocityY}, {"ContentOffsetY", contentOffsetY}});
    }

    ui::HostWindow phone{ui::Size(320, 480)};
    ui::Window window{&phone};
    std::shared_ptr<YJTabBarViewData> data;
    std::vector<Tab *> tabs;
    YJTabBarViewController *tabBar = nullptr;
    BZInteractiveNavigationController *navigation = nullptr;
};

bool nearColor(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3 && a.alpha() > 200;
}

} // namespace

TEST_F(YJTabBarViewControllerTest, FourTabsOnA320PointScreenAre80WideWithTheRedPointAt48By6)
{
    YJTableView *bar = tabBar->tableBar();
    ASSERT_NE(bar, nullptr) << "built at the first appearance";
    const double viewHeight = tabBar->view()->bounds().height();
    EXPECT_EQ(bar->frame(), ui::Rect(0, viewHeight - 54, 320, 54));
    EXPECT_EQ(tabBar->getTableBarHeight(), 54);
    ASSERT_EQ(bar->tabBarItems().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(button(i)->frame(), ui::Rect(i * 80.0, 0, 80, 54)) << i;
        EXPECT_EQ(button(i)->redPoint()->frame(), ui::Rect(48, 6, 8, 8)) << i;
        EXPECT_TRUE(button(i)->redPoint()->isHidden()) << i;
        EXPECT_EQ(button(i)->btnText()->frame(), ui::Rect(0, 38, 80, 12)) << i;
    }
    EXPECT_EQ(button(1)->btnImage()->frame(), ui::Rect(24, 7.5, 32, 27)) << "centred on its picture, 6 above the middle";
    EXPECT_TRUE(tabBar->tabBar()->isHidden()) << "the system bar gives way";

    tabBar->setRedPointTab(1, true);
    tabBar->setRedPointTab(4, true); // no such tab
    tabBar->setRedPointTab(-1, true);
    const QImage shot = ui::test::render(bar, 2);
    const QColor red = ui::bundleImage("未读提醒").qimage().pixelColor(8, 8);
    EXPECT_TRUE(nearColor(shot.pixelColor((80 + 52) * 2, 10 * 2), red)) << "the point of tab 1 shows";
    EXPECT_FALSE(nearColor(shot.pixelColor(52 * 2, 10 * 2), red)) << "tab 0 has none";
    EXPECT_TRUE(nearColor(shot.pixelColor(2, 50 * 2), ui::bundleImage("底部").qimage().pixelColor(4, 100)))
        << "the background picture behind the buttons";

    ui::test::tap(button(2));
    EXPECT_FALSE(button(1)->redPoint()->isHidden()) << "red points stay across tab changes";
}

TEST_F(YJTabBarViewControllerTest, BuildingTheBarSelectsTheFirstTabAndTapsOnItDoNothing)
{
    EXPECT_EQ(tabBar->selectedIndex(), 0u);
    EXPECT_EQ(clicks(), (std::vector<int>{1, 0, 0, 0}));
    EXPECT_TRUE(button(0)->select());
    EXPECT_EQ(tabBar->navigationItem()->titleView(), kxyjtabbar::titleView(tabs[0]));
    EXPECT_EQ(button(0)->btnImage()->image(), ui::imageNamed("tab_home_selected"));
    EXPECT_EQ(button(1)->btnImage()->image(), ui::imageNamed("tab_guide"));
    EXPECT_EQ(button(0)->btnText()->textColor(), tableColor(false, "T15"));
    EXPECT_EQ(button(1)->btnText()->textColor(), tableColor(false, "T14"));

    ui::test::tap(button(0));
    EXPECT_EQ(clicks(), (std::vector<int>{1, 0, 0, 0})) << "no reselection event";

    ui::test::tap(button(3));
    EXPECT_EQ(tabBar->selectedIndex(), 3u);
    EXPECT_EQ(clicks(), (std::vector<int>{1, 0, 0, 1}));
    EXPECT_TRUE(button(3)->select());
    EXPECT_FALSE(button(0)->select());
    EXPECT_EQ(button(0)->btnImage()->image(), ui::imageNamed("tab_home"));
}

TEST_F(YJTabBarViewControllerTest, SelectingFromCodeTakesTheTapsPathAndCopiesTheScreensBarItems)
{
    const ui::BarButtonItems left = kxleftbarbuttonitem::leftRightBTNsWithName("签到", nullptr, {});
    const ui::BarButtonItems right = kxleftbarbuttonitem::leftRightBTNsWithImageName("返回", {}, 44, nullptr, {});
    const ui::BarButtonItemPtr single = kxleftbarbuttonitem::leftRightBTNsWithName("单个", nullptr, {})[1];
    kxyjtabbar::setLeftBarButtonItem(tabs[2], single);
    kxyjtabbar::setLeftBarButtonItems(tabs[2], left);
    kxyjtabbar::setRightBarButtonItem(tabs[2], right[1]);
    kxyjtabbar::setLeftBarButtonItem(tabs[1], single);

    tabBar->setSelectedIndex(2);
    EXPECT_EQ(tabBar->selectedIndex(), 2u);
    EXPECT_EQ(clicks(), (std::vector<int>{1, 0, 1, 0}));
    EXPECT_TRUE(button(2)->select());
    ui::NavigationItem *item = tabBar->navigationItem();
    EXPECT_EQ(item->leftBarButtonItems(), left) << "the list wins over the single item";
    EXPECT_EQ(item->rightBarButtonItems(), ui::BarButtonItems{right[1]});

    tabBar->setSelectedIndex(1);
    EXPECT_EQ(item->leftBarButtonItems(), ui::BarButtonItems{single});
    EXPECT_TRUE(item->rightBarButtonItems().empty()) << "the last tab's items do not linger";

    tabBar->setSelectedIndex(7);
    EXPECT_EQ(tabBar->selectedIndex(), 1u) << "past the last tab: ignored";
    EXPECT_EQ(clicks(), (std::vector<int>{1, 1, 1, 0}));
}

TEST_F(YJTabBarViewControllerTest, AScreensTitleViewIsSharedAndAScreenWithoutOneShowsItsTitle)
{
    auto *plain = new ui::ViewController;
    plain->setTitle("我的");
    data->itemData = data->itemData.mid(0, 2);
    tabs = {new Tab("推荐")};
    show({tabs[0], plain});
    tabBar->setSelectedIndex(1);
    ui::NavigationItem *item = tabBar->navigationItem();
    EXPECT_EQ(item->titleView(), nullptr);
    EXPECT_EQ(item->title(), "我的");
    EXPECT_EQ(navigation->title(), "我的") << "the navigation controller takes the title too";
    tabBar->setSelectedIndex(0);
    EXPECT_EQ(item->titleView(), kxyjtabbar::titleView(tabs[0]));
    EXPECT_NE(item->titleView(), nullptr);
}

TEST_F(YJTabBarViewControllerTest, TheBarSlidesAwayAndBackOnRequest)
{
    YJTableView *bar = tabBar->tableBar();
    const double docked = bar->frame().y();
    const double below = tabBar->view()->bounds().height();
    const struct {
        const char *desc;
        double velocityY, offsetY;
        bool hidden;
        double y;
    } steps[] = {
        {"no movement", 0, 0, false, docked},
        {"scrolling down the list", 5, 120, true, below},
        {"down again while hidden", 5, 200, true, below},
        {"scrolling back up", -3, 80, false, docked},
        {"up while shown", -3, 40, false, docked},
    };
    for (const auto &s : steps) {
        request(s.velocityY, s.offsetY);
        EXPECT_EQ(bar->isHidden(), s.hidden) << s.desc;
        EXPECT_EQ(bar->frame().y(), s.y) << s.desc;
    }
    kxyjtabbar::setBarType(tabBar, 1);
    request(5, 120);
    EXPECT_FALSE(bar->isHidden()) << "a fixed bar stays";
}

TEST_F(YJTabBarViewControllerTest, CoveredAndUncoveredTheBarIsBackAtTheBottom)
{
    tabBar->setSelectedIndex(3);
    request(5, 120);
    ASSERT_TRUE(tabBar->tableBar()->isHidden());
    navigation->pushViewController(new BaseViewController, false);
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(20);
    EXPECT_FALSE(tabBar->tableBar()->isHidden());
    EXPECT_EQ(tabBar->tableBar()->frame().y(), tabBar->view()->bounds().height() - 54);
    const double viewHeight = tabBar->view()->bounds().height();
    for (size_t i = 0; i + 1 < tabs.size(); ++i)
        EXPECT_EQ(tabs[i]->view()->frame().height(), viewHeight - 54) << "tab " << i << " ends above the bar";
    EXPECT_EQ(tabs.back()->view()->frame().height(), viewHeight) << "the last tab keeps its own height, under the bar";
}

TEST_F(YJTabBarViewControllerTest, TheBackgroundPictureIsLaidOnceAndTheDataNoLongerNamesIt)
{
    EXPECT_TRUE(data->bgImage.isEmpty());
    YJTableView *bar = tabBar->tableBar();
    const auto backgrounds = ui::test::findViews(bar, [bar](ui::View *v) {
        return v->superview() == bar && dynamic_cast<ui::ImageView *>(v);
    });
    ASSERT_EQ(backgrounds.size(), 1u);
    EXPECT_EQ(bar->subviews().front(), backgrounds[0]) << "behind every button";
    EXPECT_EQ(backgrounds[0]->frame(), ui::Rect(0, 0, 320, 54));
    EXPECT_EQ(button(0)->unSelectBtnColor(), QColor(Qt::transparent));
    EXPECT_EQ(button(1)->unSelectBtnColor(), data->unselectBgColor) << "later buttons take the colour branch";
}

TEST_F(YJTabBarViewControllerTest, CustomDataReachesEveryTabThatTakesIt)
{
    auto *plain = new ui::ViewController;
    tabBar->setViewControllers({tabs[0], plain, tabs[1]});
    tabBar->setCustomData(QString("模板"));
    EXPECT_EQ(std::any_cast<QString>(tabs[0]->received), "模板");
    EXPECT_EQ(std::any_cast<QString>(tabs[1]->received), "模板");
    EXPECT_EQ(std::any_cast<QString>(tabBar->customData()), "模板");
}

TEST_F(YJTabBarViewControllerTest, WithoutDataTheBarSaysSoAndStaysEmpty)
{
    LogCapture log;
    auto *bare = new YJTabBarViewController;
    auto *only = new Tab("推荐");
    bare->setViewControllers({only});
    window.setRootViewController(new BZInteractiveNavigationController(bare));
    phone.layoutIfNeeded();
    ASSERT_NE(bare->tableBar(), nullptr);
    EXPECT_TRUE(bare->tableBar()->tabBarItems().empty());
    EXPECT_TRUE(log.texts(fnd::log::Level::Error).contains("参数错误"));
    bare->tableBar()->setSelectIndex(0);
    EXPECT_EQ(only->clicks, 0) << "nothing to select";
}
