#pragma once

#include "widgets/KXCollectionTableVCDelegate.h"

#include "ui/GestureRecognizer.h"
#include "ui/View.h"
#include "ui/table/TableView.h"

#include <QVariant>

// A grid of item views on a plain table: each row holds as many items as fit
// across (counted from item 0 of its section), each grid section is a table
// section, and the last section may end with one extra ("more") row. Item
// views are made once per row cell, keep the frames they were made with and
// are filled again whenever their row shows, so the grid scrolls on the
// table's cell reuse. Item views carry their item's index path as custom
// object and the tag 1000 + slot.
class KXCollectionTableView : public ui::View,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ui::GestureRecognizerDelegate {
    Q_OBJECT

public:
    explicit KXCollectionTableView(const ui::Rect &frame = ui::Rect());
    ~KXCollectionTableView() override;

    ui::TableView *tableView() const { return m_tableView; }

    KXCollectionTableVCDelegate *delegate() const { return m_delegate; }
    // Not owned (clear it before the delegate dies); reloads.
    void setDelegate(KXCollectionTableVCDelegate *delegate);

    double leftMargen() const { return m_leftMargen; }
    // Counts at the next reload and for item views made after it.
    void setLeftMargen(double margin) { m_leftMargen = margin; }
    double miniSpece() const { return m_miniSpece; }
    // Items a row per section, keyed by the section number as decimal text.
    const QVariantMap &numberInRowInSection() const { return m_numberInRowInSection; }

    void creatSelf();
    // Counts the items a row again and reloads the table.
    void reloadData();
    // The view showing the item while its row is on screen, else null.
    ui::View *itemViewAtIndex(const ui::IndexPath &indexPath);
    // A completed tap on an item view.
    void onSelectedItem(ui::View *itemView);

    // Table data source and delegate.
    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView &tableView, int section) override;
    std::optional<double> heightForFooterInSection(ui::TableView &tableView, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView &tableView, int section) override;
    ui::View *viewForFooterInSection(ui::TableView &tableView, int section) override;
    void willDisplayCell(ui::TableView &tableView, ui::TableViewCell &cell, const ui::IndexPath &indexPath) override;

    // Item taps.
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer &recognizer, const ui::Touch &touch) override;
    bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(ui::GestureRecognizer &recognizer,
                                                                           ui::GestureRecognizer &other) override;

    static constexpr int ItemTagBase = 1000;
    static constexpr double DefaultRowHeight = 44;
    static inline const QString HeadKind = QStringLiteral("head");
    static inline const QString FooterKind = QStringLiteral("footer");
    static inline const QString MoreCellIdentifier = QStringLiteral("moremore");

private:
    int itemsPerRow(int section) const;
    int itemRows(int section);
    std::optional<ui::Size> itemSize(const ui::IndexPath &indexPath);
    // Cells keep the slots and frames they were made with, so only rows of
    // the same count and item size may share them.
    QString rowCellIdentifier(int section);
    ui::TableViewCell *normalCell(ui::TableView &tableView, const ui::IndexPath &indexPath);
    void addItemViews(ui::TableViewCell *cell, const ui::IndexPath &indexPath, int perRow);
    double itemX(int slot, int perRow, double itemWidth) const;
    void reportCancel(ui::GestureRecognizer &tap);

    ui::TableView *m_tableView = nullptr;
    KXCollectionTableVCDelegate *m_delegate = nullptr;
    double m_leftMargen = 0;
    double m_miniSpece = 0;
    QVariantMap m_numberInRowInSection;
};
