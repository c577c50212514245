#include "widgets/StrechTableHeaderView.h"

#include "ui/scroll/ScrollView.h"
#include "ui/table/TableView.h"

StrechTableHeaderView::StrechTableHeaderView() = default;

ui::TableView *StrechTableHeaderView::tableView() const
{
    return m_tableView;
}

ui::View *StrechTableHeaderView::view() const
{
    return m_view;
}

void StrechTableHeaderView::stretchHeaderForTableView(ui::TableView *tableView, ui::View *view)
{
    if (!tableView || !view)
        return;
    m_tableView = tableView;
    m_view = view;
    m_initialFrame = view->frame();
    m_defaultViewHeight = m_initialFrame.height();

    // Holds the rows below the picture; the picture itself takes the touches.
    auto *placeholder = new ui::View(m_initialFrame);
    placeholder->setUserInteractionEnabled(false);
    tableView->setTableHeaderView(placeholder);

    const std::vector<ui::View *> &subviews = tableView->subviews();
    if (!subviews.empty() && subviews.front() != view)
        tableView->insertSubviewAboveSubview(view, subviews.front());
    else
        tableView->insertSubviewAtIndex(view, 0);
}

void StrechTableHeaderView::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    if (!m_view || !m_tableView || !scrollView)
        return;
    const ui::Rect current = m_view->frame();
    m_view->setFrame(ui::Rect(current.origin, ui::Size(m_tableView->bounds().width(), current.height())));

    const double offsetY = scrollView->contentOffset().y;
    if (offsetY >= 0)
        return;
    const double y = offsetY + scrollView->contentInset().top;
    m_initialFrame.origin.y = y;
    m_initialFrame.size.height = m_defaultViewHeight - y;
    m_view->setFrame(m_initialFrame);
}

void StrechTableHeaderView::resizeView()
{
    if (!m_view || !m_tableView)
        return;
    m_initialFrame.size.width = m_tableView->bounds().width();
    m_view->setFrame(m_initialFrame);
}
