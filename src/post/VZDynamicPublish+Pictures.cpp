// The editor's picture board, the checks before sending, the one-by-one
// upload of the pictures and the post or reply request with its results.
#include "post/VZDynamicPublish.h"

#include "post/model/KXRequestManager+temp.h"

#include "comment/BaseKeyboardViewController.h"
#include "comment/DynamicsImageView.h"
#include "comment/KXPickedPhoto.h"
#include "comment/PhotoTableViewController.h"
#include "community/model/FeedDynamicTopicData.h"

#include "account/KXUser+Brel.h"
#include "account/KXUser.h"
#include "core/BZInteractiveNavigationController.h"
#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"
#include "core/KXClock.h"
#include "core/KXFadeColorButton.h"
#include "core/kxconfig.h"
#include "core/kxscan.h"
#include "core/kxstring.h"
#include "core/kxthemecolor.h"
#include "network/KXRequestManager.h"
#include "network/KXResponse.h"
#include "network/KXURLCache.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/Dispatch.h"
#include "foundation/Error.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Reachability.h"
#include "foundation/UserDefaults.h"
#include "ui/controls/Button.h"
#include "ui/controls/Image.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/scroll/ScrollView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

namespace {

const QString kPicturesAddImage = QStringLiteral("动态-添加图片");
const QString kPicturesDeleteImage = QStringLiteral("图片删除");
const QString kPicturesHintFormat = QStringLiteral("已选%1张，还可以添加%2张");
const QString kPicturesHintKey = QStringLiteral("T2");
const QString kPicturesBadgeTitleKey = QStringLiteral("T4");
const QString kPicturesTooSoon = QStringLiteral("喔噢，火箭级的发表速度！请稍等一下再试试~");
const QString kPicturesOffline = QStringLiteral("网络已断开，请连接后重试");
const QString kPicturesSystemEmoji = QStringLiteral("内容不能包含系统表情");
const QString kPicturesSending = QStringLiteral("发布中..");
const QString kPicturesUploadFailed = QStringLiteral("图片上传失败");
const QString kPicturesPublished = QStringLiteral("发布成功");
const QString kPicturesTagFormat = QStringLiteral("#%1#");
const QString kPicturesPublishEvent = QStringLiteral("topic_publish");
const QString kPicturesLocalDomain = QStringLiteral("local");
const QString kPicturesOneType = QStringLiteral("8");
const QString kPicturesSeveralType = QStringLiteral("9");
// Reply pictures go up as the comment bar's do.
const QString kPicturesReplyType = QStringLiteral("10");
const QString kPicturesSourceType = QStringLiteral("0");
const QString kPicturesSourceId = QStringLiteral("0");
constexpr int kPicturesJpegQuality = 100;
constexpr int kPicturesLeaveDelayMs = 1000;

constexpr double kPicturesStripHeight = 173;
constexpr double kPicturesBadgeInset = 26;
constexpr double kPicturesBadgeY = 4;
constexpr double kPicturesBadgeSide = 18;
constexpr double kPicturesBadgeFontSize = 15;
constexpr int kPicturesBadgeColorType = 0;
constexpr double kPicturesHintY = 178;
constexpr double kPicturesHintHeight = 15;
constexpr double kPicturesHintFontSize = 15;
// A cell is 92.625 wide and its picture 79.875, which leaves 12.75 between pictures; cell i starts
// at 12.375 + 92.625 * i, so cell 2 is at 197.625.
constexpr double kPicturesCellX = 12.375;
constexpr double kPicturesCellStep = 92.625;
constexpr double kPicturesCellHeight = 165;
constexpr double kPicturesImageY = 33;
constexpr double kPicturesImageWidth = 79.875;
constexpr double kPicturesImageHeight = 120;
constexpr double kPicturesDeleteLeft = 22.5;
constexpr double kPicturesDeleteY = 21.75;
constexpr double kPicturesDeleteWidth = 34.875;
constexpr double kPicturesDeleteHeight = 31.125;

// The picker's copy of the picture, decoded and encoded again; nothing when
// it is missing or no picture (the server then refuses the empty upload).
QByteArray picturesJpegOf(const photos::AssetPtr &asset)
{
    const std::optional<QString> path = asset ? KXPickedPhoto::pathForAsset(*asset) : std::nullopt;
    QImage image;
    if (!path || !image.load(*path))
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", kPicturesJpegQuality);
    return bytes;
}

} // namespace

// ---- the board --------------------------------------------------------------------------------------

void VZDynamicPublish::initImageBoard(ui::ScrollView *board)
{
    // Puts the plain scroll view made by initBoards into a container that takes over its frame, so
    // the hint can sit below the strip. The frame is read before the board is moved to the
    // container's origin. From then on board(i) finds the strip by its old tag and
    // pictureContainer() the outer view; each has its own hidden state, and both must be shown for
    // the pictures to appear.
    auto *container = new ui::View(board->frame());
    container->setTag(PictureBoardTag);
    container->setHidden(true);
    view()->addSubview(container);
    board->removeFromSuperview();
    board->setFrame(ui::Rect(0, 0, board->frame().width(), kPicturesStripHeight));
    board->setBackgroundColor(Qt::transparent);
    container->addSubview(board);

    // Needs initControlBar to have run, since controlButton looks in the bar. On a button 60 wide
    // the badge starts at 60 - 26 = 34 and ends at 52, and a corner radius of half its side makes
    // it round.
    if (ui::Button *button = controlButton(PictureButton)) {
        const double width = button->frame().width();
        m_imageCountLbl = new ui::Button(
            ui::Rect(width - kPicturesBadgeInset, kPicturesBadgeY, kPicturesBadgeSide, kPicturesBadgeSide));
        m_imageCountLbl->titleLabel()->setFont(ui::Font::systemFont(kPicturesBadgeFontSize));
        m_imageCountLbl->setTitleColor(KXAppEngine::colorForColorKey(kPicturesBadgeTitleKey), ui::ControlStateNormal);
        m_imageCountLbl->setBackgroundColor(kxthemecolor::colorWithType(kPicturesBadgeColorType));
        m_imageCountLbl->setCornerRadius(kPicturesBadgeSide / 2);
        m_imageCountLbl->setTitle(QStringLiteral("0"), ui::ControlStateNormal);
        m_imageCountLbl->setUserInteractionEnabled(false);
        m_imageCountLbl->setHidden(true);
        button->addSubview(m_imageCountLbl);
    }

    auto *hint = new BaseLabel(ui::Rect(0, kPicturesHintY, container->frame().width(), kPicturesHintHeight));
    hint->setFont(ui::Font::systemFont(kPicturesHintFontSize));
    kxconfig::setConfigText(hint, kPicturesHintKey);
    hint->setTextAlignment(ui::TextAlignment::Center);
    hint->setText(kPicturesHintFormat.arg(0).arg(MaxPictures));
    container->addSubview(hint);
    m_imageHintLbl = hint;

    // Set before the cells are built, because refreshPictureCell looks them up through
    // m_imageScroll and returns early while it is null.
    m_imageScroll = board;
    initImageScroll(board);
}

void VZDynamicPublish::initImageScroll(ui::View *strip)
{
    // The strip gets its MaxPictures cells once; later changes only refill, show or hide them by
    // tag, so a cell's place in m_photoArray is its tag less PictureCellTagBase.
    for (int i = 0; i < MaxPictures; ++i) {
        auto *cell = new DynamicsImageView(
            ui::Rect(kPicturesCellX + kPicturesCellStep * i, 0, kPicturesCellStep, kPicturesCellHeight));
        cell->setTag(PictureCellTagBase + i);
        cell->img()->setFrame(ui::Rect(0, kPicturesImageY, kPicturesImageWidth, kPicturesImageHeight));
        cell->img()->setContentMode(ui::ContentMode::ScaleAspectFill);
        cell->img()->setClipsToBounds(true);
        // Starts at 79.875 - 22.5 = 57.375 and 11.25 above the picture, so it overlaps the top
        // right corner; its right edge, 92.25, stays within the cell.
        cell->delBtn()->setFrame(ui::Rect(kPicturesImageWidth - kPicturesDeleteLeft, kPicturesDeleteY,
                                          kPicturesDeleteWidth, kPicturesDeleteHeight));
        cell->delBtn()->setImage(ui::imageNamed(kPicturesDeleteImage), ui::ControlStateNormal);
        cell->delBtn()->setHidden(true);
        const QPointer<VZDynamicPublish> self(this);
        cell->setAddImageFunc([self](DynamicsImageView *tile) {
            // Only the add cell opens the picker; a picture does nothing.
            if (self && tile && tile->tag() - PictureCellTagBase == self->m_photoArray.size())
                self->addImageFunc();
        });
        cell->setDelBlock([self](DynamicsImageView *tile) {
            if (self && tile)
                self->removePicture(tile->tag() - PictureCellTagBase);
        });
        // Added before the refresh, which can only find the cell by its tag once it is in the
        // strip.
        strip->addSubview(cell);
        refreshPictureCell(i);
    }
    refreshPictureCounts();
}

void VZDynamicPublish::refreshPictureCell(int index)
{
    auto *cell = m_imageScroll ? dynamic_cast<DynamicsImageView *>(m_imageScroll->viewWithTag(PictureCellTagBase + index))
                               : nullptr;
    if (!cell)
        return;
    // Cells fall into three groups. With two pictures and a higher limit, cells 0 and 1 show them
    // with a delete button, cell 2 is the add cell and the rest are hidden; at MaxPictures there
    // is no add cell.
    const qsizetype count = m_photoArray.size();
    if (index < count) {
        const std::optional<QString> path = KXPickedPhoto::pathForAsset(*m_photoArray.at(index));
        // A picture without a path leaves an empty image, but the cell and its delete button stay,
        // so the user can still take it out.
        cell->img()->setImage(path ? ui::Image::fromFile(*path) : ui::Image());
        cell->setHidden(false);
        cell->delBtn()->setHidden(false);
    } else if (index == count && count < MaxPictures) {
        cell->img()->setImage(ui::imageNamed(kPicturesAddImage));
        cell->setHidden(false);
        cell->delBtn()->setHidden(true);
    } else {
        cell->setHidden(true);
    }
}

void VZDynamicPublish::refreshPictureCounts()
{
    const qsizetype count = m_photoArray.size();
    if (m_imageScroll) {
        // Leaves room for the add cell while there is one: two pictures need three steps, 92.625 *
        // 3 + 12.375 = 290.25. A full board needs just its MaxPictures steps.
        const double width = count >= MaxPictures ? kPicturesCellStep * MaxPictures + kPicturesCellX
                                                  : kPicturesCellStep * double(count + 1) + kPicturesCellX;
        m_imageScroll->setContentSize(ui::Size(width, m_imageScroll->frame().height()));
    }
    if (m_imageCountLbl) {
        m_imageCountLbl->setHidden(count == 0);
        if (count > 0)
            m_imageCountLbl->setTitle(QString::number(count), ui::ControlStateNormal);
    }
    if (m_imageHintLbl)
        m_imageHintLbl->setText(kPicturesHintFormat.arg(count).arg(MaxPictures - count));
}

void VZDynamicPublish::addPhotoFunc(const fnd::Notification *notification)
{
    // A null notification means m_photoArray was already set by the caller and only the views need
    // to catch up. With one, the list it carries replaces the whole choice, cut to MaxPictures; an
    // object that holds no such list empties it.
    if (notification) {
        const auto picked = notification->object.value<photos::SharedAssetList>();
        const photos::AssetList pictures = picked ? picked->mid(0, MaxPictures) : photos::AssetList();
        // An unchanged choice keeps its uploaded ids, so a send that failed half way can go on
        // from there.
        if (pictures != m_photoArray)
            restartUploads();
        m_photoArray = pictures;
    }
    if (m_btnarray.contains(PictureButton)) {
        for (int j = 0; j < MaxPictures; ++j)
            refreshPictureCell(j);
    }
    refreshPictureCounts();
    checkparm();
}

void VZDynamicPublish::removePicture(int index)
{
    // The add cell's index equals the size, so it is refused here too.
    if (index < 0 || index >= m_photoArray.size())
        return;
    m_photoArray.removeAt(index);
    restartUploads();
    // Later pictures move one cell to the left. Taking out picture 1 of 4 leaves cell 0 alone,
    // puts the old 2 and 3 in cells 1 and 2 and makes cell 3 the add cell.
    for (int j = index; j < MaxPictures; ++j)
        refreshPictureCell(j);
    refreshPictureCounts();
    checkparm();
}

// The ids kept belong to the pictures as they were: a new choice goes up anew.
void VZDynamicPublish::restartUploads()
{
    // The two go together: postImageDynm adds one to the count and one id to the list for each
    // upload.
    m_postCount = 0;
    m_postImageIdArray.clear();
}

void VZDynamicPublish::addImageFunc()
{
    auto *picker = new PhotoTableViewController(MaxPictures);
    picker->preArray()->append(m_photoArray);
    presentViewController(new BZInteractiveNavigationController(picker), true);
}

// ---- sending ------------------------------------------------------------------------------------------

QString VZDynamicPublish::timeLimitKey() const
{
    if (!m_reply)
        return SendTimeLimitKey;
    return m_paraID.isEmpty() ? BaseKeyboardViewController::TopicCommentTimeLimitKey
                              : BaseKeyboardViewController::ReplyCommentTimeLimitKey;
}

bool VZDynamicPublish::isTooSoon() const
{
    // One key serves two stores: the text KXAppEngine has under it is the wait in seconds, and the
    // user defaults hold the time of the last send, written by sendSucceeded. With a limit of 30
    // and a send at 1000, 1029 is too soon and 1030 is not. A limit of zero or less turns the wait
    // off.
    const QString key = timeLimitKey();
    const qint64 limit = kxscan::leadingInteger<qint64>(KXAppEngine::stringForUCMKey(key));
    if (limit <= 0)
        return false;
    const qint64 now = KXClock::now().toSecsSinceEpoch();
    return now - fnd::UserDefaults::standard().integerForKey(key) < limit;
}

void VZDynamicPublish::publishDynm()
{
    if (isTooSoon()) {
        ui::Toast::showInfo(kPicturesTooSoon);
        return;
    }
    if (!fnd::Reachability::shared().isReachable()) {
        ui::Toast::showError(kPicturesOffline);
        return;
    }
    if (!KXUser::isLogin()) {
        // After a login the whole method runs again from the top, so the wait and the connection
        // are checked anew; the editor may be gone by then, hence the QPointer.
        KXUserBrel::doLoginWithResult([self = QPointer<VZDynamicPublish>(this)](bool success) {
            if (success && self)
                self->publishDynm();
        });
        return;
    }
    analytics::AnalyticsClient::shared().event(kPicturesPublishEvent);
    closeAll();
    if (kxstring::isContainsEmoji(m_content->text())) {
        ui::Toast::showInfo(kPicturesSystemEmoji);
        return;
    }
    m_rightbutton->setEnabled(false);
    ui::Toast::show(kPicturesSending, ui::Toast::MaskType::Clear);
    if (!m_photoArray.isEmpty()) {
        postImageDynm();
        return;
    }
    if (m_getDataHandl == -1)
        postRequest({});
}

void VZDynamicPublish::postImageDynm()
{
    // Uploads one picture per call. The success callback frees the handle, counts, keeps the id
    // and calls this method again; with three pictures the fourth call finds m_postCount at 3 and
    // sends the post. Going one at a time keeps the ids in the order of the pictures.
    if (m_getDataHandl != -1)
        return;
    const qsizetype total = m_photoArray.size();
    if (m_postCount >= total) {
        postRequest(m_postImageIdArray);
        return;
    }
    const QString type = m_reply ? kPicturesReplyType : total == 1 ? kPicturesOneType : kPicturesSeveralType;
    const QPointer<VZDynamicPublish> self(this);
    // A mark left from an earlier cancel would silence this upload's failure.
    m_cancelled = false;
    m_getDataHandl = KXRequestManagerTemp::attachmentAddWithAttachmentType(
        type, QString::number(total), picturesJpegOf(m_photoArray.at(m_postCount)),
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            // Has to be freed before the call below, which returns at once while a handle is set.
            self->m_getDataHandl = -1;
            self->m_postCount += 1;
            const QVariantMap data = response.map().value(QStringLiteral("data")).toMap();
            self->m_postImageIdArray.append(data.value(QStringLiteral("attachment_id")).toString());
            self->postImageDynm();
        },
        [self](const fnd::Error &error, int) {
            ui::Toast::dismiss();
            if (!self)
                return;
            // m_postCount and the ids are left alone here: if the third picture fails, the next
            // press starts with the third and does not send the first two again.
            self->m_rightbutton->setEnabled(true);
            // A cancelled upload ends without the general message, unless the error is of the
            // "local" domain and brings its own.
            if (!self->m_cancelled)
                ui::Toast::showError(kPicturesUploadFailed);
            else if (error.domain() == kPicturesLocalDomain)
                ui::Toast::showError(error.userInfo().value(QStringLiteral("message")).toString());
            self->m_cancelled = false;
            self->m_getDataHandl = -1;
        });
}

void VZDynamicPublish::postRequest(const QStringList &imageIds)
{
    // A page opened for a topic puts its tag in front at sending time, so title "A" and text "hi"
    // go out as "#A#hi"; the tag is not part of m_content and does not count towards its limit.
    QString content = m_content->text();
    if (m_topicLabel && m_topicData)
        content = kPicturesTagFormat.arg(m_topicData->title) + content;
    ui::Toast::show(kPicturesSending, ui::Toast::MaskType::Clear);
    const QPointer<VZDynamicPublish> self(this);
    const auto success = [self](const KXResponse &, int) {
        if (self)
            self->sendSucceeded();
    };
    // A failure is shown even when the editor has gone; only the resetting of its state needs the
    // editor.
    const auto failure = [self](const fnd::Error &error, int) {
        if (self)
            self->sendFailed(error.localizedDescription());
        else
            ui::Toast::showError(error.localizedDescription());
    };
    m_cancelled = false;
    if (m_reply)
        m_getDataHandl = KXRequestManagerTemp::postAddWithContent(content, imageIds, m_topicID, m_paraID, m_toUserID,
                                                                  QStringLiteral(""), success, failure);
    else
        m_getDataHandl = KXRequestManagerTemp::topicAddWtihContent(content, imageIds, kPicturesSourceType,
                                                                   kPicturesSourceId, success, failure);
}

void VZDynamicPublish::sendSucceeded()
{
    ui::Toast::showSuccess(kPicturesPublished);
    KXURLCache::clearCacheWithParam({{QStringLiteral("api"), QStringLiteral("square.list")}});
    m_rightbutton->setEnabled(true);
    // Emptying the text fires textChanged, so checkparm disables the button enabled just above.
    if (m_photoArray.isEmpty())
        m_content->setText(QString());
    m_getDataHandl = -1;
    if (m_sendSuccessBlock) {
        // Called through a copy, so the block may replace or clear m_sendSuccessBlock while it
        // runs.
        const SendSuccessBlock block = m_sendSuccessBlock;
        block();
    }
    fnd::UserDefaults &defaults = fnd::UserDefaults::standard();
    defaults.setInteger(KXClock::now().toSecsSinceEpoch(), timeLimitKey());
    defaults.synchronize();
    fnd::Dispatch::after(kPicturesLeaveDelayMs, [self = QPointer<VZDynamicPublish>(this)] {
        if (self)
            self->popFunc();
    });
}

void VZDynamicPublish::sendFailed(const QString &message)
{
    // A send the back button cancelled ends quietly.
    if (!m_cancelled)
        ui::Toast::showError(message);
    else
        ui::Toast::dismiss();
    m_cancelled = false;
    m_rightbutton->setEnabled(true);
    m_getDataHandl = -1;
}

void VZDynamicPublish::popFunc()
{
    m_content->resignFirstResponder();
    // Deletes the whole folder of picked pictures, so it must come after the last upload has read
    // them.
    QDir(KXPickedPhoto::folderPath()).removeRecursively();
    leave();
}
