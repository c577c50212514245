#include "ui/collection/CollectionView.h"

#include "ui/Animation.h"
#include "ui/table/IndexPathRenumbering.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcCollection, "ui.collection")

namespace ui {

namespace {

constexpr double kUpdateDuration = 0.3;
// As far as a tap may move (points).
constexpr double kTapSlop = 10;

QString cellPoolKey(const QString &identifier)
{
    return QStringLiteral("cell:") + identifier;
}

QString supplementaryPoolKey(const QString &kind, const QString &identifier)
{
    return kind + QLatin1Char(':') + identifier;
}

} // namespace

CollectionView::CollectionView(const Rect &frame, CollectionViewLayout *layout)
    : ScrollView(frame)
{
    setBackgroundColor(Qt::black);
    setCollectionViewLayout(layout);
}

CollectionView::~CollectionView()
{
    m_dataSource = nullptr;
    ScrollView::setDelegate(nullptr);
    if (m_layout)
        m_layout->m_collectionView = nullptr;
}

void CollectionView::setCollectionViewLayout(CollectionViewLayout *layout)
{
    if (m_layout)
        m_layout->m_collectionView = nullptr;
    m_layout.reset(layout);
    if (m_layout)
        m_layout->m_collectionView = this;
    invalidateLayout();
}

void CollectionView::setDataSource(CollectionViewDataSource *dataSource)
{
    m_dataSource = dataSource;
    m_loaded = false;
    setNeedsLayout();
}

CollectionViewDelegate *CollectionView::delegate() const
{
    return gridDelegate();
}

void CollectionView::setDelegate(CollectionViewDelegate *delegate)
{
    ScrollView::setDelegate(delegate);
    invalidateLayout();
}

CollectionViewDelegate *CollectionView::gridDelegate() const
{
    const ScrollViewDelegate *current = ScrollView::delegate();
    if (current != m_delegateSeen) {
        m_delegateSeen = current;
        m_gridDelegate = dynamic_cast<CollectionViewDelegate *>(ScrollView::delegate());
    }
    return m_gridDelegate;
}

void CollectionView::invalidateLayout()
{
    m_layoutValid = false;
    setNeedsLayout();
}

// --- Reuse ----------------------------------------------------------------------------

void CollectionView::registerCell(const QString &reuseIdentifier, CellBuilder builder)
{
    m_cellBuilders[reuseIdentifier] = std::move(builder);
}

void CollectionView::registerSupplementaryView(const QString &kind, const QString &reuseIdentifier,
                                               SupplementaryBuilder builder)
{
    m_supplementaryBuilders[supplementaryPoolKey(kind, reuseIdentifier)] = std::move(builder);
}

CollectionViewCell *CollectionView::dequeueReusableCell(const QString &reuseIdentifier, const IndexPath &)
{
    std::vector<CollectionReusableView *> &waiting = m_pool[cellPoolKey(reuseIdentifier)];
    if (!waiting.empty()) {
        auto *cell = static_cast<CollectionViewCell *>(waiting.back());
        waiting.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    CollectionViewCell *cell = nullptr;
    if (auto it = m_cellBuilders.find(reuseIdentifier); it != m_cellBuilders.end() && it->second)
        cell = it->second(reuseIdentifier);
    if (!cell) {
        qCWarning(lcCollection) << "no cell registered for" << reuseIdentifier << "- a plain cell is used";
        cell = new CollectionViewCell();
    }
    cell->m_reuseIdentifier = reuseIdentifier;
    return cell;
}

CollectionReusableView *CollectionView::dequeueReusableSupplementaryView(const QString &kind,
                                                                         const QString &reuseIdentifier,
                                                                         const IndexPath &)
{
    const QString key = supplementaryPoolKey(kind, reuseIdentifier);
    std::vector<CollectionReusableView *> &waiting = m_pool[key];
    if (!waiting.empty()) {
        CollectionReusableView *view = waiting.back();
        waiting.pop_back();
        view->prepareForReuse();
        return view;
    }
    CollectionReusableView *view = nullptr;
    if (auto it = m_supplementaryBuilders.find(key); it != m_supplementaryBuilders.end() && it->second)
        view = it->second(reuseIdentifier);
    if (!view) {
        qCWarning(lcCollection) << "no" << kind << "view registered for" << reuseIdentifier;
        view = new CollectionReusableView();
    }
    view->m_reuseIdentifier = reuseIdentifier;
    return view;
}

void CollectionView::enqueue(CollectionReusableView *view, const QString &poolKey)
{
    view->setHidden(true);
    std::vector<CollectionReusableView *> &waiting = m_pool[poolKey];
    if (view->reuseIdentifier().isEmpty() || waiting.size() >= MaximumReusableViews) {
        view->removeFromSuperview();
        return;
    }
    waiting.push_back(view);
}

void CollectionView::recycleCell(const IndexPath &path, bool tellDelegate)
{
    auto it = m_visibleCells.find(path);
    if (it == m_visibleCells.end())
        return;
    CollectionViewCell *cell = it->second;
    m_visibleCells.erase(it);
    if (m_pressed == path)
        m_pressed.reset();
    if (cell->isHighlighted())
        cell->setHighlighted(false);
    if (tellDelegate)
        if (CollectionViewDelegate *d = gridDelegate())
            d->didEndDisplayingCell(*this, *cell, path);
    enqueue(cell, cellPoolKey(cell->reuseIdentifier()));
}

void CollectionView::recycleSupplementary(const SupplementaryKey &key)
{
    auto it = m_visibleSupplementary.find(key);
    if (it == m_visibleSupplementary.end())
        return;
    CollectionReusableView *view = it->second;
    // The key may be the entry's own (recycleAll): read it before the erase.
    const QString pool = supplementaryPoolKey(key.first, view->reuseIdentifier());
    m_visibleSupplementary.erase(it);
    enqueue(view, pool);
}

void CollectionView::recycleAll()
{
    while (!m_visibleCells.empty())
        recycleCell(m_visibleCells.begin()->first);
    while (!m_visibleSupplementary.empty())
        recycleSupplementary(m_visibleSupplementary.begin()->first);
}

// --- Loading and layout -------------------------------------------------------------------

void CollectionView::readCounts()
{
    m_counts.clear();
    const int sections = m_dataSource ? std::max(0, m_dataSource->numberOfSections(*this)) : 0;
    for (int s = 0; s < sections; ++s)
        m_counts.push_back(std::max(0, m_dataSource->numberOfItems(*this, s)));
}

void CollectionView::ensureLoaded()
{
    if (!m_loaded)
        reloadData();
}

void CollectionView::reloadData()
{
    recycleAll();
    m_selected.clear();
    m_pressed.reset();
    m_loaded = true;
    readCounts();
    invalidateLayout();
}

void CollectionView::prepareIfNeeded()
{
    ensureLoaded();
    if (!m_layout)
        return;
    if (m_layoutValid && !m_layout->shouldInvalidateLayoutForBoundsChange(m_preparedBounds, bounds()))
        return;
    m_layoutValid = true;
    m_preparedBounds = bounds();
    m_layout->prepareLayout();
    setContentSize(m_layout->collectionViewContentSize());
}

int CollectionView::numberOfSections() const
{
    const_cast<CollectionView *>(this)->ensureLoaded();
    return int(m_counts.size());
}

int CollectionView::numberOfItems(int section) const
{
    const_cast<CollectionView *>(this)->ensureLoaded();
    return section >= 0 && section < int(m_counts.size()) ? m_counts[size_t(section)] : 0;
}

void CollectionView::layoutSubviews()
{
    if (!m_tiling) {
        m_tiling = true;
        prepareIfNeeded();
        tile();
        m_tiling = false;
    }
    ScrollView::layoutSubviews();
}

void CollectionView::tile()
{
    if (!m_layout)
        return;
    const std::vector<CollectionViewLayoutAttributes> elements = m_layout->layoutAttributesForElements(bounds());
    std::set<IndexPath> cells;
    std::set<SupplementaryKey> supplementary;
    for (const CollectionViewLayoutAttributes &a : elements) {
        if (a.category == CollectionViewLayoutAttributes::Category::Cell)
            cells.insert(a.indexPath);
        else
            supplementary.insert({a.kind, a.indexPath});
    }
    for (const IndexPath &p : [&] {
             std::vector<IndexPath> gone;
             for (const auto &[path, cell] : m_visibleCells)
                 if (!cells.count(path))
                     gone.push_back(path);
             return gone;
         }())
        recycleCell(p);
    for (const SupplementaryKey &k : [&] {
             std::vector<SupplementaryKey> gone;
             for (const auto &[key, view] : m_visibleSupplementary)
                 if (!supplementary.count(key))
                     gone.push_back(key);
             return gone;
         }())
        recycleSupplementary(k);

    QPointer<CollectionView> self(this);
    CollectionViewDelegate *d = gridDelegate();
    for (const CollectionViewLayoutAttributes &a : elements) {
        if (a.category == CollectionViewLayoutAttributes::Category::Cell) {
            if (auto it = m_visibleCells.find(a.indexPath); it != m_visibleCells.end()) {
                if (it->second->frame() != a.frame)
                    it->second->setFrame(a.frame);
                continue;
            }
            CollectionViewCell *cell = m_dataSource ? m_dataSource->cellForItem(*this, a.indexPath) : nullptr;
            if (!self)
                return;
            if (!cell) {
                qCWarning(lcCollection) << "the data source gave no cell for" << a.indexPath;
                cell = new CollectionViewCell();
            }
            for (auto &[key, waiting] : m_pool)
                std::erase(waiting, static_cast<CollectionReusableView *>(cell));
            if (cell->superview() != this)
                insertSubviewAtIndex(cell, 0);
            Animation::performWithoutAnimation([&] { cell->setFrame(a.frame); });
            cell->setHidden(false);
            const bool selected = m_selected.count(a.indexPath) > 0;
            if (cell->isSelected() != selected)
                cell->setSelected(selected);
            m_visibleCells[a.indexPath] = cell;
            if (d)
                d->willDisplayCell(*this, *cell, a.indexPath);
        } else {
            const SupplementaryKey key{a.kind, a.indexPath};
            if (auto it = m_visibleSupplementary.find(key); it != m_visibleSupplementary.end()) {
                if (it->second->frame() != a.frame)
                    it->second->setFrame(a.frame);
                continue;
            }
            CollectionReusableView *view =
                m_dataSource ? m_dataSource->viewForSupplementaryElement(*this, a.kind, a.indexPath) : nullptr;
            if (!self)
                return;
            if (!view)
                continue;
            for (auto &[poolKey, waiting] : m_pool)
                std::erase(waiting, view);
            if (view->superview() != this)
                addSubview(view);
            Animation::performWithoutAnimation([&] { view->setFrame(a.frame); });
            view->setHidden(false);
            m_visibleSupplementary[key] = view;
            if (d)
                d->willDisplaySupplementaryView(*this, *view, a.kind, a.indexPath);
        }
        if (!self)
            return;
    }
}

// --- Geometry ------------------------------------------------------------------------------

std::optional<IndexPath> CollectionView::indexPathForItem(const Point &point)
{
    prepareIfNeeded();
    if (!m_layout)
        return std::nullopt;
    for (const CollectionViewLayoutAttributes &a : m_layout->layoutAttributesForElements({point.x, point.y, 1, 1}))
        if (a.category == CollectionViewLayoutAttributes::Category::Cell && a.frame.contains(point))
            return a.indexPath;
    return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell *cell) const
{
    for (const auto &[path, visible] : m_visibleCells)
        if (visible == cell)
            return path;
    return std::nullopt;
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForItem(const IndexPath &indexPath)
{
    prepareIfNeeded();
    return m_layout ? m_layout->layoutAttributesForItem(indexPath) : std::nullopt;
}

std::optional<CollectionViewLayoutAttributes>
CollectionView::layoutAttributesForSupplementaryElement(const QString &kind, const IndexPath &indexPath)
{
    prepareIfNeeded();
    return m_layout ? m_layout->layoutAttributesForSupplementaryView(kind, indexPath) : std::nullopt;
}

std::vector<CollectionViewCell *> CollectionView::visibleCells()
{
    layoutIfNeeded();
    std::vector<CollectionViewCell *> cells;
    for (const auto &[path, cell] : m_visibleCells)
        cells.push_back(cell);
    return cells;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems()
{
    layoutIfNeeded();
    std::vector<IndexPath> paths;
    for (const auto &[path, cell] : m_visibleCells)
        paths.push_back(path);
    return paths;
}

CollectionViewCell *CollectionView::cellForItem(const IndexPath &indexPath)
{
    layoutIfNeeded();
    const auto it = m_visibleCells.find(indexPath);
    return it == m_visibleCells.end() ? nullptr : it->second;
}

CollectionReusableView *CollectionView::supplementaryView(const QString &kind, const IndexPath &indexPath)
{
    layoutIfNeeded();
    const auto it = m_visibleSupplementary.find({kind, IndexPath::forItem(0, indexPath.section)});
    return it == m_visibleSupplementary.end() ? nullptr : it->second;
}

void CollectionView::scrollToItem(const IndexPath &indexPath, CollectionViewScrollPosition position, bool animated)
{
    const std::optional<CollectionViewLayoutAttributes> a = layoutAttributesForItem(indexPath);
    if (!a) {
        qCWarning(lcCollection) << "scrollToItem: no item" << indexPath;
        return;
    }
    const Rect f = a->frame;
    const Size b = bounds().size;
    const EdgeInsets in = contentInset();
    Point offset = contentOffset();
    switch (position) {
    case CollectionViewScrollPosition::None:
        scrollRectToVisible(f, animated);
        return;
    case CollectionViewScrollPosition::Top: offset.y = f.minY() - in.top; break;
    case CollectionViewScrollPosition::CenteredVertically:
        offset.y = f.midY() - in.top - (b.height - in.top - in.bottom) / 2;
        break;
    case CollectionViewScrollPosition::Bottom: offset.y = f.maxY() - b.height + in.bottom; break;
    case CollectionViewScrollPosition::Left: offset.x = f.minX() - in.left; break;
    case CollectionViewScrollPosition::CenteredHorizontally:
        offset.x = f.midX() - in.left - (b.width - in.left - in.right) / 2;
        break;
    case CollectionViewScrollPosition::Right: offset.x = f.maxX() - b.width + in.right; break;
    }
    const Point min = minimumContentOffset(), max = maximumContentOffset();
    setContentOffset({std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)}, animated);
}

// --- Updates ------------------------------------------------------------------------------------

void CollectionView::queueOrApply(const std::function<void(Updates &)> &add)
{
    add(m_pending);
    if (m_batchDepth > 0)
        return;
    Updates updates = std::move(m_pending);
    m_pending = Updates();
    apply(std::move(updates), true, {});
}

void CollectionView::insertItems(const std::vector<IndexPath> &p)
{
    queueOrApply([&](Updates &u) { u.insertedItems.insert(u.insertedItems.end(), p.begin(), p.end()); });
}

void CollectionView::deleteItems(const std::vector<IndexPath> &p)
{
    queueOrApply([&](Updates &u) { u.deletedItems.insert(u.deletedItems.end(), p.begin(), p.end()); });
}

void CollectionView::reloadItems(const std::vector<IndexPath> &p)
{
    queueOrApply([&](Updates &u) { u.reloadedItems.insert(u.reloadedItems.end(), p.begin(), p.end()); });
}

void CollectionView::insertSections(const std::vector<int> &s)
{
    queueOrApply([&](Updates &u) { u.insertedSections.insert(u.insertedSections.end(), s.begin(), s.end()); });
}

void CollectionView::deleteSections(const std::vector<int> &s)
{
    queueOrApply([&](Updates &u) { u.deletedSections.insert(u.deletedSections.end(), s.begin(), s.end()); });
}

void CollectionView::reloadSections(const std::vector<int> &s)
{
    queueOrApply([&](Updates &u) { u.reloadedSections.insert(u.reloadedSections.end(), s.begin(), s.end()); });
}

void CollectionView::performBatchUpdates(const std::function<void()> &updates, std::function<void(bool)> completion)
{
    ++m_batchDepth;
    if (updates)
        updates();
    --m_batchDepth;
    if (m_batchDepth > 0) {
        if (completion)
            completion(true);
        return;
    }
    Updates pending = std::move(m_pending);
    m_pending = Updates();
    apply(std::move(pending), true, std::move(completion));
}

void CollectionView::apply(Updates u, bool animated, std::function<void(bool)> completion)
{
    if (!m_loaded) {
        reloadData();
        if (completion)
            completion(true);
        return;
    }
    unhighlightPressed();
    const std::vector<int> oldCounts = m_counts;
    IndexPathRenumbering map;
    map.deletedSections = u.deletedSections;
    map.insertedSections = u.insertedSections;
    map.deletedRows = u.deletedItems;
    map.insertedRows = u.insertedItems;
    map.normalize();
    IndexPathRenumbering reloads;
    reloads.deletedSections = u.reloadedSections;
    reloads.deletedRows = u.reloadedItems;
    reloads.normalize();

    readCounts();
    const bool consistent = map.consistent(
        int(oldCounts.size()), [&](int s) { return oldCounts[size_t(s)]; }, int(m_counts.size()),
        [&](int s) { return m_counts[size_t(s)]; });
    if (!consistent) {
        qCWarning(lcCollection) << "item updates do not match the data source's counts - reloading instead";
        reloadData();
        if (completion)
            completion(true);
        return;
    }

    std::map<IndexPath, CollectionViewCell *> carried;
    std::vector<std::pair<IndexPath, CollectionViewCell *>> leaving;
    for (const auto &[old, cell] : m_visibleCells) {
        const std::optional<IndexPath> now = map.row(old);
        const bool reloaded =
            std::binary_search(reloads.deletedSections.begin(), reloads.deletedSections.end(), old.section)
            || std::binary_search(reloads.deletedRows.begin(), reloads.deletedRows.end(), old);
        if (now && !reloaded)
            carried[*now] = cell;
        else
            leaving.emplace_back(old, cell);
    }
    m_visibleCells = std::move(carried);
    std::set<IndexPath> selected;
    for (const IndexPath &old : m_selected)
        if (const std::optional<IndexPath> now = map.row(old))
            selected.insert(*now);
    m_selected = std::move(selected);
    // Supplementary views are asked again for their (possibly new) sections.
    while (!m_visibleSupplementary.empty())
        recycleSupplementary(m_visibleSupplementary.begin()->first);

    CollectionViewDelegate *d = gridDelegate();
    for (auto &[old, cell] : leaving) {
        if (d)
            d->didEndDisplayingCell(*this, *cell, old);
        if (!animated) {
            enqueue(cell, cellPoolKey(cell->reuseIdentifier()));
            continue;
        }
        QPointer<CollectionViewCell> guard(cell);
        QPointer<CollectionView> self(this);
        Animation::animate(kUpdateDuration, [cell = cell] { cell->setAlpha(0); }, [guard, self](bool) {
            if (!guard)
                return;
            Animation::performWithoutAnimation([&] { guard->setAlpha(1); });
            if (self && guard->superview() == self.data())
                self->enqueue(guard, cellPoolKey(guard->reuseIdentifier()));
        });
    }

    m_layoutValid = false;
    auto relayout = [&] {
        std::set<IndexPath> before;
        for (const auto &[p, c] : m_visibleCells)
            before.insert(p);
        m_tiling = true;
        prepareIfNeeded();
        const Point max = maximumContentOffset();
        const Point offset = contentOffset();
        if (!isDragging() && !isDecelerating() && (offset.x > max.x || offset.y > max.y))
            setContentOffset({std::min(offset.x, max.x), std::min(offset.y, max.y)});
        tile();
        m_tiling = false;
        if (!animated)
            return;
        for (auto &[p, cell] : m_visibleCells) {
            if (before.count(p))
                continue;
            CollectionViewCell *c = cell;
            Animation::performWithoutAnimation([c] { c->setAlpha(0); });
            c->setAlpha(1);
        }
    };
    if (animated)
        Animation::animate(kUpdateDuration, relayout, std::move(completion));
    else {
        relayout();
        if (completion)
            completion(true);
    }
}

// --- Selection ------------------------------------------------------------------------------------

void CollectionView::setAllowsSelection(bool on)
{
    m_allowsSelection = on;
    if (!on)
        selectItem(std::nullopt, false, CollectionViewScrollPosition::None);
}

void CollectionView::selectItem(const std::optional<IndexPath> &indexPath, bool animated,
                                CollectionViewScrollPosition position)
{
    ensureLoaded();
    if (!indexPath) {
        for (const IndexPath &p : std::vector<IndexPath>(m_selected.begin(), m_selected.end()))
            deselectItem(p, animated);
        return;
    }
    if (!m_allowsSelection || indexPath->section < 0 || indexPath->section >= int(m_counts.size())
        || indexPath->item() < 0 || indexPath->item() >= m_counts[size_t(indexPath->section)])
        return;
    if (!m_allowsMultipleSelection)
        for (const IndexPath &p : std::vector<IndexPath>(m_selected.begin(), m_selected.end()))
            if (p != *indexPath)
                deselectItem(p, animated);
    m_selected.insert(*indexPath);
    if (auto it = m_visibleCells.find(*indexPath); it != m_visibleCells.end())
        it->second->setSelected(true);
    if (position != CollectionViewScrollPosition::None)
        scrollToItem(*indexPath, position, animated);
}

void CollectionView::deselectItem(const IndexPath &indexPath, bool)
{
    if (!m_selected.erase(indexPath))
        return;
    if (auto it = m_visibleCells.find(indexPath); it != m_visibleCells.end())
        it->second->setSelected(false);
}

void CollectionView::userSelect(const IndexPath &path)
{
    QPointer<CollectionView> self(this);
    CollectionViewDelegate *d = gridDelegate();
    if (m_allowsMultipleSelection && m_selected.count(path)) {
        userDeselect(path);
        return;
    }
    if (d && !d->shouldSelectItem(*this, path))
        return;
    if (!self)
        return;
    if (!m_allowsMultipleSelection) {
        for (const IndexPath &p : std::vector<IndexPath>(m_selected.begin(), m_selected.end())) {
            if (p == path)
                continue;
            userDeselect(p);
            if (!self)
                return;
        }
    }
    m_selected.insert(path);
    if (auto it = m_visibleCells.find(path); it != m_visibleCells.end())
        it->second->setSelected(true);
    if ((d = gridDelegate()))
        d->didSelectItem(*this, path);
}

void CollectionView::userDeselect(const IndexPath &path)
{
    QPointer<CollectionView> self(this);
    CollectionViewDelegate *d = gridDelegate();
    if (d && !d->shouldDeselectItem(*this, path))
        return;
    if (!self)
        return;
    deselectItem(path, false);
    if ((d = gridDelegate()))
        d->didDeselectItem(*this, path);
}

void CollectionView::unhighlightPressed()
{
    if (!m_pressed)
        return;
    const IndexPath path = *m_pressed;
    m_pressed.reset();
    if (auto it = m_visibleCells.find(path); it != m_visibleCells.end())
        it->second->setHighlighted(false);
    if (CollectionViewDelegate *d = gridDelegate())
        d->didUnhighlightItem(*this, path);
}

void CollectionView::touchesBegan(const TouchSet &touches, const Event &)
{
    unhighlightPressed();
    if (!m_allowsSelection || touchStoppedScrolling() || touches.size() != 1)
        return;
    const std::optional<IndexPath> path = indexPathForItem(touches.front()->locationInView(this));
    if (!path)
        return;
    auto it = m_visibleCells.find(*path);
    if (it == m_visibleCells.end())
        return;
    QPointer<CollectionView> self(this);
    CollectionViewDelegate *d = gridDelegate();
    if (d && !d->shouldHighlightItem(*this, *path))
        return;
    if (!self)
        return;
    m_pressed = *path;
    it->second->setHighlighted(true);
    if (d)
        d->didHighlightItem(*this, *path);
}

void CollectionView::touchesMoved(const TouchSet &touches, const Event &)
{
    if (m_pressed && !touches.empty()
        && touches.front()->windowLocation().distanceTo(touches.front()->startWindowLocation()) > kTapSlop)
        unhighlightPressed();
}

void CollectionView::touchesEnded(const TouchSet &touches, const Event &)
{
    if (!m_pressed || touches.empty())
        return;
    const IndexPath pressed = *m_pressed;
    const std::optional<IndexPath> lifted = indexPathForItem(touches.front()->locationInView(this));
    QPointer<CollectionView> self(this);
    unhighlightPressed();
    if (self && lifted == pressed && m_allowsSelection)
        userSelect(pressed);
}

void CollectionView::touchesCancelled(const TouchSet &, const Event &)
{
    unhighlightPressed();
}

} // namespace ui
