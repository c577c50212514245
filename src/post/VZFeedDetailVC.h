#pragma once

#include "post/VZFeedDetailHeader.h"

#include "comment/BaseKeyboardViewController.h"
#include "comment/BaseKeyboardViewControllerHooks.h"
#include "comment/KXCommentOperationView.h"
#include "comment/VZFeedCommentCellDelegate.h"
#include "core/KXCustomDataReceiver.h"
#include "core/KXModelTableViewController.h"
#include "core/KXModelTableViewControllerDelegate.h"

#include "ui/View.h"
#include "ui/controls/ActivityIndicator.h"
#include "ui/controls/Button.h"
#include "ui/table/IndexPath.h"

#include <QPointer>
#include <QString>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class KXPopupMenu;
class KXViewTempleteData;
class VZDynamicData;
class VZFeedDetail;
class VZFeedDetailData;
class VZFeedDetailDataComments;
class VZFeedListData;
class VZPostListData;

namespace fnd {
class Error;
}

// A post's detail page: the post at the head of a paged list of its floors,
// the comment bar at the bottom. Opened with the post's id, its list record,
// a guide template's id, or a reply record, which starts the list at the
// reply's floor ("floor-anchor mode") with a bar in place of the post that
// loads the whole post on a tap. Other subsystems make it by its class name,
// "VZFeedDetailVC", with the id under "feedID" (KXNamedScreen), or hand it
// the record as custom data right after making it.
//
// Requests run one per kind (post, counts, floors, deletion, like); their
// replies hold the screen by a guarded pointer and do nothing once it has
// gone. The actions on the post and its floors are in
// VZFeedDetailVC+Actions.cpp.
class VZFeedDetailVC : public BaseKeyboardViewController,
                       public KXCustomDataReceiver,
                       public BaseKeyboardShowComment,
                       public BaseKeyboardViewLike,
                       public BaseKeyboardViewUnlike,
                       public BaseKeyboardViewComment,
                       public VZFeedCommentCellDelegate,
                       public VZFeedCommentCellMoreFunc,
                       public VZFeedCommentCellUserFunc,
                       public VZFeedCommentCellCallBack,
                       public VZFeedCommentCellContentLongPress,
                       public KXModelTableViewControllerDelegate,
                       public KXTableVCGetData,
                       public KXTableVCSetContent,
                       public KXTableVCDidSelectRow,
                       public KXTableVCSectionHeader,
                       public KXTableVCSectionHeaderHeight {
    Q_OBJECT
    Q_PROPERTY(QString feedID READ feedID WRITE setFeedID)

public:
    using Post = std::shared_ptr<VZFeedListData>;
    using Floor = std::shared_ptr<VZFeedDetailData>;
    using Comment = std::shared_ptr<VZFeedDetailDataComments>;
    using BackData = std::function<void(const Post &)>;

    // init: post "1".
    VZFeedDetailVC();
    // initWithFeedID:
    explicit VZFeedDetailVC(QString feedID);
    // initWithFeedData: the post of the record's id, the record kept.
    explicit VZFeedDetailVC(Post feedData);
    // initWithID:title:tempData: (guide templates): the post of that id; the
    // title and the template are not used.
    VZFeedDetailVC(const QString &id, const QString &title, const std::shared_ptr<KXViewTempleteData> &tempData);
    // initWithAnswer: a reply record opens its post at the reply's floor.
    explicit VZFeedDetailVC(const std::shared_ptr<VZPostListData> &answer);
    ~VZFeedDetailVC() override;

    // The id the opener handed (empty for plain init).
    const QString &feedID() const { return m_feedID; }
    void setFeedID(const QString &feedID);
    // The record the opener handed, or null.
    const Post &feedData() const { return m_feedData; }
    // The record and its id; a null record changes nothing.
    void setFeedData(Post feedData);
    // Takes a post record (std::shared_ptr<VZFeedListData>, or the same as
    // std::shared_ptr<KBaseContent>); anything else changes nothing.
    void setCustomData(std::any customData) override;
    void setBackData(BackData backData) { m_backData = std::move(backData); }

    // Registers the class under its name; harmless to repeat.
    static bool registerByName();
    // The post header's maker, set by the header's library at start-up.
    static void setHeaderMaker(VZFeedDetailHeader::Maker maker);

    // ---- state ------------------------------------------------------------------------
    // The post every request names.
    const Post &feed() const { return m_feed; }
    // The post as loaded; null until the first success.
    const Post &data() const { return m_data; }
    const std::shared_ptr<VZDynamicData> &dynamicData() const { return m_dynamicData; }
    const QString &topicType() const { return m_topicType; }
    const QString &lastID() const { return m_lastID; }
    bool isAnswer() const { return m_isAnswer; }
    const QString &includeLast() const { return m_include; }
    int requestType() const { return m_requestType; }
    bool scrollToStart() const { return m_scrollToStart; }
    KXModelTableViewController *tableController() const { return m_tableController; }
    VZFeedDetailHeader *topicView() const { return m_topicView.get(); }
    const std::optional<ui::IndexPath> &pushIndex() const { return m_pushIndex; }
    KXCommentOperationView *operationView() const { return m_operationView; }
    ui::View *sectionHeader() const { return m_sectionHeader; }
    ui::View *noCommentView() const { return m_noCommentView; }
    ui::Button *offlineVideoEntrance() const { return m_offlineVideoEntrance; }
    ui::Button *moreButton() const { return m_moreButton; }
    ui::View *descView() const { return m_descView; }
    ui::ActivityIndicator *findicator() const { return m_findicator; }
    // The menu while it is up, or null.
    KXPopupMenu *menu() const;
    int getDataHandl() const { return m_getDataHandl; }
    int getTopicHandl() const { return m_getTopicHandl; }
    int getDynamicHandl() const { return m_getDynamicHandl; }
    int cellFuncHandl() const { return m_cellFuncHandl; }
    int goodDownHandl() const { return m_goodDownHandl; }

    // ---- loading -----------------------------------------------------------------------
    void getData(const QString &id, bool isGetMore, const Floor &lastItem, const QString &type);
    void getTopicRequestType(const QString &type, const QString &lastFloor, const QString &includeLast,
                             bool getMore);
    void getListOnlyType(const QString &type, const QString &lastFloor, const QString &includeLast, bool getMore);
    void getDynamicReuqest();
    // A page of floors into the list: appended (a next page), or each on top
    // in turn (the newer floors after a sent comment, oldest first), then the
    // table reloads.
    void mergeFloors(const std::vector<Floor> &page, const QString &listSize, bool onTop);
    // After a sent comment: the newer floors, then the counts.
    void loadNewData();
    // Starts a refresh unless the order is "asc".
    void topicReuqestStatusCheck();
    // The post-and-latest bar's button.
    void loadBasciRequest();
    // The section header's order switch.
    void newsFunc(ui::Button *sender);
    void backViewDataSet();
    void verifyHaveDownload();
    void resetTopicContentView(ui::View *view, double height);
    void addRightBarItem();

    // ---- actions (VZFeedDetailVC+Actions.cpp) ------------------------------------------
    void showMenu(ui::Button *sender);
    // The menu's choice by its tag.
    void menuChose(qint64 tag);
    void onKeyboardViewLike() override;
    void onKeyboardViewUnlike() override;
    void onKeyboardViewComment() override;
    int showComment() override { return CommentBarType; }
    void refreashDataOnSendFinish() override;
    void moreFunc(const Floor &floor, VZFeedCommentCell *cell) override;
    void callBack(const Comment &comment, const Floor &floor) override;
    void userFunc(const QString &userId) override;
    void contentLongPress(const Floor &floor, const Comment &comment, VZFeedCommentCell *cell,
                          ui::Point point) override;
    void deleteFeed(const Floor &floor, const Comment &comment, bool deleteFloor);

    // ---- the floor list ------------------------------------------------------------------
    void tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC, const std::any &lastItem,
                                            unsigned page, bool desc) override;
    void tableVCSetContentCellIndexPath(KXModelTableViewController &tableVC, const std::any &item,
                                        ui::TableViewCell *cell, const ui::IndexPath &indexPath) override;
    void tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &tableVC, const ui::IndexPath &indexPath,
                                                ui::TableViewCell *cell, const std::any &item) override;
    ui::View *sectionHeaderindexPath(int section) override;
    double sectionHeaderHeight(double section) override;

    void viewSwitchTheme() override;

    static inline const QString Title = QStringLiteral("动态详情");
    static inline const QString OrderDesc = QStringLiteral("desc");
    static inline const QString OrderAsc = QStringLiteral("asc");
    static inline const QString OrderOwner = QStringLiteral("owner");
    static inline const QString NoReplyText = QStringLiteral("还没有人回复，来一发吧!");
    static inline const QString LoadPostTitle = QStringLiteral("查看动态与最新评论");
    static inline const QString DownloadedTitle = QStringLiteral("视频已下载,点击查看离线视频");
    static inline const QString OldestFirstStatus = QStringLiteral("切换最早");
    static inline const QString NewestFirstStatus = QStringLiteral("切换最新");
    static inline const QString OwnerOnlyStatus = QStringLiteral("只看PO主");
    static inline const QString OwnerOffStatus = QStringLiteral("取消查看PO主");
    static inline const QString OfflineText = QStringLiteral("网络已断开，请连接后重试");
    static inline const QString SubmittingText = QStringLiteral("正在提交...");
    static inline const QString DeletedText = QStringLiteral("删除成功");
    static inline const QString CommentPlaceholder = QStringLiteral("说点什么吧...");
    static inline const QString ThemeSwitchSystemKey = QStringLiteral("夜间模式");
    static inline const QString ShareSwitchKey = QStringLiteral("f_verify_thirdShare");
    static constexpr int CommentBarType = 6;
    static constexpr int CommentMaxLength = 300;
    static constexpr int SendReloadDelayMs = 1000;
    static constexpr int BubbleDelayMs = 300;
    static constexpr double BubbleRoom = 53;
    static constexpr double BubbleLowRoom = 103;
    static constexpr double BubbleLowLift = 153;
    static constexpr double AnchorBarHeight = 35;
    static constexpr double DownloadedBarHeight = 30;
    static constexpr int SubCommentPage = 10;
    enum MenuTag : int { MenuShareTag = 0, MenuOwnerTag = 1, MenuReportTag = 2, MenuDeleteTag = 3, MenuThemeTag = 4 };

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void initDesc();
    void postArrived(const Post &post, const QString &type, const QString &lastFloor, bool getMore);
    void postFailed(const fnd::Error &error);
    void floorsArrived(const std::shared_ptr<VZFeedDetail> &reply, bool getMore);
    void floorsFailed(const fnd::Error &error);
    void countsArrived(const std::shared_ptr<VZDynamicData> &reply);
    void copyCounts();
    void showNoCommentFooter(bool show);
    void createSubjectWebView();
    void addDescViewToHeaderView();
    ui::View *addFloorToHeaderView();
    void buildOfflineEntrance();
    void placeFloorList(double top);
    void updateDataToFeed();
    void stopIndicator();
    void applyTheme();
    std::vector<Floor> floors() const;
    std::optional<ui::IndexPath> visibleRowOf(const Floor &floor);
    void closeMenu();
    void shareFromMenu();
    void reportFromMenu();
    void removeFloorRow(const ui::IndexPath &row);

    QString m_feedID;
    Post m_feedData;
    Post m_feed;
    Post m_data;
    std::shared_ptr<VZDynamicData> m_dynamicData;
    QString m_topicType = OrderDesc;
    QString m_lastID;
    bool m_isAnswer = false;
    QString m_include;
    bool m_sectionRequest = false;
    int m_requestType = 2;
    bool m_scrollToStart = false;
    BackData m_backData;
    QPointer<KXModelTableViewController> m_tableController;
    std::unique_ptr<VZFeedDetailHeader> m_topicView;
    std::optional<ui::IndexPath> m_pushIndex;
    QPointer<KXCommentOperationView> m_operationView;
    QPointer<ui::View> m_sectionHeader;
    QPointer<ui::View> m_noCommentView;
    QPointer<ui::Button> m_offlineVideoEntrance;
    QPointer<ui::Button> m_moreButton;
    QPointer<ui::View> m_descView;
    QPointer<ui::ActivityIndicator> m_findicator;
    // What the theme colours anew.
    QPointer<ui::View> m_anchorBar;
    QPointer<ui::View> m_anchorLine;
    QPointer<ui::Button> m_anchorButton;
    QPointer<ui::View> m_offlineLabel;
    QPointer<ui::View> m_noCommentLabel;
    QPointer<QObject> m_menu;
    int m_getDataHandl = -1;
    int m_getTopicHandl = -1;
    int m_getDynamicHandl = -1;
    int m_cellFuncHandl = -1;
    int m_goodDownHandl = -1;
};
