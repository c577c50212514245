#pragma once

#include "account/KXShareContentType.h"

#include "share/SharePlatform.h"

#include "foundation/Error.h"
#include "ui/GestureRecognizer.h"
#include "ui/View.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace ui {
class Button;
class ImageView;
class Window;
}

// The application's one share panel: six channels sliding up from the bottom
// over a dimmed cover. A picked channel copies the link or hands the stored
// title, text, picture and link to the sharing service for one platform (the
// texts built here per content type and platform) and reports the outcome as
// a toast. Pages in a web view are asked for their own share data instead.
//
// Every class entry point makes a new sheet; a sheet serves one share, lives
// in the application delegate's window while shown and is deleted once it has
// hidden and no share it started is still waiting for its outcome. Callers
// keep no reference past the call (a QPointer where they must).
class ShareSheet : public ui::View, public ui::GestureRecognizerDelegate {
    Q_OBJECT

public:
    using StartBlock = std::function<void()>;
    using SelectChanel = std::function<void(ui::Button *channel, ShareSheet *sheet)>;
    // The page's answer to a script, as text; call it once (an empty text
    // when the page gave none in time).
    using ScriptAnswer = std::function<void(const QString &answer)>;
    // Evaluates the script in the opener's web view and answers the result.
    // Script evaluation is asynchronous, so the block answers through the
    // callback rather than by returning, and should give up after a while.
    using RunJsString = std::function<void(const QString &script, ShareSheet *sheet, ScriptAnswer answer)>;

    // A sheet with its panel built, not shown.
    ShareSheet();
    ~ShareSheet() override;

    // ---- class entry points -----------------------------------------------------------
    // Stores the values and shows the panel.
    static ShareSheet *showWithTypeImageTitleContentUrl(int type, const QVariant &image, const QString &title,
                                                        const QString &content, const QString &url);
    // Only-show mode: a picked channel asks the page (through the block) for
    // its share data and shares that. The four values are not used.
    static ShareSheet *showShareSheetWithTitle(const QString &title, const QString &content, const QVariant &image,
                                               const QString &shareUrl, RunJsString block);
    // A bare sheet (no panel, never shown) that asks the page at once and
    // shares on the channel. No start block ever runs on it.
    static ShareSheet *shareSheetShareChannel(const QString &channel, RunJsString block);
    // Comment mode: the comment goes in front of the shared text.
    static ShareSheet *showCommentWithType(int type, const QVariant &image, const QString &title,
                                           const QString &content, const QString &comment, const QString &url);
    // The about screen's share: the comment is the about-us text's third part.
    static ShareSheet *aboutUsShareWithType(int type, const QVariant &image, const QString &title,
                                            const QString &comment, const QString &content, const QString &url);
    // Shares on the platform without showing the panel.
    static ShareSheet *shareTypeItemWithImage(const QVariant &image, const QString &title, const QString &content,
                                              const QString &url, int shareType);
    // Builds and answers the parameter set of the values; neither shows nor
    // shares, and the platform list is not used.
    static QVariantMap shareWithTypeImageTitleContentCommentUrlWithTypes(int type, const QVariant &image,
                                                                         const QString &title, const QString &content,
                                                                         const QString &comment, const QString &url,
                                                                         const QList<int> &types);

    // ---- showing and hiding -------------------------------------------------------------
    void show();
    void showWithTypeImageTitleCommentContentUrl(int type, const QVariant &image, const QString &title,
                                                 const QString &comment, const QString &content, const QString &url);
    // Slides the panel out and takes the sheet off the window.
    void hiden();
    void onTapBackground();
    // Lays the panel's channels, hairline and cancel button out again.
    void creatBGView();

    // ---- sharing -------------------------------------------------------------------------
    // The action of every channel button.
    void onShare(ui::Button *button);
    // The service's target of a channel name (999 outside the table).
    static int getShareType(const QString &channel);
    QVariantMap creatShareContent(int platform);
    QVariantMap creatCommentShareContent();
    QVariantMap creatAboutUsShareContent(int platform);
    // Shares on a named channel with these values, and hides at once.
    void shareWithTypeTitleContentImageShareUrl(const QString &channel, const QString &title, const QString &content,
                                                const QVariant &image, const QString &shareUrl);
    // Asks the page for its share data and shares that on the channel.
    void jsSDkShareWithShareChannelPara(const QString &channel, RunJsString block);
    // Copies the link for the copy channel's button, else shares on the
    // button's channel.
    void shareDefautWebContentWithTitle(const QString &title, const QString &content, const QVariant &image,
                                        const QString &shareUrl, ui::Button *channel);
    void shareWithImage(const QVariant &image, const QString &title, const QString &content, const QString &url,
                        int shareType);
    QVariantMap shareWithTypeSharetypesImageTitleContentAddContentUrl(int type, const QList<int> &types,
                                                                      const QVariant &image, const QString &title,
                                                                      const QString &content,
                                                                      const QString &addContent, const QString &url);
    // Whole days from the current user's creation time to now.
    static int getUsedDays();

    // ---- values ---------------------------------------------------------------------------
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    // An image (ui::Image), a picture address as text, or a QUrl.
    QVariant shareImg() const { return m_shareImg; }
    void setShareImg(const QVariant &image) { m_shareImg = image; }
    QString shareTitle() const { return m_shareTitle; }
    void setShareTitle(const QString &title) { m_shareTitle = title; }
    // The Sina Weibo texts rewrite it in place.
    QString shareContent() const { return m_shareContent; }
    void setShareContent(const QString &content) { m_shareContent = content; }
    QString shareURL() const { return m_shareURL; }
    void setShareURL(const QString &url) { m_shareURL = url; }
    QString shareComment() const { return m_shareComment; }
    void setShareComment(const QString &comment) { m_shareComment = comment; }
    bool isComment() const { return m_isComment; }
    void setIsComment(bool comment) { m_isComment = comment; }
    QString commentContent() const { return m_commentContent; }
    void setCommentContent(const QString &comment) { m_commentContent = comment; }
    bool isOnlyShow() const { return m_isOnlyShow; }
    void setIsOnlyShow(bool onlyShow) { m_isOnlyShow = onlyShow; }
    // Runs once, when a channel of the panel is picked, before anything else.
    StartBlock startBlock() const { return m_startBlock; }
    void setStartBlock(StartBlock block) { m_startBlock = std::move(block); }
    SelectChanel selectChanel() const { return m_selectChanel; }
    void setSelectChanel(SelectChanel block) { m_selectChanel = std::move(block); }

    // The bottom panel of channel buttons and the cancel button; null on a bare sheet.
    ui::ImageView *bgView() const { return m_bgView; }
    ui::View *coverView() const { return m_coverView; }
    const QStringList &typesArray() const { return m_typesArray; }
    // The channel buttons in display order, and the cancel button.
    const QList<ui::Button *> &channelButtons() const { return m_channelButtons; }
    ui::Button *cancelButton() const { return m_cancelButton; }
    // The channel name a button of the panel stands for.
    static QString channelOf(const ui::Button *button);
    // The label a web page's share data is asked for with ("" outside the table).
    static QString pageChannelLabel(const QString &channel);

    // Channels openers share on directly.
    static inline const QString SinaWeiboChannel = QStringLiteral("新浪微博");
    static inline const QString WeChatMomentsChannel = QStringLiteral("朋友圈");
    static inline const QString DefaultPictureName = QStringLiteral("logo512");
    // The system configuration's default share words ("title", "url", "inviteComment").
    static inline const QString ShareWordsSystemKey = QStringLiteral("分享话术");
    // The service's code for a picture it could not use: shared once more with "logo512".
    static constexpr int PictureRejectedCode = -22005;

    static constexpr double ChannelRowHeight = 82;
    static constexpr double ChannelTop = 20;
    static constexpr double ChannelButtonHeight = 62;
    static constexpr double ChannelLabelHeight = 13;
    static constexpr double CancelHeight = 55;
    static constexpr double ShowFadeDuration = 0.2;
    static constexpr double SlideDuration = 0.33;

    // The sheet's own background recogniser never begins (its view is the
    // sheet): only the cover's tap closes, the panel's free area keeps it up.
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer &recognizer) override;

private:
    struct Bare {};
    explicit ShareSheet(Bare);
    void buildCover();
    void storeValues(int type, const QVariant &image, const QString &title, const QString &content,
                     const QString &url);
    // Puts the link on the pasteboard as a URL; nothing given fails with a toast.
    void copyLink(const std::optional<QString> &link);
    void directShare(const QString &channel, const QString &title, const QString &content, const QVariant &image,
                     const QString &shareUrl, bool retryRejectedPicture);
    void pageAnswered(const QString &channel, const QString &answer);
    // Hands the set to the service; the handler runs with the outcome even
    // when the sheet has been hidden meanwhile.
    void shareOn(int platform, const QVariantMap &parameters,
                 std::function<void(share::ResponseState, const fnd::Error &)> handler);
    // The picture as given when it is an image, text or URL; else "logo512".
    void substituteUnknownPicture(bool acceptURL);
    static ui::Window *hostWindow();
    double panelHeight() const;

    int m_type = KXShareContentTypeWebPage;
    QVariant m_shareImg;
    QString m_shareTitle;
    QString m_shareContent;
    QString m_shareURL;
    QString m_shareComment;
    bool m_isComment = false;
    QString m_commentContent;
    bool m_isOnlyShow = false;
    StartBlock m_startBlock;
    SelectChanel m_selectChanel;
    QStringList m_typesArray;

    ui::View *m_coverView = nullptr;
    ui::ImageView *m_bgView = nullptr;
    QList<ui::Button *> m_channelButtons;
    ui::Button *m_cancelButton = nullptr;
    int m_pendingShares = 0;
};
