#pragma once

#include "guide/KXStrategyBaseVC.h"
#include "guide/model/VZInstanceListData.h"

#include "widgets/KXScrollSegment.h"
#include "widgets/KXScrollSegmentDelegate.h"

#include "ui/table/IndexPath.h"
#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QPointer>

#include <any>
#include <memory>
#include <optional>
#include <vector>

namespace ui {
class TableView;
}

// The dungeon list of other editions: a fixed segment bar over a table of
// dungeons read from the template's data file. A tap expands a dungeon's row
// (collapsing any other) to show its level buttons; a level opens the next
// page with that level as custom data. The expanded position is kept across
// segments. Made by class name ("VZDungeonsListVC").
class VZDungeonsListVC : public KXStrategyBaseVC,
                         public KXScrollSegmentDelegate,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate {
    Q_OBJECT

public:
    VZDungeonsListVC();
    ~VZDungeonsListVC() override;

    void initWithID(const QString &id, const QString &title, const Template &tempData) override;

    const std::shared_ptr<VZInstanceListData> &data() const { return m_data; }
    // The rows of the chosen segment (std::shared_ptr<KBaseContent>).
    const std::vector<std::any> &dataArray() const { return m_dataArray; }
    // The expanded row's path: none at start, row -1 after a collapse.
    const std::optional<ui::IndexPath> &index() const { return m_index; }
    ui::TableView *tableController() const { return m_tableController; }
    KXScrollSegment *segment() const { return m_segment; }

    quint64 numberOfSegmentInKXScrollSegment(KXScrollSegment &segment) override;
    ui::View *scrollSegmentViewAtIndex(KXScrollSegment &segment, quint64 index) override;
    double scrollSegmentWidthAtIndex(KXScrollSegment &segment, quint64 index) override;
    void scrollSegmentDidSelectedIndex(KXScrollSegment &segment, quint64 index) override;
    void scrollSegmentItemViewChangeToStates(KXScrollSegment &segment, ui::View *itemView,
                                             KXScrollSegmentItemState state) override;

    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    static bool registerByName();
    static inline const QString UnselectedImage = QStringLiteral("攻略_标签按钮_未选中");
    static inline const QString CollapseLog = QStringLiteral("取消之前旋转");
    static inline const QString ExpandLog = QStringLiteral("旋转当前");
    static constexpr double HeaderHeight = 50;
    static constexpr double BarHeight = 40;
    static constexpr double RowHeight = 44;
    // 44 + W × 128/375.
    static double expandedRowHeight();

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<VZInstanceListData> m_data;
    std::vector<std::any> m_dataArray;
    std::optional<ui::IndexPath> m_index;
    QPointer<ui::TableView> m_tableController;
    QPointer<KXScrollSegment> m_segment;
};
