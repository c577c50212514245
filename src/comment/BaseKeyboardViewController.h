#pragma once

#include "comment/CommentKeyBoardDelegate.h"
#include "comment/CommentViewModel.h"
#include "comment/YJCommentViewDelegate.h"
#include "core/BaseViewController.h"
#include "photos/AssetList.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class CommentKeyBoard;
class YJCommentView;

// The base of every detail screen with a comment bar along its bottom edge
// and a comment keyboard: it builds the bar the screen asks for
// (BaseKeyboardShowComment), the keyboard and the bar state, routes the
// bar's buttons to the screen's hooks (BaseKeyboardViewControllerHooks.h),
// opens the keyboard for a comment or a reply with the reply target kept in
// the bar state, and sends the comment: the checks, the picture uploads one
// after another, the comment itself and the dropped list caches. Likes and
// lists are the subclasses' own business.
class BaseKeyboardViewController : public BaseViewController,
                                   public YJCommentViewDelegate,
                                   public YJCommentViewBtnClicked,
                                   public CommentKeyBoardDelegate {
    Q_OBJECT

public:
    BaseKeyboardViewController();
    ~BaseKeyboardViewController() override;

    // Made when the view loads; lives as long as the screen.
    CommentKeyBoard *keyboard() const;
    // The bar; null when the screen asks for none.
    YJCommentView *yjCommentView() const;

    const std::shared_ptr<CommentViewModel> &commentViewdata() const { return m_commentViewdata; }
    // Discards the unsent text, then shows the record's counts and like state
    // on the bar (as far as its type shows them) and its placeholder in the
    // keyboard. Subclasses call it whenever their counts change.
    void setCommentViewdata(std::shared_ptr<CommentViewModel> commentViewdata);

    // A content view that should end where the bar begins; shortened now
    // when the bar is there already, else when it is built.
    ui::View *resizeView() const { return m_resizeView; }
    void setResizeView(ui::View *view);

    int CVType() const { return m_CVType; }
    // The keyboard lives at the bottom of the screen's view (bar type 3).
    bool showOnTheBottom() const { return m_showOnTheBottom; }
    const QString &defaultPlaceholder() const { return m_defaultPlaceholder; }
    const QString &currentPlaceholder() const { return m_currentPlaceholder; }
    void setCurrentPlaceholder(const QString &placeholder) { m_currentPlaceholder = placeholder; }

    // ---- opening the keyboard ------------------------------------------------------
    // A reply to a particular reply: the unsent text goes when the topic, the
    // user answered or the reply answered changes (an absent id on either
    // side counts as a change); the whole target is replaced.
    void showCommentKeyboardWithPlaceHolderTopicIDParentIDToUserIDPreIDPostIDMaxComment(
        const QString &placeHolder, const std::optional<QString> &topicID, const std::optional<QString> &parentID,
        const std::optional<QString> &toUserID, const std::optional<QString> &preID,
        const std::optional<QString> &postID, int maxComment);
    // A comment or a floor reply: keeps the unsent text and the reply answered.
    void showCommentKeyboardWithPlaceHolderTopicIDParentIDToUserIDPreIDMaxComment(
        const QString &placeHolder, const std::optional<QString> &topicID, const std::optional<QString> &parentID,
        const std::optional<QString> &toUserID, const std::optional<QString> &preID, int maxComment);
    // News, match and live-room comments: the unsent text goes with a new
    // topic or parent; the keyboard opens last.
    void showNewsCommentKeyboardWithPlaceHolder(const QString &placeHolder, const std::optional<QString> &topicID,
                                                const std::optional<QString> &parentID, int maxComment);

    // ---- the bar and the keyboard ----------------------------------------------------
    // 0 write, 1 like, 2 dislike, 3 comment count; others do nothing.
    void onBtnClicked(int code) override;
    // Closed with text: everything stays for the next opening. Closed empty:
    // the user and reply answered are dropped.
    void commentKeyboardDismiss(bool hasText) override;
    // Opens the full-screen editor with the target, the text and the pictures.
    void commentKeyboard_fullScreenButtonClickInKeyboard(CommentKeyBoard *keyBoard) override;
    // Starts a send: closes the keyboard, then the login, the hooks and publishDynm.
    void commentKeyboard_sendButtonClickInKeyboard(CommentKeyBoard *keyBoard) override;

    // ---- sending -----------------------------------------------------------------------
    // The checks, then the pictures or the text-only comment.
    void publishDynm(CommentKeyBoard *keyBoard);
    // Uploads picture number postCount, or posts the comment once all are up.
    void postImageDynm(CommentKeyBoard *keyBoard);

    const QString &holdContent() const { return m_holdContent; }
    const photos::AssetList &holdImgsArray() const { return m_holdImgsArray; }
    const QStringList &postImageIdArray() const { return m_postImageIdArray; }
    int postCount() const { return m_postCount; }
    // The running text-only comment; -1 when idle.
    qint32 sendDyamicHandle() const { return m_sendDyamicHandle; }

    // After a comment sent by the base (or by the full-screen editor): the
    // subclass reloads its lists. Nothing here.
    virtual void refreashDataOnSendFinish() {}

    static inline const QString DefaultCommentPlaceholder = QStringLiteral("请输入评论");
    static inline const QString KeyboardPlaceholder = QStringLiteral("说点什么吧...");
    // The user defaults holding the time of the last comment of each kind,
    // and the remote values giving the seconds between two of them.
    static inline const QString TopicCommentTimeLimitKey = QStringLiteral("f_topic_comment_time_limit");
    static inline const QString ReplyCommentTimeLimitKey = QStringLiteral("f_topic_2nd_comment_time_limit");
    static constexpr int BarKeyboardMaxLength = 200;
    static constexpr int BottomKeyboardMaxLength = 140;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void buildCommentBar();
    void buildKeyboard();
    void fitResizeView();
    void showRecordOnBar();
    void allowPictures(const std::optional<QString> &topicID);
    // The rate-limit key of the comment the record now targets.
    QString timeLimitKey() const;
    bool isTooSoon() const;
    void postTextComment(CommentKeyBoard *keyBoard);
    void uploadPicture(CommentKeyBoard *keyBoard);
    void postPictureComment(CommentKeyBoard *keyBoard);
    QString cacheTopicId() const;

    QPointer<CommentKeyBoard> m_keyboard;
    QPointer<YJCommentView> m_yjCommentView;
    std::shared_ptr<CommentViewModel> m_commentViewdata = std::make_shared<CommentViewModel>();
    QPointer<ui::View> m_resizeView;
    int m_CVType = 0;
    bool m_showOnTheBottom = false;
    QString m_defaultPlaceholder;
    QString m_currentPlaceholder;

    QString m_holdContent;
    photos::AssetList m_holdImgsArray;
    QStringList m_postImageIdArray;
    int m_postCount = 0;
    qint32 m_sendDyamicHandle = -1;
};
