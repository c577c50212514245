#include "core/YJTabBarViewController.h"

#include "core/BaseViewController.h"
#include "core/KXAppEngine.h"
#include "core/YJTabBarButton.h"
#include "core/YJTabBarViewData.h"
#include "core/YJTableView.h"
#include "core/kxcolor.h"
#include "core/kxyjtabbar.h"

#include "foundation/NotificationCenter.h"
#include "ui/Animation.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/ImageView.h"

#include <algorithm>

namespace {

const QString kGameKey = QStringLiteral("GAME");
const QString kStripGame = QStringLiteral("mox");
const QString kStripColor = QStringLiteral("3c404a");
// The bar type of a tab bar that stays where it is.
constexpr int kFixedBarType = 1;

// An animation step that puts the bar's top at `y`; nothing once the bar is gone.
ui::Animation::Block moveBarTo(QPointer<YJTableView> bar, double y)
{
    return [bar, y] {
        if (!bar)
            return;
        ui::Rect f = bar->frame();
        f.origin.y = y;
        bar->setFrame(f);
    };
}

} // namespace

YJTabBarViewController::YJTabBarViewController() = default;

YJTabBarViewController::~YJTabBarViewController()
{
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void YJTabBarViewController::viewDidLoad()
{
    ui::TabBarController::viewDidLoad();
    tabBar()->setHidden(true);
    ui::View *root = view();
    auto *strip = new ui::View(ui::Rect(0, 0, root->bounds().width(), TopStripHeight));
    strip->setBackgroundColor(KXAppEngine::stringForSystemKey(kGameKey) == kStripGame ? kxcolor::kx_colorWithHexString(kStripColor)
                                                                                    : QColor(Qt::transparent));
    root->addSubview(strip);
    root->sendSubviewToBack(strip);
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, TableBarAnimationNotification, {}, nullptr,
        [this](const fnd::Notification &notification) { viewStateChange(notification.object.toMap()); });
}

void YJTabBarViewController::viewWillAppear(bool animated)
{
    ui::TabBarController::viewWillAppear(animated);
    initMyTableBar();
}

void YJTabBarViewController::viewDidAppear(bool animated)
{
    ui::TabBarController::viewDidAppear(animated);
    resetViewControllerHeight();
    if (!m_tableBar)
        return;
    ui::Animation::animate(DockDuration, moveBarTo(m_tableBar, dockedY()));
    m_tableBar->setHidden(false);
}

void YJTabBarViewController::viewDidDisappear(bool animated)
{
    ui::TabBarController::viewDidDisappear(animated);
    if (m_tableBar)
        m_tableBar->setHidden(false);
}

void YJTabBarViewController::initMyTableBar()
{
    if (m_tableBar)
        return;
    if (selectedIndex() == NotFound)
        ui::TabBarController::setSelectedIndex(0);
    auto *bar = new YJTableView(ui::Rect(0, 0, ui::Screen::bounds().width(), YJTableView::Height), 0, this,
                                viewControllers(), m_tabBarDatas);
    m_tableBar = bar;
    bar->setAutoresizingMask(ui::FlexibleTopMargin);
    ui::Rect f = bar->frame();
    f.origin.y = dockedY();
    bar->setFrame(f);
    view()->addSubview(bar);
}

double YJTabBarViewController::dockedY() const
{
    const ui::View *root = viewIfLoaded();
    return root ? root->bounds().height() - getTableBarHeight() : 0;
}

double YJTabBarViewController::getTableBarHeight() const
{
    return m_tableBar ? m_tableBar->frame().height() : 0;
}

void YJTabBarViewController::setSelectedIndex(size_t index)
{
    ui::TabBarController::setSelectedIndex(index);
    if (m_tableBar)
        m_tableBar->setSelectIndex(index);
}

void YJTabBarViewController::setRedPointTab(int index, bool show)
{
    if (!m_tableBar || index < 0 || size_t(index) >= m_tableBar->tabBarItems().size())
        return;
    m_tableBar->tabBarItems()[size_t(index)]->redPoint()->setHidden(!show);
}

void YJTabBarViewController::setCustomData(std::any data)
{
    m_customData = std::move(data);
    for (ui::ViewController *screen : viewControllers()) {
        if (auto *receiver = dynamic_cast<CustomDataReceiver *>(screen))
            receiver->setData(m_customData);
    }
}

void YJTabBarViewController::dgTabelBarChangedSelect(ui::ViewController *screen)
{
    const auto &tabs = viewControllers();
    const auto it = std::find(tabs.begin(), tabs.end(), screen);
    if (!screen || it == tabs.end())
        return;
    // The inherited selection itself: this class's setSelectedIndex would ask the bar again.
    ui::TabBarController::setSelectedIndex(size_t(it - tabs.begin()));
    resetViewControllerHeight();
    if (auto *base = dynamic_cast<BaseViewController *>(screen))
        base->tabControllerClicked();
    copyNavigationItems(screen);
}

void YJTabBarViewController::copyNavigationItems(ui::ViewController *screen)
{
    ui::NavigationItem *item = navigationItem();
    if (ui::View *titleView = kxyjtabbar::titleView(screen)) {
        item->setTitleView(titleView);
    } else {
        item->setTitleView(nullptr);
        item->setTitle(screen->title());
    }
    if (ui::ViewController *parent = parentViewController())
        parent->setTitle(screen->title());

    const ui::BarButtonItems left = kxyjtabbar::leftBarButtonItems(screen);
    if (!left.empty()) {
        item->setLeftBarButtonItem(nullptr);
        item->setLeftBarButtonItems(left);
    } else {
        item->setLeftBarButtonItems({});
        item->setLeftBarButtonItem(kxyjtabbar::leftBarButtonItem(screen));
    }
    const ui::BarButtonItems right = kxyjtabbar::rightBarButtonItems(screen);
    if (!right.empty()) {
        item->setRightBarButtonItem(nullptr);
        item->setRightBarButtonItems(right);
    } else {
        item->setRightBarButtonItems({});
        item->setRightBarButtonItem(kxyjtabbar::rightBarButtonItem(screen));
    }
}

void YJTabBarViewController::resetViewControllerHeight()
{
    const auto &tabs = viewControllers();
    if (tabs.empty() || !isViewLoaded())
        return;
    const double height = view()->bounds().height() - getTableBarHeight();
    // The last tab keeps its own height.
    for (size_t i = 0; i + 1 < tabs.size(); ++i) {
        ui::View *screenView = tabs[i]->view();
        ui::Rect f = screenView->frame();
        f.size.height = height;
        screenView->setFrame(f);
    }
}

void YJTabBarViewController::viewStateChange(const QVariantMap &request)
{
    if (kxyjtabbar::barType(this) == kFixedBarType || !m_tableBar)
        return;
    const float velocityY = request.value(VelocityYKey).toFloat();
    const float contentOffsetY = request.value(ContentOffsetYKey).toFloat();
    QPointer<YJTableView> bar(m_tableBar);
    if (velocityY < 0 && m_tableBar->isHidden()) {
        m_tableBar->setHidden(false);
        ui::Animation::animate(SlideDuration, moveBarTo(bar, dockedY()));
    } else if (velocityY >= 0 && !m_tableBar->isHidden() && contentOffsetY != 0) {
        ui::Animation::animate(SlideDuration, moveBarTo(bar, view()->bounds().height()), [bar](bool) {
            if (bar)
                bar->setHidden(true);
        });
    }
}
