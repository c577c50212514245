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
class VZFeedListData;

// The posts one user published in the community, page by page: the
// signed-in user's own (type 0), another user's (type 1), or a bare list
// without title or empty state (any other type). A row opens the post; the
// author's avatar opens the author's profile unless it is the signed-in
// user; a post deleted from its detail leaves the list at once.
class MyFeedsListVC : public BaseViewController,
                      public KXModelTableViewControllerDelegate,
                      public KXTableVCGetData,
                      public KXTableVCSetContent,
                      public KXTableVCDidSelectRow {
    Q_OBJECT
    Q_PROPERTY(qint64 type READ type WRITE setType)

public:
    MyFeedsListVC();
    ~MyFeedsListVC() override;

    static bool registerByName();
    static inline const QString ClassName = QStringLiteral("MyFeedsListVC");

    qint64 type() const { return m_type; }
    void setType(qint64 type) { m_type = type; }
    const std::shared_ptr<KXUser> &data() const { return m_data; }
    void setData(std::shared_ptr<KXUser> user) { m_data = std::move(user); }

    KXModelTableViewController *tableController() const { return m_tableController; }
    // The records of the latest page; none before a page arrived.
    const std::optional<std::vector<std::any>> &dataArray() const { return m_dataArray; }
    int getDataHandl() const { return m_getDataHandl; }

    void deleteListItem(const QVariant &object);

    void tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC, const std::any &lastItem,
                                            unsigned page, bool desc) override;
    void tableVCSetContentCellIndexPath(KXModelTableViewController &tableVC, const std::any &item,
                                        ui::TableViewCell *cell, const ui::IndexPath &indexPath) override;
    void tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &tableVC, const ui::IndexPath &indexPath,
                                                ui::TableViewCell *cell, const std::any &item) override;

    static inline const QString DeletedNotification = QStringLiteral("DeleteFeedListDataSuccessNotification");

protected:
    void viewDidLoad() override;

private:
    void setUpTitle();
    void pageArrived(const std::vector<std::any> &rows, const QString &listSize);
    void pageFailed();
    void openAuthor(const std::shared_ptr<VZFeedListData> &record);

    qint64 m_type = 0;
    std::shared_ptr<KXUser> m_data;
    QPointer<KXModelTableViewController> m_tableController;
    std::optional<std::vector<std::any>> m_dataArray;
    int m_getDataHandl = -1;
    bool m_hasEmptyState = false;
};
