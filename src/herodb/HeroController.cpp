/*
 * Hosts three child screens side by side in a scroll view under a title bar. viewDidLoad builds
 * the bar, then the page area, then the children, whose order has to match the titles because a
 * title's index is used directly as the page number. A title tap goes to showPage, which moves the
 * content offset; the offset change in turn comes back to scrollViewDidScroll, which marks the
 * title. The favourites page also reloads its data each time its title is tapped.
 */
#include "herodb/HeroController.h"

#include "herodb/HeroListVC.h"
#include "herodb/SegmentView.h"
#include "inscription/HeroDiscountInfoVC.h"

#include "core/kxconfig.h"

#include "foundation/ClassRegistry.h"
#include "layout/Constraints.h"
#include "ui/Screen.h"
#include "ui/collection/CollectionView.h"
#include "ui/scroll/ScrollView.h"

#include <QStringList>

namespace {

const QString kHeroControllerBarKey = QStringLiteral("B2");

const QStringList &heroControllerTitles()
{
    static const QStringList titles{QStringLiteral("限免/折扣"), QStringLiteral("英雄列表"), QStringLiteral("我的收藏")};
    return titles;
}

// Index of the last title and of the last child added in addSubviewController; all three must
// change together.
constexpr int kHeroControllerFavouritesPage = 2;

// The pages lie side by side by constraints on the page area's frame, which
// leave the content size alone (a trailing edge pinned to the last page would
// contradict the page widths): it follows the page area, one page per title.
class HeroControllerPageScrollView : public ui::ScrollView {
public:
    void layoutSubviews() override
    {
        ui::ScrollView::layoutSubviews();
        // Three titles on a 375-point wide area give a content width of 1125. The size is set only
        // when it differs, so a layout pass with unchanged bounds leaves it alone.
        const ui::Size size(bounds().width() * double(heroControllerTitles().size()), bounds().height());
        if (contentSize() != size)
            setContentSize(size);
    }
};

} // namespace

HeroController::HeroController() = default;

HeroController::~HeroController()
{
    // Tests the member and not bgScrollView(), which would create the view if it did not exist
    // yet.
    if (m_bgScrollView)
        m_bgScrollView->setDelegate(nullptr);
}

bool HeroController::registerByName()
{
    static const bool registered =
        fnd::ClassRegistry::registerClass<HeroController, ui::ViewController>(QStringLiteral("HeroController"));
    return registered;
}

SegmentView *HeroController::segmentView() const
{
    return m_segmentView;
}

HeroListVC *HeroController::myFavoriteHero() const
{
    return m_myFavoriteHero;
}

void HeroController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    createSegmentView();
    ui::ScrollView *pages = bgScrollView();
    view()->addSubview(pages);
    ui::constraints::make(pages, [&](ui::ConstraintMaker &make) {
        make.top().equalTo(view()).offset(SegmentHeight);
        make.leading().trailing().bottom().equalTo(view());
    });
    addSubviewController();
}

void HeroController::createSegmentView()
{
    m_segmentView = SegmentView::initWithFrame(ui::Rect(0, 0, ui::Screen::bounds().width(), SegmentHeight),
                                               heroControllerTitles());
    m_segmentView->setTitleArray(heroControllerTitles());
    const QPointer<HeroController> hub(this);
    // The bar's handler holds the controller weakly and does nothing once it is gone.
    m_segmentView->setBtnClick([hub](int index) {
        if (hub)
            hub->showPage(index);
    });
    kxconfig::setConfigBackground(m_segmentView, kHeroControllerBarKey);
    view()->addSubview(m_segmentView);
}

void HeroController::showPage(int index)
{
    // The offset's change selects the title, through scrollViewDidScroll.
    bgScrollView()->setContentOffset(ui::Point(ui::Screen::bounds().width() * index, 0), false);
    // The favourites can change while another page is showing, so they are fetched on each visit.
    // The pointer is null until addSubviewController has run.
    if (index == kHeroControllerFavouritesPage && m_myFavoriteHero)
        m_myFavoriteHero->getMyFavoriteHeroData();
}

ui::ScrollView *HeroController::bgScrollView()
{
    // Created on first use and kept, so viewDidLoad, showPage and addSubviewController all work on
    // the same view.
    if (!m_bgScrollView) {
        m_bgScrollView = new HeroControllerPageScrollView();
        m_bgScrollView->setPagingEnabled(true);
        // Swiping is off, so pages change through showPage, which is also where the favourites are
        // fetched.
        m_bgScrollView->setScrollEnabled(false);
        m_bgScrollView->setBounces(false);
        m_bgScrollView->setShowsHorizontalScrollIndicator(false);
        m_bgScrollView->setBackgroundColor(Qt::transparent);
        m_bgScrollView->setDelegate(this);
    }
    return m_bgScrollView;
}

void HeroController::addSubviewController()
{
    ui::ScrollView *pages = bgScrollView();

    auto *discount = new HeroDiscountInfoVC();
    auto *all = new HeroListVC();
    // The flag is set before the loop below asks for the child's view, so it is in place when that
    // view loads.
    all->setIsShowSelector(true);
    auto *favourites = new HeroListVC();
    favourites->setIsShowSelector(false);
    m_myFavoriteHero = favourites;

    ui::View *previous = nullptr;
    ui::View *first = nullptr;
    for (ui::ViewController *child : {static_cast<ui::ViewController *>(discount),
                                      static_cast<ui::ViewController *>(all),
                                      static_cast<ui::ViewController *>(favourites)}) {
        // The child is added before its view is asked for and told of the move only after the view
        // is in place, the usual order for child controllers.
        addChildViewController(child);
        ui::View *page = child->view();
        pages->addSubview(page);
        child->didMoveToParentViewController(this);
        ui::constraints::make(page, [&](ui::ConstraintMaker &make) {
            // The first page is pinned to the page area and takes its size. Later ones copy the
            // first page's size and vertical centre and start where the previous page ends, so at
            // width 375 they begin at 0, 375 and 750.
            if (!first) {
                make.leading().top().bottom().equalTo(pages);
                make.width().height().equalTo(pages);
            } else {
                make.centerY().equalTo(first);
                make.width().height().equalTo(first);
                make.leading().equalTo(ui::trailingOf(previous));
            }
        });
        if (!first)
            first = page;
        previous = page;
    }
}

void HeroController::scrollViewDidScroll(ui::ScrollView &scrollView)
{
    // A collection view reporting here is scrolling its own content, so its offset says nothing
    // about the current page.
    if (dynamic_cast<ui::CollectionView *>(&scrollView) || !m_segmentView)
        return;
    const double width = ui::Screen::bounds().width();
    if (width <= 0)
        return;
    // Rounds to the nearest page: at width 375, offset 750 gives 2.5, cut to index 2. The width
    // check above keeps the division from running on zero.
    m_segmentView->setSelectedIndex(int(scrollView.contentOffset().x / width + 0.5));
}
