#include "core/BSCollectionViewController.h"

#include "ui/Screen.h"
#include "ui/collection/CollectionViewFlowLayout.h"

BSCollectionViewController::BSCollectionViewController(ui::CollectionViewLayout *layout)
    : m_layout(layout ? layout : new ui::CollectionViewFlowLayout())
{
}

BSCollectionViewController::~BSCollectionViewController()
{
    if (auto *grid = dynamic_cast<ui::CollectionView *>(viewIfLoaded())) {
        grid->setDataSource(nullptr);
        grid->setDelegate(nullptr);
    } else {
        delete m_layout;
    }
}

ui::CollectionView *BSCollectionViewController::collectionView()
{
    return dynamic_cast<ui::CollectionView *>(view());
}

void BSCollectionViewController::loadView()
{
    auto *grid = new ui::CollectionView(ui::Screen::bounds(), m_layout);
    grid->setDataSource(this);
    grid->setDelegate(this);
    setView(grid);
}

ui::CollectionViewCell *BSCollectionViewController::cellForItem(ui::CollectionView &collectionView,
                                                                 const ui::IndexPath &indexPath)
{
    return collectionView.dequeueReusableCell(QStringLiteral("Cell"), indexPath);
}
