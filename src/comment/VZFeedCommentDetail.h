#pragma once

#include "comment/BaseKeyboardViewController.h"
#include "comment/BaseKeyboardViewControllerHooks.h"
#include "comment/VZFeedCommentCell.h"
#include "comment/VZFeedCommentCellDelegate.h"

#include "core/KXModelTableViewController.h"
#include "core/KXModelTableViewControllerDelegate.h"

#include "ui/Geometry.h"
#include "ui/controls/Button.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <any>
#include <functional>
#include <memory>

class DynamicContentCell;
class VZFeedDetailData;
class VZFeedDetailDataComments;
class VZFeedDetailPostsCommentsList;

namespace fnd {
class Error;
class Timer;
}

// One floor of a community post on a screen of its own: the floor as the
// table head, its sub-comments twenty a page below, the comment bar answering
// the floor or a sub-comment. Opened at one comment (from the message lists),
// it starts there, marks it and offers the earlier ones. Sub-comments and the
// floor can be deleted; on closing, the floor's first sub-comments go back to
// the post page through statusChange.
class VZFeedCommentDetail : public BaseKeyboardViewController,
                            public BaseKeyboardShowComment,
                            public VZFeedCommentCellDelegate,
                            public VZFeedCommentCellUserFunc,
                            public VZFeedCommentCellContentDeleFunc,
                            public VZFeedCommentCellReplySecondAnswer,
                            public KXModelTableViewControllerDelegate,
                            public KXTableVCCellClassForRow,
                            public KXTableVCGetData,
                            public KXTableVCSetContent {
    Q_OBJECT

public:
    using Floor = std::shared_ptr<VZFeedDetailData>;
    using Comment = std::shared_ptr<VZFeedDetailDataComments>;
    using StatusChange = std::function<void(bool changed, const Floor &floor)>;
    using DelPopFunc = std::function<void()>;

    // initWithPost_id:answer:showKeyBoard: opens the keyboard answering
    // `answer` once the screen shows, when `showKeyBoard` is set.
    VZFeedCommentDetail(Floor post, Comment answer, bool showKeyBoard);
    // initWithPost_id:message: a message list offers "查看动态".
    VZFeedCommentDetail(Floor post, bool isMessage);
    // initWithPost_id:sortId: starts at the sub-comment of that sort.
    VZFeedCommentDetail(Floor post, QString sortId);
    ~VZFeedCommentDetail() override;

    const Floor &post() const { return m_post; }
    const Comment &user() const { return m_user; }
    bool show() const { return m_show; }
    bool isMessage() const { return m_isMessage; }
    const QString &sort() const { return m_sort; }
    const QString &before() const { return m_before; }
    bool hasTime() const { return m_hasTime; }
    void setHasTime(bool hasTime) { m_hasTime = hasTime; }
    // The list request, or the floor deletion; -1 when idle.
    int getDataHandl() const { return m_getDataHandl; }
    KXModelTableViewController *tableController() const { return m_tableController; }
    // The first page shown (empty until then).
    const QList<Comment> &dataArray() const { return m_dataArray; }
    bool requestSuccess() const { return m_requestSuccess; }
    ui::Button *loadBeforeBtn() const { return m_loadBeforeBtn; }
    fnd::Timer *beforeTimer() const { return m_beforeTimer; }
    const QStringList &infomationName() const { return m_infomationName; }
    int infomationNameIndex() const { return m_infomationNameIndex; }
    const Comment &floorComment() const { return m_floorComment; }
    VZFeedCommentCell *headCell() const { return m_headCell; }
    // Called once, on closing, with the floor when it has 1 to 4 sub-comments.
    const StatusChange &statusChange() const { return m_statusChange; }
    void setStatusChange(StatusChange block) { m_statusChange = std::move(block); }
    // After the floor was deleted, just before the screen pops; without it the screen stays.
    const DelPopFunc &delPopFunc() const { return m_delPopFunc; }
    void setDelPopFunc(DelPopFunc block) { m_delPopFunc = std::move(block); }

    // ---- actions ---------------------------------------------------------------------------
    // A page: the first, or the one after lastItem.
    void getData(bool isGetMore, const std::any &lastItem);
    // "加载之前的评论...": the list again from the floor's first sub-comment.
    void getBefore();
    // The page after the last record shown.
    void loadNewData();
    void timerStart();
    void updateInfomationButton();
    void stopTimer();
    // The sheet for a long-pressed row; `point` in the row.
    void longPress(const Comment &comment, DynamicContentCell *cell, ui::Point point);
    // "查看动态": the post of the floor.
    void pushFeedDetail();
    void popFunc();

    // ---- the base screen ------------------------------------------------------------------
    int showComment() override { return CommentBarType; }
    void refreashDataOnSendFinish() override;
    void viewSwitchTheme() override;

    // ---- the head floor ---------------------------------------------------------------------
    void replySecondAnswer(const Floor &floor) override;
    void userFunc(const QString &userId) override;
    void contentDeleFunc(const QString &tag, const Floor &floor, const Comment &details) override;

    // ---- the paged list ------------------------------------------------------------------------
    KXCellClass tableVCCellClassForRowAtIndexPathItemIdentifier(KXModelTableViewController &tableVC,
                                                                const ui::IndexPath &indexPath, const std::any &item,
                                                                QString &identifier) override;
    void tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC, const std::any &lastItem,
                                            unsigned page, bool desc) override;
    void tableVCSetContentCellIndexPath(KXModelTableViewController &tableVC, const std::any &item,
                                        ui::TableViewCell *cell, const ui::IndexPath &indexPath) override;

    static constexpr int CommentBarType = 3;
    static constexpr int MaxCommentLength = 140;
    static constexpr double CommentBarRoom = 45;
    // Room the sheet needs above a long-pressed row.
    static constexpr double SheetRoom = 53;
    static constexpr int SheetDelayMs = 300;
    static constexpr int AfterSendDelayMs = 1000;
    static constexpr int PopDelayMs = 1000;
    static constexpr int LoadingStepMs = 330;
    static constexpr int HandedBackComments = 4;

    static inline const QString Title = QStringLiteral("评论");
    static inline const QString PageSize = QStringLiteral("20");
    static inline const QString ListAction = QStringLiteral("dynamic.getchildrencommentslist");
    static inline const QString LoadBeforeTitle = QStringLiteral("加载之前的评论...");
    static inline const QString FeedTitle = QStringLiteral("查看动态");
    static inline const QString ReplyPlaceholder = QStringLiteral("回复:%1");
    static inline const QString DeletedText = QStringLiteral("删除成功");
    static inline const QString RowIdentifier = QStringLiteral("DynamicContentCell");

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void pageArrived(const std::shared_ptr<VZFeedDetailPostsCommentsList> &reply, bool isGetMore);
    void pageFailed(const fnd::Error &error);
    void addTableHeader(const QString &beforeSize);
    void applyTheme();
    void answer(const Comment &comment);
    void pushProfile(const QString &userId);
    void deleteComment(const Comment &comment);
    void replaceComment();

    Floor m_post;
    Comment m_user;
    bool m_show = false;
    bool m_isMessage = false;
    QString m_sort;
    QString m_before;
    bool m_hasTime = false;
    int m_getDataHandl = -1;
    QPointer<KXModelTableViewController> m_tableController;
    QList<Comment> m_dataArray;
    bool m_requestSuccess = false;
    QPointer<ui::Button> m_loadBeforeBtn;
    fnd::Timer *m_beforeTimer = nullptr;
    QStringList m_infomationName;
    int m_infomationNameIndex = 0;
    Comment m_floorComment;
    QPointer<VZFeedCommentCell> m_headCell;
    StatusChange m_statusChange;
    DelPopFunc m_delPopFunc;
};
