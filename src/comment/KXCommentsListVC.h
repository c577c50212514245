#pragma once

#include "comment/BaseKeyboardViewController.h"
#include "comment/BaseKeyboardViewControllerHooks.h"
#include "comment/FeedTopicCommendCellDelegate.h"

#include "core/UCGetMoreCell.h"

#include "ui/Geometry.h"
#include "ui/controls/Button.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class FeedTopicCommendCell;
class KBaseContent;
class KXCommentOperationView;
class KXCommentsDataList;
class KXInformationData;
class NewsHotCommentModelData;
class NewsHotCommentModelDataParent;

// Every comment of one thread (a news item, a match, a live room), twenty a
// page, in the rows of the hot comments: write, reply to a comment or to the
// comment it quotes, like, open an author's profile, and long-press for the
// copy and report sheet. Opened on one comment (a reminder, one's own
// comment) it starts the list at that comment, under a strip that reloads
// from the top. A closed thread keeps its input bar inert.
class KXCommentsListVC : public BaseKeyboardViewController,
                         public BaseKeyboardShowComment,
                         public BaseKeyboardCommitInputContent,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate,
                         public FeedTopicCommendCellDelegate,
                         public FeedTopicCommendCellContentDidTap,
                         public FeedTopicCommendcellSubCommendDidTap,
                         public FeedTopicCommendCellMainCommendDidLongPrss,
                         public FeedTopicCommendCellSubCommendDidLongPrss,
                         public FeedTopicCommendCellSeeUserInfo,
                         public FeedTopicCommendCellSeeSubCommendUserInfo,
                         public FeedTopicCommendCellPraiseTheCommend {
    Q_OBJECT

public:
    using Record = std::shared_ptr<NewsHotCommentModelData>;
    using SuccessBlock = std::function<void(KXCommentsListVC *)>;

    // initWithFeedId:withType: a type other than 0 opens in one-comment mode
    // (with no comment to start at, from the top).
    KXCommentsListVC(QString feedId, int type);
    // initWithFeedData:withType: a comment reminder (VZNotificationListData)
    // or one of the user's own comments (VZPostListData) names the thread and
    // the comment to start at; any other record names neither.
    KXCommentsListVC(const std::shared_ptr<KBaseContent> &feedData, int type);
    ~KXCommentsListVC() override;

    const QString &feedId() const { return m_feedId; }
    // Set before the view loads: offers "回到比赛详情".
    const QString &matchId() const { return m_matchId; }
    void setMatchId(const QString &matchId) { m_matchId = matchId; }
    // Set before the view loads: the comments are of a list item ("item").
    const std::shared_ptr<KXInformationData> &data() const { return m_data; }
    void setData(std::shared_ptr<KXInformationData> data);
    // After each sent comment, before the list reloads.
    const SuccessBlock &commentSuccessBlock() const { return m_commentSuccessBlock; }
    void setCommentSuccessBlock(SuccessBlock block) { m_commentSuccessBlock = std::move(block); }

    bool isTopic() const { return m_isTopic; }
    const QString &lastId() const { return m_lastId; }
    bool isFistComeIn() const { return m_isFistComeIn; }
    const QList<Record> &dataArray() const { return m_dataArray; }
    bool needMore() const { return m_needMore; }
    bool isrefresh() const { return m_isrefresh; }
    bool isLocked() const { return m_isLocked; }
    bool isOperationViewShow() const { return m_isOperationViewShow; }
    // The request handles; -1 while idle.
    int getDataHandl() const { return m_getDataHandl; }
    int topicRequestHandle() const { return m_topicRequestHandle; }
    int pulishComment() const { return m_pulishComment; }
    int cellFuncHandl() const { return m_cellFuncHandl; }

    ui::TableView *tableView() const { return m_tableView; }
    UCGetMoreCell *moreCell() const { return m_moreCell; }
    ui::View *loadMoreWrapper() const { return m_loadMoreWrapper; }
    ui::View *myPlaceHodleView() const { return m_myPlaceHodleView; }
    // Declared for the comment pages; nothing fills it.
    const std::shared_ptr<KXCommentsDataList> &dataList() const { return m_dataList; }

    // ---- actions ---------------------------------------------------------------------
    void onRefresh();
    void onLoadMore();
    // The thread: is it closed?
    void getData();
    void getCommentData();
    void endGetData();
    // "点击加载最新": back to the whole list from the top.
    void getRecentNewComment();
    // "查看原文": the news item itself.
    void getOrigionalContent();
    // "回到比赛详情".
    void goMatchDetail();
    // The sheet for a comment or a quoted comment (the record), at a point in
    // the cell's coordinates.
    void showOperationViewWithCell(FeedTopicCommendCell *cell, const std::shared_ptr<KBaseContent> &record,
                                   ui::Point point);

    // ---- the base screen's hooks ------------------------------------------------------
    int showComment() override { return CommentBarType; }
    void commitInputContent(const QString &text, CommentKeyBoard *keyBoard) override;
    void refreashDataOnSendFinish() override;
    bool canBecomeFirstResponder() const override { return true; }
    // The strip and the last row in the new theme's colours.
    void viewSwitchTheme() override;

    // ---- the table -----------------------------------------------------------------
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void willDisplayCell(ui::TableView &tableView, ui::TableViewCell &cell, const ui::IndexPath &indexPath) override;

    // ---- the rows ------------------------------------------------------------------
    void feedTopicCommendCellContentDidTap(const Record &record, ui::Point tapPoint,
                                           FeedTopicCommendCell *cell) override;
    void feedTopicCommendcellSubCommendDidTap(const std::shared_ptr<NewsHotCommentModelDataParent> &parent,
                                              ui::Point tapPoint, FeedTopicCommendCell *cell) override;
    void feedTopicCommendCellMainCommendDidLongPrss(const Record &record, ui::Point tapPoint,
                                                    FeedTopicCommendCell *cell) override;
    void feedTopicCommendCellSubCommendDidLongPrss(const std::shared_ptr<NewsHotCommentModelDataParent> &parent,
                                                   ui::Point tapPoint, FeedTopicCommendCell *cell) override;
    void feedTopicCommendCellSeeUserInfo(FeedTopicCommendCell *cell) override;
    void feedTopicCommendCellSeeSubCommendUserInfo(FeedTopicCommendCell *cell) override;
    void feedTopicCommendCellPraiseTheCommend(FeedTopicCommendCell *cell) override;

    static constexpr int CommentBarType = 3;
    static constexpr int PageSize = 20;
    static constexpr int MaxCommentLength = 300;
    static constexpr double LoadMoreWrapperHeight = 35;
    static constexpr double MoreCellHeight = 44;
    // The list scrolls a cut-off comment into view this fast before its sheet shows.
    static constexpr double SheetScrollSeconds = 0.25;
    static constexpr int SentToastDelayMs = 200;

    static inline const QString Title = QStringLiteral("评论");
    static inline const QString ClosedPlaceholder = QStringLiteral("评论已关闭");
    static inline const QString EmptyListText = QStringLiteral("还没有人回复，来一发吧!");
    static inline const QString LoadLatestTitle = QStringLiteral("点击加载最新");
    static inline const QString OriginalTitle = QStringLiteral("查看原文");
    static inline const QString MatchTitle = QStringLiteral("回到比赛详情");
    static inline const QString ReplyPlaceholder = QStringLiteral("回复:%1");
    static inline const QString TooSoonText = QStringLiteral("喔噢，火箭级的发表速度！请稍等一下再试试~");
    static inline const QString SystemEmojiText = QStringLiteral("内容不能包含系统表情");
    static inline const QString SentText = QStringLiteral("发表成功");
    static inline const QString CommentCellIdentifier = QStringLiteral("commentCell");
    static inline const QString MoreCellIdentifier = QStringLiteral("noMoreCell");

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void buildTable();
    void buildOneCommentHead();
    void pageLoaded(const QList<Record> &page);
    void pageFailed();
    // The user is not moving the list and it shows rows below its first.
    bool showsRowsBelowTheTop() const;
    void showFromTheTop();
    void dropLoadMoreWrapper();
    void replyTo(const QString &userName, const QString &commentId);
    void pushProfile(const QString &userId);
    void pushScreen(ui::ViewController *screen);

    QString m_feedId;
    QString m_matchId;
    std::shared_ptr<KXInformationData> m_data;
    SuccessBlock m_commentSuccessBlock;
    bool m_isTopic = false;
    QString m_lastId;
    bool m_isFistComeIn = true;
    QList<Record> m_dataArray;
    bool m_needMore = false;
    bool m_isrefresh = false;
    int m_getDataHandl = -1;
    int m_topicRequestHandle = -1;
    int m_pulishComment = -1;
    int m_cellFuncHandl = -1;
    bool m_isLocked = false;
    bool m_isOperationViewShow = false;

    QPointer<ui::TableView> m_tableView;
    QPointer<UCGetMoreCell> m_moreCell;
    QPointer<ui::View> m_loadMoreWrapper;
    QPointer<ui::Button> m_loadLatestButton;
    QPointer<ui::View> m_myPlaceHodleView;
    std::shared_ptr<KXCommentsDataList> m_dataList;
};
