#pragma once

#include "herodb/SegmentView.h"

#include "core/KXThemeProtocol.h"

#include "ui/Geometry.h"
#include "ui/collection/CollectionView.h"
#include "ui/collection/CollectionViewDataSource.h"
#include "ui/collection/CollectionViewFlowLayout.h"
#include "ui/controllers/ViewController.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <any>
#include <functional>
#include <memory>

class EquipmentInfoData;

namespace ui {
class CollectionViewCell;
}

// A bar of titles over a horizontally paged area, one grid a title, bar and
// pages kept in step. Its owner sets every property before the view loads;
// everything is built once then. Kind 1 shows equipment items, sorted by
// price and paged by their type; other kinds keep the items' order and give
// every page all of them. Follows the theme.
class HeroAndEquipmentCommonVC : public ui::ViewController, public ui::CollectionViewDataSource,
                                 public ui::CollectionViewDelegateFlowLayout, public KXThemeProtocol {
    Q_OBJECT

public:
    using Item = std::shared_ptr<EquipmentInfoData>;
    using CellClick = std::function<void(const Item &item)>;
    using CellBuilder = std::function<ui::CollectionViewCell *()>;

    HeroAndEquipmentCommonVC();
    ~HeroAndEquipmentCommonVC() override;

    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    const QStringList &segmentTitles() const { return m_segmentTitles; }
    void setSegmentTitles(const QStringList &titles) { m_segmentTitles = titles; }
    // Sorted for kind 1 (by price, then id), so set the kind first.
    const QList<Item> &dataArray() const { return m_dataArray; }
    void setDataArray(QList<Item> items);
    // Makes the grid's cells (registered for "cell").
    void setCell(CellBuilder builder) { m_cell = std::move(builder); }
    const CellClick &cellclick() const { return m_cellclick; }
    void setCellclick(CellClick block) { m_cellclick = std::move(block); }

    ui::Size itemSize() const { return m_itemSize; }
    void setItemSize(const ui::Size &size) { m_itemSize = size; }
    double minimumLineSpacing() const { return m_minimumLineSpacing; }
    void setMinimumLineSpacing(double spacing) { m_minimumLineSpacing = spacing; }
    double minimumItemSpacing() const { return m_minimumItemSpacing; }
    void setMinimumItemSpacing(double spacing) { m_minimumItemSpacing = spacing; }
    ui::EdgeInsets sectionInsets() const { return m_sectionInsets; }
    void setSectionInsets(const ui::EdgeInsets &insets) { m_sectionInsets = insets; }

    // {title: the page's items in dataArray's order}.
    QHash<QString, QList<Item>> rangeArrayWithTitle(const QString &title) const;

    SegmentView *segmentView() const { return m_segmentView; }
    ui::ScrollView *bgScrollView() const { return m_bgScrollView; }
    // The pages, in title order.
    const QList<QPointer<ui::CollectionView>> &pages() const { return m_pages; }
    // The items shown on a page (empty for a page that does not exist).
    QList<Item> itemsOfPage(int page) const;

    int numberOfSections(ui::CollectionView &collectionView) override;
    int numberOfItems(ui::CollectionView &collectionView, int section) override;
    ui::CollectionViewCell *cellForItem(ui::CollectionView &collectionView, const ui::IndexPath &indexPath) override;
    void didSelectItem(ui::CollectionView &collectionView, const ui::IndexPath &indexPath) override;
    void scrollViewDidScroll(ui::ScrollView &scrollView) override;

    // The pages' background again, in the theme's colour.
    void viewSwitchTheme() override;

    static constexpr double SegmentDesignHeight = 41;
    static constexpr double PageFooterHeight = 20;

protected:
    void viewDidLoad() override;

private:
    void createSegmentViewWithArray(const QStringList &titles);
    void createScrollViewAndItsSubviews();
    QList<Item> itemsOf(const ui::CollectionView &collectionView) const;

    int m_type = 0;
    QStringList m_segmentTitles;
    QList<Item> m_dataArray;
    CellBuilder m_cell;
    CellClick m_cellclick;
    ui::Size m_itemSize;
    double m_minimumLineSpacing = 0;
    double m_minimumItemSpacing = 0;
    ui::EdgeInsets m_sectionInsets;

    QPointer<SegmentView> m_segmentView;
    QPointer<ui::ScrollView> m_bgScrollView;
    QList<QPointer<ui::CollectionView>> m_pages;
};
