#include "ui/table/TableView.h"

#include "ui/table/TableViewDeleteButton.h"

#include <QLoggingCategory>

// Highlight under the finger, selection when it lifts on the same row, and
// selection from code.

Q_DECLARE_LOGGING_CATEGORY(lcTable)

namespace ui {

namespace {
// As far as a tap may move (points).
constexpr double kTableViewSelectionTapSlop = 10;
} // namespace

void TableView::setAllowsSelection(bool on)
{
    m_allowsSelection = on;
    if (!on)
        selectRow(std::nullopt, false, TableViewScrollPosition::None);
}

void TableView::setAllowsMultipleSelection(bool on)
{
    m_allowsMultipleSelection = on;
    if (!on && m_selected.size() > 1) {
        const IndexPath keep = *m_selected.rbegin();
        for (const IndexPath &p : std::vector<IndexPath>(m_selected.begin(), m_selected.end()))
            if (p != keep)
                deselectRow(p, false);
    }
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const
{
    if (m_selected.empty())
        return std::nullopt;
    return *m_selected.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const
{
    return {m_selected.begin(), m_selected.end()};
}

void TableView::selectRow(const std::optional<IndexPath> &indexPath, bool animated, TableViewScrollPosition position)
{
    ensureLoaded();
    if (!indexPath) {
        for (const IndexPath &p : std::vector<IndexPath>(m_selected.begin(), m_selected.end()))
            deselectRow(p, animated);
        return;
    }
    if (!m_layout.contains(*indexPath) || !m_allowsSelection)
        return;
    if (!m_allowsMultipleSelection) {
        for (const IndexPath &p : std::vector<IndexPath>(m_selected.begin(), m_selected.end()))
            if (p != *indexPath)
                deselectRow(p, animated);
    }
    m_selected.insert(*indexPath);
    if (auto it = m_visible.find(*indexPath); it != m_visible.end() && !it->second->isSelected())
        it->second->setSelected(true, animated);
    if (position != TableViewScrollPosition::None)
        scrollToRow(*indexPath, position, animated);
}

void TableView::deselectRow(const IndexPath &indexPath, bool animated)
{
    if (!m_selected.erase(indexPath))
        return;
    if (auto it = m_visible.find(indexPath); it != m_visible.end())
        it->second->setSelected(false, animated);
}

void TableView::userSelectRow(const IndexPath &tapped)
{
    QPointer<TableView> self(this);
    TableViewDelegate *d = tableDelegate();
    if (m_allowsMultipleSelection && m_selected.count(tapped)) {
        userDeselectRow(tapped);
        return;
    }
    std::optional<IndexPath> target = d ? d->willSelectRow(*this, tapped) : std::optional<IndexPath>(tapped);
    if (!self || !target || !m_layout.contains(*target))
        return;
    if (!m_allowsMultipleSelection) {
        for (const IndexPath &p : std::vector<IndexPath>(m_selected.begin(), m_selected.end())) {
            if (p == *target)
                continue;
            userDeselectRow(p);
            if (!self)
                return;
        }
    }
    m_selected.insert(*target);
    if (auto it = m_visible.find(*target); it != m_visible.end())
        it->second->setSelected(true, false);
    if (d = tableDelegate(); d)
        d->didSelectRow(*this, *target);
}

void TableView::userDeselectRow(const IndexPath &indexPath)
{
    QPointer<TableView> self(this);
    TableViewDelegate *d = tableDelegate();
    std::optional<IndexPath> target = d ? d->willDeselectRow(*this, indexPath) : std::optional<IndexPath>(indexPath);
    if (!self || !target || !m_selected.count(*target))
        return;
    deselectRow(*target, false);
    if (d = tableDelegate(); d)
        d->didDeselectRow(*this, *target);
}

void TableView::unhighlightPressedRow()
{
    if (!m_pressed)
        return;
    const IndexPath path = *m_pressed;
    m_pressed.reset();
    if (auto it = m_visible.find(path); it != m_visible.end())
        it->second->setHighlighted(false, false);
    if (TableViewDelegate *d = tableDelegate())
        d->didUnhighlightRow(*this, path);
}

void TableView::touchesBegan(const TouchSet &touches, const Event &event)
{
    m_touchSwallowed = false;
    unhighlightPressedRow();
    if (touches.empty())
        return;
    if (m_swipeRow) {
        // A touch anywhere but on the delete button puts the row back, and
        // does nothing else.
        m_touchSwallowed = true;
        closeSwipe(true);
        return;
    }
    if (!m_allowsSelection || touchStoppedScrolling() || touches.size() > 1)
        return;
    const std::optional<IndexPath> path = indexPathForRow(touches.front()->locationInView(this));
    if (!path)
        return;
    auto it = m_visible.find(*path);
    if (it == m_visible.end())
        return;
    TableViewDelegate *d = tableDelegate();
    QPointer<TableView> self(this);
    if (d && !d->shouldHighlightRow(*this, *path))
        return;
    if (!self)
        return;
    m_pressed = *path;
    it->second->setHighlighted(true, false);
    if (d)
        d->didHighlightRow(*this, *path);
}

void TableView::touchesMoved(const TouchSet &touches, const Event &)
{
    // A finger that wanders off is not tapping, even when nothing scrolls.
    if (m_pressed && !touches.empty()
        && touches.front()->windowLocation().distanceTo(touches.front()->startWindowLocation()) > kTableViewSelectionTapSlop)
        unhighlightPressedRow();
}

void TableView::touchesEnded(const TouchSet &touches, const Event &)
{
    if (m_touchSwallowed) {
        m_touchSwallowed = false;
        return;
    }
    if (!m_pressed || touches.empty())
        return;
    const IndexPath pressed = *m_pressed;
    const std::optional<IndexPath> lifted = indexPathForRow(touches.front()->locationInView(this));
    QPointer<TableView> self(this);
    unhighlightPressedRow();
    if (self && lifted == pressed && m_allowsSelection)
        userSelectRow(pressed);
}

void TableView::touchesCancelled(const TouchSet &, const Event &)
{
    m_touchSwallowed = false;
    unhighlightPressedRow();
}

} // namespace ui
