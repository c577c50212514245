#include "ui/table/TableView.h"

#include "ui/Animation.h"

#include <QLoggingCategory>

#include <algorithm>

// Inserting, deleting and reloading rows and sections. The data source has
// already changed; the table asks it again, checks that the counts add up,
// carries the visible cells, the selection and the section views over to
// the new numbering, fades out the cells of deleted rows, moves the others
// to their new places and fades in the new ones.

Q_DECLARE_LOGGING_CATEGORY(lcTable)

namespace ui {

namespace {

constexpr double kUpdateDuration = 0.3;

template <class T>
void sortUnique(std::vector<T> &v)
{
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

// Old numbering to new: deletions (old numbers) first, then insertions (new numbers).
struct Renumbering {
    std::vector<int> deletedSections, insertedSections;
    std::vector<IndexPath> deletedRows, insertedRows;

    int section(int old) const
    {
        if (std::binary_search(deletedSections.begin(), deletedSections.end(), old))
            return -1;
        int s = old - int(std::lower_bound(deletedSections.begin(), deletedSections.end(), old)
                          - deletedSections.begin());
        for (int inserted : insertedSections)
            if (inserted <= s)
                ++s;
        return s;
    }

    std::optional<IndexPath> row(const IndexPath &old) const
    {
        const int s = section(old.section);
        if (s < 0 || std::binary_search(deletedRows.begin(), deletedRows.end(), old))
            return std::nullopt;
        int r = old.row;
        for (const IndexPath &d : deletedRows)
            if (d.section == old.section && d.row < old.row)
                --r;
        for (const IndexPath &i : insertedRows)
            if (i.section == s && i.row <= r)
                ++r;
        return IndexPath::forRow(r, s);
    }
};

} // namespace

void TableView::beginUpdates()
{
    ++m_updateDepth;
}

void TableView::endUpdates()
{
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth > 0)
        return;
    Updates updates = std::move(m_pending);
    m_pending = Updates();
    // An empty pair still animates rows to heights asked anew.
    if (updates.animation == TableViewRowAnimation::None && updates.empty())
        updates.animation = TableViewRowAnimation::Automatic;
    applyUpdates(std::move(updates));
}

void TableView::queueOrApply(const std::function<void(Updates &)> &add, TableViewRowAnimation animation)
{
    Updates &target = m_pending;
    add(target);
    if (animation != TableViewRowAnimation::None)
        target.animation = animation;
    if (m_updateDepth > 0)
        return;
    Updates updates = std::move(m_pending);
    m_pending = Updates();
    applyUpdates(std::move(updates));
}

void TableView::insertRows(const std::vector<IndexPath> &paths, TableViewRowAnimation animation)
{
    queueOrApply([&](Updates &u) { u.insertedRows.insert(u.insertedRows.end(), paths.begin(), paths.end()); },
                 animation);
}

void TableView::deleteRows(const std::vector<IndexPath> &paths, TableViewRowAnimation animation)
{
    queueOrApply([&](Updates &u) { u.deletedRows.insert(u.deletedRows.end(), paths.begin(), paths.end()); },
                 animation);
}

void TableView::reloadRows(const std::vector<IndexPath> &paths, TableViewRowAnimation animation)
{
    queueOrApply([&](Updates &u) { u.reloadedRows.insert(u.reloadedRows.end(), paths.begin(), paths.end()); },
                 animation);
}

void TableView::insertSections(const std::vector<int> &sections, TableViewRowAnimation animation)
{
    queueOrApply(
        [&](Updates &u) { u.insertedSections.insert(u.insertedSections.end(), sections.begin(), sections.end()); },
        animation);
}

void TableView::deleteSections(const std::vector<int> &sections, TableViewRowAnimation animation)
{
    queueOrApply(
        [&](Updates &u) { u.deletedSections.insert(u.deletedSections.end(), sections.begin(), sections.end()); },
        animation);
}

void TableView::reloadSections(const std::vector<int> &sections, TableViewRowAnimation animation)
{
    queueOrApply(
        [&](Updates &u) { u.reloadedSections.insert(u.reloadedSections.end(), sections.begin(), sections.end()); },
        animation);
}

void TableView::applyUpdates(Updates u)
{
    if (!m_loaded) {
        // Nothing is on screen yet to carry over.
        reloadData();
        return;
    }
    if (m_swipeRow)
        closeSwipe(false);
    unhighlightPressedRow();

    const int oldSections = m_layout.numberOfSections();
    std::vector<int> oldRows(static_cast<size_t>(oldSections));
    for (int s = 0; s < oldSections; ++s)
        oldRows[size_t(s)] = m_layout.numberOfRows(s);

    // A reloaded section or row is a deletion and an insertion in one place.
    Renumbering map;
    map.deletedSections = u.deletedSections;
    map.deletedRows = u.deletedRows;
    sortUnique(map.deletedSections);
    sortUnique(map.deletedRows);
    std::vector<int> reloadedSections = u.reloadedSections;
    sortUnique(reloadedSections);
    std::vector<IndexPath> reloadedRows = u.reloadedRows;
    sortUnique(reloadedRows);
    map.insertedSections = u.insertedSections;
    map.insertedRows = u.insertedRows;
    sortUnique(map.insertedSections);
    sortUnique(map.insertedRows);

    for (int s : map.deletedSections)
        if (s < 0 || s >= oldSections) {
            qCWarning(lcTable) << "deleteSections: no section" << s << "- reloading instead";
            reloadData();
            return;
        }
    for (const IndexPath &p : map.deletedRows)
        if (p.section < 0 || p.section >= oldSections || p.row < 0 || p.row >= oldRows[size_t(p.section)]) {
            qCWarning(lcTable) << "deleteRows: no row" << p << "- reloading instead";
            reloadData();
            return;
        }

    // Taken before the new layout sizes the list to the new sections.
    std::vector<SectionViews> oldViews = std::move(m_sectionViews);
    m_sectionViews.clear();
    rebuildLayout();

    // The data source's new counts must be the old ones changed as announced.
    bool consistent = m_layout.numberOfSections()
                      == oldSections - int(map.deletedSections.size()) + int(map.insertedSections.size());
    std::vector<int> expected(size_t(std::max(0, m_layout.numberOfSections())), -1);
    for (int s = 0; consistent && s < oldSections; ++s) {
        const int ns = map.section(s);
        if (ns >= 0 && ns < int(expected.size()))
            expected[size_t(ns)] = oldRows[size_t(s)]
                                   - int(std::count_if(map.deletedRows.begin(), map.deletedRows.end(),
                                                       [s](const IndexPath &p) { return p.section == s; }));
    }
    for (const IndexPath &p : map.insertedRows) {
        if (!consistent)
            break;
        if (p.section < 0 || p.section >= int(expected.size())) {
            consistent = false;
            break;
        }
        if (expected[size_t(p.section)] >= 0)
            ++expected[size_t(p.section)];
    }
    for (int s = 0; consistent && s < int(expected.size()); ++s)
        if (expected[size_t(s)] >= 0 && expected[size_t(s)] != m_layout.numberOfRows(s))
            consistent = false;
    for (const IndexPath &p : map.insertedRows)
        if (consistent && (p.row < 0 || p.row >= m_layout.numberOfRows(p.section)))
            consistent = false;
    if (!consistent) {
        qCWarning(lcTable) << "row updates do not match the data source's counts - reloading instead";
        m_sectionViews = std::move(oldViews);
        reloadData();
        return;
    }

    // Carry the visible cells over; those of deleted or reloaded rows leave.
    std::map<IndexPath, TableViewCell *> carried;
    std::vector<std::pair<IndexPath, TableViewCell *>> leaving;
    for (const auto &[old, cell] : m_visible) {
        const std::optional<IndexPath> now = map.row(old);
        const bool reloaded = std::binary_search(reloadedSections.begin(), reloadedSections.end(), old.section)
                              || std::binary_search(reloadedRows.begin(), reloadedRows.end(), old);
        if (now && !reloaded)
            carried[*now] = cell;
        else
            leaving.emplace_back(old, cell);
    }
    m_visible = std::move(carried);

    std::set<IndexPath> selected;
    for (const IndexPath &old : m_selected)
        if (const std::optional<IndexPath> now = map.row(old))
            selected.insert(*now);
    m_selected = std::move(selected);

    // Section views follow their sections; those of deleted or reloaded ones go.
    const std::set<int> oldHeaders = m_attachedHeaders, oldFooters = m_attachedFooters;
    m_sectionViews.assign(size_t(m_layout.numberOfSections()), SectionViews());
    m_attachedHeaders.clear();
    m_attachedFooters.clear();
    for (int s = 0; s < int(oldViews.size()); ++s) {
        const int ns = map.section(s);
        const bool reloaded = std::binary_search(reloadedSections.begin(), reloadedSections.end(), s);
        if (ns >= 0 && !reloaded && ns < int(m_sectionViews.size())) {
            m_sectionViews[size_t(ns)] = oldViews[size_t(s)];
            if (oldHeaders.count(s))
                m_attachedHeaders.insert(ns);
            if (oldFooters.count(s))
                m_attachedFooters.insert(ns);
        } else {
            releaseViews(oldViews[size_t(s)]);
        }
    }

    const bool animated = u.animation != TableViewRowAnimation::None;
    TableViewDelegate *d = tableDelegate();
    for (auto &[old, cell] : leaving) {
        if (d)
            d->didEndDisplayingCell(*this, *cell, old);
        if (!animated) {
            enqueue(cell);
            continue;
        }
        QPointer<TableViewCell> guard(cell);
        QPointer<TableView> self(this);
        Animation::animate(kUpdateDuration, [cell] { cell->setAlpha(0); }, [guard, self](bool) {
            if (!guard)
                return;
            Animation::performWithoutAnimation([&] { guard->setAlpha(1); });
            if (self && guard->superview() == self.data())
                self->enqueue(guard);
        });
    }

    const Point offset = contentOffset();
    auto relayout = [&] {
        // Content that shrank under the offset brings the end back into view.
        const Point max = maximumContentOffset();
        if (!isDragging() && !isDecelerating() && (offset.x > max.x || offset.y > max.y))
            setContentOffset({std::min(offset.x, max.x), std::min(offset.y, max.y)});
        const std::set<IndexPath> before = [&] {
            std::set<IndexPath> keys;
            for (const auto &[p, c] : m_visible)
                keys.insert(p);
            return keys;
        }();
        m_tiling = true;
        tileRows();
        tileSectionViews();
        placeTableHeaderAndFooter();
        m_tiling = false;
        if (animated) {
            // Rows that came in fade in where they are.
            for (auto &[p, cell] : m_visible) {
                if (before.count(p))
                    continue;
                TableViewCell *c = cell;
                Animation::performWithoutAnimation([c] { c->setAlpha(0); });
                c->setAlpha(1);
            }
        }
    };
    if (animated)
        Animation::animate(kUpdateDuration, relayout);
    else
        relayout();
    ScrollView::layoutSubviews();
}

} // namespace ui
