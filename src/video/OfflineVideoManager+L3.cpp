// The one way into the offline queue from a page: the network checks, the
// quality sheet with each quality's size, and the new item.
#include "video/OfflineVideoManager.h"

#include "widgets/KXAlertView.h"

#include "analytics/AnalyticsClient.h"
#include "core/KXCommons.h"
#include "foundation/Reachability.h"
#include "ui/overlays/ActionSheet.h"
#include "ui/overlays/Toast.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kEntryAnalyticsEvent = QStringLiteral("download_type");

// One quality the sheet can offer. The source numbers end up in the item's sourceType: 0 to 2 mean
// a single address, 3 to 5 a segment list, and the remainder by 3 gives the quality either way, so
// 1 and 4 are both hd. Recovery and removeCurrentDownloadSource rely on this numbering.
struct EntryQuality {
    QString name;
    const char *labelFormat;
    QString analyticsLabel;
    qint64 singleSource;
    qint64 listSource;
};

// The row order must match the arrays in entryOffers, which pairs them by index.
const EntryQuality kEntryQualities[] = {
    {QStringLiteral("标清"), "标清(%0.02fM)", QStringLiteral("sd"), 0, 3},
    {QStringLiteral("高清"), "高清(%0.02fM)", QStringLiteral("hd"), 1, 4},
    {QStringLiteral("超清"), "超清(%0.02fM)", QStringLiteral("shd"), 2, 5},
};

// What one sheet button stands for. `asList` tells whether `segments` or `address` is filled.
// `quality` points into the static table, so copies held by the sheet's callback stay valid.
struct EntryOffer {
    const EntryQuality *quality = nullptr;
    bool asList = false;
    QString address;
    KXArrayOf<KXVideoDataURLsMulti> segments;
    QString sizeText;
};

// Gives at most one offer per quality, with a single address winning over a segment list. A
// quality with neither is left out, so a position in the result is not a quality index: with only
// hd and shd present, hd is at 0.
QList<EntryOffer> entryOffers(const KXVideoDatas &video)
{
    const auto &urls = video.video_urls;
    const auto &sizes = video.video_sizes;
    QList<EntryOffer> offers;
    if (!urls)
        return offers;
    const QString singles[] = {urls->sd, urls->hd, urls->shd};
    const KXArrayOf<KXVideoDataURLsMulti> lists[] = {urls->multi_mp4_sd, urls->multi_mp4_hd, urls->multi_mp4_shd};
    // The sizes can be missing while the addresses are there; the null texts then make entryLabel
    // show the bare name.
    const QString singleSizes[] = {sizes ? sizes->sd : QString(), sizes ? sizes->hd : QString(),
                                   sizes ? sizes->shd : QString()};
    const QString listSizes[] = {sizes ? sizes->multi_mp4_sd : QString(), sizes ? sizes->multi_mp4_hd : QString(),
                                 sizes ? sizes->multi_mp4_shd : QString()};
    for (int i = 0; i < 3; ++i) {
        EntryOffer offer;
        offer.quality = &kEntryQualities[i];
        if (!KXCommons::judgeNil(singles[i])) {
            offer.address = singles[i];
            offer.sizeText = singleSizes[i];
        } else if (!lists[i].isEmpty()) {
            offer.asList = true;
            offer.segments = lists[i];
            offer.sizeText = listSizes[i];
        } else {
            continue;
        }
        offers << offer;
    }
    return offers;
}

QString entryLabel(const EntryOffer &offer)
{
    // Empty or non-numeric text reads as 0, the same as no size stated.
    const qint64 size = offer.sizeText.trimmed().toLongLong();
    if (size == 0)
        return offer.quality->name;
    // Scales bytes by 2^-20, so "15728640" in the sd row reads 标清(15.00M).
    return QString::asprintf(offer.quality->labelFormat, double(float(size) * std::ldexp(1.0f, -20)));
}

} // namespace

// Reads the leading integer of a record id: "12abc" gives 12, "abc" gives 0 and "99999999999"
// gives 2147483647. Ids past the range therefore share one value, which is why the item also keeps
// the full text in feedItemID.
int OfflineVideoManager::itemIDOf(const QString &videoId)
{
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch match = leading.match(videoId);
    if (!match.hasMatch())
        return 0;
    // Past the range of an int the value stops at its end, as the platform's
    // integer reading of a text does.
    bool ok = false;
    // The pattern lets only a sign and digits through, so a failed conversion means the number
    // exceeds 64 bits, and the sign alone picks the end.
    const qlonglong value = match.captured(1).toLongLong(&ok);
    const bool negative = match.captured(1).startsWith('-');
    const qlonglong bounded = ok ? std::clamp<qlonglong>(value, std::numeric_limits<int>::min(),
                                                         std::numeric_limits<int>::max())
                                 : (negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max());
    return int(bounded);
}

// Lets a download through at once on a non-cellular network and after a confirmation on cellular.
// The completion runs only when the quality sheet is dismissed; having no network, cancelling the
// alert or finding no address ends without it.
void OfflineVideoManager::downloadVideo(std::shared_ptr<KXVideoDatas> video, const QString &videoTitle,
                                        const QString &sheetTitle, Completion operationDown)
{
    const fnd::Reachability &network = fnd::Reachability::shared();
    if (!network.isReachable()) {
        ui::Toast::showError(OfflineText);
        return;
    }
    if (!network.isReachableViaCellular()) {
        _downloadVideo(std::move(video), videoTitle, sheetTitle, std::move(operationDown));
        return;
    }
    KXAlertView *alert = KXAlertView::alertTitle(CellularPrompt, QString());
    alert->addButton(CancelTitle, [](KXAlertView *shown, ui::Button *) { shown->dismiss(); });
    alert->addButton(ConfirmTitle, [video, videoTitle, sheetTitle, operationDown](KXAlertView *shown, ui::Button *) {
        shown->dismiss();
        _downloadVideo(video, videoTitle, sheetTitle, operationDown);
    });
    alert->show();
}

void OfflineVideoManager::_downloadVideo(std::shared_ptr<KXVideoDatas> video, const QString &videoTitle,
                                         const QString &sheetTitle, Completion operationDown)
{
    // Wraps the completion so the paths below can call it without checking whether the caller
    // passed one.
    Completion done = [operationDown = std::move(operationDown)](bool queued) {
        if (operationDown)
            operationDown(queued);
    };
    const QList<EntryOffer> offers = video ? entryOffers(*video) : QList<EntryOffer>();
    if (offers.isEmpty()) {
        ui::Toast::showInfo(NoAddressText);
        return;
    }
    QStringList labels;
    for (const EntryOffer &offer : offers)
        labels << entryLabel(offer);
    auto *sheet = new ui::ActionSheet(sheetTitle, CancelTitle, QString(), labels);
    OfflineVideoManager &queue = shareInstance();
    // `offers` and `labels` are captured together because they run in parallel: a label's position
    // is its offer's position.
    sheet->setDidDismiss(&queue, [&queue, video, videoTitle, offers, labels, done](ui::ActionSheet &shown, int index) {
        const QString tapped = index >= 0 && index < shown.numberOfButtons() ? shown.buttonTitle(index) : CancelTitle;
        // Looks the choice up by title, since the sheet's button numbers also cover its cancel
        // button and need not equal positions in `labels`.
        const qsizetype choice = labels.indexOf(tapped);
        if (index == shown.cancelButtonIndex() || choice < 0) {
            done(false);
            return;
        }
        const EntryOffer &offer = offers.at(choice);
        analytics::AnalyticsClient::shared().event(kEntryAnalyticsEvent, offer.quality->analyticsLabel);
        // Checked after the event is sent, so the chosen quality is recorded even when storage is
        // full and nothing is queued.
        if (queue.freeSizeIsNotEnough()) {
            ui::Toast::showInfo(MemoryFullText);
            done(false);
            return;
        }
        const int itemId = itemIDOf(video->id);
        ItemPtr item;
        if (offer.asList) {
            QStringList urls;
            QStringList seconds;
            for (const auto &segment : offer.segments.records()) {
                urls << segment->url;
                seconds << segment->seconds;
            }
            item = VideoItem::initWithVideoList(urls, seconds, itemId, videoTitle, video->image_url);
        } else {
            item = VideoItem::initWithVideoUrl(offer.address, itemId, videoTitle, video->image_url);
        }
        item->setVideoSize(offer.sizeText);
        item->feedItemID = video->id;
        // Lets recovery pick the same quality out of a fresh record later.
        item->sourceType = offer.asList ? offer.quality->listSource : offer.quality->singleSource;
        item->last_parse_time = video->last_parse_time;
        // Picks the recovery route setDownloadItemError takes: 1 asks only the server, 2 runs only
        // the parser script. Other parse types leave the item's initial value.
        if (video->parse_type == QLatin1String("1"))
            item->eVideoDownloadFlowState = 1;
        else if (video->parse_type == QLatin1String("2"))
            item->eVideoDownloadFlowState = 2;
        // Keeps the whole record, from which recovery rebuilds a KXVideoDatas to look for other
        // addresses.
        item->videoData = video->jsonDictionary();
        queue.addVideoItem(item);
        done(true);
    });
    sheet->show();
}

// True exactly when entryOffers would give at least one offer, so a new kind of address has to be
// added in both places.
bool OfflineVideoManager::checkDownloadAbility(const KXVideoDatas &video)
{
    const auto &urls = video.video_urls;
    if (!urls)
        return false;
    return !KXCommons::judgeNil(urls->sd) || !KXCommons::judgeNil(urls->hd) || !KXCommons::judgeNil(urls->shd)
           || !urls->multi_mp4_sd.isEmpty() || !urls->multi_mp4_hd.isEmpty() || !urls->multi_mp4_shd.isEmpty();
}

// Strikes the item's current quality from its stored record, in both forms: sourceType 4 clears
// the hd list and the hd address alike. The bits in eVideoDownloadRetryType add up the qualities
// struck, so sd and shd together give 5.
void OfflineVideoManager::removeCurrentDownloadSource(const ItemPtr &item)
{
    const std::shared_ptr<KXVideoDatas> video = KXVideoDatas::createWithDictionary(item->videoData);
    if (!video)
        return;
    if (!video->video_urls)
        video->video_urls = std::make_shared<KXVideoDataURLs>();
    auto &urls = *video->video_urls;
    switch (item->sourceType) {
    case 0:
    case 3:
        urls.multi_mp4_sd.reset();
        urls.sd = QString("");
        item->eVideoDownloadRetryType |= 1;
        break;
    case 1:
    case 4:
        urls.multi_mp4_hd.reset();
        urls.hd = QString("");
        item->eVideoDownloadRetryType |= 2;
        break;
    case 2:
    case 5:
        urls.multi_mp4_shd.reset();
        urls.shd = QString("");
        item->eVideoDownloadRetryType |= 4;
        break;
    default:
        return;
    }
    // The edits were made on an object rebuilt from the dictionary, so they are lost unless
    // written back.
    item->videoData = video->jsonDictionary();
}

// Only tells the user; the transfer code pauses the queue before calling it.
void OfflineVideoManager::memoryFull()
{
    ui::Toast::showInfo(MemoryFullText);
}

// Refills both lists in step, so an address and its seconds share an index. An empty `arr` leaves
// both empty, which the recovery steps test for. urlList and listCount are not touched.
void OfflineVideoManager::setDownloadList(const ItemPtr &item, const KXArrayOf<KXVideoDataURLsMulti> &arr)
{
    item->mDownloadList.clear();
    item->urlSecondsList.clear();
    for (const auto &segment : arr.records()) {
        item->mDownloadList << segment->url;
        item->urlSecondsList << segment->seconds;
    }
}
