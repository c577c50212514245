#pragma once

#include "video/KXDownloadFolderCell.h"
#include "video/KXPlayerVCDelegate.h"
#include "video/PlayerController.h"
#include "video/VideoItem.h"

#include "core/BaseViewController.h"
#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <mutex>

class BaseLabel;


namespace ui {
class Button;
class TableView;
}

// The offline videos screen: the downloading folder row at the top while
// the offline queue holds unfinished videos, then the finished ones, the most
// recently queued first, which play full screen from their files. Rows are
// selected and deleted in an edit mode; the bar at the bottom tells the space
// used and left. It follows the queue only as its progress listener.
class KXDownloadList : public BaseViewController,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate,
                       public KXPlayerVCDelegate {
    Q_OBJECT

public:
    using ItemPtr = std::shared_ptr<VideoItem>;
    // A finished row and its mark ("1" selected, "0" or empty not).
    struct FinishedEntry {
        ItemPtr data;
        QString select;
    };
    using EntryPtr = std::shared_ptr<FinishedEntry>;

    KXDownloadList();
    ~KXDownloadList() override;

    void refreshDataArray(bool resetSelection);
    void updateProgress(const ItemPtr &item);
    const ItemPtr &downloadingItem() const { return m_downloadingItem; }
    void setDownloadingItem(const ItemPtr &item) { m_downloadingItem = item; }
    void playerVCPlayError() override;
    // Leaves or enters edit mode as the navigation bar's button does.
    void toggleEditingStates(ui::Button *sender);
    void editBarButtonClicked(ui::Button *sender);
    void voredPlay(const ItemPtr &item);

    // The stored playlist's paths moved to the current home: the part of
    // each before "/Documents/video" becomes the folder's own. Text that is
    // no UTF-8, or holds no such path, is left as it is.
    static bool rewritePlaylistHome(const QString &playlistPath, const QString &itemFolder);

    // For the screen's own checks and tests.
    ui::TableView *mainTable() const { return m_mainTable; }
    ui::Button *editBTN() const { return m_editBTN; }
    // The edit bar and its halves, made when first asked for (null before
    // the view is loaded).
    ui::View *editBar();
    ui::Button *selectAllButton();
    ui::Button *deleteButton();
    ui::View *sizeBg() const { return m_sizeBg; }
    BaseLabel *sizeLabel() const { return m_sizeLabel; }
    // Made when the list is first empty, or when asked for.
    ui::View *placeHolderView();
    KXDownloadFolderCell *downloadCell() const { return m_downloadCell; }
    PlayerController *playerController() const { return m_playerController; }
    bool isEditing() const { return m_isEditing; }
    bool isdownloading() const { return m_isdownloading; }
    const QList<EntryPtr> &finishedEntries() const { return m_finished; }
    int selectedCount() const { return int(m_selectedEntries.size()) + (m_folderSelected ? 1 : 0); }

    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    void viewSwitchTheme() override;

    static inline const QString Title = QStringLiteral("离线视频");
    static inline const QString EditTitle = QStringLiteral("编辑");
    static inline const QString CancelEditTitle = QStringLiteral("取消");
    static inline const QString SelectAllTitle = QStringLiteral("全选");
    static inline const QString UnselectAllTitle = QStringLiteral("取消全选");
    static inline const QString DeleteTitle = QStringLiteral("删除");
    static inline const QString DeleteQuestion = QStringLiteral("即将删除所选视频,该操作不可恢复,是否继续？");
    static inline const QString KeepTitle = QStringLiteral("取消删除");
    static inline const QString GoOnTitle = QStringLiteral("继续删除");
    static inline const QString EmptyText = QStringLiteral("您还没有离线视频哦!");
    static inline const QString DamagedText = QStringLiteral("视频已损坏");
    static constexpr double RowHeight = 87.5;
    static constexpr double BarHeight = 44;
    static constexpr int SelectAllTag = 100;
    static constexpr int DeleteTag = 101;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void buildTable();
    void buildEditBar();
    void buildSizeBar();
    void buildPlaceHolder();
    void showPlaceHolderIfEmpty();
    int rowCount() const { return int(m_finished.size()) + (m_isdownloading ? 1 : 0); }
    // Asks for the storage text; while an answer is awaited, a request after
    // a change of the queue is made again once it lands, any other is left
    // to the awaited answer.
    void refreshSize(bool queueChanged = true);
    void sizeAnswered();
    bool reuseFinishedEntries(bool resetSelection);
    void rebuildFinishedEntries(bool resetSelection);
    void placeBars();
    void showBackdropWhereSeen();
    ItemPtr getDownloadingItem() const;
    int refreshWaitingCount() const;
    void verifyData();
    void showFolderProgress(const ItemPtr &item);
    void editingCell(ui::Button *sender);
    void toggleRow(int row);
    void allSelct();
    void clearSelect();
    void refreshEditBar();
    void deleteDownloadingVideo();
    void refreshAll();
    bool folderRow(int row) const { return m_isdownloading && row == 0; }
    EntryPtr entryAt(int row) const;

    QPointer<ui::TableView> m_mainTable;
    QPointer<ui::Button> m_editBTN;
    QPointer<ui::Button> m_navigationButton;
    QPointer<ui::View> m_editBar;
    QPointer<ui::Button> m_selectAllButton;
    QPointer<ui::Button> m_deleteButton;
    QPointer<ui::View> m_sizeBg;
    QPointer<BaseLabel> m_sizeLabel;
    QPointer<ui::View> m_placeHolderView;
    QPointer<KXDownloadFolderCell> m_downloadCell;
    QPointer<PlayerController> m_playerController;
    ItemPtr m_folderItem;
    ItemPtr m_downloadCellData;
    ItemPtr m_downloadingItem;
    QList<EntryPtr> m_finished;
    QList<EntryPtr> m_selectedEntries;
    bool m_folderSelected = false;
    bool m_isdownloading = false;
    bool m_isEditing = false;
    bool m_sizeAsked = false;
    bool m_sizeAskAgain = false;
    std::recursive_mutex m_lock;
};
