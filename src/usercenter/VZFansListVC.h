#pragma once

#include "core/BaseViewController.h"
#include "core/KXModelTableViewController.h"
#include "core/KXModelTableViewControllerDelegate.h"

#include <QPointer>

#include <any>
#include <memory>
#include <optional>
#include <vector>

class FansTableViewCell;
class KXUser;

// A user's fans or follows, page by page: the signed-in user's own (types 0
// and 1) or another user's (2 and 3). A row or its avatar opens that user's
// profile; in the signed-in user's own fans list a fan can be followed back.
// The list reloads from the first page whenever the screen comes into view.
class VZFansListVC : public BaseViewController,
                     public KXModelTableViewControllerDelegate,
                     public KXTableVCGetData,
                     public KXTableVCSetContent,
                     public KXTableVCDidSelectRow {
    Q_OBJECT

public:
    enum ListType : int { MyFans = 0, MyAttentions = 1, OtherFans = 2, OtherAttentions = 3 };

    explicit VZFansListVC(std::shared_ptr<KXUser> personData = {});
    ~VZFansListVC() override;

    const std::shared_ptr<KXUser> &data() const { return m_data; }
    int fansListType() const { return m_fansListType; }
    // Set before the screen shows; a list already made is redrawn.
    void setFansListType(int type);

    KXModelTableViewController *fansTableView() const { return m_fansTableView; }
    // Every row this screen loaded; none before the first page arrived.
    const std::optional<std::vector<std::any>> &dataArray() const { return m_dataArray; }
    // The running page request, -1 while none runs.
    int getDataHandl() const { return m_getDataHandl; }

    // The title of a list type for a user of the given sex.
    static QString titleFor(int type, const QString &sex);

    void tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC, const std::any &lastItem,
                                            unsigned page, bool desc) override;
    void tableVCSetContentCellIndexPath(KXModelTableViewController &tableVC, const std::any &item,
                                        ui::TableViewCell *cell, const ui::IndexPath &indexPath) override;
    void tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &tableVC, const ui::IndexPath &indexPath,
                                                ui::TableViewCell *cell, const std::any &item) override;

    static inline const QString BlackListedAlert = QStringLiteral("无法关注已被拉黑的用户,请取消拉黑后再试");
    static inline const QString AlertButton = QStringLiteral("确定");
    static inline const QString FollowSucceeded = QStringLiteral("关注成功");

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void resetTitle();
    void addEmptyState();
    void pageArrived(unsigned page, const std::vector<std::any> &rows, const QString &listSize);
    void pageFailed(const QString &message);
    void rowTapped(FansTableViewCell *cell, bool isAttention);
    void follow(FansTableViewCell *cell);
    void openUser(const std::shared_ptr<KXUser> &user);

    std::shared_ptr<KXUser> m_data;
    int m_fansListType = MyFans;
    QPointer<KXModelTableViewController> m_fansTableView;
    std::optional<std::vector<std::any>> m_dataArray;
    int m_getDataHandl = -1;
};
