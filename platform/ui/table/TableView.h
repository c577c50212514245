#pragma once

#include "ui/scroll/ScrollView.h"
#include "ui/table/IndexPath.h"
#include "ui/table/TableLayout.h"
#include "ui/table/TableViewCell.h"
#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QPointer>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace ui {

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { None, Fade, Automatic, Top, Bottom, Left, Right, Middle };
enum class TableViewSeparatorStyle { None, SingleLine };
// Rows run down the table, or (for pagers) from left to right: then a row's
// "height" is its width and everything said about the vertical axis holds
// for the horizontal one.
enum class TableViewScrollDirection { Vertical, Horizontal };

// A scrolling list of rows in sections, each section with an optional header
// and footer view, between an optional table header and footer view.
//
// Only the rows in view have cells: as the table scrolls, cells that leave
// wait in a reuse pool under their reuse identifier and the data source gets
// them back from dequeueReusableCell() for the rows that come in, so a
// screenful of cells serves any number of rows. Positions come from the
// delegate's heights (or rowHeight()), asked for every row at each reload;
// the table answers every geometry question from them without cells.
//
// In the plain style section headers stay pinned at the top of the view
// while their section scrolls under them (footers at the bottom). Touches
// highlight the row under the finger and select it when lifted; a leftward
// swipe on a row that may be edited reveals the delete button.
class TableView : public ScrollView {
    Q_OBJECT

public:
    using CellBuilder = std::function<TableViewCell *(const QString &reuseIdentifier)>;

    explicit TableView(const Rect &frame = Rect(), TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return m_style; }
    TableViewScrollDirection scrollDirection() const { return m_direction; }
    void setScrollDirection(TableViewScrollDirection direction);

    // --- Data source and delegate (not owned; clear them before they die) ----
    TableViewDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(TableViewDataSource *dataSource);
    // Also the scroll view delegate.
    TableViewDelegate *delegate() const;
    void setDelegate(TableViewDelegate *delegate);

    // --- Metrics ----------------------------------------------------------------
    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height);
    // For sections the delegate gives no height (plain: 0, grouped: 18).
    double sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(double height);
    double sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(double height);

    // Above the first and below the last section, as tall as their frames
    // (wide, sideways). Owned once set; setting another deletes the old one.
    View *tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(View *view);
    View *tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(View *view);

    TableViewSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(TableViewSeparatorStyle style);
    QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const QColor &color);
    EdgeInsets separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(const EdgeInsets &inset);

    // --- Cells ----------------------------------------------------------------------
    void registerCell(const QString &reuseIdentifier, CellBuilder builder);
    // T is made as T(TableViewCellStyle::Default, reuseIdentifier).
    template <class T>
    void registerCellClass(const QString &reuseIdentifier)
    {
        registerCell(reuseIdentifier, [](const QString &id) { return new T(TableViewCellStyle::Default, id); });
    }
    // A waiting cell for the identifier (prepared for reuse), or null.
    TableViewCell *dequeueReusableCell(const QString &reuseIdentifier);
    // Never null: a waiting cell, else a new one from the registered
    // builder (a plain cell, with a warning, when nothing is registered).
    TableViewCell *dequeueReusableCell(const QString &reuseIdentifier, const IndexPath &indexPath);

    // --- Reloading and updates ---------------------------------------------------------
    // Asks the data source and delegate again; cells come back at the next
    // layout. Clears the selection.
    void reloadData();
    void reloadSections(const std::vector<int> &sections, TableViewRowAnimation animation);
    void reloadRows(const std::vector<IndexPath> &indexPaths, TableViewRowAnimation animation);
    // The data source must already answer the new counts. Deletions are given
    // in the old numbering, insertions in the new one. Outside a
    // begin/endUpdates pair each call applies at once.
    void insertRows(const std::vector<IndexPath> &indexPaths, TableViewRowAnimation animation);
    void deleteRows(const std::vector<IndexPath> &indexPaths, TableViewRowAnimation animation);
    void insertSections(const std::vector<int> &sections, TableViewRowAnimation animation);
    void deleteSections(const std::vector<int> &sections, TableViewRowAnimation animation);
    // Changes between these apply together at endUpdates(); a pair with no
    // changes still asks the heights again and animates rows to them.
    void beginUpdates();
    void endUpdates();

    // --- Geometry (content coordinates) -------------------------------------------------
    int numberOfSections() const;
    int numberOfRows(int section) const;
    Rect rectForSection(int section) const;
    Rect rectForHeaderInSection(int section) const;
    Rect rectForFooterInSection(int section) const;
    Rect rectForRow(const IndexPath &indexPath) const;
    std::optional<IndexPath> indexPathForRow(const Point &point) const;
    std::vector<IndexPath> indexPathsForRows(const Rect &rect) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell *cell) const;

    // What is on screen now (after a pending layout).
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::vector<TableViewCell *> visibleCells();
    // The visible cell of the row, or null.
    TableViewCell *cellForRow(const IndexPath &indexPath);
    View *headerViewForSection(int section);
    View *footerViewForSection(int section);

    void scrollToRow(const IndexPath &indexPath, TableViewScrollPosition position, bool animated);

    // --- Selection ----------------------------------------------------------------------------
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool on);
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool on);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;
    // From code: the delegate is not told. Null deselects every row.
    void selectRow(const std::optional<IndexPath> &indexPath, bool animated, TableViewScrollPosition position);
    void deselectRow(const IndexPath &indexPath, bool animated);

    // --- Swipe to delete -------------------------------------------------------------------------
    // The row whose delete button is showing (or being swiped out).
    std::optional<IndexPath> swipedRow() const { return m_swipeRow; }
    void hideDeleteConfirmation(bool animated);

    // Cells waiting for reuse (all identifiers).
    int reusableCellCount() const;

    void layoutSubviews() override;
    bool gestureRecognizerShouldBegin(GestureRecognizer &recognizer) override;

    void touchesBegan(const TouchSet &touches, const Event &event) override;
    void touchesMoved(const TouchSet &touches, const Event &event) override;
    void touchesEnded(const TouchSet &touches, const Event &event) override;
    void touchesCancelled(const TouchSet &touches, const Event &event) override;

    static constexpr double DefaultRowHeight = 44;
    // Cells kept waiting per identifier.
    static constexpr size_t MaximumReusableCells = 32;

protected:
    void contentOffsetDidChange() override;

private:
    struct SectionViews {
        QPointer<View> header;
        QPointer<View> footer;
        bool headerAsked = false;
        bool footerAsked = false;
        bool headerOwned = false; // the table made itself the detached view's owner
        bool footerOwned = false;
    };
    struct Updates {
        std::vector<IndexPath> deletedRows, insertedRows, reloadedRows;
        std::vector<int> deletedSections, insertedSections, reloadedSections;
        TableViewRowAnimation animation = TableViewRowAnimation::None;
        bool empty() const
        {
            return deletedRows.empty() && insertedRows.empty() && reloadedRows.empty() && deletedSections.empty()
                   && insertedSections.empty() && reloadedSections.empty();
        }
    };

    // Geometry and tiling (TableView.cpp)
    TableViewDelegate *tableDelegate() const;
    bool vertical() const { return m_direction == TableViewScrollDirection::Vertical; }
    Rect rectForSpan(const TableLayout::Span &span) const;
    double mainOffset() const;
    double mainLength() const;
    double leadingInset() const;
    double trailingInset() const;
    void ensureLoaded() const;
    void rebuildLayout();
    void updateContentSize();
    void tileRows();
    void tileSectionViews();
    void placeSectionView(int section, bool header);
    void detachSectionView(int section, bool header);
    void releaseSectionViews(int section);
    void releaseViews(SectionViews &views);
    Rect stickyHeaderRect(int section) const;
    Rect stickyFooterRect(int section) const;
    void placeTableHeaderAndFooter();
    TableViewCell *makeCell(const IndexPath &indexPath);
    void configureCell(TableViewCell *cell, const IndexPath &indexPath);
    // A cell recycled without hiding stays shown until the caller hides it
    // (tileRows(), once it knows which ones no new row took).
    void recycleCell(TableViewCell *cell, const IndexPath &indexPath, bool tellDelegate = true, bool hide = true);
    void enqueue(TableViewCell *cell, bool hide = true);
    void recycleAllCells();

    // Selection (TableViewSelection.cpp)
    void userSelectRow(const IndexPath &indexPath);
    void userDeselectRow(const IndexPath &indexPath);
    void unhighlightPressedRow();

    // Updates (TableViewUpdates.cpp)
    void queueOrApply(const std::function<void(Updates &)> &add, TableViewRowAnimation animation);
    void applyUpdates(Updates updates);

    // Swipe to delete (TableViewSwipe.cpp)
    bool rowCanBeDeleted(const IndexPath &indexPath);
    void handleSwipe();
    void openSwipe(bool animated);
    void closeSwipe(bool animated);
    void commitDelete();

    TableViewStyle m_style;
    TableViewScrollDirection m_direction = TableViewScrollDirection::Vertical;
    TableViewDataSource *m_dataSource = nullptr;
    mutable TableViewDelegate *m_tableDelegate = nullptr;
    mutable const ScrollViewDelegate *m_delegateSeen = nullptr;

    double m_rowHeight = DefaultRowHeight;
    double m_sectionHeaderHeight = 0;
    double m_sectionFooterHeight = 0;
    View *m_tableHeaderView = nullptr;
    View *m_tableFooterView = nullptr;
    TableViewSeparatorStyle m_separatorStyle = TableViewSeparatorStyle::SingleLine;
    QColor m_separatorColor{200, 199, 204};
    EdgeInsets m_separatorInset{0, TableViewCell::Margin, 0, 0};

    mutable TableLayout m_layout;
    mutable bool m_loaded = false;
    std::map<IndexPath, TableViewCell *> m_visible;
    std::map<QString, std::vector<TableViewCell *>> m_pool;
    std::map<QString, CellBuilder> m_builders;
    std::vector<SectionViews> m_sectionViews;
    std::set<int> m_attachedHeaders;
    std::set<int> m_attachedFooters;
    bool m_tiling = false;

    bool m_allowsSelection = true;
    bool m_allowsMultipleSelection = false;
    std::set<IndexPath> m_selected;
    std::optional<IndexPath> m_pressed;
    bool m_touchSwallowed = false;

    int m_updateDepth = 0;
    Updates m_pending;

    PanGestureRecognizer *m_swipePan = nullptr;
    std::optional<IndexPath> m_swipeRow;
    bool m_swipeOpen = false;
    double m_swipeStartOffset = 0;
};

} // namespace ui
