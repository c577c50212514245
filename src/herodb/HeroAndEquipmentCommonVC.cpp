/*
 * Builds a title bar and one collection view per title inside a horizontal scroll view, and serves
 * as data source and delegate for all of them. The items of a page are worked out once, while the
 * pages are built, and attached to the page as its custom object; the data source methods then
 * read them back from whichever page is asking. Properties changed after the view has loaded
 * therefore do not reach existing pages, except the tap handler, which is read at each tap. A
 * title tap moves the scroll view, and a change of its offset selects the title.
 */
#include "herodb/HeroAndEquipmentCommonVC.h"

#include "herodb/model/EquipmentInfoData.h"
#include "herodb/EquipmentListCell.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxscan.h"
#include "core/kxviewlayout.h"

#include "ui/Screen.h"
#include "ui/collection/CollectionViewCell.h"

#include <algorithm>
#include <typeinfo>

namespace {

const QString kHeroAndEquipmentCellIdentifier = QStringLiteral("cell");
const QString kHeroAndEquipmentBarKey = QStringLiteral("B2");
const QString kHeroAndEquipmentPageKey = QStringLiteral("B5");
constexpr double kHeroAndEquipmentDesignHeight = 667;
// The navigation and status bars above the screen's area.
constexpr double kHeroAndEquipmentBarsHeight = 64;
constexpr int kHeroAndEquipmentKindEquipment = 1;

} // namespace

HeroAndEquipmentCommonVC::HeroAndEquipmentCommonVC()
{
    // The theme manager is given this object's address, so the destructor has to take it back.
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

HeroAndEquipmentCommonVC::~HeroAndEquipmentCommonVC()
{
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
    // The pages and the scroll view were given a pointer to this controller and may outlive it;
    // clearing it keeps them from calling a destroyed object. The QPointers skip views that are
    // already gone.
    for (const QPointer<ui::CollectionView> &page : std::as_const(m_pages)) {
        if (page) {
            page->setDataSource(nullptr);
            page->setDelegate(nullptr);
        }
    }
    if (m_bgScrollView)
        m_bgScrollView->setDelegate(nullptr);
}

void HeroAndEquipmentCommonVC::setDataArray(QList<Item> items)
{
    m_dataArray = std::move(items);
    if (m_type != kHeroAndEquipmentKindEquipment)
        return;
    // Price and id are compared as numbers, so 900 comes before 1200, which a text comparison
    // would reverse. Null items count as price 0 and id 0, and items equal in both keep their
    // incoming order.
    std::stable_sort(m_dataArray.begin(), m_dataArray.end(), [](const Item &a, const Item &b) {
        const long long goldA = a ? kxscan::leadingInteger<long long>(a->gold) : 0;
        const long long goldB = b ? kxscan::leadingInteger<long long>(b->gold) : 0;
        if (goldA != goldB)
            return goldA < goldB;
        const long long idA = a ? kxscan::leadingInteger<long long>(a->id) : 0;
        const long long idB = b ? kxscan::leadingInteger<long long>(b->id) : 0;
        return idA < idB;
    });
}

// Type ids count as 1-based positions in the title list: the title found at
// an item's position decides, so types of one name share their items.
QHash<QString, QList<HeroAndEquipmentCommonVC::Item>> HeroAndEquipmentCommonVC::rangeArrayWithTitle(
    const QString &title) const
{
    QList<Item> items;
    if (m_type == kHeroAndEquipmentKindEquipment) {
        for (const Item &item : m_dataArray) {
            if (!item)
                continue;
            // For example, equip_type "3" gives k = 2 and matches the third title. A type of 0, or
            // one beyond the last title, leaves the item off every page.
            const long long k = kxscan::leadingInteger<long long>(item->equip_type) - 1;
            if (k >= 0 && k < m_segmentTitles.size() && m_segmentTitles.at(qsizetype(k)) == title)
                items.append(item);
        }
    } else {
        items = m_dataArray;
    }
    return {{title, items}};
}

void HeroAndEquipmentCommonVC::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    // The bar comes first, because the page area's top is taken from the bar's bottom edge.
    createSegmentViewWithArray(m_segmentTitles);
    createScrollViewAndItsSubviews();
}

void HeroAndEquipmentCommonVC::createSegmentViewWithArray(const QStringList &titles)
{
    const double w = ui::Screen::bounds().width();
    const double h = SegmentDesignHeight / kHeroAndEquipmentDesignHeight * kxviewlayout::layoutScreenHeight();
    m_segmentView = SegmentView::initWithFrame(ui::Rect(0, 0, w, h), titles);
    QPointer<HeroAndEquipmentCommonVC> self(this);
    // Uses the screen width measured when the bar was built, the same width the pages are laid out
    // with: on a 375-point screen, index 2 jumps to x = 750 without animation.
    m_segmentView->setBtnClick([self, w](int index) {
        if (self && self->m_bgScrollView)
            self->m_bgScrollView->setContentOffset(ui::Point(w * index, 0), false);
    });
    kxconfig::setConfigBackground(m_segmentView, kHeroAndEquipmentBarKey);
    view()->addSubview(m_segmentView);
}

void HeroAndEquipmentCommonVC::createScrollViewAndItsSubviews()
{
    const ui::Rect screen = ui::Screen::bounds();
    const double w = screen.width();
    const double top = kxviewlayout::getFrameBottom(m_segmentView);
    // With a screen height of 667 and a bar 41 high, the pages get 667 - 41 - 64 = 562.
    const double height = screen.height() - top - kHeroAndEquipmentBarsHeight;
    m_bgScrollView = new ui::ScrollView(ui::Rect(0, top, w, height));
    // Content height 0 leaves the outer view nothing to scroll vertically; vertical scrolling
    // belongs to the pages.
    m_bgScrollView->setContentSize(ui::Size(w * double(m_segmentTitles.size()), 0));
    m_bgScrollView->setPagingEnabled(true);
    m_bgScrollView->setShowsHorizontalScrollIndicator(false);
    m_bgScrollView->setBounces(false);
    m_bgScrollView->setBackgroundColor(Qt::transparent);
    m_bgScrollView->setDelegate(this);
    view()->addSubview(m_bgScrollView);

    for (qsizetype i = 0; i < m_segmentTitles.size(); ++i) {
        auto *layout = new ui::CollectionViewFlowLayout();
        layout->setItemSize(m_itemSize);
        layout->setMinimumLineSpacing(m_minimumLineSpacing);
        layout->setMinimumInteritemSpacing(m_minimumItemSpacing);
        layout->setSectionInset(m_sectionInsets);
        layout->setFooterReferenceSize(ui::Size(w, PageFooterHeight));
        auto *page = new ui::CollectionView(ui::Rect(w * double(i), 0, w, height), layout);
        // The stored type must stay exactly the hash that rangeArrayWithTitle returns, since
        // itemsOf casts to that type and treats anything else as an empty page.
        kxviewlayout::setCustomObj(page, std::any(rangeArrayWithTitle(m_segmentTitles.at(i))));
        // The factory holds its own copy of the builder and no pointer to this controller. Without
        // a builder the page falls back to plain cells.
        const CellBuilder builder = m_cell;
        page->registerCell(kHeroAndEquipmentCellIdentifier, [builder](const QString &) {
            return builder ? builder() : new ui::CollectionViewCell();
        });
        page->setDataSource(this);
        page->setDelegate(this);
        kxconfig::setConfigBackground(page, kHeroAndEquipmentPageKey);
        m_bgScrollView->addSubview(page);
        m_pages.append(page);
    }
}

QList<HeroAndEquipmentCommonVC::Item> HeroAndEquipmentCommonVC::itemsOf(const ui::CollectionView &collectionView) const
{
    const std::any *attached = kxviewlayout::customObj(&collectionView);
    if (!attached)
        return {};
    const auto *page = std::any_cast<QHash<QString, QList<Item>>>(attached);
    // The hash has a single entry, keyed by the page's title, so its first value is the page's
    // whole list.
    return page && !page->isEmpty() ? page->cbegin().value() : QList<Item>();
}

QList<HeroAndEquipmentCommonVC::Item> HeroAndEquipmentCommonVC::itemsOfPage(int page) const
{
    if (page < 0 || page >= m_pages.size() || !m_pages.at(page))
        return {};
    return itemsOf(*m_pages.at(page));
}

int HeroAndEquipmentCommonVC::numberOfSections(ui::CollectionView &)
{
    return 1;
}

int HeroAndEquipmentCommonVC::numberOfItems(ui::CollectionView &collectionView, int)
{
    return int(itemsOf(collectionView).size());
}

ui::CollectionViewCell *HeroAndEquipmentCommonVC::cellForItem(ui::CollectionView &collectionView,
                                                              const ui::IndexPath &indexPath)
{
    ui::CollectionViewCell *cell = collectionView.dequeueReusableCell(kHeroAndEquipmentCellIdentifier, indexPath);
    // value() gives a null item for a row outside the list instead of asserting.
    const Item item = itemsOf(collectionView).value(indexPath.row);
    // Matches EquipmentListCell exactly; a class derived from it would take the other branch.
    // These cells need a tap handler of their own because their frame button takes taps itself, so
    // those do not arrive through didSelectItem. Both ways end in m_cellclick. The handler is set
    // again each time, which also covers reused cells.
    if (typeid(*cell) == typeid(EquipmentListCell)) {
        auto *equipmentCell = static_cast<EquipmentListCell *>(cell);
        QPointer<HeroAndEquipmentCommonVC> self(this);
        equipmentCell->setBtncClicked([self](const Item &tapped) {
            if (self && self->m_cellclick)
                self->m_cellclick(tapped);
        });
        equipmentCell->setCustomObj(item);
    } else {
        kxviewlayout::setCustomObj(cell, std::any(item));
    }
    return cell;
}

void HeroAndEquipmentCommonVC::didSelectItem(ui::CollectionView &collectionView, const ui::IndexPath &indexPath)
{
    if (m_cellclick)
        m_cellclick(itemsOf(collectionView).value(indexPath.row));
}

// Calls from the pages scroll vertically and say nothing about the current page.
void HeroAndEquipmentCommonVC::scrollViewDidScroll(ui::ScrollView &scrollView)
{
    if (&scrollView != m_bgScrollView.data() || !m_segmentView)
        return;
    const double w = ui::Screen::bounds().width();
    if (w <= 0)
        return;
    // Adding 0.5 before the cut to int rounds to the nearest page: at width 375, offset 180 gives
    // 0.98 and stays on page 0, while 200 gives 1.03 and selects page 1.
    m_segmentView->setSelectedIndex(int(scrollView.contentOffset().x / w + 0.5));
}

void HeroAndEquipmentCommonVC::viewSwitchTheme()
{
    // Setting each page's own stored key again makes the colour be looked up anew; pages already
    // destroyed are skipped.
    for (const QPointer<ui::CollectionView> &page : std::as_const(m_pages))
        if (page)
            kxconfig::setConfigBackground(page, kxconfig::configBackground(page));
}
