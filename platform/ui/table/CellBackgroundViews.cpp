#include "ui/table/CellBackgroundViews.h"

#include "ui/View.h"

namespace ui {

void CellBackgroundViews::setBackground(View *view)
{
    if (view == m_background)
        return;
    if (m_background)
        m_background->removeFromSuperview();
    m_background = view;
    if (view)
        m_cell.insertSubviewAtIndex(view, 0);
    m_cell.setNeedsLayout();
}

bool CellBackgroundViews::setSelected(View *view, View *above)
{
    if (view == m_selected)
        return false;
    if (m_selected)
        m_selected->removeFromSuperview();
    m_selected = view;
    if (view)
        m_cell.insertSubviewBelowSubview(view, above);
    return true;
}

void CellBackgroundViews::layout(const Rect &bounds)
{
    if (m_background)
        m_background->setFrame(bounds);
    if (m_selected)
        m_selected->setFrame(bounds);
}

} // namespace ui
