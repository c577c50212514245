/*
 * Shows the equipment items by configuring a HeroAndEquipmentCommonVC and hosting it as a child
 * screen. viewDidLoad takes the titles and items from the shared ModelDataManager, hands the child
 * its cell factory, tap handler and screen-scaled measures, and only then asks for the child's
 * view, since that is when the pages are built from those values. A tap comes back through the
 * handler, which pushes a detail screen for the item.
 */
#include "herodb/EquipmentListVC.h"

#include "herodb/EquipmentDetailVC.h"
#include "herodb/model/EquipmentInfoData.h"
#include "herodb/EquipmentListCell.h"
#include "herodb/model/ModelDataManager.h"

#include "foundation/ClassRegistry.h"

#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "core/kxviewlayout.h"

namespace {

constexpr int kEquipmentListKindEquipment = 1;
constexpr double kEquipmentListDesignHeight = 667;
constexpr double kEquipmentListRowSpacing = 19;
constexpr double kEquipmentListTopInset = 19;
// Shares of the screen's width: the side insets and the item's width.
constexpr double kEquipmentListSideInsetShare = 0.064;
constexpr double kEquipmentListItemWidthShare = 0.16;
// The item's designed size, kept in proportion.
constexpr double kEquipmentListItemWidth = 60;
constexpr double kEquipmentListItemHeight = 107;
constexpr double kEquipmentListItemSpacing = 10;

} // namespace

EquipmentListVC::EquipmentListVC() = default;

EquipmentListVC::~EquipmentListVC() = default;

void EquipmentListVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    ModelDataManager &reader = ModelDataManager::shareManager();
    const double w = ui::Screen::bounds().width();
    const double h = kxviewlayout::layoutScreenHeight();

    auto *grid = new HeroAndEquipmentCommonVC();
    // Must come before setDataArray, which sorts only if the kind is already set.
    grid->setType(kEquipmentListKindEquipment);
    grid->setSegmentTitles(reader.getAllEquipmentTypes());
    const ModelDataManager::EquipmentMap &items = reader.getAllEquipments();
    grid->setDataArray(QList<HeroAndEquipmentCommonVC::Item>(items.cbegin(), items.cend()));
    grid->setCell([] { return new EquipmentListCell(); });
    QPointer<EquipmentListVC> self(this);
    // Holds the screen weakly, so a tap that arrives after it is gone, or while it has no
    // navigation controller, does nothing.
    grid->setCellclick([self](const HeroAndEquipmentCommonVC::Item &item) {
        if (!self || !self->navigationController())
            return;
        auto *detail = new EquipmentDetailVC();
        detail->setData(item);
        self->navigationController()->pushViewController(detail, true);
    });
    const double side = kEquipmentListSideInsetShare * w;
    grid->setSectionInsets(ui::EdgeInsets(kEquipmentListTopInset / kEquipmentListDesignHeight * h, side, 0, side));
    grid->setMinimumLineSpacing(kEquipmentListRowSpacing / kEquipmentListDesignHeight * h);
    grid->setMinimumItemSpacing(kEquipmentListItemSpacing);
    // On a 375-point width the item is 0.16 * 375 = 60 wide and 60 * 107 / 60 = 107 high, and the
    // side insets above are 0.064 * 375 = 24.
    const double itemWidth = kEquipmentListItemWidthShare * w;
    grid->setItemSize(ui::Size(itemWidth, itemWidth * kEquipmentListItemHeight / kEquipmentListItemWidth));

    m_commonVC = grid;
    // Every property is set: the grid's view loads here and builds all its pages.
    view()->addSubview(grid->view());
    addChildViewController(grid);
}

bool EquipmentListVC::registerByName()
{
    // The static is initialised once, so later calls return the first result without registering
    // again.
    static const bool registered =
        fnd::ClassRegistry::registerClass<EquipmentListVC, ui::ViewController>(QStringLiteral("EquipmentListVC"));
    return registered;
}
