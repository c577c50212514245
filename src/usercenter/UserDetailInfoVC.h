#pragma once

#include "community/NewFeedListCellDelegate.h"
#include "core/BaseLabel.h"
#include "core/BaseViewController.h"
#include "core/KXModelTableViewController.h"
#include "core/KXModelTableViewControllerDelegate.h"
#include "usercenter/UserBasicInfoView.h"
#include "usercenter/UserGameBindInfoView.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/text/OutlineLabel.h"

#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <memory>

class KXUser;
class NewFeedListCell;
class NewFeedListData;
class StrechTableHeaderView;
class VZFeedListData;

// A user's profile page, the screen every name or avatar leads to: a
// stretchable header with the profile, the bound game role as a card when
// the remote switch allows, the user's posts page by page, and for anyone
// but the signed-in user a toolbar (chat, follow, black list) and a menu.
// The opener makes it, hands it the user (a record with at least the user
// id, which the page then fills with the full profile) and pushes it.
// Made by its class name, "UserDetailInfoVC", by screens outside the user
// centre. Its requests hold it: a reply after a pop still lands here.
class UserDetailInfoVC : public BaseViewController,
                         public KXModelTableViewControllerDelegate,
                         public KXTableVCGetData,
                         public KXTableVCSetContent,
                         public KXTableVCDidSelectRow,
                         public KXTableVCScrollViewDidScroll,
                         public KXTableVCScrollDidEndScroll,
                         public NewFeedListCellDelegate,
                         public NewFeedListCellLike,
                         public NewFeedListCellGoArguments,
                         public NewFeedListCellTalkLink {
    Q_OBJECT
    Q_PROPERTY(bool isSelfInfo READ isSelfInfo WRITE setIsSelfInfo)

public:
    using Post = std::shared_ptr<NewFeedListData>;
    using BackData = std::function<void(const std::shared_ptr<VZFeedListData> &)>;
    // The post detail lives above this library; the application hands its maker in.
    using PostDetailMaker =
        std::function<std::unique_ptr<ui::ViewController>(const std::shared_ptr<VZFeedListData> &, BackData)>;

    UserDetailInfoVC();
    ~UserDetailInfoVC() override;

    const std::shared_ptr<KXUser> &user() const { return m_user; }
    // Also after the screen has loaded. Invokable: openers that make the page
    // by its name hand the user over through the meta-object.
    Q_INVOKABLE void setUser(std::shared_ptr<KXUser> user);
    // Opened from a chat screen: the chat button goes back to it.
    bool isFromChatVC() const { return m_isFromChatVC; }
    Q_INVOKABLE void setIsFromChatVC(bool fromChat) { m_isFromChatVC = fromChat; }
    // Opened from the Me tab for the signed-in user: only the empty list's text.
    bool isSelfInfo() const { return m_isSelfInfo; }
    void setIsSelfInfo(bool self) { m_isSelfInfo = self; }
    ui::ViewController *vc() const { return m_vc; }
    void setVc(ui::ViewController *opener) { m_vc = opener; }

    static void setPostDetailMaker(PostDetailMaker maker);

    // --- Views --------------------------------------------------------------------
    BaseLabel *userIdLabel() const { return m_userIdLabel; }
    UserBasicInfoView *basicInfoView() const { return m_basicInfoView; }
    ui::Button *fansButton() const;
    ui::Button *attentionsButton() const;
    ui::View *headerView() const { return m_headerView; }
    ui::ImageView *headerBackground() const { return m_headerBackground; }
    UserGameBindInfoView *gameBindView() const { return m_gameBindView; }
    ui::View *dynamicNumberView() const { return m_dynamicNumberView; }
    BaseLabel *dynamicNumberLabel() const { return m_dynamicNumberLabel; }
    ui::View *emptyView() const { return m_emptyView; }
    KXModelTableViewController *tableController() const { return m_tableVC; }
    ui::Button *failedButton() const { return m_failedButton; }
    ui::ImageView *titleBarImage() const { return m_titleBarImage; }
    ui::OutlineLabel *titleLabel() const { return m_titleLabel; }
    double dynamicGameBindHeight() const { return m_dynamicGameBindHeight; }

    // --- Toolbar and menu ---------------------------------------------------------
    ui::View *toolbar() const { return m_toolbar; }
    // "对话": opens a chat with the user.
    ui::Button *chatButton() const { return m_conversationBtn; }
    ui::Button *attentionBtn() const { return m_attentionBtn; }
    ui::Button *blackBtn() const { return m_blackBtn; }
    ui::Button *menuButton() const { return m_menuButton; }
    bool isAttention() const { return m_attention; }
    bool isBlack() const { return m_black; }
    void setAttention(bool attention);
    void setBlack(bool black);
    void configNavigationBarButtons();
    void showMenu();
    void attentendUser();
    void cancelAttentionSuccess();
    void blackUser();
    // Sign-in first; a black-listed user is refused; from a chat, back to it.
    void chatAction();
    // Opens the user's fans (or follows) unless such a list is on top already.
    void openFansList(bool fans);

    // --- The request chain --------------------------------------------------------
    void fetctUserInfoDataForRefresh(bool refresh, const QString &sort);
    void fetchSelfUgcData();
    void fetchUserGameBindInfoWithSort(const QString &sort, const QString &userId, const QString &otherUserId);
    void fetchDynamicDataWithSort(const QString &sort);
    void reloadDataNeedReloadView(bool failed);
    void createGameBindView(const QVariantMap &binding);
    void createDynamicNumberView();
    void gotoBindInfoResultVC();
    void seeBigHeadImage();
    int getUserInfoHandle() const { return m_getUserInfoHandle; }
    int getGameBindHandle() const { return m_getGameBindHandle; }
    int getDataHandle() const { return m_getDataHandle; }
    bool isLoadingData() const { return m_isLoadingData; }
    // The title bar's opacity for the list's offset (0 when there is no bar).
    void checkNavigationBarClearForce(bool force);
    static double titleAlphaForOffset(double y, double barHeight);

    // --- Rows -----------------------------------------------------------------------
    void tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC, const std::any &lastItem,
                                            unsigned page, bool desc) override;
    void tableVCSetContentCellIndexPath(KXModelTableViewController &tableVC, const std::any &item,
                                        ui::TableViewCell *cell, const ui::IndexPath &indexPath) override;
    void tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &tableVC, const ui::IndexPath &indexPath,
                                                ui::TableViewCell *cell, const std::any &item) override;
    void tableVCScrollViewDidScroll(KXModelTableViewController &tableVC) override;
    void tableVCScrollDidEndScroll(KXModelTableViewController &tableVC) override;
    void like(const Post &record, NewFeedListCell *cell) override;
    void goArguments(const Post &record) override;
    void talkLink(const std::any &argument) override;
    void goFeedDetail(const Post &record);

    // Registers the class under its name; harmless to repeat.
    static bool registerByName();
    // The page of the user with this id, as a tap on an author opens it;
    // null for the signed-in user's own id (their page is the Me tab).
    static UserDetailInfoVC *forOtherUser(const QString &userId);

    static inline const QString Title = QStringLiteral("个人主页");
    static inline const QString FansTitle = QStringLiteral("粉丝");
    static inline const QString AttentionsTitle = QStringLiteral("关注");
    static inline const QString ChatTitle = QStringLiteral("对话");
    static inline const QString BlackListedText = QStringLiteral("无法向被拉黑方发消息，请取消拉黑后再试");
    static inline const QString BlackFollowText = QStringLiteral("无法关注已被拉黑的用户,请取消拉黑后再试");
    static inline const QString UnfollowFriendText =
        QStringLiteral("取消关注后将结束你们之间的好友关系，是否取消关注？");
    static inline const QString BlackAskText =
        QStringLiteral("拉黑后将不会收到对方发来的消息可在\"我=>黑名单\"中解除。是否拉黑?");
    static inline const QString CountFormat = QStringLiteral("动态 (%1)");
    static constexpr double HeaderPictureHeight = 250;
    static constexpr double PostsBarHeight = 44;
    static constexpr double CardGap = 10;
    static constexpr double ToolbarHeight = 44;
    static constexpr double EmptyStateY = 294;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewSwitchTheme() override;

private:
    static const PostDetailMaker &postDetailMakerForPosts();
    void buildTable();
    void buildHeader();
    void buildEmptyState();
    void buildToolbar();
    void applyToolbarTheme();
    void installStretch();
    void handleGetInfoSuccess(const std::shared_ptr<KXUser> &profile);
    void chainFailed(const QString &message);
    void pageArrived(const QString &sort, const std::vector<std::any> &rows, const QString &listSize);
    void endRefresh();
    void listFillsPage(bool fills);
    void setToolbarEnabled(bool enabled);
    void leaveScreensAboutUser();
    bool isOwnPage() const;
    void createPlaceNavigationBar();
    void setOpaqueNavigationBar();
    void loginThenReload();
    void openAttentions();

    std::shared_ptr<KXUser> m_user;
    bool m_isFromChatVC = false;
    bool m_isSelfInfo = false;
    QPointer<ui::ViewController> m_vc;
    int m_getUserInfoHandle = -1;
    int m_getGameBindHandle = -1;
    int m_getDataHandle = -1;
    bool m_isLoadingData = false;
    bool m_attention = false;
    bool m_black = false;
    std::optional<ui::IndexPath> m_index;
    double m_dynamicGameBindHeight = PostsBarHeight;
    QPointer<KXModelTableViewController> m_tableVC;
    QPointer<BaseLabel> m_userIdLabel;
    QPointer<UserBasicInfoView> m_basicInfoView;
    QPointer<ui::View> m_headerView;
    QPointer<ui::ImageView> m_headerBackground;
    QPointer<UserGameBindInfoView> m_gameBindView;
    QPointer<ui::View> m_dynamicNumberView;
    QPointer<ui::ImageView> m_dynamicNumberIcon;
    QPointer<BaseLabel> m_dynamicNumberLabel;
    QPointer<ui::View> m_dynamicNumberLine;
    QPointer<ui::View> m_emptyView;
    QPointer<ui::Button> m_failedButton;
    QPointer<ui::ImageView> m_titleBarImage;
    QPointer<ui::OutlineLabel> m_titleLabel;
    QPointer<ui::View> m_toolbar;
    QPointer<ui::Button> m_conversationBtn;
    QPointer<ui::Button> m_attentionBtn;
    QPointer<ui::Button> m_blackBtn;
    QPointer<ui::Button> m_menuButton;
    std::unique_ptr<StrechTableHeaderView> m_stretch;
};
