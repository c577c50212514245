/*
 * Fills a grid with one list of inscriptions: setAllInscriptions stores the list and reloads, and
 * the grid then asks back for the count, the cells and their sizes. A tap looks the record up in
 * the same list, so grid and list must change together.
 */
#include "inscription/InscriptionCollectionView.h"

#include "inscription/InscriptionItem.h"
#include "inscription/model/HeroInscriptionInfoData.h"

#include "core/kxconfig.h"

#include "ui/collection/CollectionView.h"

namespace {

const QString kInscriptionGridBackgroundKey = QStringLiteral("S1");

} // namespace

InscriptionCollectionView::InscriptionCollectionView()
{
    addSubview(collectionView());
}

// The grid's edges are the page's; the picker places the pages by frame.
void InscriptionCollectionView::layoutSubviews()
{
    collectionView()->setFrame(bounds());
}

InscriptionCollectionView::~InscriptionCollectionView()
{
    // The grid outlives this object's own part by a moment as a child widget.
    if (m_collectionView) {
        // Tests the member instead of calling collectionView(), which would make a grid if there
        // were none.
        m_collectionView->setDataSource(nullptr);
        m_collectionView->setDelegate(nullptr);
    }
}

ui::CollectionView *InscriptionCollectionView::collectionView()
{
    if (m_collectionView)
        return m_collectionView;
    auto *layout = new ui::CollectionViewFlowLayout();
    // Both spacings must stay zero: sizeForItem gives each tile a full third of the width, so any
    // gap would push the third tile to the next row.
    layout->setMinimumLineSpacing(0);
    layout->setMinimumInteritemSpacing(0);
    m_collectionView = new ui::CollectionView(ui::Rect(), layout);
    m_collectionView->registerCellClass<InscriptionItem>(ReuseIdentifier);
    kxconfig::setConfigBackground(m_collectionView, kInscriptionGridBackgroundKey);
    m_collectionView->setShowsVerticalScrollIndicator(false);
    m_collectionView->setShowsHorizontalScrollIndicator(false);
    m_collectionView->setDataSource(this);
    m_collectionView->setDelegate(this);
    return m_collectionView;
}

void InscriptionCollectionView::setAllInscriptions(const Inscriptions &inscriptions)
{
    m_allInscriptions = inscriptions;
    collectionView()->reloadData();
}

int InscriptionCollectionView::numberOfItems(ui::CollectionView &, int)
{
    return int(m_allInscriptions.size());
}

ui::CollectionViewCell *InscriptionCollectionView::cellForItem(ui::CollectionView &collectionView,
                                                               const ui::IndexPath &indexPath)
{
    // The cast relies on InscriptionItem being the class registered under ReuseIdentifier.
    auto *item = static_cast<InscriptionItem *>(collectionView.dequeueReusableCell(ReuseIdentifier, indexPath));
    // value() yields null for an index outside the list, which clears the tile rather than leaving
    // a reused one with its former texts.
    item->setData(m_allInscriptions.value(indexPath.item()));
    return item;
}

std::optional<ui::Size> InscriptionCollectionView::sizeForItem(ui::CollectionView &, ui::CollectionViewFlowLayout &,
                                                               const ui::IndexPath &)
{
    // A page 375 points wide gives tiles of 375 / 3 = 125 by 95.
    return ui::Size(bounds().width() / Columns, RowHeight);
}

void InscriptionCollectionView::didSelectItem(ui::CollectionView &, const ui::IndexPath &indexPath)
{
    // A null record opens nothing. m_result is read at the tap, so setResult may be called after
    // the list is set.
    if (const auto inscription = m_allInscriptions.value(indexPath.item()))
        HeroInscriptionDetailView::showDetailViewWithData(inscription, m_result);
}
