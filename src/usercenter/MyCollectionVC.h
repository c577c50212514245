#pragma once

#include "core/BaseViewController.h"
#include "core/KXModelTableViewController.h"
#include "core/KXModelTableViewControllerDelegate.h"

#include <QPointer>
#include <QVariant>

#include <any>
#include <memory>
#include <optional>
#include <vector>

class KXUser;

// The signed-in user's favourites, page by page: a news item opens the news
// page, anything else the post page. A post deleted on its page leaves the
// list at once, without asking the server.
class MyCollectionVC : public BaseViewController,
                       public KXModelTableViewControllerDelegate,
                       public KXTableVCGetData,
                       public KXTableVCDidSelectRow {
    Q_OBJECT

public:
    MyCollectionVC();
    ~MyCollectionVC() override;

    // The user the opener hands over; the list itself goes by the signed-in user.
    const std::shared_ptr<KXUser> &data() const { return m_data; }
    void setData(std::shared_ptr<KXUser> user) { m_data = std::move(user); }

    KXModelTableViewController *tableController() const { return m_tableController; }
    // The rows of the latest page; none before a page arrived.
    const std::optional<std::vector<std::any>> &dataArray() const { return m_dataArray; }
    int getDataHandl() const { return m_getDataHandl; }

    // Observer of the post deletions: every row of the deleted post's id goes.
    void deleteListItem(const QVariant &object);

    void tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC, const std::any &lastItem,
                                            unsigned page, bool desc) override;
    void tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &tableVC, const ui::IndexPath &indexPath,
                                                ui::TableViewCell *cell, const std::any &item) override;

    static inline const QString Title = QStringLiteral("我的收藏");
    static inline const QString EmptyMessage = QStringLiteral("你还没有收藏过任何话题");
    static inline const QString EmptyDetail = QStringLiteral("喜欢的话题要偷偷收藏起来呀");
    static inline const QString DeletedNotification = QStringLiteral("DeleteFeedListDataSuccessNotification");

protected:
    void viewDidLoad() override;

private:
    void pageArrived(const std::vector<std::any> &rows, const QString &listSize);
    void pageFailed(const QString &message);

    std::shared_ptr<KXUser> m_data;
    QPointer<KXModelTableViewController> m_tableController;
    std::optional<std::vector<std::any>> m_dataArray;
    int m_getDataHandl = -1;
};
