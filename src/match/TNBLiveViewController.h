/*
 * Declares the live page as the one object that answers both its room list and its star-anchor
 * grid. The list calls the tableVC methods for data, for row contents and when dragging starts;
 * the grid calls the two methods that make its buttons and take its taps. Views are held by
 * QPointer, which turns null when a view is destroyed, while replies and rooms are shared records.
 */
#pragma once

#include "match/TNBSelectPopDelegate.h"

#include "core/BaseViewController.h"
#include "core/KXModelTableViewControllerDelegate.h"
#include "match/TNBSelectPopView.h"
#include "match/TNBViewsModelTableViewController.h"
#include "match/TNBYJPressedButton.h"
#include "widgets/YJBannerView.h"

#include <QPointer>

#include <memory>
#include <vector>

class TNBLiveRoomData;
class TNBLiveRoomRequestResult;
class TNBRoomCell;
class TNBSelectPopView;
class TNBStarAnchorRequestResult;
class TNBViewsModelTableViewController;
class TNBYJPressedButton;
class VZAdList;


// "直播": the live rooms two to a row in pages of 10 under a banner, and the
// "明星主播" button that drops down a grid of star anchors. A card, a star
// anchor or a banner item of redirect type "4" opens that room. Made by its
// class name from the configuration.
class TNBLiveViewController : public BaseViewController,
                              public KXModelTableViewControllerDelegate,
                              public KXTableVCGetData,
                              public KXTableVCSetContent,
                              public KXTableVCScrollViewWillBeginDragging,
                              public TNBSelectPopDelegate,
                              public TNBSelectPopCreateButton,
                              public TNBSelectPopDidSelect {
    Q_OBJECT

public:
    // Idle lets a fetch start, Loading blocks a second one, Loaded lets the button open the grid,
    // and Failed makes the next tap with a network fetch again.
    enum class StarAnchorState { Idle, Loading, Loaded, Failed };

    TNBLiveViewController();
    ~TNBLiveViewController() override;
    static bool registerByName();

    // Resets the request state and starts a refresh, or shows the offline notice. Needs the views
    // from configUI.
    void loadData();
    void rightBntClicked();

    // The list's questions.
    void tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC, const std::any &lastItem,
                                            unsigned page, bool desc) override;
    // Fills a row by its index from m_liveRoomsArr; the item passed in is not used.
    void tableVCSetContentCellIndexPath(KXModelTableViewController &tableVC, const std::any &item,
                                        ui::TableViewCell *cell, const ui::IndexPath &indexPath) override;
    void tableVCScrollViewWillBeginDragging(KXModelTableViewController &tableVC) override;
    // The grid's questions.
    ui::Button *createButtonItemWithCustomId(const QString &customId) override;
    void didSelectItemWithData(const std::shared_ptr<KBaseContent> &item) override;

    TNBViewsModelTableViewController *viewsModelTableView() const { return m_viewsModelTableView; }
    const std::vector<std::shared_ptr<TNBLiveRoomData>> &liveRooms() const { return m_liveRoomsArr; }
    int getLiveRoomsHandl() const { return m_getLiveRoomsHandl; }
    StarAnchorState starAnchorState() const { return m_starAnchorState; }
    TNBYJPressedButton *rightButton() const { return m_rightBtn; }
    TNBSelectPopView *selectPopView() const { return m_selectPopView; }
    YJBannerView *bannerView() const { return m_bannerView; }
    ui::View *noNetPromatView() const { return m_noNetPromatView; }

    static inline const QString Title = QStringLiteral("直播");
    // Sent as text with each room request.
    static inline const QString PageSize = QStringLiteral("10");

protected:
    void viewDidLoad() override;

private:
    void configUI();
    void creatBannerView();
    void getAds();
    void showBannerList(const std::shared_ptr<VZAdList> &list);
    void hideBanner();
    void getLiveRoomsWithPageNum(const QString &page);
    void getStarAnchors();
    void creatSelectPopView();
    void didSelectCell(const std::shared_ptr<TNBLiveRoomData> &room);

    QPointer<TNBViewsModelTableViewController> m_viewsModelTableView;
    // The rooms of the pages loaded so far, in order; rows index into it by twice their number, so
    // it must change together with the list's own dataArray.
    std::vector<std::shared_ptr<TNBLiveRoomData>> m_liveRoomsArr;
    std::shared_ptr<TNBLiveRoomRequestResult> m_liveRoomRequestResult;
    // Handle of the running room request, -1 when there is none; it also serves as the lock
    // against a second one.
    int m_getLiveRoomsHandl = -1;
    std::shared_ptr<TNBStarAnchorRequestResult> m_starAnchorsRequestResult;
    StarAnchorState m_starAnchorState = StarAnchorState::Idle;
    QPointer<TNBYJPressedButton> m_rightBtn;
    // Null until the star button is first tapped with the anchors loaded.
    QPointer<TNBSelectPopView> m_selectPopView;
    QPointer<YJBannerView> m_bannerView;
    // The last advert reply, null if it was of another type.
    std::shared_ptr<VZAdList> m_bannerList;
    QPointer<ui::View> m_noNetPromatView;
};
