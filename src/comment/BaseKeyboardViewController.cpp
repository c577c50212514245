/*
 * Gives a screen a comment bar and a comment keyboard, and posts what the user enters. A derived
 * screen opts in to a behaviour by also inheriting a hook interface, which is looked up with
 * dynamic_cast when it is needed. Opening the keyboard writes the reply target into
 * m_commentViewdata. Sending copies text and pictures into held members, lets publishDynm check
 * them, and then either posts the text or uploads the pictures one by one before posting. Request
 * callbacks hold QPointers, since the screen or keyboard may be gone when the answer comes.
 */
#include "comment/BaseKeyboardViewController.h"

#include "comment/BaseKeyboardViewControllerHooks.h"
#include "comment/CommentKeyBoard.h"
#include "comment/KXPickedPhoto.h"
#include "comment/YJCommentView.h"
#include "post/model/KXRequestManager+temp.h"

#include "account/KXUser+Brel.h"
#include "account/KXUser.h"
#include "core/KXNamedScreen.h"
#include "core/KXAppEngine.h"
#include "core/KXClock.h"
#include "core/KXCommons.h"
#include "core/kxscan.h"
#include "core/kxstring.h"
#include "network/KXResponse.h"
#include "network/KXURLCache.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/Dispatch.h"
#include "foundation/Error.h"
#include "foundation/UserDefaults.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/overlays/Toast.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QList>
#include <QVariantMap>

namespace {

// The full-screen editor, made by its class name.
const QString kBaseKeyboardEditorClass = QStringLiteral("VZDynamicPublish");
const QString kBaseKeyboardTooSoon = QStringLiteral("喔噢，火箭级的发表速度！请稍等一下再试试~");
const QString kBaseKeyboardEmpty = QStringLiteral("内容不能为空");
const QString kBaseKeyboardSystemEmoji = QStringLiteral("内容不能包含系统表情");
const QString kBaseKeyboardOnlySpaces = QStringLiteral("内容不能为空格");
const QString kBaseKeyboardPublishing = QStringLiteral("发布中..");
const QString kBaseKeyboardPublished = QStringLiteral("发表成功");
const QString kBaseKeyboardLikeEvent = QStringLiteral("topic_up");
const QString kBaseKeyboardUnlikeEvent = QStringLiteral("topic_down");
const QString kBaseKeyboardCommentEvent = QStringLiteral("topic_comment");
const QString kBaseKeyboardAttachmentType = QStringLiteral("10");
// With this bar type the bar itself is hidden and the keyboard sits at the bottom of the screen's
// own view.
constexpr int kBaseKeyboardBottomBarType = 3;
constexpr int kBaseKeyboardNewsBarType = 1;
// This is a keyboard type, not a bar type; it is used for both the bottom bar and the news bar.
constexpr int kBaseKeyboardNoPictureType = 1;
// Upper end of the bar types accepted from showComment(), which run from 1 to this value.
constexpr int kBaseKeyboardLastBarType = 6;
// The success toast waits for the progress overlay to have gone.
constexpr int kBaseKeyboardSuccessDelayMs = 200;
constexpr int kBaseKeyboardJpegQuality = 100;

// What one comparison of the keyboard openings sees: absent on either side
// differs from anything, another absent value included.
bool baseKeyboardSameId(const std::optional<QString> &a, const std::optional<QString> &b) { return a && b && *a == *b; }

// The request and the editor take plain strings, so an absent id is sent as an empty one. The
// difference between absent and empty is lost here, which is why timeLimitKey looks at the
// optional itself.
QString baseKeyboardText(const std::optional<QString> &value) { return value.value_or(QStringLiteral("")); }

void baseKeyboardClearCaches(const QList<QVariantMap> &entries)
{
    for (const QVariantMap &entry : entries)
        KXURLCache::clearCacheWithParam(entry);
}

// The picker's copy re-encoded at the highest quality; nothing when the
// copy is missing or no picture, and the upload then goes out without data.
QByteArray baseKeyboardJpegOf(const photos::AssetPtr &asset)
{
    // A null asset takes the same way out as a missing file.
    const std::optional<QString> path = asset ? KXPickedPhoto::pathForAsset(*asset) : std::nullopt;
    QImage image;
    if (!path || !QFile::exists(*path) || !image.load(*path))
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", kBaseKeyboardJpegQuality);
    return bytes;
}

} // namespace

BaseKeyboardViewController::BaseKeyboardViewController() = default;

BaseKeyboardViewController::~BaseKeyboardViewController()
{
    // The keyboard may sit on the main window, outside the screen's view.
    delete m_keyboard.data();
    // The members are QPointers, so if the view tree has already destroyed a widget this deletes
    // null, which does nothing.
    delete m_yjCommentView.data();
}

CommentKeyBoard *BaseKeyboardViewController::keyboard() const { return m_keyboard; }

YJCommentView *BaseKeyboardViewController::yjCommentView() const { return m_yjCommentView; }

// ---- building -----------------------------------------------------------------------

void BaseKeyboardViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    m_postImageIdArray.clear();
    m_postCount = 0;
    m_showOnTheBottom = false;
    m_sendDyamicHandle = -1;
    // The record must exist before buildCommentBar, which writes the placeholder through the
    // pointer. The bar in turn comes before the keyboard, whose kind depends on m_CVType and
    // m_showOnTheBottom.
    setCommentViewdata(std::make_shared<CommentViewModel>());
    buildCommentBar();
    buildKeyboard();
}

void BaseKeyboardViewController::buildCommentBar()
{
    // A screen that does not inherit this interface gets no bar, but buildKeyboard still gives it
    // a keyboard.
    auto *asked = dynamic_cast<BaseKeyboardShowComment *>(this);
    if (!asked)
        return;
    m_defaultPlaceholder = DefaultCommentPlaceholder;
    m_commentViewdata->placeholder = DefaultCommentPlaceholder;
    m_CVType = asked->showComment();
    // A type outside 1 to 6 means no bar. m_CVType keeps the value, but matches none of the cases
    // that are tested later.
    if (m_CVType < 1 || m_CVType > kBaseKeyboardLastBarType)
        return;
    m_yjCommentView = YJCommentView::initType(m_CVType);
    if (!m_yjCommentView)
        return;
    m_showOnTheBottom = m_CVType == kBaseKeyboardBottomBarType;
    ui::View *root = view();
    m_yjCommentView->setDelegate(this);
    const double height = m_yjCommentView->frame().height();
    // Places the bar flush with the lower edge: in a view 800 high, a bar of height 50 gets y =
    // 750. The flexible top margin then keeps it there when the view changes height.
    m_yjCommentView->setFrame(ui::Rect(0, root->bounds().height() - height, ui::Screen::bounds().width(), height));
    m_yjCommentView->setAutoresizingMask(ui::FlexibleTopMargin);
    root->addSubview(m_yjCommentView);
    // The hidden bar still has its frame, so fitResizeView can go on using its upper edge.
    if (m_showOnTheBottom)
        m_yjCommentView->setHidden(true);
    // Covers a resize view that was set before the bar existed; setResizeView covers the opposite
    // order.
    fitResizeView();
}

void BaseKeyboardViewController::buildKeyboard()
{
    // The type comes before the placeholder: a new type makes a new text
    // view, which would drop a placeholder set earlier.
    if (m_showOnTheBottom) {
        m_keyboard = CommentKeyBoard::keyBoardOnViewBottom(view());
        m_keyboard->setType(kBaseKeyboardNoPictureType);
        m_keyboard->setMaxLength(BottomKeyboardMaxLength);
    } else {
        m_keyboard = CommentKeyBoard::keyBoard();
        // Kept across closings, when it leaves the main window.
        m_keyboard->setOwner(this);
        if (m_CVType == kBaseKeyboardNewsBarType)
            m_keyboard->setType(kBaseKeyboardNoPictureType);
        m_keyboard->setMaxLength(BarKeyboardMaxLength);
    }
    m_keyboard->setPlaceHolder(KeyboardPlaceholder);
    m_keyboard->setDelegate(this);
}

void BaseKeyboardViewController::setResizeView(ui::View *view)
{
    m_resizeView = view;
    fitResizeView();
}

// Stretches the resize view down to the bar's upper edge: with the bar at y = 750 and the view at
// y = 64, the height becomes 686. Both frames have to be in the same parent's coordinates for this
// to hold.
void BaseKeyboardViewController::fitResizeView()
{
    if (!m_yjCommentView || !m_resizeView)
        return;
    ui::Rect frame = m_resizeView->frame();
    frame.size.height = m_yjCommentView->frame().y() - frame.y();
    m_resizeView->setFrame(frame);
}

void BaseKeyboardViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // A keyboard on the main window is not hidden along with the screen's view, so appearing and
    // disappearing switch it by hand.
    if (m_keyboard)
        m_keyboard->setHidden(false);
}

void BaseKeyboardViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    if (m_keyboard)
        m_keyboard->setHidden(true);
}

void BaseKeyboardViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    ui::View *root = view();
    // Views added after viewDidLoad built the bar could cover it. Only direct children of the root
    // are raised, and the keyboard goes second so that it ends up above the bar.
    if (m_yjCommentView && m_yjCommentView->superview() == root)
        root->bringSubviewToFront(m_yjCommentView);
    if (m_keyboard && m_keyboard->superview() == root)
        root->bringSubviewToFront(m_keyboard);
}

// ---- the bar state ------------------------------------------------------------------

void BaseKeyboardViewController::setCommentViewdata(std::shared_ptr<CommentViewModel> commentViewdata)
{
    // A new record means a new subject, so a draft written for the old one is dropped.
    if (m_keyboard)
        m_keyboard->setText(QStringLiteral(""));
    // Null is replaced by an empty record, so the other methods can dereference m_commentViewdata
    // unchecked once viewDidLoad has run.
    m_commentViewdata = commentViewdata ? std::move(commentViewdata) : std::make_shared<CommentViewModel>();
    showRecordOnBar();
    m_defaultPlaceholder = m_commentViewdata->placeholder;
    if (m_keyboard)
        m_keyboard->setPlaceHolder(m_commentViewdata->placeholder);
}

// Copies onto the bar just the counters and button state that its type is given here; a new bar
// type needs its own case, or its record will not be shown.
void BaseKeyboardViewController::showRecordOnBar()
{
    if (!m_yjCommentView)
        return;
    const CommentViewModel &record = *m_commentViewdata;
    switch (m_CVType) {
    case 1:
    case 5:
        m_yjCommentView->setLikeCnt(record.likeCnt);
        m_yjCommentView->setUnlikeCnt(record.unLikeCnt);
        m_yjCommentView->setCommentCnt(record.commentCnt);
        m_yjCommentView->setBtnState(record.btnState);
        break;
    case 2:
        m_yjCommentView->setLikeCnt(record.likeCnt);
        m_yjCommentView->setCommentCnt(record.commentCnt);
        m_yjCommentView->setBtnState(record.btnState);
        break;
    case 4:
        m_yjCommentView->setLikeCnt(record.likeCnt);
        m_yjCommentView->setCommentCnt(record.commentCnt);
        m_yjCommentView->setUnlikeCnt(record.unLikeCnt);
        m_yjCommentView->setBtnState(record.btnState);
        break;
    case 6:
        m_yjCommentView->setBtnState(record.btnState);
        break;
    default:
        // Type 3 keeps only the placeholder of a record.
        break;
    }
}

// ---- opening the keyboard -------------------------------------------------------------

void BaseKeyboardViewController::allowPictures(const std::optional<QString> &topicID)
{
    // An absent topic id is handed over as an invalid QVariant, so pictures depend on what
    // judgeNil says of the topic.
    m_keyboard->setNeedPic(!KXCommons::judgeNil(topicID ? QVariant(*topicID) : QVariant()));
}

void BaseKeyboardViewController::showCommentKeyboardWithPlaceHolderTopicIDParentIDToUserIDPreIDPostIDMaxComment(
    const QString &placeHolder, const std::optional<QString> &topicID, const std::optional<QString> &parentID,
    const std::optional<QString> &toUserID, const std::optional<QString> &preID,
    const std::optional<QString> &postID, int maxComment)
{
    if (!m_keyboard)
        return;
    CommentViewModel &record = *m_commentViewdata;
    // The comparison must come before the record is overwritten. A draft survives only when topic,
    // user and post are all present and unchanged: reopening for topic "5", user "7", post "9"
    // keeps the text, while a missing post id on either side clears it.
    if (!baseKeyboardSameId(record.topicID, topicID) || !baseKeyboardSameId(record.toUserID, toUserID)
        || !baseKeyboardSameId(record.toPostID, postID))
        m_keyboard->setText(QStringLiteral(""));
    record.topicID = topicID;
    record.parentID = parentID;
    record.toUserID = toUserID;
    record.preID = preID;
    record.toPostID = postID;
    allowPictures(topicID);
    m_keyboard->show();
    m_currentPlaceholder = placeHolder;
    m_keyboard->setPlaceHolder(placeHolder);
    m_keyboard->setMaxLength(maxComment);
}

void BaseKeyboardViewController::showCommentKeyboardWithPlaceHolderTopicIDParentIDToUserIDPreIDMaxComment(
    const QString &placeHolder, const std::optional<QString> &topicID, const std::optional<QString> &parentID,
    const std::optional<QString> &toUserID, const std::optional<QString> &preID, int maxComment)
{
    if (!m_keyboard)
        return;
    // This opening carries no post id, so the draft is kept without comparison and the record's
    // toPostID stays as it was.
    CommentViewModel &record = *m_commentViewdata;
    record.topicID = topicID;
    record.parentID = parentID;
    record.toUserID = toUserID;
    record.preID = preID;
    allowPictures(topicID);
    m_keyboard->show();
    m_currentPlaceholder = placeHolder;
    m_keyboard->setPlaceHolder(placeHolder);
    m_keyboard->setMaxLength(maxComment);
}

void BaseKeyboardViewController::showNewsCommentKeyboardWithPlaceHolder(const QString &placeHolder,
                                                                        const std::optional<QString> &topicID,
                                                                        const std::optional<QString> &parentID,
                                                                        int maxComment)
{
    if (!m_keyboard)
        return;
    CommentViewModel &record = *m_commentViewdata;
    // News comments are told apart by topic and parent alone; the user and post ids in the record
    // are neither compared nor changed.
    if (!baseKeyboardSameId(record.topicID, topicID) || !baseKeyboardSameId(record.parentID, parentID))
        m_keyboard->setText(QStringLiteral(""));
    record.topicID = topicID;
    record.parentID = parentID;
    allowPictures(topicID);
    m_currentPlaceholder = placeHolder;
    m_keyboard->setPlaceHolder(placeHolder);
    m_keyboard->setMaxLength(maxComment);
    m_keyboard->show();
}

// ---- the bar and the keyboard ---------------------------------------------------------

void BaseKeyboardViewController::onBtnClicked(int code)
{
    switch (code) {
    case 0:
        // The reply target stays as the last opening left it, unless the
        // screen resets it just before.
        if (!m_keyboard)
            return;
        // The placeholder is emptied before the hook runs, so a text the hook sets is still there
        // when the keyboard opens.
        m_keyboard->setPlaceHolder(QStringLiteral(""));
        if (auto *hook = dynamic_cast<BaseKeyboardWillShow *>(this))
            hook->keyBoardWillShow();
        m_keyboard->show();
        break;
    case 1:
        // The event is logged whether or not the screen implements the hook; the counters on the
        // bar are not changed here.
        analytics::AnalyticsClient::shared().endEvent(kBaseKeyboardLikeEvent);
        if (auto *hook = dynamic_cast<BaseKeyboardViewLike *>(this))
            hook->onKeyboardViewLike();
        break;
    case 2:
        analytics::AnalyticsClient::shared().endEvent(kBaseKeyboardUnlikeEvent);
        if (auto *hook = dynamic_cast<BaseKeyboardViewUnlike *>(this))
            hook->onKeyboardViewUnlike();
        break;
    case 3:
        analytics::AnalyticsClient::shared().endEvent(kBaseKeyboardCommentEvent);
        if (auto *hook = dynamic_cast<BaseKeyboardViewComment *>(this))
            hook->onKeyboardViewComment();
        break;
    default:
        break;
    }
}

void BaseKeyboardViewController::commentKeyboardDismiss(bool hasText)
{
    // A remaining draft keeps its addressee, so reopening and sending it still answers the same
    // person.
    if (hasText)
        return;
    // Set to empty rather than absent; the parent and topic ids stay, so the next comment goes to
    // the same thread without a particular addressee.
    m_commentViewdata->toUserID = QStringLiteral("");
    m_commentViewdata->toPostID = QStringLiteral("");
    if (m_keyboard)
        m_keyboard->setPlaceHolder(KeyboardPlaceholder);
}

void BaseKeyboardViewController::commentKeyboard_fullScreenButtonClickInKeyboard(CommentKeyBoard *keyBoard)
{
    ui::NavigationController *navigation = navigationController();
    if (!navigation || !keyBoard)
        return;
    const CommentViewModel &record = *m_commentViewdata;
    const photos::SharedAssetList &pictures = keyBoard->imgsArray();
    // Spelled out as std::function because QVariant::fromValue stores the exact type; a bare
    // lambda would have a type the editor could not ask for. The QPointer makes the call do
    // nothing once this screen is gone.
    const std::function<void()> sent = [screen = QPointer<BaseKeyboardViewController>(this)] {
        if (screen)
            screen->refreashDataOnSendFinish();
    };
    KXNamedScreen::push(navigation, kBaseKeyboardEditorClass,
                        {{QStringLiteral("parentID"), baseKeyboardText(record.parentID)},
                         {QStringLiteral("topicID"), baseKeyboardText(record.topicID)},
                         {QStringLiteral("toUserID"), baseKeyboardText(record.toUserID)},
                         {QStringLiteral("content"), keyBoard->text()},
                         {QStringLiteral("imageArray"), QVariant::fromValue(pictures ? *pictures : photos::AssetList())},
                         {QStringLiteral("sendSuccessBlock"), QVariant::fromValue(sent)}});
}

// ---- sending --------------------------------------------------------------------------

void BaseKeyboardViewController::commentKeyboard_sendButtonClickInKeyboard(CommentKeyBoard *keyBoard)
{
    if (!keyBoard)
        return;
    // Closing empty (pictures only) drops the user and reply answered first.
    keyBoard->dismiss();
    if (!KXUser::isLogin()) {
        // The user sends again once logged in.
        KXUserBrel::doLoginWithResult([](bool) {});
        return;
    }
    // The hook is told before publishDynm makes its checks, so it also hears of texts that are
    // then refused as too soon or empty.
    if (auto *hook = dynamic_cast<BaseKeyboardSendMsg *>(this))
        hook->onKeyboardSendMsg(keyBoard->text(), std::nullopt);
    // The held copies are what gets sent: publishDynm and the upload steps read them, not the
    // keyboard, so a send that continues after a login or between uploads keeps its content.
    m_holdContent = keyBoard->text();
    m_holdImgsArray = keyBoard->imgsArray() ? *keyBoard->imgsArray() : photos::AssetList();
    publishDynm(keyBoard);
}

QString BaseKeyboardViewController::timeLimitKey() const
{
    // An empty parent id is still a reply.
    return m_commentViewdata->parentID ? ReplyCommentTimeLimitKey : TopicCommentTimeLimitKey;
}

// Tells whether the configured interval since the last comment of this kind is still running. With
// a limit of 30 and a last comment at 1000, the time 1020 is too soon (20 < 30) and 1030 is
// allowed (30 < 30 fails). The clock set back before the last comment also counts as too soon.
bool BaseKeyboardViewController::isTooSoon() const
{
    // One key serves twice: it names the configured limit and the stored time of the last comment,
    // so replies and topic comments have separate intervals.
    const QString key = timeLimitKey();
    const qint64 limit = kxscan::leadingInteger<qint64>(KXAppEngine::stringForUCMKey(key));
    // A limit of zero or below switches the check off.
    if (limit <= 0)
        return false;
    const qint64 now = KXClock::now().toSecsSinceEpoch();
    const qint64 last = fnd::UserDefaults::standard().integerForKey(key);
    return now - last < limit;
}

QString BaseKeyboardViewController::cacheTopicId() const { return baseKeyboardText(m_commentViewdata->topicID); }

// Checks the held content and chooses how it is sent. The order matters: interval and login come
// first, then the content checks, then pictures, then the screen's own commit hook, and the
// built-in text request last. A comment with pictures therefore never reaches the hook.
void BaseKeyboardViewController::publishDynm(CommentKeyBoard *keyBoard)
{
    if (!keyBoard)
        return;
    if (isTooSoon()) {
        ui::Toast::showInfo(kBaseKeyboardTooSoon);
        return;
    }
    if (!KXUser::isLogin()) {
        KXUserBrel::doLoginWithResult(
            [screen = QPointer<BaseKeyboardViewController>(this), keyBoard = QPointer<CommentKeyBoard>(keyBoard)](
                bool success) {
                // After a login the whole method runs again, including the interval check. If the
                // keyboard has been destroyed meanwhile, the null pointer ends the retry at the
                // first test.
                if (success && screen)
                    screen->publishDynm(keyBoard);
            });
        return;
    }
    // Ids from an attempt that failed halfway must not be attached to this one.
    m_postImageIdArray.clear();
    if (m_showOnTheBottom)
        keyBoard->setPlaceHolder(KeyboardPlaceholder);
    const bool hasPictures = !m_holdImgsArray.isEmpty();
    // Pictures alone are enough for a comment; text may then be empty or only spaces.
    if (m_holdContent.isEmpty() && !hasPictures) {
        ui::Toast::showInfo(kBaseKeyboardEmpty);
        return;
    }
    if (kxstring::isContainsEmoji(m_holdContent)) {
        ui::Toast::showInfo(kBaseKeyboardSystemEmoji);
        return;
    }
    // Only the space character counts: a text of newlines goes out.
    if (!hasPictures && QString(m_holdContent).remove(QLatin1Char(' ')).isEmpty()) {
        ui::Toast::showInfo(kBaseKeyboardOnlySpaces);
        return;
    }
    if (hasPictures) {
        postImageDynm(keyBoard);
        return;
    }
    if (auto *hook = dynamic_cast<BaseKeyboardCommitInputContent *>(this)) {
        hook->commitInputContent(m_holdContent, keyBoard);
        return;
    }
    // -1 means no text request is running. This stops a second tap from posting twice, but applies
    // just to the built-in text request, since the picture and hook paths have returned above.
    if (m_sendDyamicHandle != -1)
        return;
    postTextComment(keyBoard);
}

void BaseKeyboardViewController::postTextComment(CommentKeyBoard *keyBoard)
{
    const CommentViewModel &record = *m_commentViewdata;
    ui::Toast::show(kBaseKeyboardPublishing);
    const QPointer<BaseKeyboardViewController> screen(this);
    const QPointer<CommentKeyBoard> keyboard(keyBoard);
    // The handle stays set until one of the two callbacks puts it back to -1; a path that skipped
    // this would block later text comments from this screen.
    m_sendDyamicHandle = KXRequestManagerTemp::postAddWithContent(
        m_holdContent, {}, baseKeyboardText(record.topicID), baseKeyboardText(record.parentID),
        baseKeyboardText(record.toUserID), baseKeyboardText(record.toPostID),
        [screen, keyboard](const KXResponse &, int) {
            ui::Toast::dismiss();
            if (screen) {
                const QString topicId = screen->cacheTopicId();
                // The cached lists that could show the new comment are dropped before
                // refreashDataOnSendFinish, so that the reload does not get the old copies.
                baseKeyboardClearCaches({{{"api", "post.listonly"}, {"topicId", topicId}},
                                         {{"api", "topic.getdynamic"}},
                                         {{"api", "square.list"}},
                                         {{"api", "dynamic.getlist"}},
                                         {{"api", "dynamic.getcommentslist"}}});
            }
            if (keyboard)
                keyboard->clearup();
            // The delayed call captures nothing, so the toast appears even if the screen has
            // closed by then.
            fnd::Dispatch::after(kBaseKeyboardSuccessDelayMs, [] { ui::Toast::showSuccess(kBaseKeyboardPublished); });
            if (!screen)
                return;
            screen->m_sendDyamicHandle = -1;
            screen->refreashDataOnSendFinish();
            // The kind as the record says now, after the screen's reload.
            fnd::UserDefaults &defaults = fnd::UserDefaults::standard();
            // The interval starts at the successful answer, not at the tap, so a failed comment
            // can be sent again at once.
            defaults.setInteger(KXClock::now().toSecsSinceEpoch(), screen->timeLimitKey());
            defaults.synchronize();
        },
        [screen](const fnd::Error &error, int) {
            ui::Toast::showError(error.localizedDescription());
            if (screen)
                screen->m_sendDyamicHandle = -1;
        });
}

// One step of the picture loop, entered again after each upload. With two pictures, m_postCount 0
// and 1 each upload one, and 2 equals the list size, so the comment is posted with both ids.
// Touches are switched off at every step because the upload callback switches them on again.
void BaseKeyboardViewController::postImageDynm(CommentKeyBoard *keyBoard)
{
    // Touches wait until the upload or the comment has answered.
    view()->setUserInteractionEnabled(false);
    if (m_postCount == m_holdImgsArray.size())
        postPictureComment(keyBoard);
    else
        uploadPicture(keyBoard);
}

void BaseKeyboardViewController::postPictureComment(CommentKeyBoard *keyBoard)
{
    const CommentViewModel &record = *m_commentViewdata;
    ui::Toast::show(kBaseKeyboardPublishing);
    const QPointer<BaseKeyboardViewController> screen(this);
    const QPointer<CommentKeyBoard> keyboard(keyBoard);
    // A comment with pictures answers no particular reply, and does not
    // restart the interval between comments.
    KXRequestManagerTemp::postAddWithContent(
        m_holdContent, m_postImageIdArray, baseKeyboardText(record.topicID), baseKeyboardText(record.parentID),
        baseKeyboardText(record.toUserID), QStringLiteral(""),
        [screen, keyboard](const KXResponse &, int) {
            ui::Toast::showSuccess(kBaseKeyboardPublished);
            if (!screen)
                return;
            // Both callbacks must give touches back, or the screen would stay frozen after the
            // answer.
            screen->view()->setUserInteractionEnabled(true);
            const QString topicId = screen->cacheTopicId();
            baseKeyboardClearCaches({{{"api", "post.listonly"}, {"topicId", topicId}},
                                     {{"api", "topic.getdynamic"}, {"topicId", topicId}},
                                     {{"api", "square.list"}}});
            if (keyboard)
                keyboard->clearup();
            screen->refreashDataOnSendFinish();
        },
        [screen](const fnd::Error &error, int) {
            if (screen)
                screen->view()->setUserInteractionEnabled(true);
            ui::Toast::showError(error.localizedDescription());
        });
    // Reset as soon as the request is issued, so the next send starts at its first picture
    // whatever the answer to this one is.
    m_postCount = 0;
}

// Uploads the picture at m_postCount and lets the answer trigger the next step. Running one upload
// at a time keeps the ids in the order of the pictures.
void BaseKeyboardViewController::uploadPicture(CommentKeyBoard *keyBoard)
{
    // The index is in range because postImageDynm comes here only while m_postCount differs from
    // the list size, and it grows by one from zero.
    const QByteArray jpeg = baseKeyboardJpegOf(m_holdImgsArray.at(m_postCount));
    ui::Toast::show(kBaseKeyboardPublishing);
    const QPointer<BaseKeyboardViewController> screen(this);
    const QPointer<CommentKeyBoard> keyboard(keyBoard);
    KXRequestManagerTemp::attachmentAddWithAttachmentType(
        kBaseKeyboardAttachmentType, QString::number(m_holdImgsArray.size()), jpeg,
        [screen, keyboard](const KXResponse &response, int) {
            if (!screen)
                return;
            screen->view()->setUserInteractionEnabled(true);
            ui::Toast::dismiss();
            // The count and the id list must both advance before postImageDynm runs, since it
            // decides from the count and the final comment sends the list.
            screen->m_postCount += 1;
            const QVariantMap data = response.map().value(QStringLiteral("data")).toMap();
            screen->m_postImageIdArray.append(data.value(QStringLiteral("attachment_id")).toString());
            screen->postImageDynm(keyboard);
        },
        [screen](const fnd::Error &error, int) {
            ui::Toast::showError(error.localizedDescription());
            if (!screen)
                return;
            // A failure ends the whole send: no comment is posted, and pictures already uploaded
            // are uploaded again next time because publishDynm clears their ids.
            screen->view()->setUserInteractionEnabled(true);
            // The next send starts again at the first picture.
            screen->m_postCount = 0;
        });
}
