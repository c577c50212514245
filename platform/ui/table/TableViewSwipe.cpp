#include "ui/table/TableView.h"

#include "ui/Animation.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/table/TableViewDeleteButton.h"

#include <cmath>

// Swipe-to-delete: a leftward drag on a row the data source lets be edited
// slides the row's content aside over a delete button; released past half
// the button (or flicked) it stays open, and a tap on the button commits.

namespace ui {

namespace {

constexpr double kSwipeDuration = 0.25;
// A flick this fast (points/s) opens or closes whatever the distance.
constexpr double kSwipeFlickVelocity = 300;
// Past the button the content follows the finger only this much.
constexpr double kOverPullResistance = 0.3;

} // namespace

bool TableView::gestureRecognizerShouldBegin(GestureRecognizer &recognizer)
{
    if (&recognizer != m_swipePan)
        return ScrollView::gestureRecognizerShouldBegin(recognizer);
    if (!vertical() || m_swipeRow || isDragging() || isDecelerating())
        return false;
    const Point t = m_swipePan->translationInView(this);
    if (t.x >= 0 || std::abs(t.x) <= std::abs(t.y))
        return false;
    const std::optional<IndexPath> path = indexPathForRow(m_swipePan->locationInView(this) - t);
    return path && m_visible.count(*path) && rowCanBeDeleted(*path);
}

bool TableView::rowCanBeDeleted(const IndexPath &indexPath)
{
    auto *editing = dynamic_cast<TableViewEditingDataSource *>(m_dataSource);
    if (!editing || !editing->canEditRow(*this, indexPath))
        return false;
    TableViewDelegate *d = tableDelegate();
    const TableViewCellEditingStyle style = d ? d->editingStyleForRow(*this, indexPath) : TableViewCellEditingStyle::Delete;
    return style == TableViewCellEditingStyle::Delete;
}

void TableView::handleSwipe()
{
    switch (m_swipePan->state()) {
    case GestureRecognizer::State::Began: {
        const Point t = m_swipePan->translationInView(this);
        const std::optional<IndexPath> path = indexPathForRow(m_swipePan->locationInView(this) - t);
        auto it = path ? m_visible.find(*path) : m_visible.end();
        if (it == m_visible.end())
            return;
        m_swipeRow = *path;
        m_swipeOpen = false;
        TableViewDelegate *d = tableDelegate();
        if (d)
            d->willBeginEditingRow(*this, *path);
        const QString title = d ? d->titleForDeleteConfirmationButton(*this, *path) : QStringLiteral("删除");
        TableViewDeleteButton *button = it->second->showDeleteButton(title);
        button->onTap = [this] { commitDelete(); };
        m_swipeStartOffset = it->second->swipeOffset();
        m_swipePan->setTranslation(Point(), this);
        break;
    }
    case GestureRecognizer::State::Changed: {
        if (!m_swipeRow)
            return;
        auto it = m_visible.find(*m_swipeRow);
        if (it == m_visible.end())
            return;
        TableViewCell *cell = it->second;
        const double width = cell->deleteButtonWidth();
        double offset = std::min(0.0, m_swipeStartOffset + m_swipePan->translationInView(this).x);
        if (offset < -width)
            offset = -width + (offset + width) * kOverPullResistance;
        Animation::performWithoutAnimation([&] { cell->setSwipeOffset(offset); });
        break;
    }
    case GestureRecognizer::State::Ended: {
        if (!m_swipeRow)
            return;
        auto it = m_visible.find(*m_swipeRow);
        if (it == m_visible.end()) {
            closeSwipe(false);
            return;
        }
        const double v = m_swipePan->velocityInView(this).x;
        const double offset = it->second->swipeOffset();
        const bool open = v < -kSwipeFlickVelocity
                          || (v <= kSwipeFlickVelocity && offset < -it->second->deleteButtonWidth() / 2);
        if (open)
            openSwipe(true);
        else
            closeSwipe(true);
        break;
    }
    case GestureRecognizer::State::Cancelled:
        closeSwipe(true);
        break;
    default:
        break;
    }
}

void TableView::openSwipe(bool animated)
{
    if (!m_swipeRow)
        return;
    auto it = m_visible.find(*m_swipeRow);
    if (it == m_visible.end())
        return;
    m_swipeOpen = true;
    TableViewCell *cell = it->second;
    const double width = cell->deleteButtonWidth();
    if (animated)
        Animation::animate(kSwipeDuration, [cell, width] { cell->setSwipeOffset(-width); });
    else
        cell->setSwipeOffset(-width);
}

void TableView::closeSwipe(bool animated)
{
    if (!m_swipeRow)
        return;
    const IndexPath path = *m_swipeRow;
    m_swipeRow.reset();
    m_swipeOpen = false;
    if (auto it = m_visible.find(path); it != m_visible.end()) {
        TableViewCell *cell = it->second;
        if (animated) {
            QPointer<TableViewCell> guard(cell);
            Animation::animate(kSwipeDuration, [cell] { cell->setSwipeOffset(0); }, [guard](bool) {
                if (guard && guard->swipeOffset() == 0)
                    guard->removeDeleteButton();
            });
        } else {
            Animation::performWithoutAnimation([cell] { cell->setSwipeOffset(0); });
            cell->removeDeleteButton();
        }
    }
    if (TableViewDelegate *d = tableDelegate())
        d->didEndEditingRow(*this, path);
}

void TableView::hideDeleteConfirmation(bool animated)
{
    closeSwipe(animated);
}

void TableView::commitDelete()
{
    if (!m_swipeRow)
        return;
    const IndexPath path = *m_swipeRow;
    QPointer<TableView> self(this);
    if (auto *editing = dynamic_cast<TableViewEditingDataSource *>(m_dataSource))
        editing->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, path);
    // A data source that kept the row leaves it closed again.
    if (self && m_swipeRow == path)
        closeSwipe(true);
}

} // namespace ui
