#include "ui/table/TableView.h"

#include "ui/Animation.h"
#include "ui/table/IndexPathRenumbering.h"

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

constexpr double kRowUpdateDuration = 0.3;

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

    // A reloaded section or row is replaced in place: its cells and views go.
    IndexPathRenumbering map;
    map.deletedSections = u.deletedSections;
    map.deletedRows = u.deletedRows;
    map.insertedSections = u.insertedSections;
    map.insertedRows = u.insertedRows;
    map.normalize();
    IndexPathRenumbering reloads;
    reloads.deletedSections = u.reloadedSections;
    reloads.deletedRows = u.reloadedRows;
    reloads.normalize();
    const std::vector<int> &reloadedSections = reloads.deletedSections;
    const std::vector<IndexPath> &reloadedRows = reloads.deletedRows;

    // Taken before the new layout sizes the list to the new sections.
    std::vector<SectionViews> oldViews = std::move(m_sectionViews);
    m_sectionViews.clear();
    rebuildLayout();

    // The data source's new counts must be the old ones changed as announced.
    const bool consistent = map.consistent(
        oldSections, [&](int s) { return oldRows[size_t(s)]; }, m_layout.numberOfSections(),
        [&](int s) { return m_layout.numberOfRows(s); });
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
        Animation::animate(kRowUpdateDuration, [cell = cell] { cell->setAlpha(0); }, [guard, self](bool) {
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
        Animation::animate(kRowUpdateDuration, relayout);
    else
        relayout();
    ScrollView::layoutSubviews();
}

} // namespace ui
