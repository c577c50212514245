#pragma once

#include "ui/collection/CollectionReusableView.h"
#include "ui/collection/CollectionViewCell.h"
#include "ui/collection/CollectionViewDataSource.h"
#include "ui/collection/CollectionViewDelegate.h"
#include "ui/collection/CollectionViewLayout.h"
#include "ui/scroll/ScrollView.h"
#include "ui/table/IndexPath.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace ui {

enum class CollectionViewScrollPosition {
    None,
    Top,
    CenteredVertically,
    Bottom,
    Left,
    CenteredHorizontally,
    Right,
};

// A scrolling grid of items in sections, placed by its layout (a flow
// layout, usually), with supplementary views such as section headers and
// footers. As with tables, only the elements in view have views: cells and
// supplementary views that leave wait under their reuse identifier for the
// data source to dequeue again. Touches highlight the item under the finger
// and select it when lifted.
class CollectionView : public ScrollView {
    Q_OBJECT

public:
    using CellBuilder = std::function<CollectionViewCell *(const QString &reuseIdentifier)>;
    using SupplementaryBuilder = std::function<CollectionReusableView *(const QString &reuseIdentifier)>;

    static inline const QString ElementKindSectionHeader = QStringLiteral("SectionHeader");
    static inline const QString ElementKindSectionFooter = QStringLiteral("SectionFooter");

    // Takes the layout.
    CollectionView(const Rect &frame, CollectionViewLayout *layout);
    ~CollectionView() override;

    CollectionViewLayout *collectionViewLayout() const { return m_layout.get(); }
    // Takes the new layout; the old one is deleted.
    void setCollectionViewLayout(CollectionViewLayout *layout);

    // --- Data source and delegate (not owned; clear them before they die) ----
    CollectionViewDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(CollectionViewDataSource *dataSource);
    // Also the scroll view delegate.
    CollectionViewDelegate *delegate() const;
    void setDelegate(CollectionViewDelegate *delegate);

    // --- Reuse ----------------------------------------------------------------
    void registerCell(const QString &reuseIdentifier, CellBuilder builder);
    template <class T>
    void registerCellClass(const QString &reuseIdentifier)
    {
        registerCell(reuseIdentifier, [](const QString &) { return new T(); });
    }
    void registerSupplementaryView(const QString &kind, const QString &reuseIdentifier, SupplementaryBuilder builder);
    template <class T>
    void registerSupplementaryViewClass(const QString &kind, const QString &reuseIdentifier)
    {
        registerSupplementaryView(kind, reuseIdentifier, [](const QString &) { return new T(); });
    }
    // Never null: a waiting view, else a new one from the registration (a
    // plain one, with a warning, when nothing is registered).
    CollectionViewCell *dequeueReusableCell(const QString &reuseIdentifier, const IndexPath &indexPath);
    CollectionReusableView *dequeueReusableSupplementaryView(const QString &kind, const QString &reuseIdentifier,
                                                             const IndexPath &indexPath);

    // --- Reloading and updates ---------------------------------------------------
    void reloadData();
    void reloadSections(const std::vector<int> &sections);
    void reloadItems(const std::vector<IndexPath> &indexPaths);
    // The data source must already answer the new counts; deletions in the
    // old numbering, insertions in the new one.
    void insertItems(const std::vector<IndexPath> &indexPaths);
    void deleteItems(const std::vector<IndexPath> &indexPaths);
    void insertSections(const std::vector<int> &sections);
    void deleteSections(const std::vector<int> &sections);
    // The changes made inside `updates` apply together, animated; the
    // completion runs when the animation ends.
    void performBatchUpdates(const std::function<void()> &updates, std::function<void(bool finished)> completion = {});

    // The layout is prepared again at the next layout pass.
    void invalidateLayout();

    // --- Geometry -------------------------------------------------------------------
    int numberOfSections() const;
    int numberOfItems(int section) const;
    std::optional<IndexPath> indexPathForItem(const Point &point);
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell *cell) const;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItem(const IndexPath &indexPath);
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryElement(const QString &kind,
                                                                                          const IndexPath &indexPath);
    // What is on screen now (after a pending layout).
    std::vector<CollectionViewCell *> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleItems();
    CollectionViewCell *cellForItem(const IndexPath &indexPath);
    CollectionReusableView *supplementaryView(const QString &kind, const IndexPath &indexPath);
    void scrollToItem(const IndexPath &indexPath, CollectionViewScrollPosition position, bool animated);

    // --- Selection -------------------------------------------------------------------------
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool on);
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool on) { m_allowsMultipleSelection = on; }
    std::vector<IndexPath> indexPathsForSelectedItems() const { return {m_selected.begin(), m_selected.end()}; }
    // From code: the delegate is not told. Null deselects every item.
    void selectItem(const std::optional<IndexPath> &indexPath, bool animated, CollectionViewScrollPosition position);
    void deselectItem(const IndexPath &indexPath, bool animated);

    static constexpr size_t MaximumReusableViews = 32;

    void layoutSubviews() override;
    void touchesBegan(const TouchSet &touches, const Event &event) override;
    void touchesMoved(const TouchSet &touches, const Event &event) override;
    void touchesEnded(const TouchSet &touches, const Event &event) override;
    void touchesCancelled(const TouchSet &touches, const Event &event) override;

private:
    using SupplementaryKey = std::pair<QString, IndexPath>;
    struct Updates {
        std::vector<IndexPath> deletedItems, insertedItems, reloadedItems;
        std::vector<int> deletedSections, insertedSections, reloadedSections;
    };

    CollectionViewDelegate *gridDelegate() const;
    void ensureLoaded();
    void readCounts();
    void prepareIfNeeded();
    void tile();
    void recycleCell(const IndexPath &path, bool tellDelegate = true);
    void recycleSupplementary(const SupplementaryKey &key);
    void enqueue(CollectionReusableView *view, const QString &poolKey);
    void recycleAll();
    void apply(Updates updates, bool animated, std::function<void(bool)> completion);
    void queueOrApply(const std::function<void(Updates &)> &add);
    void userSelect(const IndexPath &path);
    void userDeselect(const IndexPath &path);
    void unhighlightPressed();

    std::unique_ptr<CollectionViewLayout> m_layout;
    CollectionViewDataSource *m_dataSource = nullptr;
    mutable CollectionViewDelegate *m_gridDelegate = nullptr;
    mutable const ScrollViewDelegate *m_delegateSeen = nullptr;

    bool m_loaded = false;
    bool m_layoutValid = false;
    Rect m_preparedBounds;
    std::vector<int> m_counts;

    std::map<IndexPath, CollectionViewCell *> m_visibleCells;
    std::map<SupplementaryKey, CollectionReusableView *> m_visibleSupplementary;
    std::map<QString, std::vector<CollectionReusableView *>> m_pool; // by kind + identifier
    std::map<QString, CellBuilder> m_cellBuilders;
    std::map<QString, SupplementaryBuilder> m_supplementaryBuilders;
    bool m_tiling = false;

    bool m_allowsSelection = true;
    bool m_allowsMultipleSelection = false;
    std::set<IndexPath> m_selected;
    std::optional<IndexPath> m_pressed;

    int m_batchDepth = 0;
    Updates m_pending;
};

} // namespace ui
