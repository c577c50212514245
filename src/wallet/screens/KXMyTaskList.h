#pragma once

#include "wallet/screens/KXMyTaskJumpDelegate.h"

#include "core/BaseViewController.h"

#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QPointer>

#include <memory>
#include <vector>

class KXTaskCenterListData;

namespace ui {
class TableView;
}

// "我的任务": the tasks of the task centre, larger weight first, each with
// its reward, a detail button that explains it and a go button that leads
// where it is done. The list is fetched at every appearance, so a task done
// elsewhere shows its new state on return.
class KXMyTaskList : public BaseViewController,
                     public ui::TableViewDataSource,
                     public ui::TableViewDelegate,
                     public KXMyTaskJumpDelegate {
    Q_OBJECT

public:
    using Tasks = std::vector<std::shared_ptr<KXTaskCenterListData>>;

    KXMyTaskList();
    ~KXMyTaskList() override;

    ui::TableView *tableView() const { return m_tableView; }
    const Tasks &dataArray() const { return m_dataArray; }
    ui::View *placeView() const { return m_placeView; }
    bool firstEnter() const { return m_firstEnter; }

    void getData();
    // Larger weight first, then the later create_time; ties keep the
    // server's order.
    static Tasks sortDataArray(const Tasks &tasks);

    // What the two buttons of a row do.
    void showDetail(const KXTaskCenterListData &task);
    void jump(const KXTaskCenterListData &task);

    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    static inline const QString Title = QStringLiteral("我的任务");
    static inline const QString EmptyText = QStringLiteral("亲，任务都做光啦，关注Voxabo后续还会不定期新增其他任务~");
    static inline const QString LostText = QStringLiteral("Voxabo迷路了,跳转异常,去意见反馈吐槽~");

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void initPlaceHolderView();
    void createTableView();
    void pushNamed(const QString &className);

    QPointer<ui::TableView> m_tableView;
    Tasks m_dataArray;
    QPointer<ui::View> m_placeView;
    bool m_firstEnter = false;
};
