#pragma once

#include "ui/View.h"
#include "ui/collection/CollectionView.h"
#include "ui/collection/CollectionViewFlowLayout.h"

#include <QPointer>
#include <QStringList>

class TitleSegmentViewDelegate;

// A horizontally scrolling row of page titles, each 78 x 40 points, above a
// pager: the selected title is larger and in the highlight colour (there is
// no indicator bar). A tap selects a title, brings it to the middle and tells
// the delegate; the owner selects titles from code as its pages change.
class TitleSegmentView : public ui::View,
                         public ui::CollectionViewDataSource,
                         public ui::CollectionViewDelegateFlowLayout {
    Q_OBJECT

public:
    explicit TitleSegmentView(const ui::Rect &frame = ui::Rect());
    ~TitleSegmentView() override;

    // Not owned.
    TitleSegmentViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(TitleSegmentViewDelegate *delegate) { m_delegate = delegate; }
    const QStringList &titleArr() const { return m_titleArr; }
    // Reloads the row and selects the title at selectedIndex.
    void setTitleArr(const QStringList &titles);
    ui::CollectionView *myCollectionView() const { return m_myCollectionView; }
    void setMyCollectionView(ui::CollectionView *collectionView) { m_myCollectionView = collectionView; }
    double selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(double index) { m_selectedIndex = index; }

    // Selects the title and brings it to the middle, without telling the delegate.
    void didSelectedTitleItemAtIndex(int index);
    // The pager's offset; the bar does not follow it.
    void didChangeOffset(const ui::Point &offset);

    // --- its collection view's data source and delegate --------------------------
    int numberOfItems(ui::CollectionView &collectionView, int section) override;
    ui::CollectionViewCell *cellForItem(ui::CollectionView &collectionView, const ui::IndexPath &indexPath) override;
    std::optional<ui::Size> sizeForItem(ui::CollectionView &collectionView, ui::CollectionViewFlowLayout &layout,
                                        const ui::IndexPath &indexPath) override;
    std::optional<double> minimumLineSpacingForSection(ui::CollectionView &collectionView,
                                                       ui::CollectionViewFlowLayout &layout, int section) override;
    std::optional<double> minimumInteritemSpacingForSection(ui::CollectionView &collectionView,
                                                            ui::CollectionViewFlowLayout &layout,
                                                            int section) override;
    void didSelectItem(ui::CollectionView &collectionView, const ui::IndexPath &indexPath) override;

    static constexpr double ItemWidth = 78;
    static constexpr double ItemHeight = 40;
    static inline const QString CellIdentifier = QStringLiteral("statusCell");

protected:
    virtual void awakeFromNib();

private:
    TitleSegmentViewDelegate *m_delegate = nullptr;
    QStringList m_titleArr;
    QPointer<ui::CollectionView> m_myCollectionView;
    double m_selectedIndex = 0;
};
