/*
 * Shows a full-screen overlay with a channel panel and turns the picked channel into a clipboard
 * copy, a share through ShareService or a question to a web page. The class entry points create a
 * sheet and fill its m_share fields, or use a bare sheet that has no panel. A tap runs onShare()
 * and a page's answer runs pageAnswered(); both end in a parameter map built from those fields and
 * handed to shareOn(). The fields must be set before a map is built, because the building methods
 * read them and may rewrite picture and text.
 */
#include "account/ShareSheet.h"

#include "account/KXShareParameters.h"
#include "account/KXUser.h"
#include "account/SharePageRequest.h"
#include "account/ShareChannel.h"
#include "account/ShareResultRule.h"

#include "core/KXAppDelegateWindow.h"
#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/kxconfig.h"
#include "core/kxobject.h"
#include "core/kxthemecolor.h"
#include "core/kxviewlayout.h"
#include "core/BaseLabel.h"
#include "core/LineView.h"

#include "share/ShareService.h"

#include "foundation/Reachability.h"
#include "ui/Animation.h"
#include "ui/Pasteboard.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Window.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/text/Font.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <any>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QString kShareSheetPanelKey = QStringLiteral("B2");
const QString kShareSheetLabelKey = QStringLiteral("T1");
const QString kShareSheetLineKey = QStringLiteral("L1");
const QString kShareSheetCancelTitleKey = QStringLiteral("T7");
const QString kShareSheetCancelNormalKey = QStringLiteral("B2");
const QString kShareSheetCancelHighlightKey = QStringLiteral("B8");
const QString kShareSheetCancelTitle = QStringLiteral("取消");
// Bundle pictures are drawn as PNG files; the fixed share picture is one of them.
const QString kShareSheetFixedPicture = QStringLiteral("share_wf");

const QString kShareSheetCopied = QStringLiteral("复制成功");
const QString kShareSheetNoLink = QStringLiteral("链接为空，复制失败");
const QString kShareSheetOffline = QStringLiteral("网络已断开，请连接后重试");

const QString kShareSheetWeiboText = QStringLiteral("%1%2 (分享自#%3Voxabo#)");
const QString kShareSheetAboutWeiboText = QStringLiteral("%1 %2 %3 (分享自#%4Voxabo#)");
const QString kShareSheetAboutText = QStringLiteral("%1 %2 %3");
const QString kShareSheetCommentText = QStringLiteral("%1//%2");
const QString kShareSheetAppNameKey = QStringLiteral("APP_FULL_NAME");
const QString kShareSheetWordsTitle = QStringLiteral("title");
const QString kShareSheetWordsUrl = QStringLiteral("url");

constexpr int kShareSheetColumns = 4;
constexpr double kShareSheetLabelFontSize = 12;
constexpr double kShareSheetCancelFontSize = 17;
// The channel's name overlaps the bottom of its button by this much.
constexpr double kShareSheetLabelOverlap = 3;
constexpr double kShareSheetLineGap = 20;
constexpr double kShareSheetLineHeight = 1;
// From the last label to the panel's bottom: the gap, the hairline and the cancel button.
constexpr double kShareSheetPanelTail = 75;
// Longest Sina Weibo text a comment may lead.
constexpr int kShareSheetCommentLimit = 138;

// These three tests look at the type the variant holds and convert nothing, so an empty variant
// matches none of them.
bool shareSheetIsImage(const QVariant &value) { return value.metaType() == QMetaType::fromType<ui::Image>(); }
bool shareSheetIsText(const QVariant &value) { return value.metaType().id() == QMetaType::QString; }
bool shareSheetIsURL(const QVariant &value) { return value.metaType().id() == QMetaType::QUrl; }

QVariant shareSheetPicture(const QString &name) { return QVariant::fromValue(ui::imageNamed(name)); }

// The targets whose picture the content types 2 and 5 choose.
bool shareSheetTakesTypePicture(int platform)
{
    return platform == share::platform::QZone || platform == share::platform::WeChatSession
        || platform == share::platform::WeChatTimeline || platform == share::platform::QQFriend;
}

// The counterpart of ShareChannel::isQQ() for callers that hold a platform number instead of a
// channel name.
bool shareSheetIsQQTarget(int platform)
{
    return platform == share::platform::QQFriend || platform == share::platform::QZone;
}

QString shareSheetAppName() { return KXAppEngine::stringForSystemKey(kShareSheetAppNameKey); }

} // namespace

// The order matters: the cover goes in before the panel so that the panel lies above it, and
// m_typesArray is filled before creatBGView(), which lays out one button for each entry.
ShareSheet::ShareSheet()
    : ui::View(ui::Screen::bounds())
{
    setBackgroundColor(Qt::transparent);
    m_isComment = false;
    buildCover();
    m_bgView = new ui::ImageView();
    kxconfig::setConfigBackground(m_bgView, kShareSheetPanelKey);
    // The channel and cancel buttons are children of this image view, so it has to accept touches
    // for them to be reached.
    m_bgView->setUserInteractionEnabled(true);
    addSubview(m_bgView);
    m_typesArray = ShareChannel::panelChannels();
    creatBGView();

    auto *background = new ui::TapGestureRecognizer();
    background->addTarget(this, [this](ui::GestureRecognizer &) { onTapBackground(); });
    background->setDelegate(this);
    addGestureRecognizer(background);
}

// Builds neither cover nor panel, for sheets that share a given channel or only compute
// parameters. This is why show(), hiden() and panelHeight() test m_bgView before they use it.
ShareSheet::ShareSheet(Bare)
    : ui::View(ui::Rect())
{
    setBackgroundColor(Qt::transparent);
}

ShareSheet::~ShareSheet() = default;

// The cover fills the sheet, so a tap that misses the panel lands on it and closes the sheet
// without sharing.
void ShareSheet::buildCover()
{
    m_coverView = new ui::View(bounds());
    m_coverView->setBackgroundColor(kxthemecolor::coverBgColor());
    auto *tap = new ui::TapGestureRecognizer();
    tap->addTarget(this, [this](ui::GestureRecognizer &) { hiden(); });
    m_coverView->addGestureRecognizer(tap);
    addSubview(m_coverView);
}

// Rebuilds the whole panel from m_typesArray and may run again, since the old children are removed
// first. It leaves the panel below the visible area, where the slide in show() begins.
void ShareSheet::creatBGView()
{
    if (!m_bgView)
        return;
    // The loop walks a copy because removeFromSuperview() changes the list of subviews while it
    // runs.
    for (ui::View *child : std::vector<ui::View *>(m_bgView->subviews()))
        child->removeFromSuperview();
    // The list still points to the buttons just taken off the panel, so it is emptied before the
    // new ones are appended.
    m_channelButtons.clear();

    const double width = frame().width();
    const double columnWidth = width / kShareSheetColumns;
    double bottom = 0;
    // Cells fill from left to right, four to a row. With a width of 400, the sixth channel (i = 5)
    // gets column 1 and row 1, so its x is 100 and its y is ChannelRowHeight + ChannelTop.
    for (int i = 0; i < m_typesArray.size(); ++i) {
        const QString &name = m_typesArray.at(i);
        const int column = i % kShareSheetColumns;
        const int row = i / kShareSheetColumns;
        auto *button = new ui::Button(ui::Button::Type::Custom,
                                      ui::Rect(column * columnWidth, row * ChannelRowHeight + ChannelTop, columnWidth,
                                               ChannelButtonHeight));
        button->setImage(ui::imageNamed(ShareChannel::iconNameOf(name)), ui::ControlStateNormal);
        button->setContentVerticalAlignment(ui::ContentVerticalAlignment::Top);
        // The button carries its channel name as a QString inside a std::any. channelOf() accepts
        // exactly that type, so storing another one would make a tap yield an empty channel.
        kxviewlayout::setCustomObj(button, std::any(name));
        button->addTarget(ui::TouchUpInside, this, [this, button] { onShare(button); });
        m_bgView->addSubview(button);
        m_channelButtons.append(button);

        auto *label = new BaseLabel(ui::Rect(button->frame().x(), button->frame().maxY() - kShareSheetLabelOverlap,
                                             columnWidth, ChannelLabelHeight));
        label->setFont(ui::Font::systemFont(kShareSheetLabelFontSize));
        kxconfig::setConfigText(label, kShareSheetLabelKey);
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setText(name);
        m_bgView->addSubview(label);
        // Labels of one row share a bottom edge, so the value left after the loop is that of the
        // last row. With no channels it stays 0, and the line and the cancel button move to the
        // top.
        bottom = label->frame().maxY();
    }

    auto *line = new LineView(ui::Rect(0, bottom + kShareSheetLineGap, width, kShareSheetLineHeight));
    kxconfig::setConfigBackground(line, kShareSheetLineKey);
    m_bgView->addSubview(line);

    m_cancelButton = new ui::Button(ui::Button::Type::Custom,
                                    ui::Rect(0, bottom + kShareSheetLineGap + kShareSheetLineHeight, width, CancelHeight));
    m_cancelButton->setClipsToBounds(true);
    m_cancelButton->setTitle(kShareSheetCancelTitle, ui::ControlStateNormal);
    m_cancelButton->titleLabel()->setFont(ui::Font::systemFont(kShareSheetCancelFontSize));
    kxconfig::setConfigNText(m_cancelButton, kShareSheetCancelTitleKey);
    m_cancelButton->setBackgroundImage(ui::Image(KXAppEngine::imageForColorKey(kShareSheetCancelNormalKey)),
                                       ui::ControlStateNormal);
    m_cancelButton->setBackgroundImage(ui::Image(KXAppEngine::imageForColorKey(kShareSheetCancelHighlightKey)),
                                       ui::ControlStateHighlighted);
    m_cancelButton->addTarget(ui::TouchUpInside, this, [this] { hiden(); });
    m_bgView->addSubview(m_cancelButton);

    // With y equal to the sheet's height the panel starts just out of sight. Its height adds 75 to
    // the last label's edge: 20 for the gap, 1 for the line and 54 for what follows.
    m_bgView->setFrame(ui::Rect(0, frame().height(), width, bottom + kShareSheetPanelTail));
}

// ---- class entry points -----------------------------------------------------------------

ShareSheet *ShareSheet::showWithTypeImageTitleContentUrl(int type, const QVariant &image, const QString &title,
                                                         const QString &content, const QString &url)
{
    // The values are stored before the sheet is shown, because a tap on a channel reads them from
    // the fields.
    auto *sheet = new ShareSheet;
    sheet->storeValues(type, image, title, content, url);
    sheet->show();
    return sheet;
}

ShareSheet *ShareSheet::showShareSheetWithTitle(const QString &, const QString &, const QVariant &, const QString &,
                                                RunJsString block)
{
    // The four unnamed arguments are ignored: the page supplies title, text, picture and link in
    // its answer, and the panel only serves to pick the channel.
    auto *sheet = new ShareSheet;
    sheet->setIsOnlyShow(true);
    // The block is captured by value because the tap comes after this function has returned.
    sheet->setSelectChanel([block](ui::Button *channel, ShareSheet *picked) {
        picked->jsSDkShareWithShareChannelPara(channelOf(channel), block);
    });
    sheet->show();
    return sheet;
}

ShareSheet *ShareSheet::shareSheetShareChannel(const QString &channel, RunJsString block)
{
    // The channel is already known, so a bare sheet is enough: it asks the page at once and shows
    // no panel.
    auto *sheet = new ShareSheet(Bare{});
    sheet->jsSDkShareWithShareChannelPara(channel, std::move(block));
    return sheet;
}

ShareSheet *ShareSheet::showCommentWithType(int type, const QVariant &image, const QString &title,
                                            const QString &content, const QString &comment, const QString &url)
{
    // The comment flag takes precedence in onShare(), so the content is built by
    // creatCommentShareContent() even when the type is the about-us one.
    auto *sheet = new ShareSheet;
    sheet->setIsComment(true);
    sheet->setCommentContent(comment);
    sheet->storeValues(type, image, title, content, url);
    sheet->show();
    return sheet;
}

ShareSheet *ShareSheet::aboutUsShareWithType(int type, const QVariant &image, const QString &title,
                                             const QString &comment, const QString &content, const QString &url)
{
    // Here the comment comes before the content, the reverse of showCommentWithType(). Both are
    // strings, so swapped arguments would still compile. The comment is kept in m_shareComment,
    // not in the field that creatCommentShareContent() reads.
    auto *sheet = new ShareSheet;
    sheet->showWithTypeImageTitleCommentContentUrl(type, image, title, comment, content, url);
    return sheet;
}

ShareSheet *ShareSheet::shareTypeItemWithImage(const QVariant &image, const QString &title, const QString &content,
                                               const QString &url, int shareType)
{
    // The target is given as a platform number, so no tap is awaited and the share starts inside
    // this call.
    auto *sheet = new ShareSheet;
    sheet->shareWithImage(image, title, content, url, shareType);
    return sheet;
}

QVariantMap ShareSheet::shareWithTypeImageTitleContentCommentUrlWithTypes(int type, const QVariant &image,
                                                                          const QString &title, const QString &content,
                                                                          const QString &comment, const QString &url,
                                                                          const QList<int> &types)
{
    // A bare sheet on the stack serves as a calculator: it fills its fields, returns the map and
    // is destroyed on return. Nothing is shown or shared.
    ShareSheet sheet{Bare{}};
    return sheet.shareWithTypeSharetypesImageTitleContentAddContentUrl(type, types, image, title, content, comment,
                                                                       url);
}

// ---- showing and hiding -------------------------------------------------------------------

ui::Window *ShareSheet::hostWindow()
{
    // The result is null while there is no current delegate, so callers have to test it before
    // adding the sheet.
    const KXAppDelegateWindow *delegate = KXAppDelegateWindow::current();
    return delegate ? delegate->window() : nullptr;
}

double ShareSheet::panelHeight() const { return m_bgView ? m_bgView->frame().height() : 0; }

// Neither comment field is touched here; entry points that need one set it themselves.
void ShareSheet::storeValues(int type, const QVariant &image, const QString &title, const QString &content,
                             const QString &url)
{
    m_type = type;
    m_shareImg = image;
    m_shareTitle = title;
    m_shareContent = content;
    m_shareURL = url;
}

void ShareSheet::show()
{
    ui::Window *window = hostWindow();
    if (!window) {
        // Nowhere to show: the sheet goes without having served.
        setOwner(nullptr);
        return;
    }
    // The sheet is made transparent before it enters the window, so that it doesn't flash at full
    // opacity ahead of the fade.
    setAlpha(0);
    window->addSubview(this);
    ui::Animation::animate(ShowFadeDuration, [this] { setAlpha(1); });
    if (m_bgView) {
        // The panel's bottom edge ends at the sheet's bottom edge: with a sheet height of 800 and
        // a panel height of 300, the panel slides from y = 800 to y = 500.
        const double top = frame().height() - panelHeight();
        ui::Animation::animate(SlideDuration, [this, top] {
            const ui::Rect panel = m_bgView->frame();
            m_bgView->setFrame(ui::Rect(panel.x(), top, panel.width(), panel.height()));
        });
    }
}

void ShareSheet::showWithTypeImageTitleCommentContentUrl(int type, const QVariant &image, const QString &title,
                                                         const QString &comment, const QString &content,
                                                         const QString &url)
{
    storeValues(type, image, title, content, url);
    m_shareComment = comment;
    show();
}

// Fades the sheet out while the panel slides back down, then takes it off the window. It returns
// at once; the removal happens when the animation completes, so code after a call still finds the
// sheet in place.
void ShareSheet::hiden()
{
    if (ui::Window *window = hostWindow())
        window->addSubview(this);
    // The completion may run after the sheet has been destroyed, so it holds a guarded pointer and
    // does nothing once that is null.
    const QPointer<ShareSheet> self(this);
    const double bottom = frame().height();
    ui::Animation::animate(
        SlideDuration,
        [this, bottom] {
            setAlpha(0);
            if (m_bgView) {
                const ui::Rect panel = m_bgView->frame();
                m_bgView->setFrame(ui::Rect(panel.x(), bottom, panel.width(), panel.height()));
            }
        },
        [self](bool) {
            if (!self)
                return;
            // A sheet that never reached a window, or has left it already, has no superview to be
            // removed from. It is released here instead, unless a share is still open; the last
            // outcome in shareOn() then releases it.
            if (self->superview())
                self->removeFromSuperview();
            else if (self->m_pendingShares == 0)
                self->setOwner(nullptr);
        });
}

void ShareSheet::onTapBackground() { hiden(); }

bool ShareSheet::gestureRecognizerShouldBegin(ui::GestureRecognizer &recognizer)
{
    ui::View *view = recognizer.view();
    return !dynamic_cast<ui::Button *>(view) && !dynamic_cast<ShareSheet *>(view);
}

// ---- sharing ----------------------------------------------------------------------------------

QString ShareSheet::channelOf(const ui::Button *button)
{
    // The type is tested first because std::any_cast throws on a mismatch. A null button, a button
    // without an object and an object of another type all give an empty name, which the channel
    // table maps to no platform.
    const std::any *object = button ? kxviewlayout::customObj(button) : nullptr;
    if (!object || object->type() != typeid(QString))
        return QString();
    return std::any_cast<QString>(*object);
}

QString ShareSheet::pageChannelLabel(const QString &channel) { return ShareChannel::pageLabelOf(channel); }

int ShareSheet::getShareType(const QString &channel) { return ShareChannel::platformOf(channel); }

int ShareSheet::getUsedDays() { return KXUser::getUsedDays(); }

void ShareSheet::onShare(ui::Button *button)
{
    // The block is taken out of the field before it runs, so it runs once at most, even if it
    // leads back into this method.
    if (m_startBlock)
        std::exchange(m_startBlock, nullptr)();
    // In this mode the callback decides what happens with the channel, and the method returns
    // before it builds content or hides the sheet.
    if (m_isOnlyShow) {
        if (m_selectChanel) {
            // A local copy is called, so the callback may replace or clear m_selectChanel without
            // destroying the function that is running.
            const SelectChanel select = m_selectChanel;
            select(button, this);
        }
        m_isOnlyShow = false;
        return;
    }
    const QString channel = channelOf(button);
    // Copying is tested before the network because it needs none and so works offline.
    if (channel == ShareChannel::CopyLink) {
        // Only a null string counts as a missing link here; copyLink() then shows its error toast.
        copyLink(m_shareURL.isNull() ? std::nullopt : std::optional<QString>(m_shareURL));
    } else if (!fnd::Reachability::shared().isReachable()) {
        ui::Toast::showError(kShareSheetOffline);
    } else {
        const int platform = getShareType(channel);
        // A fresh authorisation for every Weibo share picked from the panel.
        if (platform == share::platform::SinaWeibo)
            share::ShareService::shared().cancelAuthorize(share::platform::SinaWeibo);
        QVariantMap parameters;
        // The comment test comes first, so a commented share never takes the about-us text.
        if (m_isComment)
            parameters = creatCommentShareContent();
        else if (m_type == KXShareContentTypeAboutUs)
            parameters = creatAboutUsShareContent(platform);
        else
            parameters = creatShareContent(platform);
        // The handler captures the platform by value and not the sheet, so it can report the
        // outcome whatever has become of the sheet by then.
        shareOn(platform, parameters, [platform](share::ResponseState state, const fnd::Error &error) {
            ShareResultRule::report(state, error, shareSheetIsQQTarget(platform));
        });
    }
    // The sheet hides without waiting for the outcome, which arrives later as a toast. The copy
    // and offline branches end here too.
    hiden();
}

// Tells no link from a link by the optional alone; the text itself isn't examined.
void ShareSheet::copyLink(const std::optional<QString> &link)
{
    if (!link) {
        ui::Toast::showError(kShareSheetNoLink);
        return;
    }
    ui::Toast::showSuccess(kShareSheetCopied);
    ui::Pasteboard::general().setURL(QUrl(*link));
}

// Makes sure m_shareImg holds something the caller can use: an image, a text or, if acceptURL is
// set, a QUrl. Anything else, an empty variant included, is replaced in the field itself, so later
// steps see the default picture as well.
void ShareSheet::substituteUnknownPicture(bool acceptURL)
{
    const bool known = shareSheetIsImage(m_shareImg) || shareSheetIsText(m_shareImg)
        || (acceptURL && shareSheetIsURL(m_shareImg));
    if (!known)
        m_shareImg = shareSheetPicture(DefaultPictureName);
}

// Builds the map for one platform from the fields. A general map comes first, and the content type
// then replaces it for certain targets only. For Sina Weibo the method also overwrites
// m_shareContent, and creatCommentShareContent() relies on that.
QVariantMap ShareSheet::creatShareContent(int platform)
{
    substituteUnknownPicture(true);
    if (platform == share::platform::SinaWeibo) {
        const QString lead = m_type == KXShareContentTypeInvitation ? m_shareContent : m_shareTitle;
        // Weibo gets a single text, so the link goes inside it: title T and link U give a text
        // that begins with TU. All values are passed in one arg() call, so a "%1" within a title
        // stays as it is.
        m_shareContent = kShareSheetWeiboText.arg(lead, m_shareURL, shareSheetAppName());
    }
    QVariantMap parameters = KXShareParameters::make(m_shareContent, m_shareImg, m_shareURL, m_shareTitle);

    // Each case changes only the targets it names; for the others the general map built above is
    // returned.
    switch (m_type) {
    case KXShareContentTypeFixedPicture:
        if (shareSheetTakesTypePicture(platform))
            parameters = KXShareParameters::make(m_shareContent, shareSheetPicture(kShareSheetFixedPicture),
                                                 m_shareURL, m_shareTitle);
        break;
    case KXShareContentTypeInvitation:
        if (shareSheetTakesTypePicture(platform))
            parameters = KXShareParameters::make(m_shareContent, shareSheetPicture(DefaultPictureName), m_shareURL,
                                                 m_shareTitle);
        break;
    case KXShareContentTypePage:
        // Only the WeChat timeline differs: the content text also takes the place of the title,
        // and the default picture replaces the given one.
        if (platform == share::platform::WeChatTimeline)
            parameters = KXShareParameters::make(m_shareContent, shareSheetPicture(DefaultPictureName), m_shareURL,
                                                 m_shareContent);
        break;
    case KXShareContentTypeWeb:
        if (platform == share::platform::QZone) {
            // QZone gets a title and a link even when the caller left them empty, as far as the
            // configured words have them. If the dictionary is missing, an empty map stands in and
            // the gaps stay empty strings.
            const QVariantMap words = KXAppEngine::dictionaryForSystemKey(ShareWordsSystemKey).value_or(QVariantMap());
            const QString title = m_shareTitle.isEmpty() ? words.value(kShareSheetWordsTitle).toString() : m_shareTitle;
            const QString link = m_shareURL.isEmpty() ? words.value(kShareSheetWordsUrl).toString() : m_shareURL;
            parameters = KXShareParameters::make(m_shareContent, m_shareImg, link, title);
        } else if (platform == share::platform::QQ) {
            // This target gets an empty text, while picture, link and title go out unchanged.
            parameters = KXShareParameters::make(QString(), m_shareImg, m_shareURL, m_shareTitle);
        }
        break;
    default:
        break;
    }
    return parameters;
}

QVariantMap ShareSheet::creatCommentShareContent()
{
    // The Weibo text whatever the platform, so the comment leads a text that
    // already carries the suffix.
    QVariantMap parameters = creatShareContent(share::platform::SinaWeibo);
    // This is stricter than the pass inside creatShareContent(): a QUrl picture was accepted
    // there, but the commented text goes out with the default picture in its place.
    substituteUnknownPicture(false);
    // The Weibo text has precedence and the comment gets what is left of 138. A text of 120 leaves
    // 18, so a comment of 30 is cut to 18, and with the two slashes the result has 140 characters.
    // From 138 upwards the room is 0, never negative.
    const int room = std::max<int>(0, kShareSheetCommentLimit - int(m_shareContent.size()));
    const QString prefix = m_commentContent.left(std::min<int>(room, int(m_commentContent.size())));
    // With no comment or no room for one, the map already built stands, so no text begins with
    // bare slashes.
    if (!prefix.isEmpty())
        parameters = KXShareParameters::make(kShareSheetCommentText.arg(prefix, m_shareContent), m_shareImg,
                                             m_shareURL, m_shareTitle);
    return parameters;
}

// Composes the text into a local variable and leaves m_shareContent as it was, unlike
// creatShareContent().
QVariantMap ShareSheet::creatAboutUsShareContent(int platform)
{
    substituteUnknownPicture(false);
    QString text;
    // The two Weibo targets carry the link and the application's name inside the text. The other
    // three named ones get the comment there instead, and their link travels only in its own
    // field.
    switch (platform) {
    case share::platform::SinaWeibo:
    case share::platform::TencentWeibo:
        text = kShareSheetAboutWeiboText.arg(m_shareTitle, m_shareContent, m_shareURL, shareSheetAppName());
        break;
    case share::platform::QZone:
    case share::platform::WeChatSession:
    case share::platform::QQFriend:
        text = kShareSheetAboutText.arg(m_shareTitle, m_shareContent, m_shareComment);
        break;
    // For a target not listed, the WeChat timeline for one, the text stays empty and only picture,
    // link and title are sent.
    default:
        break;
    }
    return KXShareParameters::make(text, m_shareImg, m_shareURL, m_shareTitle);
}

void ShareSheet::shareOn(int platform, const QVariantMap &parameters,
                         std::function<void(share::ResponseState, const fnd::Error &)> handler)
{
    // The sheet may hide before the outcome arrives; it stays alive for the
    // outcome (a retry shares from it again).
    if (m_pendingShares++ == 0)
        setOwner(QCoreApplication::instance());
    // The pending count alone can't rule out that the sheet is destroyed early, so the callback
    // reaches it through a guarded pointer.
    const QPointer<ShareSheet> self(this);
    share::ShareService::shared().share(
        platform, parameters, [self, handler](share::ResponseState state, const fnd::Error &error) {
            // The handler runs before the count drops. If it starts a retry, the count goes from 1
            // to 2 and then back to 1, so the sheet keeps its owner until the retry has its own
            // outcome.
            if (handler)
                handler(state, error);
            // The pointer is tested after the handler, which may have led to the sheet's end. Only
            // the last open share gives up the owner.
            if (self && --self->m_pendingShares == 0)
                self->setOwner(nullptr);
        });
}

void ShareSheet::shareWithTypeTitleContentImageShareUrl(const QString &channel, const QString &title,
                                                        const QString &content, const QVariant &image,
                                                        const QString &shareUrl)
{
    directShare(channel, title, content, image, shareUrl, true);
}

// Shares given values on a named channel without a tap on the panel. With retryRejectedPicture
// set, a refusal of the picture leads to one more attempt with the default picture.
void ShareSheet::directShare(const QString &channel, const QString &title, const QString &content,
                             const QVariant &image, const QString &shareUrl, bool retryRejectedPicture)
{
    if (!fnd::Reachability::shared().isReachable()) {
        ui::Toast::showError(kShareSheetOffline);
        return;
    }
    // creatShareContent() takes no values of its own but reads the fields, so they are set before
    // it is called.
    m_shareImg = image;
    m_shareTitle = title;
    m_shareContent = content;
    m_shareURL = shareUrl;
    const int platform = getShareType(channel);
    const QVariantMap parameters = creatShareContent(platform);
    const QPointer<ShareSheet> self(this);
    shareOn(platform, parameters,
            [self, channel, retryRejectedPicture](share::ResponseState state, const fnd::Error &error) {
                // Once only: a second refusal is reported like any failure.
                if (self && retryRejectedPicture && state == share::ResponseState::Fail
                    && error.code() == PictureRejectedCode) {
                    // Only the picture changes. Title, text and link are read back from the
                    // fields, because the references this method was called with may be gone by
                    // now. The first refusal shows no toast, as the second attempt will report.
                    self->directShare(channel, self->m_shareTitle, self->m_shareContent,
                                      shareSheetPicture(DefaultPictureName), self->m_shareURL, false);
                    return;
                }
                ShareResultRule::report(state, error, ShareChannel::isQQ(channel));
            });
    hiden();
}

// Asks the page for its share data through the given block and continues in pageAnswered(). The
// sheet neither waits nor hides here; the answer may come much later or not at all.
void ShareSheet::jsSDkShareWithShareChannelPara(const QString &channel, RunJsString block)
{
    const QString script = SharePageRequest::script(SharePageRequest::requestObject(pageChannelLabel(channel)));
    // Without a block there is no way to reach the page, so this counts as a failed share and the
    // sheet closes.
    if (!block) {
        ui::Toast::showError(ShareResultRule::Failed);
        hiden();
        return;
    }
    const QPointer<ShareSheet> self(this);
    // The flag is shared because a std::function can be copied: every copy of the callback sees
    // the same value, and only the first answer is used.
    auto answered = std::make_shared<bool>(false);
    block(script, this, [self, channel, answered](const QString &answer) {
        if (std::exchange(*answered, true))
            return;
        // A sheet the user closed meanwhile shares nothing.
        if (self)
            self->pageAnswered(channel, answer);
    });
}

// Reads the answer once and goes one of two ways: a copied link for the copy channel, a direct
// share for the others.
void ShareSheet::pageAnswered(const QString &channel, const QString &answer)
{
    const std::optional<QVariantMap> data = SharePageRequest::shareData(answer);
    if (!data) {
        ui::Toast::showError(ShareResultRule::Failed);
        hiden();
        return;
    }
    const QVariant title = data->value(SharePageRequest::TitleKey);
    const QVariant desc = data->value(SharePageRequest::DescKey);
    const QVariant url = data->value(SharePageRequest::UrlKey);
    const QString imgLink = KXCommons::getRealString(data->value(SharePageRequest::ImgLinkKey));
    // Only a web address is the page's own picture; anything else counts as none.
    const QVariant picture = KXCommons::judgeNil(imgLink) || !SharePageRequest::isPictureAddress(imgLink)
        ? shareSheetPicture(DefaultPictureName)
        : QVariant(imgLink);

    // Page labels are compared here, not names. "OTHER" occurs once in the table and an unknown
    // channel has an empty label, so only the copy channel gets in.
    if (pageChannelLabel(channel) == ShareChannel::pageLabelOf(ShareChannel::CopyLink)) {
        // A missing url member gives an invalid variant and a JSON null gives a null object; both
        // lead to the error toast instead of a copied empty text.
        const bool present = url.isValid() && !kxobject::isNullObject(url);
        copyLink(present ? std::optional<QString>(KXCommons::getRealString(url)) : std::nullopt);
        hiden();
        return;
    }
    // Title, description and link are all required for a share. This comes after the copy branch,
    // which needs the link alone.
    if (KXCommons::judgeNil(title) || KXCommons::judgeNil(desc) || KXCommons::judgeNil(url)) {
        ui::Toast::showError(ShareResultRule::Failed);
        return;
    }
    directShare(channel, KXCommons::getRealString(title), KXCommons::getRealString(desc), picture,
                KXCommons::getRealString(url), true);
}

void ShareSheet::shareDefautWebContentWithTitle(const QString &title, const QString &content, const QVariant &image,
                                                const QString &shareUrl, ui::Button *channel)
{
    // The channel comes from the button's stored name, so the button must be one that
    // creatBGView() made.
    const QString name = channelOf(channel);
    if (name == ShareChannel::CopyLink) {
        copyLink(shareUrl.isNull() ? std::nullopt : std::optional<QString>(shareUrl));
        // The sharing path hides the sheet inside directShare(), but copying bypasses that, so it
        // is hidden here.
        hiden();
        return;
    }
    shareWithTypeTitleContentImageShareUrl(name, title, content, image, shareUrl);
}

// Shares at once to a given platform number. It replaces any content type set before, and the one
// set here has no case in creatShareContent(), so the general map is used.
void ShareSheet::shareWithImage(const QVariant &image, const QString &title, const QString &content,
                                const QString &url, int shareType)
{
    m_type = KXShareContentTypeGuessResult;
    m_shareImg = image;
    m_shareTitle = title;
    m_shareContent = content;
    m_shareURL = url;
    // The sheet joins the window fully transparent, so its cover and panel are not seen during the
    // short time it is there.
    setAlpha(0);
    if (ui::Window *window = hostWindow())
        window->addSubview(this);
    const QVariantMap parameters = creatShareContent(shareType);
    shareOn(shareType, parameters, [shareType](share::ResponseState state, const fnd::Error &error) {
        ShareResultRule::report(state, error, shareSheetIsQQTarget(shareType));
    });
    // The share is started first, so shareOn() has already given the sheet its owner for the
    // outcome when it leaves the window.
    removeFromSuperview();
}

QVariantMap ShareSheet::shareWithTypeSharetypesImageTitleContentAddContentUrl(int type, const QList<int> &,
                                                                              const QVariant &image,
                                                                              const QString &title,
                                                                              const QString &content,
                                                                              const QString &addContent,
                                                                              const QString &url)
{
    // The values replace whatever the sheet held. The list of platforms is unnamed and ignored, so
    // the result is the same for every target.
    storeValues(type, image, title, content, url);
    m_shareComment = addContent;
    // A QUrl picture is not accepted here and becomes the default picture. The additional content
    // is stored above but does not enter the returned map.
    substituteUnknownPicture(false);
    return KXShareParameters::make(m_shareContent, m_shareImg, m_shareURL, m_shareTitle);
}
