/*
 * Passes a paint event on to the base view only when a visible fill, border or shadow exists.
 */
#include "community/NewFeedListCellGroupView.h"

NewFeedListCellGroupView::NewFeedListCellGroupView(const ui::Rect &frame)
    : ui::View(frame)
{
}

bool NewFeedListCellGroupView::paintsNothing() const
{
    const QColor fill = backgroundColor();
    // An invalid QColor still reports full alpha, so validity is tested too.
    const bool filled = fill.isValid() && fill.alpha() > 0;
    const bool bordered = borderWidth() > 0 && borderColor().alpha() > 0;
    return !filled && !bordered && shadowOpacity() <= 0;
}

void NewFeedListCellGroupView::paintEvent(QPaintEvent *event)
{
    if (!paintsNothing())
        ui::View::paintEvent(event);
}
