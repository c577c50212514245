/*
 * Shows a picture message and finds its bytes. setContent hands the record to searchPicture, which
 * tries the sent file, then the bytes already in the record, then the cache file, and last a
 * download through fetch. Whichever source answers, the bytes land in the record's data and
 * putPictureInPlace decodes and shows them from there. The thumbnail sizes copied into the cell
 * drive layoutSubviews, and heightForModel applies the same shrink factor, so row height and
 * picture agree.
 */
#include "im/MyChatPicCell.h"

#include "im/KeyboardHiding.h"
#include "im/MyMsgPicModel.h"

#include "core/KXCommons.h"
#include "core/kxplaceholder.h"
#include "core/kxresponder.h"

#include "im/MediaElem.h"
#include "ui/GestureRecognizer.h"
#include "ui/controls/ActivityIndicator.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"

#include "foundation/Log.h"
#include <QCache>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>

namespace {

constexpr double kPicMaxHeight = 160;
constexpr double kPicMaxWidth = 125;
constexpr double kPicMinRowLimit = 22;
constexpr double kPicMinRow = 66;
constexpr double kPicRowExtra = 26;
constexpr double kPicCorner = 5;
constexpr double kPicTop = 2;
constexpr double kPicBubbleExtraWidth = 10;
constexpr double kPicBubbleExtraHeight = 4;
constexpr double kPicBubbleFromEdge = 61;
constexpr double kPicInsetTail = 8;
constexpr int kLoadFailedPlaceholder = 4;
const QString kDefaultPicture = QStringLiteral("default.jpg");
const QString kCachePrefix = QStringLiteral("SandBoxphoto");
const QString kCacheName = QStringLiteral("image_");
const QString kFetchFailedPrompt = QStringLiteral("下载图片失败");
const QString kEmptyPicturePrompt = QStringLiteral("下载的图片是空的");
constexpr double kPicScale = 2;
constexpr qsizetype kDecodedPicturesBytes = 32 * 1024 * 1024;

// One factor serves both sides, so the proportions stay, and it never enlarges. A picture 250 wide
// and 320 high gives 0.5 and becomes 125 x 160; one 100 x 80 keeps its size.
double shrinkFactor(double h, double w)
{
    return h > kPicMaxHeight || w > kPicMaxWidth ? std::min(kPicMaxHeight / h, kPicMaxWidth / w) : 1.0;
}

// A file that can't be opened and an empty file both give an empty array, so callers need only one
// test.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isPlainFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

// Decoded pictures by their bytes: a row shown again (the table scrolled
// back, the same record in another row) is not decoded a second time.
ui::Image decodedPicture(const QByteArray &bytes)
{
    static QCache<QByteArray, ui::Image> decoded(kDecodedPicturesBytes);
    if (const ui::Image *hit = decoded.object(bytes))
        return *hit;
    const ui::Image image = ui::Image::fromData(bytes, kPicScale);
    // The cache owns the new copy and deletes it at once if it costs more than the whole limit,
    // which is why the local image is returned. The cost is the decoded size, at least 1 so that a
    // null image from undecodable bytes counts too.
    decoded.insert(bytes, new ui::Image(image), std::max<qsizetype>(1, image.qimage().sizeInBytes()));
    return image;
}

} // namespace

// Defined outside the unnamed namespace because the header's declaration of fetch refers to a
// PicItem in the global one.
struct PicItem {
    im::ImageElem::Item item;
    QString cacheFile;
};

MyChatPicCell::MyChatPicCell(const QString &reuseIdentifier) : MyChatBaseCell(reuseIdentifier) {}

ui::ImageView *MyChatPicCell::chatPic()
{
    if (!m_chatPic) {
        m_chatPic = new ui::ImageView();
        m_chatPic->setClipsToBounds(true);
        m_chatPic->setCornerRadius(kPicCorner);
        contentView()->addSubview(m_chatPic);
    }
    return m_chatPic;
}

ui::ActivityIndicator *MyChatPicCell::activityIndicator()
{
    if (!m_activityIndicator) {
        m_activityIndicator = new ui::ActivityIndicator(ui::ActivityIndicator::Style::White);
        m_activityIndicator->setHidesWhenStopped(true);
        contentView()->insertSubviewAboveSubview(m_activityIndicator, chatPic());
    }
    return m_activityIndicator;
}

// Takes its size from the picture view's bounds at the first call; layoutSubviews does not resize
// it.
ui::View *MyChatPicCell::picShadowLayer()
{
    if (!m_picShadowLayer) {
        m_picShadowLayer = new ui::View(chatPic()->bounds());
        m_picShadowLayer->setBackgroundColor(Qt::lightGray);
        m_picShadowLayer->setCornerRadius(kPicCorner);
        m_picShadowLayer->setClipsToBounds(true);
        chatPic()->addSubview(m_picShadowLayer);
    }
    return m_picShadowLayer;
}

QString MyChatPicCell::cacheFileFor(const QString &uuid)
{
    // An empty uuid, one over 64 characters or one with a slash or a dot gives no file. The uuid
    // ab-1 gives SandBoxphotoimage_ab-1 directly in the caches folder, as the prefix is part of
    // the file name.
    static const QRegularExpression safe(QStringLiteral("^[0-9A-Za-z-]{1,64}$"));
    if (!safe.match(uuid).hasMatch())
        return {};
    return QDir(KXCommons::getLibraryCachesPath()).filePath(kCachePrefix) + kCacheName + uuid;
}

// Changes the record: a missing thumbnail size is replaced by the full size, which searchPicture
// later copies into the cell for the layout. A 250 x 320 picture without a nick line gives 160 +
// 26 = 186; with no known size the row is 66.
double MyChatPicCell::heightForModel(MyMsgPicModel &record)
{
    if (record.picThumbWidth == 0 || record.picThumbHeight == 0) {
        record.picThumbWidth = record.picWidth;
        record.picThumbHeight = record.picHeight;
    }
    double h = record.picThumbHeight;
    if (h > 0 && record.picThumbWidth > 0)
        h *= shrinkFactor(record.picThumbHeight, record.picThumbWidth);
    const double n = nickViewHeightWithType(record.chatType, record.inMsg);
    return h + n < kPicMinRowLimit ? kPicMinRow : h + n + kPicRowExtra;
}

void MyChatPicCell::setContent(const std::shared_ptr<MyMsgBaseModel> &record)
{
    // The base goes first because putPictureInPlace and fetch work on the cell's model, not on the
    // record passed here.
    MyChatBaseCell::setContent(record);
    if (auto *pic = dynamic_cast<MyMsgPicModel *>(record.get()))
        searchPicture(*pic);
}

namespace {

// One attacher is shared by all picture rows. As a local static it exists from the first call,
// even one made during start-up.
MyChatPicCell::ViewerAttacher &viewerAttacher()
{
    static MyChatPicCell::ViewerAttacher attach;
    return attach;
}

} // namespace

void MyChatPicCell::setViewerAttacher(ViewerAttacher attach)
{
    viewerAttacher() = std::move(attach);
}

// Reads the bytes from the model, so they must be stored there first. The attacher runs on every
// call, and therefore repeatedly for the same view when a row is reused.
void MyChatPicCell::putPictureInPlace()
{
    auto *pic = dynamic_cast<MyMsgPicModel *>(model.get());
    if (!pic)
        return;
    chatPic()->setContentMode(ui::ContentMode::ScaleToFill);
    thumbImage = decodedPicture(pic->data);
    chatPic()->setImage(thumbImage);
    if (const ViewerAttacher &attach = viewerAttacher())
        attach(chatPic(), this);
}

bool MyChatPicCell::showFromCache(const QString &path)
{
    // The static cast holds because searchPicture runs only for a record that setContent found to
    // be a picture. An empty file leaves the placeholder standing.
    auto *pic = static_cast<MyMsgPicModel *>(model.get());
    pic->data = readFile(path);
    if (!pic->data.isEmpty())
        putPictureInPlace();
    return true;
}

void MyChatPicCell::searchPicture(MyMsgPicModel &record)
{
    picWidth = record.picWidth;
    picHeight = record.picHeight;
    picThumbWidth = record.picThumbWidth;
    picThumbHeight = record.picThumbHeight;
    const auto image = std::dynamic_pointer_cast<im::ImageElem>(record.elem);
    if (image && !image->path.isEmpty()) {
        const QByteArray own = readFile(image->path);
        // The sent file replaces the record's bytes only if it decodes; otherwise bytes fetched
        // earlier stay usable.
        if (!own.isEmpty() && !decodedPicture(own).isNull())
            record.data = own;
    }
    if (!record.data.isEmpty()) {
        putPictureInPlace();
        return;
    }
    chatPic()->setContentMode(ui::ContentMode::Center);
    chatPic()->setImage(kxplaceholder::imageWithType(kLoadFailedPlaceholder));
    // Cleared so that the viewer gets the default picture instead of the one this row showed
    // before.
    thumbImage = ui::Image();
    if (!image)
        return;
    std::optional<PicItem> original;
    bool sawThumbnail = false;
    for (const im::ImageElem::Item &item : image->items) {
        const QString cache = cacheFileFor(item.uuid);
        if (cache.isEmpty())
            continue; // a uuid that could leave the cache folder names no file of ours
        if (item.type == im::ImageElem::Thumbnail) {
            sawThumbnail = true;
            if (isPlainFile(cache))
                showFromCache(cache);
            else
                fetch({item, cache}, false);
        } else if (item.type == im::ImageElem::Original) {
            original = PicItem{item, cache};
        }
    }
    // The original is only a fallback for a message without a usable thumbnail. Thumbnail
    // downloads fail without a prompt, those of the original with one.
    if (sawThumbnail || !original)
        return;
    activityIndicator()->startAnimating();
    if (isPlainFile(original->cacheFile)) {
        activityIndicator()->stopAnimating();
        showFromCache(original->cacheFile);
    } else {
        fetch(*original, true);
    }
}

// The answer fills the record it was started for and touches the row only
// while the row still shows that record: a reused row must not show a
// picture of another message.
void MyChatPicCell::fetch(const PicItem &item, bool promptOnFailure)
{
    activityIndicator()->startAnimating();
    QDir().mkpath(QFileInfo(item.cacheFile).path());
    // The answer may come after the row is gone: the guarded pointer then turns null, while the
    // shared pointer keeps the record alive to receive the bytes.
    QPointer<MyChatPicCell> cell(this);
    const std::shared_ptr<MyMsgBaseModel> record = model;
    const QString path = item.cacheFile;
    const auto stillShown = [cell, record] { return cell && cell->model == record; };
    item.item.getImage(
        path,
        [stillShown, cell, record, path] {
            auto *pic = static_cast<MyMsgPicModel *>(record.get());
            pic->data = readFile(path);
            // A download that reports success but leaves no bytes counts as a failure, and it
            // prompts whatever promptOnFailure says.
            if (pic->data.isEmpty()) {
                fnd::log::error(QStringLiteral("download empty pic"));
                if (stillShown())
                    cell->activityIndicator()->stopAnimating();
                kxresponder::showPrompt(kEmptyPicturePrompt);
                return;
            }
            if (stillShown()) {
                cell->putPictureInPlace();
                cell->activityIndicator()->stopAnimating();
            }
        },
        [stillShown, cell, promptOnFailure](int, const QString &) {
            if (stillShown())
                cell->activityIndicator()->stopAnimating();
            fnd::log::error(QStringLiteral("download pic failed"));
            if (promptOnFailure)
                kxresponder::showPrompt(kFetchFailedPrompt);
        });
}

void MyChatPicCell::layoutSubviews()
{
    MyChatBaseCell::layoutSubviews();
    double h = picThumbHeight;
    double w = picThumbWidth;
    if (h == 0 || w == 0)
        return;
    const double f = shrinkFactor(h, w);
    h *= f;
    w *= f;
    const double t = headView->frame().y();
    const double n = nickViewHeightWithType(chatType, inMsg);
    // A 125 x 160 picture gets a 135 x 164 bubble. Of the 10 extra points 8 lie on the avatar's
    // side and 2 on the other: received, the bubble starts at 61 and the picture at 69; own, in a
    // row 375 wide, they start at 179 and 181.
    const double bubbleWidth = w + kPicBubbleExtraWidth;
    const double bubbleX = inMsg ? kPicBubbleFromEdge : frame().width() - kPicBubbleFromEdge - bubbleWidth;
    bubble->setFrame(ui::Rect(bubbleX, t + n, bubbleWidth, h + kPicBubbleExtraHeight));
    const double picX = inMsg ? bubbleX + kPicInsetTail : bubbleX + bubbleWidth - kPicInsetTail - w;
    chatPic()->setFrame(ui::Rect(picX, t + n + kPicTop, w, h));
    placeStatusView();
    const ui::Size spinner = activityIndicator()->frame().size;
    const ui::Rect b = bubble->frame();
    activityIndicator()->setFrame(
        ui::Rect(b.midX() - spinner.width / 2, b.midY() - spinner.height / 2, spinner.width, spinner.height));
}

void MyChatPicCell::bubblePressed(ui::GestureRecognizer &tap)
{
    const ui::Point where = tap.locationInView(contentView());
    MyChatBaseCell::bubblePressed(tap);
    // A tap inside the bubble does not reach handleTap; one elsewhere does, with its point in
    // content view coordinates.
    if (bubble->frame().contains(where))
        showOriginImg();
    else
        handleTap(where);
}

void MyChatPicCell::closeKeyboard()
{
    KeyboardHiding::hideAlong(this);
}

// The index is ignored, as there is one picture. An explicit imageURL wins over the first item's
// address, and without either the URL is empty.
QUrl MyChatPicCell::imageURLAtIndex(int) const
{
    if (!imageURL.isEmpty())
        return imageURL;
    const auto image = model ? std::dynamic_pointer_cast<im::ImageElem>(model->elem) : nullptr;
    if (image && !image->items.isEmpty())
        return QUrl(image->items.first().url);
    return {};
}

ui::Image MyChatPicCell::imageDefaultAtIndex(int) const
{
    return thumbImage.isNull() ? ui::imageNamed(kDefaultPicture) : thumbImage;
}
