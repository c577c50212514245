#pragma once

#include "ui/View.h"

#include <QColor>
#include <QPointer>
#include <QStringList>

#include <vector>

namespace ui {

class Label;
class TableView;

// The letters column at the right edge of a table: the titles its data
// source gives (TableViewSectionIndexDataSource), centred top to bottom; a
// touch on a letter, or a finger moving over them, scrolls the table so
// that the letter's section starts at the top. It lies over the table in
// the table's superview; attach() places it there.
class TableViewSectionIndex : public View {
    Q_OBJECT

public:
    explicit TableViewSectionIndex(TableView *table);
    ~TableViewSectionIndex() override;

    // Made, added above the table in its superview and fitted to its edge.
    static TableViewSectionIndex *attach(TableView *table);

    // Asks the data source again and fits the column to the table.
    void reloadIndex();
    void fitToTable();
    const QStringList &titles() const { return m_titles; }
    TableView *tableView() const { return m_table; }

    // The column's colour while untouched, while a finger is on it, and
    // the letters' colour.
    QColor sectionIndexBackgroundColor() const { return m_backgroundColor; }
    void setSectionIndexBackgroundColor(const QColor &color);
    QColor sectionIndexTrackingBackgroundColor() const { return m_trackingColor; }
    void setSectionIndexTrackingBackgroundColor(const QColor &color);
    QColor sectionIndexColor() const { return m_textColor; }
    void setSectionIndexColor(const QColor &color);
    bool isTracking() const { return m_tracking; }

    // The letter at a height in the column (own coordinates), or -1.
    int indexAt(double y) const;
    // Where letter i sits, in own coordinates.
    Rect titleRect(int index) const;
    Label *titleLabel(int index) const;
    // As a touch on letter i: scrolls to its section.
    void selectIndex(int index);

    void layoutSubviews() override;
    void touchesBegan(const TouchSet &touches, const Event &event) override;
    void touchesMoved(const TouchSet &touches, const Event &event) override;
    void touchesEnded(const TouchSet &touches, const Event &event) override;
    void touchesCancelled(const TouchSet &touches, const Event &event) override;

    static constexpr double Width = 20;
    static constexpr double TitleHeight = 14;
    static constexpr double FontSize = 11;

private:
    void track(const TouchSet &touches);
    void setTracking(bool tracking);
    double firstTitleY() const;

    QPointer<TableView> m_table;
    QStringList m_titles;
    std::vector<Label *> m_labels;
    QColor m_backgroundColor;
    QColor m_trackingColor;
    QColor m_textColor;
    bool m_tracking = false;
    int m_lastIndex = -1;
};

} // namespace ui
