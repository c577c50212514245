#pragma once

#include "guide/KXStrategyBaseVC.h"

#include "network/KXRequestBlocks.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"
#include "widgets/KXScrollSegment.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <vector>

namespace ui {
class ScrollView;
}

// What the guide's two template list pages share: a horizontally scrolling
// row of tables (bgScroll), one a tab, under an optional segment bar whose
// tabs are the child subjects of the page's subject; each row holds
// numOfColumn item views of one class (a StrategyModelCell). A tap on an item
// opens the next page with the item as custom object. Main thread only.
class StrategyListVC : public KXStrategyBaseVC,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate,
                       public KXScrollSegmentDelegate {
    Q_OBJECT

public:
    using Records = std::vector<Record>;

    // One tab: the record it stands for and the items its table shows,
    // exactly as the last reply delivered them.
    struct Tab {
        Record obj;
        Records array;
    };
    // The page model: the tab keys (subject ids) in order, and each key's tab.
    struct DataDic {
        QStringList keys;
        QHash<QString, Tab> tabs;
    };

    StrategyListVC();
    ~StrategyListVC() override;

    const QString &paramId() const { return m_paramId; }
    void setParamId(const QString &paramId) { m_paramId = paramId; }
    bool needSegement() const { return m_needSegement; }
    void setNeedSegement(bool on) { m_needSegement = on; }
    int getDataHandl() const { return m_getDataHandl; }
    const QString &itemClass() const { return m_itemClass; }
    unsigned numOfColumn() const { return m_numOfColumn; }
    double lineHeight() const { return m_lineHeight; }
    const DataDic &dataDic() const { return m_dataDic; }
    ui::View *headView() const { return m_headView; }
    ui::ScrollView *bgScroll() const { return m_bgScroll; }
    KXScrollSegment *titleSegment() const { return m_titleSegment; }
    // The tables in tab order.
    std::vector<ui::TableView *> tableViews() const;

    // The item view class of an item view id; also sets lineHeight and numOfColumn.
    virtual QString matchItemClass(const QString &itemViewId) = 0;
    void creatSegement();
    virtual void creatTableViews() = 0;
    // The children of the tab's subject (the sender is a table, its refresh
    // header, or null for the first table).
    virtual void getTableListData(ui::View *sender);

    // The view above the tables; its frame changes move them.
    void setHeadView(ui::View *headView);
    void refreashTableFrame();

    // --- Segment bar ------------------------------------------------------------
    quint64 numberOfSegmentInKXScrollSegment(KXScrollSegment &segment) override;
    ui::View *scrollSegmentViewAtIndex(KXScrollSegment &segment, quint64 index) override;
    double scrollSegmentWidthAtIndex(KXScrollSegment &segment, quint64 index) override;
    void scrollSegmentDidSelectedIndex(KXScrollSegment &segment, quint64 index) override;
    void scrollSegmentItemViewChangeToStates(KXScrollSegment &segment, ui::View *itemView,
                                             KXScrollSegmentItemState state) override;

    // --- Tables ----------------------------------------------------------------
    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    // Only bgScroll's: the segment bar follows the page shown.
    void scrollViewDidEndDecelerating(ui::ScrollView &scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView &scrollView, bool willDecelerate) override;

    static inline const QString CellIdentifier = QStringLiteral("cell");
    static inline const QString CompactRowClass = QStringLiteral("ItemDetailCell");
    static inline const QString EmptyTitle = QStringLiteral("专题列表为空");
    static constexpr double SegmentHeight = 41;
    static constexpr int SegmentLabelTag = 3000;
    static constexpr int SegmentUnderlineTag = 3001;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // What a tap on an item does.
    virtual void itemTapped(const Record &item);

    void setItemClass(const QString &itemClass) { m_itemClass = itemClass; }
    void setNumOfColumn(unsigned count) { m_numOfColumn = count; }
    void setLineHeight(double height) { m_lineHeight = height; }
    DataDic &mutableDataDic() { return m_dataDic; }
    void setBgScroll(ui::ScrollView *scrollView);
    // A model of one tab per record, keyed by its id, with empty lists.
    static DataDic dataDicOfTabs(const Records &children);
    // The one-table model: the key paramId, an empty record, an empty list.
    void makeSingleTableModel();

    // The table of a loading call's sender: the sender itself, the table
    // holding it (a refresh header), or the first table.
    ui::TableView *tableOf(ui::View *sender) const;
    static QString keyOf(const ui::TableView *table);
    Tab *tabOf(const QString &key);
    // Removes the tables and makes one a key in bgScroll, each with a refresh
    // header running `refresh` on its own table.
    void buildTables(const std::function<void(ui::TableView *)> &refresh, bool startRefreshing);

    // Runs the page's one header request (ignored while one runs): the
    // progress overlay while it runs, the error overlay and the retry button
    // (on a segment page or while the page's list is empty) when it fails.
    using Sender = std::function<int(KXSuccess, KXFailure)>;
    using HeaderReply = std::function<void(const KXResponse &response, ui::TableView *table)>;
    void runHeaderRequest(ui::TableView *table, const Sender &send, HeaderReply reply,
                          std::function<void(ui::TableView *)> retry);
    // A subject's list into the tab `key`: progress overlay, the reply in place
    // of the list, the empty state for an empty one; a failure offers a retry
    // that pulls the table again.
    void loadSubjectList(ui::TableView *table, const QString &subId, const QString &lastId, const QString &key);
    // The children of a subject into the tab `key`; a failure keeps the list.
    void loadChildren(ui::TableView *table, const QString &parentId, const QString &key);

    void setEmptyStateShown(bool shown);
    static void endRefreshing(ui::TableView *table);
    static Records recordsOf(const KXResponse &response);

private:
    void observeHeadView(ui::View *headView);

    QString m_paramId;
    bool m_needSegement = false;
    int m_getDataHandl = -1;
    QString m_itemClass;
    unsigned m_numOfColumn = 0;
    double m_lineHeight = 60;
    DataDic m_dataDic;
    QPointer<ui::View> m_headView;
    QPointer<ui::ScrollView> m_bgScroll;
    QPointer<KXScrollSegment> m_titleSegment;
    QList<QPointer<ui::TableView>> m_tableViews;
};
