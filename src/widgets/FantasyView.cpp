#include "widgets/FantasyView.h"

#include "widgets/FantasyViewDataSource.h"
#include "widgets/FantasyViewDelegate.h"

#include "ui/table/TableView.h"
#include "ui/table/TableViewCell.h"

#include <cmath>
#include <cstdint>

FantasyView::FantasyView(const ui::Rect &frame)
    : ui::View(frame)
    , m_size(frame.size)
{
    createTableView();
}

FantasyView::~FantasyView()
{
    if (ui::TableView *table = tableView()) {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

void FantasyView::createTableView()
{
    auto *table = new ui::TableView(ui::Rect(0, 0, m_size.width, m_size.height));
    table->setScrollDirection(ui::TableViewScrollDirection::Horizontal);
    table->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleWidth | ui::FlexibleRightMargin
                               | ui::FlexibleHeight | ui::FlexibleBottomMargin);
    table->setTag(TableTag);
    table->setDelegate(this);
    table->setDataSource(this);
    table->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    table->setBackgroundColor(Qt::transparent);
    // Along the paging axis an indicator would run over the pages' edge.
    table->setShowsHorizontalScrollIndicator(false);
    table->setShowsVerticalScrollIndicator(false);
    table->setScrollsToTop(false);
    addSubview(table);
}

ui::TableView *FantasyView::tableView()
{
    return dynamic_cast<ui::TableView *>(viewWithTag(TableTag));
}

void FantasyView::takeSize()
{
    m_size = frame().size;
    if (ui::TableView *table = tableView())
        table->setFrame(ui::Rect(0, 0, m_size.width, m_size.height));
}

void FantasyView::layoutSubviews()
{
    // A new frame size reaches the pager here.
    if (!(frame().size == m_size))
        takeSize();
    ui::View::layoutSubviews();
}

void FantasyView::reloadData()
{
    takeSize();
    if (ui::TableView *table = tableView())
        table->reloadData();
}

void FantasyView::setPagingEnabled(bool enabled)
{
    if (enabled == m_pagingEnabled)
        return;
    m_pagingEnabled = enabled;
    if (ui::TableView *table = tableView())
        table->setPagingEnabled(enabled);
}

void FantasyView::setCurrentIndex(int index)
{
    if (index == m_currentIndex)
        return;
    m_currentIndex = index;
    emit currentIndexChanged(index);
}

int FantasyView::pageCount()
{
    return m_dataSource ? m_dataSource->numberOfIndexForFantasyView(*this) : 0;
}

void FantasyView::fantasyViewScrollToIndex(int index, bool animated)
{
    ui::TableView *table = tableView();
    if (!table || index < 0 || index >= pageCount())
        return;
    table->scrollToRow(ui::IndexPath::forRow(index, 0), ui::TableViewScrollPosition::None, animated);
}

ui::View *FantasyView::getViewInFantasyViewWithIndex(int index)
{
    ui::TableView *table = tableView();
    ui::TableViewCell *cell = table ? table->cellForRow(ui::IndexPath::forRow(index, 0)) : nullptr;
    return cell ? cell->contentView()->viewWithTag(ContentTag) : nullptr;
}

// --- Inner table -------------------------------------------------------------------------

int FantasyView::numberOfRows(ui::TableView &, int)
{
    return pageCount();
}

std::optional<double> FantasyView::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    return m_dataSource ? m_dataSource->fantasyViewWidthForIndex(*this, indexPath.row) : 0.0;
}

ui::TableViewCell *FantasyView::makeCell(const QString &identifier, const ui::Rect &cellFrame, int index)
{
    auto *cell = new ui::TableViewCell(ui::TableViewCellStyle::Default, identifier);
    cell->setFrame(cellFrame);
    cell->contentView()->setFrame(cell->bounds());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const ui::Rect area = cell->contentView()->frame();
    ui::View *content = m_dataSource ? m_dataSource->fantasyViewTargetRectForIndex(*this, area, index) : nullptr;
    if (!content)
        content = new ui::View(ui::Rect(0, 0, area.width(), area.height()));
    content->setTag(ContentTag);
    cell->contentView()->addSubview(content);
    return cell;
}

ui::TableViewCell *FantasyView::cellForRow(ui::TableView &table, const ui::IndexPath &indexPath)
{
    const int index = indexPath.row;
    QString identifier = m_dataSource ? m_dataSource->cellIndentcellIdentifier(*this, index) : QString();
    if (identifier.isNull())
        identifier = DefaultCellIdentifier;
    const double width = m_dataSource ? m_dataSource->fantasyViewWidthForIndex(*this, index) : 0;
    const ui::Rect cellFrame(0, 0, width, m_size.height);
    ui::TableViewCell *cell = table.dequeueReusableCell(identifier);
    if (!cell)
        cell = makeCell(identifier, cellFrame, index);
    cell->setFrame(cellFrame);
    cell->contentView()->setFrame(cell->bounds());
    ui::View *content = cell->contentView()->viewWithTag(ContentTag);
    if (content)
        content->setFrame(ui::Rect(0, 0, cell->bounds().width(), cell->bounds().height()));
    if (m_dataSource)
        m_dataSource->fantasyViewSetContentViewForIndex(*this, content, index);
    return cell;
}

void FantasyView::didSelectRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    if (m_delegate)
        m_delegate->fantasyViewSelectIndex(*this, indexPath.row);
}

void FantasyView::willDisplayCell(ui::TableView &, ui::TableViewCell &, const ui::IndexPath &indexPath)
{
    if (m_delegate)
        m_delegate->fantasyViewWillDisplayRowAtIndexPath(*this, indexPath);
}

void FantasyView::scrollViewDidScroll(ui::ScrollView &scrollView)
{
    if (m_delegate)
        m_delegate->scrollViewDidScroll(*this);
    if (!scrollView.isPagingEnabled())
        return;
    const double pageWidth = scrollView.frame().width();
    if (pageWidth <= 0)
        return;
    const double x = scrollView.contentOffset().x;
    // x / width rounded to the nearest page, halves up.
    const auto index = static_cast<int32_t>(std::floor((x - pageWidth / 2) / pageWidth) + 1);
    if (index == m_currentIndex)
        return;
    if (m_delegate)
        m_delegate->fantasyViewScrollToIndex(*this, index);
    setCurrentIndex(index);
}

void FantasyView::scrollViewWillBeginDragging(ui::ScrollView &)
{
    if (m_delegate)
        m_delegate->fantasyViewWillBeginDragging(*this);
}

void FantasyView::scrollViewWillEndDragging(ui::ScrollView &scrollView, const ui::Point &velocity,
                                            ui::Point &targetContentOffset)
{
    if (m_delegate)
        m_delegate->scrollViewWillEndDragging(scrollView, velocity, targetContentOffset);
}

void FantasyView::scrollViewDidEndDragging(ui::ScrollView &, bool willDecelerate)
{
    if (m_delegate)
        m_delegate->fantasyViewDidEndDragging(*this, willDecelerate);
}

void FantasyView::scrollViewWillBeginDecelerating(ui::ScrollView &)
{
    if (m_delegate)
        m_delegate->fantasyViewWillBeginDecelerating(*this);
}

void FantasyView::scrollViewDidEndDecelerating(ui::ScrollView &)
{
    if (m_delegate)
        m_delegate->fantasyViewDidEndDecelerating(*this);
}
