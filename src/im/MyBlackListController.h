#pragma once

#include "im/MyContactCellDelegate.h"

#include "core/BaseViewController.h"
#include "core/KXModelTableViewController.h"
#include "core/KXModelTableViewControllerDelegate.h"

#include "foundation/NotificationCenter.h"

#include <QList>
#include <QPointer>

#include <memory>

class MyFriendModelData;

// The signed-in user's black list, one contact row each: "解除" takes the
// person off the list, a row opens the person's profile. The list comes
// from the server on the first load and every pull, and from the chat store
// after a removal.
class MyBlackListController : public BaseViewController,
                              public KXModelTableViewControllerDelegate,
                              public KXTableVCGetData,
                              public KXTableVCSetContent,
                              public KXTableVCDidSelectRow,
                              public MyContactCellDelegate {
    Q_OBJECT

public:
    MyBlackListController();
    ~MyBlackListController() override;

    // Under its class name, for the screens that open it without linking it.
    static bool registerByName();

    // Created on first use.
    KXModelTableViewController *tableController();
    // Asks the server when asked to or before the first answer ever came;
    // otherwise shows the chat store's list.
    void fetchBlackListNeedRequest(bool needRequest);

    // The chat store's black list in the order it was stored.
    static QList<std::shared_ptr<MyFriendModelData>> storedEntries();

    void tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC, const std::any &lastItem,
                                            unsigned page, bool desc) override;
    void tableVCSetContentCellIndexPath(KXModelTableViewController &tableVC, const std::any &item,
                                        ui::TableViewCell *cell, const ui::IndexPath &indexPath) override;
    void tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &tableVC, const ui::IndexPath &indexPath,
                                                ui::TableViewCell *cell, const std::any &item) override;
    void myContactCellOperation(const std::any &record, const ui::IndexPath &indexPath) override;

    static inline const QString Title = QStringLiteral("黑名单");
    static inline const QString EmptyText = QStringLiteral("黑名单列表为空");
    static inline const QString OfflineText = QStringLiteral("网络已断开，请连接后重试");

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void blackListReply(const fnd::Notification &notification);
    void showStoredRows();

    QPointer<KXModelTableViewController> m_tableController;
    fnd::NotificationCenter::Token m_blackListRspObserver;
};
