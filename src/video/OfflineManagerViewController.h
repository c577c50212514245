#pragma once

#include "video/VideoItem.h"

#include "core/BaseViewController.h"
#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <mutex>

class BaseLabel;

namespace ui {
class Button;
class TableView;
}

// The downloading screen: the offline queue's unfinished videos in queue
// order, started, paused, resumed or retried by a tap (with the network and
// space checks first), all paused or started from the header, and deleted in
// an edit mode. With nothing left to download it says so and goes back to
// the offline videos screen a second later. Rows are not swiped away: the
// screen is no editing data source.
class OfflineManagerViewController : public BaseViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
    Q_OBJECT

public:
    using ItemPtr = std::shared_ptr<VideoItem>;

    OfflineManagerViewController();
    ~OfflineManagerViewController() override;

    void updateProgress(const ItemPtr &item);
    void toggleEditingStates(ui::Button *sender);
    void startAll();
    void pauseAll();
    void allSelct(ui::Button *sender);
    void onDelete();
    // The unfinished items, in queue order, as the rows show them.
    QList<ItemPtr> filterDataArray() const;

    // How the one-second wait before closing is run (a main-queue timer unless
    // a test drives it); null puts the timer back.
    using DelayRunner = std::function<void(int milliseconds, std::function<void()> block)>;
    static void setDelayRunnerForTests(DelayRunner runner);

    ui::TableView *downloadtable() const { return m_downloadtable; }
    ui::Button *editingBTN() const { return m_editingBTN; }
    ui::View *headerView() const { return m_headerView; }
    ui::Button *allParse() const { return m_allParse; }
    ui::Button *allStart() const { return m_allStart; }
    ui::View *editBar() const { return m_editBar; }
    ui::Button *selectAllButton() const { return m_selectAllButton; }
    ui::Button *deleteButton() const { return m_deleteButton; }
    ui::View *sizeBg() const { return m_sizeBg; }
    BaseLabel *sizeLabel() const { return m_sizeLabel; }
    ui::View *placeHolderView() const { return m_placeHolderView; }
    bool isEditing() const { return m_isEditing; }

    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didDeselectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    void viewSwitchTheme() override;

    static inline const QString Title = QStringLiteral("正在下载");
    static inline const QString PauseAllTitle = QStringLiteral("全部暂停");
    static inline const QString StartAllTitle = QStringLiteral("全部开始");
    static inline const QString CellularQuestion =
        QStringLiteral("您现在使用的是运营商网络,继续下载可能会产生超额的流量费");
    static inline const QString CancelDownloadTitle = QStringLiteral("取消下载");
    static inline const QString GoOnDownloadTitle = QStringLiteral("继续下载");
    static inline const QString OfflineQuestion = QStringLiteral("您无法连接到网络,请确认网络连接后再重试");
    static inline const QString ConfirmTitle = QStringLiteral("确定");
    static inline const QString RetrySheetTitle = QStringLiteral("您选择的清晰度失效，请选择其他清晰度进行下载");
    static inline const QString RetryFailedText = QStringLiteral("下载失败，请删除视频重新尝试");
    static inline const QString DeleteQuestion = QStringLiteral("即将删除所选视频,该操作不可恢复,是否继续");
    static inline const QString FinishedNotice = QStringLiteral("下载完成\n将自动跳转至离线视频");
    static constexpr double HeaderHeight = 65;
    static constexpr double RowHeight = 77.5;
    static constexpr int CloseDelayMs = 1000;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void buildHeader();
    void buildTable();
    void buildPlaceHolder();
    void placeForMode();
    void refreshEditBar();
    void refreshSelectButton();
    void resumeAt(qsizetype index);
    void retry(const ItemPtr &item);
    void deleteSelected();
    void verifyDownloading();
    void tellListBelow(const ItemPtr &item);
    qsizetype queueIndexOf(const ItemPtr &item) const;

    QPointer<ui::TableView> m_downloadtable;
    QPointer<ui::Button> m_editingBTN;
    QPointer<ui::Button> m_navigationButton;
    QPointer<ui::View> m_headerView;
    QPointer<ui::Button> m_allParse;
    QPointer<ui::Button> m_allStart;
    QPointer<ui::View> m_editBar;
    QPointer<ui::Button> m_selectAllButton;
    QPointer<ui::Button> m_deleteButton;
    QPointer<ui::View> m_sizeBg;
    QPointer<BaseLabel> m_sizeLabel;
    QPointer<ui::View> m_placeHolderView;
    bool m_isEditing = false;
    bool m_closing = false;
    std::recursive_mutex m_lock;
};
