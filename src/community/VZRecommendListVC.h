/*
 * Declares a table page that receives its own callbacks: it inherits the table controller's and
 * location manager's interfaces, split into small bases, so their calls land directly on the page.
 * Its state sits in private members that outside code mostly reads through accessors, while the
 * tag, the delegate and the banners can also be set. The table controller, the store sheet and a
 * button are tracked through QPointer, the delegate through a weak wrapper, and the two location
 * managers through bare pointers. Q_OBJECT requires the QObject-derived base to stay first in the
 * list of bases.
 */
#pragma once

#include "community/VZRecommendListVCDelegate.h"
#include "community/VZBannerCarouselHolder.h"

#include "core/BaseViewController.h"
#include "core/KXModelTableViewControllerDelegate.h"

#include "foundation/WeakDelegate.h"
#include "location/LocationManagerDelegate.h"

#include <QPointer>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

class FantasyView;
class KXModelTableViewController;
class VZAdListDataData;
class VZFeedListData;

namespace loc {
class LocationManager;
}
namespace ui {
class Button;
class PageControl;
class StoreProductSheet;
} // namespace ui

// One page of the recommendation root: the recommended news and posts of a
// tag (recommend.list) in recommended rows under the root's banner carousel.
// The page of the tag "0" also places feed adverts at fixed rows when the
// remote switches allow them, with their reports, and keeps the device's
// position while adverts are set up. Taps open the news or post detail or
// the advert's target.
class VZRecommendListVC : public BaseViewController,
                          public KXModelTableViewControllerDelegate,
                          public KXTableVCGetData,
                          public KXTableVCCellForRow,
                          public KXTableVCSetContent,
                          public KXTableVCDidSelectRow,
                          public loc::LocationManagerDelegate,
                          public loc::LocationDidUpdateLocations,
                          public loc::LocationDidUpdateToLocation,
                          public loc::LocationDidFailWithError,
                          public loc::LocationDidChangeAuthorizationStatus {
    Q_OBJECT

public:
    using Banner = std::shared_ptr<VZAdListDataData>;
    using Post = std::shared_ptr<VZFeedListData>;

    // The default argument is a null string, which does not compare equal to AllTag ("0"), so a
    // page made without a tag is not mistaken for the page of that tag. The keyword explicit stops
    // a plain QString from converting into a page.
    explicit VZRecommendListVC(QString tagID = QString());
    ~VZRecommendListVC() override;

    const QString &tagID() const { return m_tagID; }
    void setTagID(const QString &tagID);
    // The page does not own its delegate. Ask for it again before each use and check it, since a
    // stored copy of this raw pointer gets no notice when the object goes away.
    VZRecommendListVCDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(VZRecommendListVCDelegate *delegate) { m_delegate.set(delegate); }

    void refreashData();
    // A null cursor asks for the first page.
    void getData(const QString &cursor);
    void scrollTopEnable(bool enable);
    void deleteListItem(const QVariant &object);

    // --- Banners -------------------------------------------------------------------------
    const std::vector<Banner> &bannerArray() const;
    // Taken by value, so a caller that is done with its list can std::move it in. Do not hold a
    // reference from bannerArray() across this call.
    void setBannerArray(std::vector<Banner> banners);
    void scrollBannerToNext();
    void scrollBannerToIndex(unsigned index);
    FantasyView *fantasyView() const;
    ui::PageControl *pageControl() const;

    // --- State -----------------------------------------------------------------------------
    KXModelTableViewController *tableController() const { return m_tableController; }
    int getDataHandl() const { return m_getDataHandl; }
    bool isFirstRefresh() const { return m_isFirstRefresh; }
    int prepareLoadADIndex() const { return m_prepareLoadADIndex; }
    qint32 adCount() const { return m_adCount; }
    qint32 loadAdCount() const { return m_loadAdCount; }
    // Empty is distinct from 0, so test has_value() before reading it; an optional holding 0 still
    // counts as set.
    std::optional<int> preIndex() const { return m_preIndex; }
    loc::LocationManager *locationManager() const { return m_locationManager; }
    loc::LocationManager *location() const { return m_location; }
    ui::StoreProductSheet *storeSheet() const;
    // The own-advert slot name for the current adCount.
    QString slotName() const;

    // --- Callbacks ---------------------------------------------------------------------------
    void tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC, const std::any &lastItem,
                                            unsigned page, bool desc) override;
    void tableVCCellForRowAtIndexPath(KXModelTableViewController &tableVC, const ui::IndexPath &indexPath) override;
    // A std::any gives its content back only for the exact stored type: one holding a Post fails a
    // cast to VZFeedListData. The cast to a value or reference throws on a mismatch, while the
    // cast through a pointer yields null.
    void tableVCSetContentCellIndexPath(KXModelTableViewController &tableVC, const std::any &item,
                                        ui::TableViewCell *cell, const ui::IndexPath &indexPath) override;
    void tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &tableVC, const ui::IndexPath &indexPath,
                                                ui::TableViewCell *cell, const std::any &item) override;
    // Unlike its neighbours this carries no override, so the compiler does not check its signature
    // against a base class.
    void productViewControllerDidFinish(ui::StoreProductSheet &sheet);
    void locationManagerDidChangeAuthorizationStatus(loc::LocationManager &manager,
                                                     loc::AuthorizationStatus status) override;
    void locationManagerDidUpdateLocations(loc::LocationManager &manager,
                                           const std::vector<loc::Location> &locations) override;
    void locationManagerDidUpdateToLocationFromLocation(loc::LocationManager &manager, const loc::Location &newLocation,
                                                       const loc::Location &oldLocation) override;
    void locationManagerDidFailWithError(loc::LocationManager &manager, const fnd::Error &error) override;

    static inline const QString AllTag = QStringLiteral("0");
    static inline const QString DeletedNotification = QStringLiteral("DeleteFeedListDataSuccessNotification");
    static inline const QString SelfAdvertSwitch = QStringLiteral("f_switch_self_feeds_advert");
    static inline const QString NetworkAdvertSwitch = QStringLiteral("f_switch_inmobi_advert");
    static inline const QString LatitudeKey = QStringLiteral("lat");
    // The key is spelled "lnt", so code that looks up the longitude has to use this constant or
    // the same spelling.
    static inline const QString LongitudeKey = QStringLiteral("lnt");
    static inline const QString ItemEvent = QStringLiteral("recommend_item");
    static inline const QString GuessEvent = QStringLiteral("topic_Guess");
    static inline const QString GuessLabel = QStringLiteral("detail");
    static inline const QString BannerEvent = QStringLiteral("recommend_banner");
    // Also the starting value of m_prepareLoadADIndex, so changing it moves both.
    static constexpr int FirstAdvertRow = 5;
    static constexpr double DistanceFilter = 1000;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // Touches that begin on the page stop here.
    void touchesBegan(const ui::TouchSet &touches, const ui::Event &event) override;

private:
    void setUpAdverts();
    void restartAdvertPlan();
    void startLocation();
    void startTrackingLocation();
    void storeLocation(const loc::Location &location);
    void placeSelfAdvert(int row);
    void placeNetworkAdvert(int row);
    void insertRow(int row, const Post &record);
    void pageArrived(const std::any &reply);
    void pageFailed(const QString &message);
    // The const covers the shared pointer, not the record behind it: a change made through post is
    // seen by every other holder of the same record. The record stays alive as long as one of them
    // keeps it.
    void openNews(const Post &post, int row);
    void openPost(const Post &post, int row);
    void openSelfAdvert(const Post &post);
    void openNetworkAdvert(const Post &post);
    void openBanner(const Banner &banner, int page);
    void presentStore(const QString &itemId, bool fromNavigation);
    void pushWeb(ui::NavigationController *navigation, const QString &address);
    void reloadRows();

    QString m_tagID;
    fnd::WeakDelegate<VZRecommendListVCDelegate> m_delegate;
    int m_getDataHandl = -1;
    bool m_isFirstRefresh = false;
    bool m_firstPageLoading = false;
    int m_prepareLoadADIndex = FirstAdvertRow;
    qint32 m_adCount = 1;
    qint32 m_loadAdCount = 0;
    std::optional<int> m_preIndex;
    // QPointer turns null when the object is destroyed elsewhere, and it is null until first
    // assigned. The accessor hands out a raw pointer, so callers must check for null and not keep
    // it.
    QPointer<KXModelTableViewController> m_tableController;
    // Held by value, which needs the full type and so its header, where a forward declaration is
    // enough for the pointers. It lives exactly as long as the page.
    VZBannerCarouselHolder m_banners;
    // Neither this nor m_location is cleared automatically when its object is destroyed, unlike
    // the QPointer members. The location callbacks receive the sending manager, so its address can
    // be compared with these two to tell which one reported.
    loc::LocationManager *m_locationManager = nullptr;
    loc::LocationManager *m_location = nullptr;
    QPointer<ui::StoreProductSheet> m_storeSheet;
    QPointer<ui::Button> m_noDataButton;
};
