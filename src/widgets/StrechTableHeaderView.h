#pragma once

#include "ui/View.h"

#include <QPointer>

namespace ui {
class ScrollView;
class TableView;
}

// Lets a picture at the top of a table stretch when the table is pulled
// down: the picture sits among the table's own subviews over an empty table
// header of its size, and grows upwards with the pull, its bottom edge
// staying in place. The screen keeps this object as long as the table and
// calls it from the table's scrolling callback; it is never shown itself.
class StrechTableHeaderView : public ui::View {
    Q_OBJECT

public:
    StrechTableHeaderView();

    void stretchHeaderForTableView(ui::TableView *tableView, ui::View *view);
    void scrollViewDidScroll(ui::ScrollView *scrollView);
    // After the table's width changed.
    void resizeView();

    ui::TableView *tableView() const;
    ui::View *view() const;
    ui::Rect initialFrame() const { return m_initialFrame; }
    double defaultViewHeight() const { return m_defaultViewHeight; }

private:
    ui::Rect m_initialFrame;
    double m_defaultViewHeight = 0;
    QPointer<ui::TableView> m_tableView;
    QPointer<ui::View> m_view;
};
