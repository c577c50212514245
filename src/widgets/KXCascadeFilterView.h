#pragma once

#include "widgets/KXCascadeFilterSection.h"

#include "ui/GestureRecognizer.h"
#include "ui/View.h"
#include "ui/collection/CollectionViewDataSource.h"
#include "ui/collection/CollectionViewFlowLayout.h"
#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <limits>
#include <optional>

class KXCascadeFilterTableView;
class KXLineView;

namespace ui {
class CollectionView;
class TapGestureRecognizer;
} // namespace ui

// A bar of section titles with a drop-down: tapping a title dims the host view
// below the bar and lays a panel of side-by-side columns over it; choosing a
// row fills the next column with its children, choosing a leaf commits the
// path for that section and reports it. It never closes itself after a
// choice: the owning screen decides, usually from didSelectedItem.
class KXCascadeFilterView : public ui::View,
                            public ui::CollectionViewDataSource,
                            public ui::CollectionViewDelegateFlowLayout,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public ui::GestureRecognizerDelegate {
    Q_OBJECT

public:
    // (title, array of item dictionaries, level): the new section, or null
    // (nothing added) when the title is null or there is no array.
    using AddSection = std::function<KXCascadeFilterSection::Pointer(
        const QString &title, const std::optional<QVariantList> &items, quint64 level)>;
    using DataSources = std::function<void(KXCascadeFilterView *filter, const AddSection &add)>;
    using DidSelectedSection =
        std::function<void(KXCascadeFilterView *filter, const KXCascadeFilterSection::Pointer &openSection)>;
    using DidSelectedItem = std::function<void(KXCascadeFilterView *filter,
                                               const KXCascadeFilterSection::Pointer &section,
                                               const KXCascadeFilterItem::Pointer &leaf)>;
    using DidCanceled = std::function<void(KXCascadeFilterView *filter)>;

    static constexpr quint64 NotFound = std::numeric_limits<quint64>::max();

    explicit KXCascadeFilterView(const ui::Rect &frame = ui::Rect());
    ~KXCascadeFilterView() override;

    void setDataSources(DataSources fill) { m_dataSources = std::move(fill); }
    void setDidSelectedSection(DidSelectedSection block) { m_didSelectedSection = std::move(block); }
    void setDidSelectedItem(DidSelectedItem block) { m_didSelectedItem = std::move(block); }
    void setDidCanceled(DidCanceled block) { m_didCanceled = std::move(block); }

    // Read once, when the bar is built.
    double heightOfSection() const { return m_heightOfSection; }
    void setHeightOfSection(double height) { m_heightOfSection = height; }
    // Read at each opening.
    double heightOfItem() const { return m_heightOfItem; }
    void setHeightOfItem(double height) { m_heightOfItem = height; }

    ui::CollectionView *collectioinView() const { return m_collectioinView; }
    // The dimmed cover, attached to the host view only while a section is open.
    ui::View *contentView() const { return m_contentView; }
    // The panel at the top of the cover holding the columns.
    ui::View *itemView() const { return m_itemView; }
    const QList<KXCascadeFilterSection::Pointer> &sectionArray() const { return m_sectionArray; }
    KXCascadeFilterSection::Pointer selectedSection() const { return m_selectedSection; }
    // The open section's columns, left to right.
    QList<KXCascadeFilterTableView *> columns() const;

    // Rebuilds the sections from dataSources (without it they stay) and reloads the bar.
    void reloadSectionData();
    // Joins the top of `view`, as wide as it and as tall as the bar.
    void showInView(ui::View *view);
    // NotFound and indexes past the sections are ignored.
    void openSection(quint64 index);
    void closeSection();
    // Takes the cover and the bar away at once; the open section and every choice stay.
    void dismiss();

    // The bar.
    int numberOfItems(ui::CollectionView &collectionView, int section) override;
    ui::CollectionViewCell *cellForItem(ui::CollectionView &collectionView, const ui::IndexPath &indexPath) override;
    std::optional<ui::Size> sizeForItem(ui::CollectionView &collectionView, ui::CollectionViewFlowLayout &layout,
                                        const ui::IndexPath &indexPath) override;
    void didSelectItem(ui::CollectionView &collectionView, const ui::IndexPath &indexPath) override;

    // The columns.
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    // Only touches on the cover itself reach its tap, never those on the panel.
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer &recognizer, const ui::Touch &touch) override;

    static constexpr double DefaultHeightOfSection = 36;
    static constexpr double DefaultHeightOfItem = 50;
    static constexpr int TitlesWithoutScrolling = 4;
    // The last column is this much wider than the others.
    static constexpr double LastColumnShare = 1.5;

protected:
    virtual void awakeFromNib();

private:
    KXCascadeFilterSection::Pointer addSection(const QString &title, const std::optional<QVariantList> &items,
                                               quint64 level);
    void attachCover();
    void reloadItemData();
    void reloadBar();
    void commitLeaf(KXCascadeFilterTableView &column, const KXCascadeFilterItem::Pointer &leaf);
    void tapAction(ui::GestureRecognizer &recognizer);

    DataSources m_dataSources;
    DidSelectedSection m_didSelectedSection;
    DidSelectedItem m_didSelectedItem;
    DidCanceled m_didCanceled;
    double m_heightOfSection = DefaultHeightOfSection;
    double m_heightOfItem = DefaultHeightOfItem;
    ui::CollectionView *m_collectioinView = nullptr;
    KXLineView *m_lineView = nullptr;
    QPointer<ui::View> m_contentView;
    ui::View *m_itemView = nullptr;
    ui::TapGestureRecognizer *m_tap = nullptr;
    QList<KXCascadeFilterSection::Pointer> m_sectionArray;
    KXCascadeFilterSection::Pointer m_selectedSection;
};
