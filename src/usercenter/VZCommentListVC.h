#pragma once

#include "usercenter/VZCommendCellDelegate.h"

#include "core/BaseViewController.h"
#include "core/KXModelTableViewController.h"
#include "core/KXModelTableViewControllerDelegate.h"

#include <QPointer>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class KXUser;
class VZPostListData;

// The comments a user wrote on posts and news items, page by page: the
// signed-in user's own (type 0) or another user's. A row opens where its
// comment stands (the news item's comments, the post at its floor, or the
// thread of the floor it answers); its title button opens the post or news
// item itself. A post deleted anywhere reloads the list from page 1.
class VZCommentListVC : public BaseViewController,
                        public KXModelTableViewControllerDelegate,
                        public KXTableVCGetData,
                        public KXTableVCSetContent,
                        public KXTableVCDidSelectRow,
                        public VZCommendCellDelegate {
    Q_OBJECT

public:
    // The post page at a comment's floor belongs to a library beside this
    // one: the application registers how it is made. Without it such a row
    // opens nothing.
    using AnswerOpener = std::function<ui::ViewController *(const std::shared_ptr<VZPostListData> &answer)>;
    static void setAnswerOpener(AnswerOpener opener);

    VZCommentListVC();
    ~VZCommentListVC() override;

    qint64 type() const { return m_type; }
    void setType(qint64 type) { m_type = type; }
    const std::shared_ptr<KXUser> &data() const { return m_data; }
    void setData(std::shared_ptr<KXUser> user) { m_data = std::move(user); }

    KXModelTableViewController *tableController() const { return m_tableController; }
    // The records of the latest page; none before a page arrived.
    const std::optional<std::vector<std::any>> &dataArray() const { return m_dataArray; }
    int getDataHandl() const { return m_getDataHandl; }

    void resetTitle();
    void deleteListItem();

    void tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC, const std::any &lastItem,
                                            unsigned page, bool desc) override;
    void tableVCSetContentCellIndexPath(KXModelTableViewController &tableVC, const std::any &item,
                                        ui::TableViewCell *cell, const ui::IndexPath &indexPath) override;
    void tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &tableVC, const ui::IndexPath &indexPath,
                                                ui::TableViewCell *cell, const std::any &item) override;
    void showOrigionContentWithData(const std::shared_ptr<VZPostListData> &data) override;

    static inline const QString DeletedNotification = QStringLiteral("DeleteFeedListDataSuccessNotification");

protected:
    void viewDidLoad() override;

private:
    void pageArrived(const std::vector<std::any> &rows, const QString &listSize);
    void pageFailed(const QString &message);
    void openUser(const std::shared_ptr<VZPostListData> &record);
    void pushScreen(ui::ViewController *screen);

    qint64 m_type = 0;
    std::shared_ptr<KXUser> m_data;
    QPointer<KXModelTableViewController> m_tableController;
    std::optional<std::vector<std::any>> m_dataArray;
    int m_getDataHandl = -1;
};
