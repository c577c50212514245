#pragma once

#include "core/BSThemedController.h"
#include "ui/collection/CollectionView.h"

// A ready themed grid screen of the BS family: its view is a grid whose data
// source and delegate it is (no items until a subclass gives some).
class BSCollectionViewController : public BSThemedController<ui::ViewController>,
                                   public ui::CollectionViewDataSource,
                                   public ui::CollectionViewDelegate {
    Q_OBJECT

public:
    // Takes the layout; without one the grid has a flow layout.
    explicit BSCollectionViewController(ui::CollectionViewLayout *layout = nullptr);
    ~BSCollectionViewController() override;

    // The view, loaded on first use.
    ui::CollectionView *collectionView();
    void loadView() override;

    int numberOfItems(ui::CollectionView &collectionView, int section) override { return 0; }
    ui::CollectionViewCell *cellForItem(ui::CollectionView &collectionView, const ui::IndexPath &indexPath) override;

private:
    ui::CollectionViewLayout *m_layout;
};
