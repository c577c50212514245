#pragma once

#include "comment/BaseKeyboardViewController.h"
#include "comment/BaseKeyboardViewControllerHooks.h"
#include "guess/screens/KXGuessDetailMatch.h"
#include "match/model/CompetitionsMatchDetailData.h"

#include "video/KXPlayerVCDelegate.h"
#include "video/KXVideoDatas.h"

#include "ui/controls/Button.h"
#include "ui/scroll/ScrollView.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"
#include "ui/text/Label.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

class BetInfoV2Data;
class HotCommentResponder;
class NewsHotCommentModelData;
class PlayerController;
class VZDynamicDataData;
class GameScheduleListDataListMatch;

// A match's detail page; the caller pushes it. Screens outside the match
// pages make it by its class name, "GameEventDetailVC", and hand the match
// over under the key "matchID" (setValueForKey, or the meta-object property
// of that name). It loads the match and its guess, titles itself with the
// two teams, plays the live stream or the replay of the source picked in the
// bar under the player and, before the match, offers the reminder in the
// player area. The match header scrolls away with the table; on a running
// or finished match the player and the source bar then stay pinned on top.
class GameEventDetailVC : public BaseKeyboardViewController,
                          public BaseKeyboardShowComment,
                          public KXPlayerVCDelegate,
                          public BaseKeyboardViewLike,
                          public BaseKeyboardViewUnlike,
                          public BaseKeyboardViewComment,
                          public KXGuessDetailMatchDelegate,
                          public KXGuessDetailMatchBetting,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString matchID READ matchID WRITE setMatchID)

public:
    GameEventDetailVC();
    ~GameEventDetailVC() override;

    const QString &matchID() const { return m_matchID; }
    void setMatchID(const QString &matchID) { m_matchID = matchID; }
    // The schedule row an opener may hand over; the page does not read it.
    const std::shared_ptr<GameScheduleListDataListMatch> &model() const { return m_model; }
    void setModel(std::shared_ptr<GameScheduleListDataListMatch> model) { m_model = std::move(model); }

    // Sets the property the key names, the value read as a record reads a
    // text (a number as its decimal text, null as ""). False, and nothing
    // set, for a key the screen has no property for.
    bool setValueForKey(const QString &key, const QVariant &value);

    void loadMatch();
    void loadGuess();
    // The hot comments and the counts of the match's item (GameEventDetailVC+Comments.cpp).
    void loadComment();
    void loadDynamic();
    void reloadDynamicView();
    void refreashDataOnSendFinish() override;
    void onKeyboardViewLike() override;
    void onKeyboardViewUnlike() override;
    void onKeyboardViewComment() override;
    void checkMoreComments();
    // The bar state the comment list is handed: the counts only from the
    // bar's comment button, the button state and the item always.
    std::shared_ptr<CommentViewModel> commentListState(bool withCounts) const;
    void onClickBtnShare();
    void goWebVC();
    void guessDetailMatch(KXGuessDetailMatch &header, const QString &optionId, const QString &teamId) override;
    const std::vector<std::shared_ptr<NewsHotCommentModelData>> &commentArray() const { return m_commentArray; }
    const std::shared_ptr<VZDynamicDataData> &dynamicData() const { return m_dynamicData; }
    HotCommentResponder *commentResponder() const { return m_commentResponder.get(); }
    int goodHandle() const { return m_goodHandle; }
    int commentHandle() const { return m_commentHandle; }
    int dynamicHandle() const { return m_dynamicHandle; }
    void cancelLoading();
    void refreashAction();
    void reloadTitleView();
    void setTitleByTeam1(const QString &team1, const QString &team2);
    void reloadHeaserPlayerView();
    void reloadHeaderMatchView();
    void reloadHeaderScrollView();
    // Puts the header container in the table's header, or pins it to the
    // root view (match header above the top edge) once scrolled past it.
    void setupHeaderView();

    // The source bar and the player.
    void videoSelectAction(ui::Button *button);
    void showCoverButton(bool show, bool playerButton);
    void replayAction();
    void playerVCPlayError() override;
    void goWebPlay();

    int showComment() override { return 1; }
    // The reminder control's action: sets or cancels the match's reminder.
    void insertsFunc(ui::Button *sender);

    const std::shared_ptr<CompetitionsMatchDetailData> &matchDetail() const { return m_matchDetail; }
    const std::shared_ptr<BetInfoV2Data> &guessDetail() const { return m_guessDetail; }
    int matchHandle() const { return m_matchHandle; }
    bool guessRunning() const { return m_guessRunning; }
    ui::View *playerContentView() const { return m_playerContentView; }
    ui::View *contentTitleView() const { return m_contentTitleView; }
    ui::Label *contentTitleLabel() const { return m_contentTitleLabel; }
    ui::View *contentAlertView() const { return m_contentAlertView; }
    ui::Label *contentAlertLabel() const { return m_contentAlertLabel; }
    ui::Button *contentAlertIcon() const { return m_contentAlertIcon; }
    ui::Button *contentAlertButton() const { return m_contentAlertButton; }
    ui::Label *titleLabel() const { return m_titleLabel; }
    ui::View *headerView() const { return m_headerView; }
    KXGuessDetailMatch *headerMatchView() const { return m_headerMatchView; }
    ui::ScrollView *playerScrollView() const { return m_playerScrollView; }
    ui::TableView *tableView() const { return m_tableView; }
    ui::Button *selectedVideoButton() const { return m_selectedVideoButton; }
    const std::shared_ptr<PlayerController> &playerController() const { return m_playerController; }
    const std::shared_ptr<KXVideoDatas> &videoData() const { return m_videoData; }
    int videoHandle() const { return m_videoHandle; }
    bool isHeaderPinned() const;

    // ui::TableViewDataSource / ui::TableViewDelegate: the rows are the
    // comment pages'; the screen follows the scrolling.
    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void scrollViewDidScroll(ui::ScrollView &scrollView) override;

    // Registers the class under its name; harmless to repeat.
    static bool registerByName();

    static inline const QString Title = QStringLiteral("赛事详情");
    static inline const QString CanRemindText = QStringLiteral("比赛还没开始，你可以设置比赛提醒");
    static inline const QString NoLiveSourceText = QStringLiteral("暂无本场比赛直播源，请稍后尝试观看");
    static inline const QString NoReplayText = QStringLiteral("视频录制上传需要一定时间，请稍后尝试观看");
    static inline const QString AnchorAwayText = QStringLiteral("主播离开了，请稍后刷新观看");
    static inline const QString CellularPrompt = QStringLiteral("非WiFi环境下是否播放？");
    static inline const QString WebPlayPrompt = QStringLiteral("视频源地址已经失效，是否打开网页播放?");
    static inline const QString ClosedGuessText = QStringLiteral("本场比赛竞猜已封盘哦~");
    static inline const QString TextLiveTitle = QStringLiteral("Voxabo");
    static constexpr int ShareType = 10;
    static inline const QString CoverPlayPicture = QStringLiteral("live_视频封面播放按钮");
    static constexpr double MatchHeaderHeight = 70;
    static constexpr double GuessHeaderHeight = 134;
    static constexpr double SourceBarHeight = 49;
    static constexpr double SourceButtonWidth = 75;
    static constexpr double SourceButtonHeight = 30;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void buildPlayerArea();
    void buildHeader();
    void buildPlayer();
    void buildTable();
    void closePlayer();
    bool shouldPin() const;
    void startPlayerWithTitle(int position);
    ui::Button *makeSourceButton(int index, const QString &title, double x);
    void configColor();
    void showReminderState();
    // The one id a reminder is kept under: the record's, else the screen's.
    QString reminderID() const;

    QString m_matchID;
    std::shared_ptr<GameScheduleListDataListMatch> m_model;
    std::shared_ptr<CompetitionsMatchDetailData> m_matchDetail;
    std::shared_ptr<BetInfoV2Data> m_guessDetail;
    int m_matchHandle = -1;
    bool m_guessRunning = false;
    QPointer<ui::View> m_playerContentView;
    QPointer<ui::View> m_contentTitleView;
    QPointer<ui::Label> m_contentTitleLabel;
    QPointer<ui::View> m_contentAlertView;
    QPointer<ui::Label> m_contentAlertLabel;
    QPointer<ui::Button> m_contentAlertIcon;
    QPointer<ui::Button> m_contentAlertButton;
    QPointer<ui::Label> m_titleLabel;
    QPointer<ui::View> m_headerView;
    QPointer<KXGuessDetailMatch> m_headerMatchView;
    QPointer<ui::ScrollView> m_playerScrollView;
    QPointer<ui::TableView> m_tableView;
    QPointer<ui::Button> m_selectedVideoButton;
    std::shared_ptr<PlayerController> m_playerController;
    std::shared_ptr<KXVideoDatas> m_videoData;
    int m_videoHandle = -1;
    // Tells the newest video request's answers from those of one it replaced.
    int m_videoSerial = 0;
    double m_headerMatchHeight = MatchHeaderHeight;
    // The comments part.
    void pauseForPush();
    QString itemID() const;
    std::vector<std::shared_ptr<NewsHotCommentModelData>> m_commentArray;
    std::shared_ptr<VZDynamicDataData> m_dynamicData;
    std::unique_ptr<HotCommentResponder> m_commentResponder;
    int m_goodHandle = -1;
    int m_commentHandle = -1;
    int m_dynamicHandle = -1;
};
