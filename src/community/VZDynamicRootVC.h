#pragma once

#include "core/BaseViewController.h"
#include "core/KXModelTableViewController.h"
#include "core/KXModelTableViewControllerDelegate.h"

#include "ui/controls/Button.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <any>
#include <memory>
#include <vector>

class VZFeedList;
class VZFeedListData;

// The older community root, titled "广场": one paged list of square.list
// posts in feed-list rows, with the posts the server marks as notices taken
// out and stacked as one-line rows above it. Search and publishing sit on
// its bar; a post row opens the square, a notice its post.
class VZDynamicRootVC : public BaseViewController,
                        public KXModelTableViewControllerDelegate,
                        public KXTableVCGetData,
                        public KXTableVCSetContent,
                        public KXTableVCDidSelectRow {
    Q_OBJECT

public:
    using Post = std::shared_ptr<VZFeedListData>;

    VZDynamicRootVC();
    ~VZDynamicRootVC() override;

    void tabControllerClicked() override;
    void gotoSearch();
    void publishDynm();
    void gotoDynamicPublishWithAnimate(bool animated);
    // A null or empty cursor asks for the top page.
    void getData(const QString &cursor);
    // The notice stack for the notices held; null when there are none.
    ui::View *createTableHeaderView();
    void deleteListItem(const QVariant &object);

    void tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC, const std::any &lastItem,
                                            unsigned page, bool desc) override;
    void tableVCSetContentCellIndexPath(KXModelTableViewController &tableVC, const std::any &item,
                                        ui::TableViewCell *cell, const ui::IndexPath &indexPath) override;
    void tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &tableVC, const ui::IndexPath &indexPath,
                                                ui::TableViewCell *cell, const std::any &item) override;

    // --- State ------------------------------------------------------------------------
    KXModelTableViewController *tableController() const { return m_tableController; }
    const QString &tagId() const { return m_tagId; }
    const std::vector<Post> &noticeArray() const { return m_noticeArray; }
    int getDataHandl() const { return m_getDataHandl; }
    ui::Button *noDataButton() const { return m_noDataButton; }

    static bool registerByName();

    static inline const QString ClassName = QStringLiteral("VZDynamicRootVC");
    static inline const QString Title = QStringLiteral("广场");
    static inline const QString OfflineText = QStringLiteral("网络已断开，请连接后重试");
    static inline const QString DeletedNotification = QStringLiteral("DeleteFeedListDataSuccessNotification");
    static inline const QString AllTags = QStringLiteral("0");
    static inline const QString RetryCursor = QStringLiteral("0");
    static constexpr int NoticeType = 3;
    static constexpr double NoticeGap = 10;
    static constexpr double StackExtra = 12;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void installBarItems();
    void creatTableView();
    void pageArrived(const QString &cursor, const std::shared_ptr<VZFeedList> &page);
    void pageFailed(const QString &message);
    void openProfile(const Post &post);
    void openNotice(const Post &notice);
    void showNetworkNotice();

    QPointer<KXModelTableViewController> m_tableController;
    QString m_tagId;
    std::vector<Post> m_noticeArray;
    int m_getDataHandl = -1;
    QPointer<ui::Button> m_noDataButton;
};
