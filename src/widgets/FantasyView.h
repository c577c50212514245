#pragma once

#include "ui/View.h"
#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

namespace ui {
class TableView;
}

class FantasyViewDataSource;
class FantasyViewDelegate;

// A horizontal pager: a row of pages of the data source's widths that the
// finger swipes through, optionally page by page, with a current page
// index others can watch. Its pages are the rows of an inner table that
// runs from left to right (tag 2199), so page cells are reused by
// identifier. The application's navigation controller lets its back pan
// run over a pager that shows its first page.
class FantasyView : public ui::View, private ui::TableViewDataSource, private ui::TableViewDelegate {
    Q_OBJECT

public:
    explicit FantasyView(const ui::Rect &frame = ui::Rect());
    ~FantasyView() override;

    // Not owned: the owner keeps them alive and clears them before they go.
    FantasyViewDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(FantasyViewDataSource *dataSource) { m_dataSource = dataSource; }
    FantasyViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(FantasyViewDelegate *delegate) { m_delegate = delegate; }

    // The inner table (the subview tagged 2199).
    ui::TableView *tableView();
    // The frame size last seen; the inner table takes it.
    ui::Size size() const { return m_size; }

    bool pagingEnabled() const { return m_pagingEnabled; }
    // Reaches the inner table only when it changes.
    void setPagingEnabled(bool enabled);

    // The page shown; it follows the scrolling only while paging.
    int currentIndex() const { return m_currentIndex; }
    // Owners set it after scrolling from code; observers hear every change.
    void setCurrentIndex(int index);

    // Takes the frame size again and reloads every page.
    void reloadData();
    // Scrolls the page's left edge into view as little as needed; an index
    // past the last page is ignored.
    void fantasyViewScrollToIndex(int index, bool animated);
    // The content view of the page (tag 1231 in its cell) while the page is
    // on screen, else null.
    ui::View *getViewInFantasyViewWithIndex(int index);

    void layoutSubviews() override;

    static constexpr int TableTag = 2199;
    static constexpr int ContentTag = 1231;
    static inline const QString DefaultCellIdentifier = QStringLiteral("fantasyCell");

signals:
    void currentIndexChanged(int index);

private:
    void createTableView();
    void takeSize();
    int pageCount();

    // Inner table
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void willDisplayCell(ui::TableView &tableView, ui::TableViewCell &cell, const ui::IndexPath &indexPath) override;
    void scrollViewDidScroll(ui::ScrollView &scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView &scrollView) override;
    void scrollViewWillEndDragging(ui::ScrollView &scrollView, const ui::Point &velocity,
                                   ui::Point &targetContentOffset) override;
    void scrollViewDidEndDragging(ui::ScrollView &scrollView, bool willDecelerate) override;
    void scrollViewWillBeginDecelerating(ui::ScrollView &scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView &scrollView) override;

    ui::TableViewCell *makeCell(const QString &identifier, const ui::Rect &cellFrame, int index);

    ui::Size m_size;
    bool m_pagingEnabled = false;
    FantasyViewDataSource *m_dataSource = nullptr;
    FantasyViewDelegate *m_delegate = nullptr;
    int m_currentIndex = 0;
};
