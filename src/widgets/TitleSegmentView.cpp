#include "widgets/TitleSegmentView.h"

#include "widgets/TitleItemCell.h"
#include "widgets/TitleSegmentViewDelegate.h"

#include "core/KXAppEngine.h"
#include "ui/controls/ImageView.h"

namespace {

const QString kBackgroundColorKey = QStringLiteral("B15");
const QString kHairlineColorKey = QStringLiteral("L1");
constexpr double kHairlineHeight = 0.5;

} // namespace

TitleSegmentView::TitleSegmentView(const ui::Rect &frame)
    : ui::View(frame)
{
    TitleSegmentView::awakeFromNib();
}

TitleSegmentView::~TitleSegmentView()
{
    if (m_myCollectionView) {
        m_myCollectionView->setDataSource(nullptr);
        m_myCollectionView->setDelegate(nullptr);
    }
}

// The background and the hairline take their colours once, here: unlike the
// titles they do not follow the theme.
void TitleSegmentView::awakeFromNib()
{
    setBackgroundColor(KXAppEngine::colorForColorKey(kBackgroundColorKey));
    m_selectedIndex = 0;

    auto *layout = new ui::CollectionViewFlowLayout();
    layout->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
    layout->setSectionInset(ui::EdgeInsets(0, 0, 0, 0));
    m_myCollectionView = new ui::CollectionView(bounds(), layout);
    m_myCollectionView->setBackgroundColor(Qt::transparent);
    m_myCollectionView->setDelegate(this);
    m_myCollectionView->setDataSource(this);
    m_myCollectionView->setShowsHorizontalScrollIndicator(false);
    m_myCollectionView->setPagingEnabled(false);
    m_myCollectionView->registerCellClass<TitleItemCell>(CellIdentifier);
    addSubview(m_myCollectionView);

    const ui::Rect b = bounds();
    auto *hairline = new ui::ImageView(ui::Rect(0, b.height() - kHairlineHeight, b.width(), kHairlineHeight));
    hairline->setBackgroundColor(KXAppEngine::colorForColorKey(kHairlineColorKey));
    hairline->setAutoresizingMask(ui::FlexibleTopMargin);
    addSubview(hairline);
}

void TitleSegmentView::setTitleArr(const QStringList &titles)
{
    m_titleArr = titles;
    m_myCollectionView->reloadData();
    didSelectedTitleItemAtIndex(int(m_selectedIndex));
}

void TitleSegmentView::didSelectedTitleItemAtIndex(int index)
{
    m_selectedIndex = index;
    m_myCollectionView->selectItem(ui::IndexPath::forItem(index, 0), true,
                                   ui::CollectionViewScrollPosition::CenteredHorizontally);
}

void TitleSegmentView::didChangeOffset(const ui::Point &)
{
}

int TitleSegmentView::numberOfItems(ui::CollectionView &, int)
{
    return int(m_titleArr.size());
}

ui::CollectionViewCell *TitleSegmentView::cellForItem(ui::CollectionView &collectionView,
                                                      const ui::IndexPath &indexPath)
{
    ui::CollectionViewCell *cell = collectionView.dequeueReusableCell(CellIdentifier, indexPath);
    if (auto *item = dynamic_cast<TitleItemCell *>(cell))
        item->configItemWith(m_titleArr.value(indexPath.item()));
    return cell;
}

std::optional<ui::Size> TitleSegmentView::sizeForItem(ui::CollectionView &, ui::CollectionViewFlowLayout &,
                                                      const ui::IndexPath &)
{
    return ui::Size(ItemWidth, ItemHeight);
}

std::optional<double> TitleSegmentView::minimumLineSpacingForSection(ui::CollectionView &,
                                                                     ui::CollectionViewFlowLayout &, int)
{
    return 0.0;
}

std::optional<double> TitleSegmentView::minimumInteritemSpacingForSection(ui::CollectionView &,
                                                                          ui::CollectionViewFlowLayout &, int)
{
    return 0.0;
}

void TitleSegmentView::didSelectItem(ui::CollectionView &collectionView, const ui::IndexPath &indexPath)
{
    m_selectedIndex = indexPath.item();
    collectionView.scrollToItem(indexPath, ui::CollectionViewScrollPosition::CenteredHorizontally, true);
    if (m_delegate)
        m_delegate->titleSegmentView(this, indexPath);
}
