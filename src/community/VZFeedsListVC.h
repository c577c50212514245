#pragma once

#include "community/VZFeedsListVCDelegate.h"
#include "community/VZBannerCarouselHolder.h"

#include "core/BaseViewController.h"
#include "core/KXModelTableViewControllerDelegate.h"

#include "foundation/WeakDelegate.h"

#include <QPointer>
#include <QVariant>

#include <memory>
#include <vector>

class FantasyView;
class KXModelTableViewController;
class VZAdListDataData;
class VZFeedListData;

namespace ui {
class PageControl;
}

// One page of a tabbed host: the posts filed under a tag (topic.list) in
// feed-list rows, with an optional looping banner carousel above them that
// the host fills, advances on its own timer and follows through the delegate.
class VZFeedsListVC : public BaseViewController,
                      public KXModelTableViewControllerDelegate,
                      public KXTableVCGetData,
                      public KXTableVCSetContent,
                      public KXTableVCDidSelectRow {
    Q_OBJECT

public:
    using Banner = std::shared_ptr<VZAdListDataData>;
    using Post = std::shared_ptr<VZFeedListData>;

    explicit VZFeedsListVC(QString tagID = QString());
    ~VZFeedsListVC() override;

    const QString &tagID() const { return m_tagID; }
    // A different tag restarts the list from the top; the same one does nothing.
    void setTagID(const QString &tagID);
    VZFeedsListVCDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(VZFeedsListVCDelegate *delegate) { m_delegate.set(delegate); }
    int getDataHandl() const { return m_getDataHandl; }
    KXModelTableViewController *tableController() const { return m_tableController; }

    void refreashData();
    // One page after the cursor (empty for the first).
    void getData(const QString &lastId);
    void deleteListItem(const QVariant &object);

    // --- Banners ---------------------------------------------------------------------
    const std::vector<Banner> &bannerArray() const;
    void setBannerArray(std::vector<Banner> banners);
    void reloadBanner();
    void scrollBannerToNext();
    void pagechange();
    void scrollBannerToIndex(int page);
    FantasyView *fantasyView() const;
    ui::PageControl *pageControl() const;

    // --- List callbacks ----------------------------------------------------------------
    void tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC, const std::any &lastItem,
                                            unsigned page, bool desc) override;
    void tableVCSetContentCellIndexPath(KXModelTableViewController &tableVC, const std::any &item,
                                        ui::TableViewCell *cell, const ui::IndexPath &indexPath) override;
    void tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &tableVC, const ui::IndexPath &indexPath,
                                                ui::TableViewCell *cell, const std::any &item) override;

    static inline const QString DeletedNotification = QStringLiteral("DeleteFeedListDataSuccessNotification");
    static inline const QString RowEvent = QStringLiteral("square_item");
    // The web banner's screen names the service it promotes.
    static inline const QString WebBannerTitle = QStringLiteral("峡谷商城");

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void pageArrived(const std::any &reply);
    void pageFailed(const QString &message);
    void openBanner(const Banner &banner);
    void openProfile(const Post &post);

    QString m_tagID;
    fnd::WeakDelegate<VZFeedsListVCDelegate> m_delegate;
    int m_getDataHandl = -1;
    QPointer<KXModelTableViewController> m_tableController;
    VZBannerCarouselHolder m_banners;
};
