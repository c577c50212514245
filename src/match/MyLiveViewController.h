#pragma once

#include "core/BaseViewController.h"
#include "core/KXModelTableViewControllerDelegate.h"
#include "match/TNBViewsModelTableViewController.h"

#include "ui/controls/Button.h"

#include <QPointer>

#include <memory>
#include <vector>

class KXLiveFocesData;
class KXLiveFocesRequestResult;
class TNBLiveRoomData;
class TNBLiveRoomRequestResult;
class TNBViewsModelTableViewController;


// "关注的主播": the rooms the signed-in user follows, split by two segments
// into those live now and the others, two cards a row. When the chosen
// group is empty a prompt heads the list with up to four suggested rooms
// under it. "开播提醒" opens the reminder switches of the followed rooms.
// Every appearance asks for the followed rooms and the suggestions again;
// what shows waits until both have answered.
class MyLiveViewController : public BaseViewController,
                             public KXModelTableViewControllerDelegate,
                             public KXTableVCGetData,
                             public KXTableVCSetContent {
    Q_OBJECT

public:
    MyLiveViewController();
    ~MyLiveViewController() override;
    static bool registerByName();

    // The prompt of an empty group: picture, text, a separator and the caption.
    static ui::View *creatNoDataPromatViewWithPromatImage(const QString &image, const QString &content,
                                                          const QString &relative);

    void segmentedBtnClicked(ui::Button *button);
    // Decides what shows; the argument is only kept.
    void setIsLoadedLiveRooms(bool loaded);
    void setNeedShowMaybeLikeLiveRooms(bool show);

    void tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC, const std::any &lastItem,
                                            unsigned page, bool desc) override;
    void tableVCSetContentCellIndexPath(KXModelTableViewController &tableVC, const std::any &item,
                                        ui::TableViewCell *cell, const ui::IndexPath &indexPath) override;

    TNBViewsModelTableViewController *listView() const { return m_viewsModeltalbeView; }
    ui::View *segmentedView() const { return m_segmentedView; }
    ui::Button *remindButton() const { return m_remindButton; }
    bool isLiveingRooms() const { return m_isLiveingRooms; }
    bool needShowMaybeLikeLiveRooms() const { return m_needShowMaybeLikeLiveRooms; }
    int getFocusRoomsHandl() const { return m_getFocusRoomsHandl; }
    int get4LiveRoomsHandl() const { return m_get4LiveRoomsHandl; }
    const std::vector<std::shared_ptr<KXLiveFocesData>> &liveRooms() const { return m_liveRoomsArr; }
    const std::vector<std::shared_ptr<KXLiveFocesData>> &notOpenLiveRooms() const { return m_notOpenLiveRoomsArr; }
    ui::View *noLiveAnchorPromatView() const { return m_noLiveAnchorPromatView; }
    ui::View *noOpenLivePromatView() const { return m_noOpenLivePromatView; }
    ui::View *notFoucsRoomsPromatView() const { return m_notFoucsRoomsPromatView; }
    ui::View *noNetPromatView() const { return m_noNetPromatView; }

    static inline const QString Title = QStringLiteral("关注的主播");
    static inline const QString RemindTitle = QStringLiteral("开播提醒");
    static constexpr int LiveSegmentTag = 100;
    static constexpr int NotLiveSegmentTag = 101;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void configUI();
    void creatKXSegmentedControl();
    ui::Button *makeSegment(const QString &title, int tag, const QString &normal, const QString &selected);
    void segmentBtnClickedWithSegmentedIndex(int index);
    void openReminders();
    void getFocusRoomsWithPageNum(const QString &page);
    void getLiveRooms4Rooms();
    void separateRoomsByLiveStatus();
    template <class Room>
    void showRows(const std::vector<std::shared_ptr<Room>> &rooms);
    void showPrompt(ui::View *prompt);
    void didSelectCell(const QString &roomId);

    QPointer<TNBViewsModelTableViewController> m_viewsModeltalbeView;
    QPointer<ui::View> m_segmentedView;
    QPointer<ui::Button> m_remindButton;
    bool m_isLiveingRooms = true;
    bool m_isLoadedLiveRooms = false;
    std::shared_ptr<KXLiveFocesRequestResult> m_focusLiveRoomRequestResult;
    std::vector<std::shared_ptr<KXLiveFocesData>> m_liveRoomsArr;
    std::vector<std::shared_ptr<KXLiveFocesData>> m_notOpenLiveRoomsArr;
    std::shared_ptr<TNBLiveRoomRequestResult> m_maybeLikeLiveRoomsRequesResult;
    int m_getFocusRoomsHandl = -1;
    int m_get4LiveRoomsHandl = -1;
    bool m_needShowMaybeLikeLiveRooms = false;
    QPointer<ui::View> m_noLiveAnchorPromatView;
    QPointer<ui::View> m_noOpenLivePromatView;
    QPointer<ui::View> m_notFoucsRoomsPromatView;
    QPointer<ui::View> m_noNetPromatView;
};
