#pragma once

#include "inscription/HeroInscriptionDetailView.h"

#include "ui/View.h"
#include "ui/collection/CollectionViewDataSource.h"
#include "ui/collection/CollectionViewFlowLayout.h"

#include <QList>

#include <memory>

class HeroInscriptionInfoData;

namespace ui {
class CollectionView;
}

// One level's page of the inscription picker: a grid of inscription tiles,
// three to a row, 95 points high, without gaps (the tiles' own lines draw
// the borders). A tap on a tile opens its detail pop-up with the page's
// result block.
class InscriptionCollectionView : public ui::View,
                                  public ui::CollectionViewDataSource,
                                  public ui::CollectionViewDelegateFlowLayout {
    Q_OBJECT

public:
    using Inscriptions = QList<std::shared_ptr<HeroInscriptionInfoData>>;

    InscriptionCollectionView();
    ~InscriptionCollectionView() override;

    // Made on first use.
    ui::CollectionView *collectionView();
    const Inscriptions &allInscriptions() const { return m_allInscriptions; }
    // Keeps the list and reloads the grid.
    void setAllInscriptions(const Inscriptions &inscriptions);
    void setResult(HeroInscriptionDetailView::Result result) { m_result = std::move(result); }

    int numberOfItems(ui::CollectionView &collectionView, int section) override;
    ui::CollectionViewCell *cellForItem(ui::CollectionView &collectionView, const ui::IndexPath &indexPath) override;
    std::optional<ui::Size> sizeForItem(ui::CollectionView &collectionView, ui::CollectionViewFlowLayout &layout,
                                        const ui::IndexPath &indexPath) override;
    void didSelectItem(ui::CollectionView &collectionView, const ui::IndexPath &indexPath) override;
    void layoutSubviews() override;

    static constexpr double RowHeight = 95;
    static constexpr int Columns = 3;
    static inline const QString ReuseIdentifier = QStringLiteral("cell");

private:
    ui::CollectionView *m_collectionView = nullptr;
    Inscriptions m_allInscriptions;
    HeroInscriptionDetailView::Result m_result;
};
