/*
 * Models one offline video, from working out what its source is to the record kept on disk.
 * parseUrl probes the address and branches: a playlist is fetched, split into segment addresses
 * and rewritten to point at local files, a single file becomes a list of one, and a given segment
 * list gets a concat script. Each branch fills mDownloadList, urlList and listCount before the
 * state turns Waiting, and the delegate is told last. Network answers hold the item weakly, so an
 * item dropped meanwhile is left alone. save and itemWithPath carry the fields through a keyed
 * archive.
 */
#include "video/VideoItem.h"

#include <charconv>

#include "core/KXCommons.h"

#include "foundation/AtomicFile.h"
#include "foundation/KeyedArchive.h"
#include "net/Transfer.h"
#include "net/URLCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringConverter>

#include <charconv>
#include <cmath>

namespace {

const QString kVideoItemIndexFolder = QStringLiteral("index");
const QString kVideoItemPlaylistName = QStringLiteral("video.m3u8");
const QString kVideoItemConcatName = QStringLiteral("videoFile");
const QString kVideoItemKindM3u8 = QStringLiteral("M3U8");
const QString kVideoItemKindMp4 = QStringLiteral("MP4");
// Matched as substrings without regard to case, so a Content-Type with parameters, such as
// "audio/mpegurl; charset=utf-8", still counts.
const QStringList kVideoItemPlaylistTypes = {"application/vnd.apple.mpegurl", "audio/mpegurl", "application/x-mpegURL"};
const QStringList kVideoItemFileTypes = {"video/mpeg4", "video/mp4",       "video/x-flv",    "video/MP2T",
                                         "video/3gpp",  "video/quicktime", "video/x-msvideo"};

QStringList stringList(const QVariant &value)
{
    QStringList list;
    for (const QVariant &entry : value.toList())
        list << entry.toString();
    return list;
}

bool containsAny(const QString &text, const QStringList &needles)
{
    for (const QString &needle : needles) {
        if (text.contains(needle, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

std::shared_ptr<VideoItem> VideoItem::initWithVideoUrl(const QString &url, qint32 itemId, const QString &name,
                                                       const QString &picUrl)
{
    auto item = std::make_shared<VideoItem>();
    item->mVideoUrl = url;
    item->mItemId = itemId;
    item->title = name;
    item->mPicUrl = picUrl;
    return item;
}

std::shared_ptr<VideoItem> VideoItem::initWithVideoList(const QStringList &list, const QStringList &secondsList,
                                                        qint32 itemId, const QString &name, const QString &picUrl)
{
    // The address stays empty: a segment list is identified by its list, and parseUrl branches on
    // the type set below before it would look at an address.
    auto item = initWithVideoUrl(QString(), itemId, name, picUrl);
    item->mDownloadList = list;
    item->urlList = list;
    item->urlSecondsList = secondsList;
    item->listCount = qint32(list.size());
    item->mVideoType = SegmentList;
    return item;
}

QString VideoItem::offlineFolder()
{
    return KXCommons::getLibraryVideoPath();
}

QString VideoItem::indexFolder()
{
    return offlineFolder() + '/' + kVideoItemIndexFolder;
}

QString VideoItem::itemFolder() const
{
    return KXCommons::getLibraryVideoPathByItemId(QString::asprintf("%d", mItemId));
}

QString VideoItem::recordPath() const
{
    // The folder name is spelled out here and also in kVideoItemIndexFolder, which save uses to
    // create the folder; the two must stay equal.
    return offlineFolder() + QString::asprintf("/index/%d", mItemId);
}

QString VideoItem::segmentPath(int index) const
{
    QString path = itemFolder() + QString::asprintf("/%d", index);
    // A single file is stored as "0.mp4", while segments have bare numbers, the same names that
    // the local playlist and the concat script refer to.
    if (mVideoType == SingleFile)
        path += QStringLiteral(".mp4");
    return path;
}

QVariantMap VideoItem::record() const
{
    QVariantMap record;
    // The casts fix the number type that reaches the archive, whatever type the member has.
    record["finishDownloadTime"] = qint32(mFinishDownloadTime);
    record["states"] = qint64(states);
    if (!KXCommons::judgeNil(mVideoUrl))
        record["vidoeUrl"] = mVideoUrl;
    // A null string is left out; on loading, the absent key turns back into a null string.
    if (!mPicUrl.isNull())
        record["picUrl"] = mPicUrl;
    record["itemId"] = qint32(mItemId);
    record["videoType"] = qint64(mVideoType);
    record["fileSize"] = double(mFileSize);
    record["downloadList"] = QVariant(mDownloadList);
    record["finishedCount"] = qint32(finishedCount);
    record["haveWatched"] = qint32(haveWatched ? 1 : 0);
    record["progress"] = QVariant();
    record["listCount"] = qint64(listCount);
    record["totalBytesRead"] = qint64(totalBytesRead);
    record["urlList"] = QVariant(urlList);
    record["sourceType"] = qint32(sourceType);
    record["eVideoDownloadFlowState"] = qint32(eVideoDownloadFlowState);
    record["eVideoDownloadRetryType"] = qint32(eVideoDownloadRetryType);
    record["feedItemID"] = feedItemID;
    record["videoData"] = videoData;
    if (!title.isNull())
        record["name"] = title;
    record["last_parse_time"] = last_parse_time;
    return record;
}

std::shared_ptr<VideoItem> VideoItem::fromRecord(const QVariantMap &record)
{
    auto item = std::make_shared<VideoItem>();
    item->mFinishDownloadTime = record.value("finishDownloadTime").toInt();
    item->mVideoUrl = record.value("vidoeUrl").toString();
    item->mPicUrl = record.value("picUrl").toString();
    item->states = record.value("states").toLongLong();
    item->mItemId = record.value("itemId").toInt();
    item->mVideoType = record.value("videoType").toLongLong();
    // Stored as a double; the fraction, if any, is dropped.
    item->mFileSize = qint64(std::trunc(record.value("fileSize").toDouble()));
    // Taken before anything changes the state, because parseUrl overwrites it with Probing. The
    // old download list is dropped, as the new probe fills it again.
    const bool reprobe = item->states == Unusable;
    if (!reprobe)
        item->mDownloadList = stringList(record.value("downloadList"));
    // finishedCount is unsigned, so a negative stored number would become a huge count; it is
    // raised to 0.
    item->finishedCount = quint64(std::max<qint64>(0, record.value("finishedCount").toLongLong()));
    item->listCount = record.value("listCount").toInt();
    item->totalBytesRead = record.value("totalBytesRead").toLongLong();
    item->urlList = stringList(record.value("urlList"));
    item->haveWatched = record.value("haveWatched").toInt() != 0;
    item->sourceType = record.value("sourceType").toLongLong();
    item->eVideoDownloadFlowState = record.value("eVideoDownloadFlowState").toLongLong();
    item->eVideoDownloadRetryType = record.value("eVideoDownloadRetryType").toLongLong();
    item->last_parse_time = record.value("last_parse_time").toString();
    item->feedItemID = record.value("feedItemID").toString();
    item->videoData = record.value("videoData").toMap();
    item->title = record.value("name").toString();
    // A source found unusable is tried again on loading; a segment list
    // has no single address and so stays unusable until recovered.
    if (reprobe && item->mVideoType != SegmentList && !KXCommons::judgeNil(item->mVideoUrl))
        item->parseUrl();
    return item;
}

std::shared_ptr<VideoItem> VideoItem::itemWithPath(const QString &path)
{
    const std::optional<QVariant> stored = fnd::KeyedArchive::readFile(path);
    // An unreadable file and an archive holding something other than a map are treated alike: no
    // item.
    if (!stored || stored->typeId() != QMetaType::QVariantMap)
        return nullptr;
    const QVariantMap map = stored->toMap();
    if (!map.contains("itemId") || !map.contains("states"))
        return nullptr;
    const bool hasAddress = !KXCommons::judgeNil(map.value("vidoeUrl"));
    // A segment list has no address of its own and passes through its urlList; a record with
    // neither gives nothing to download.
    if (!hasAddress && map.value("urlList").toList().isEmpty())
        return nullptr;
    return fromRecord(map);
}

bool VideoItem::save() const
{
    // The folder may not exist before the first save. The result reports the write of the record.
    QDir().mkpath(indexFolder());
    return fnd::KeyedArchive::writeFile(recordPath(), record());
}

void VideoItem::remove() const
{
    // Deletes the record only; downloaded segments in the item's folder stay where they are.
    QFile::remove(recordPath());
}

void VideoItem::setVideoSize(const QString &size)
{
    m_videoSize = size;
    // 64 bits: a video past 2 GiB keeps its true size.
    mFileSize = size.trimmed().toLongLong();
}

float VideoItem::progressFloat() const
{
    // A known size takes priority even for playlists: 50 of 200 bytes give 0.25. Otherwise
    // segments are counted, so 3 of 12 also give 0.25.
    if (mFileSize != 0)
        return float(double(totalBytesRead) / double(mFileSize));
    // An empty list has no meaningful ratio and answers NAN, so callers must test for it before
    // comparing or drawing.
    if (mVideoType == Playlist || mVideoType == SegmentList)
        return listCount == 0 ? NAN : float(double(finishedCount) / double(listCount));
    return 0;
}

void VideoItem::setProgress(const QVariantMap &progress)
{
    if (progress.isEmpty() && progressDic.isEmpty())
        progressDic = QVariantMap();
    // Merges into what is there: keys not mentioned keep their value, and one that reaches 1 is
    // removed as finished. The map therefore holds just the parts still under way.
    for (auto it = progress.begin(); it != progress.end(); ++it) {
        if (it.value().toDouble() >= 1)
            progressDic.remove(it.key());
        else
            progressDic.insert(it.key(), it.value());
    }
    // Even an empty report moves a waiting item on to Downloading; other states are not touched.
    if (states == Waiting)
        states = Downloading;
}

void VideoItem::doDelegate()
{
    if (delegate)
        delegate->videoItemParseFinish(shared_from_this());
}

void VideoItem::tell()
{
    doDelegate();
}

void VideoItem::checkDownloadAbiltyWithUrl(const QString &url, ProbeSuccess sucess, std::function<void()> error)
{
    const QUrl address(url);
    if (url.isEmpty() || !address.isValid()) {
        // This failure is reported before the function returns, unlike those of the transfer, so
        // callers must be ready for error to run inside the call.
        error();
        return;
    }
    net::URLRequest request(address);
    // Drops a stored response so that the probe judges what the server answers now.
    if (auto cache = net::URLCache::sharedURLCache())
        cache->removeCachedResponseForRequest(request);
    auto *transfer = new net::Transfer(request);
    // These outlive this function, shared by the transfer's callbacks. The decided flag makes sure
    // that just one of sucess and error runs, and runs once.
    auto decided = std::make_shared<bool>(false);
    auto status = std::make_shared<int>(0);
    auto type = std::make_shared<QString>();
    transfer->setResponseReceived([status, type](const net::URLResponse &response) {
        *status = response.statusCode();
        *type = QString::fromLatin1(response.header("Content-Type"));
    });
    // The first bytes settle it; the rest is never fetched nor kept.
    transfer->setDataReceived([=](qint64 bytes, qint64, qint64) {
        if (*decided || bytes <= 0)
            return;
        *decided = true;
        // Queued because this code runs inside the transfer's own callback; cancelling there
        // directly would change the transfer while it is still delivering data.
        QMetaObject::invokeMethod(transfer, &net::Transfer::cancel, Qt::QueuedConnection);
        // The status starts at 0, so bytes that come without a response are counted as a failure
        // too.
        if (*status < 200 || *status > 299)
            error();
        else if (containsAny(*type, kVideoItemPlaylistTypes))
            sucess(kVideoItemKindM3u8);
        else if (containsAny(*type, kVideoItemFileTypes))
            sucess(kVideoItemKindMp4);
        else
            error();
    });
    transfer->setFinished([=](const net::Transfer::Result &) {
        transfer->deleteLater();
        // The transfer is released in either case, but an outcome already given by the first bytes
        // is not given again.
        if (*decided)
            return;
        // Ended without a byte: nothing to judge the source by.
        *decided = true;
        error();
    });
    transfer->start();
}

void VideoItem::parseUrl()
{
    // Set before the branch, because doParseList replaces it within the same call.
    states = Probing;
    if (mVideoType == SegmentList) {
        doParseList();
        return;
    }
    // A strong pointer would keep an abandoned item alive until the server answers; with the weak
    // one the answer is ignored.
    std::weak_ptr<VideoItem> weak = weak_from_this();
    const QString url = mVideoUrl;
    checkDownloadAbiltyWithUrl(
        url,
        [weak, url](const QString &kind) {
            if (auto item = weak.lock())
                item->probeFinished(kind);
        },
        [weak] {
            if (auto item = weak.lock()) {
                item->states = Unusable;
                item->tell();
            }
        });
}

void VideoItem::probeFinished(const QString &kind)
{
    // The playlist branch returns while the item is still Probing; doM3u8ParserWithUrlStr sets the
    // final state and tells the delegate.
    if (kind == kVideoItemKindM3u8) {
        mVideoType = Playlist;
        doM3u8ParserWithUrlStr(mVideoUrl);
        return;
    }
    mVideoType = SingleFile;
    // The file becomes a list with one entry, so the download can treat it as segment 0, stored by
    // segmentPath as "0.mp4".
    mDownloadList = QStringList{mVideoUrl};
    urlList = mDownloadList;
    listCount = 1;
    states = Waiting;
    tell();
}

namespace {

// The shortest segment entry ("#EXTINF:,\nx\n"): room for the addresses.
constexpr qsizetype kVideoItemShortestEntry = 11;

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// The end of the next "#EXTINF…," at or after `from` whose comma is on the
// tag's own line, -1 when none is left.
qsizetype entryEnd(QStringView text, qsizetype from)
{
    static constexpr QLatin1StringView tag("#EXTINF");
    for (;;) {
        const qsizetype at = text.indexOf(tag, from);
        if (at < 0)
            return -1;
        // For "#EXTINF:10," at offset 0 the comma is at 10 and 11 is returned, the first position
        // of what follows the tag.
        for (qsizetype i = at + tag.size(); i < text.size(); ++i) {
            if (text[i] == u',')
                return i + 1;
            if (text[i] == u'\n')
                break;
        }
        // Going on one character further guarantees progress when a tag has no comma on its line.
        from = at + 1;
    }
}

// The text without the CRs and LFs at its ends.
QStringView withoutEdgeBreaks(QStringView raw)
{
    qsizetype begin = 0;
    qsizetype end = raw.size();
    while (begin < end && isLineBreak(raw[begin]))
        ++begin;
    while (end > begin && isLineBreak(raw[end - 1]))
        --end;
    return raw.mid(begin, end - begin);
}

// Appends the text with every CR and LF taken out: usually there are none.
void appendWithoutBreaks(QString &to, QStringView text)
{
    if (!text.contains(u'\n') && !text.contains(u'\r')) {
        to += text;
        return;
    }
    for (const QChar c : text) {
        if (!isLineBreak(c))
            to += c;
    }
}

} // namespace

VideoItem::M3u8Result VideoItem::parseM3u8(const QString &text, const QString &playlistUrl,
                                           const QString &offlineFolder, qint32 itemId)
{
    M3u8Result result;
    QString prefix;
    {
        QStringList parts = playlistUrl.split('/');
        // Cuts off the playlist's own name and leaves the folder: "a/b/video.m3u8" gives the
        // prefix "a/b/", put before relative segment addresses.
        parts.removeLast();
        for (const QString &part : parts)
            prefix += part + '/';
    }
    // One walk over the text, each piece appended into reserved room: the
    // text is as long as the playlist, and a segment's address is built in
    // one allocation.
    const QStringView all(text);
    // Begins with a line break because the text copied ahead of it stops right behind the tag's
    // comma.
    const QString localFolder = QStringLiteral("\nfile://") + offlineFolder + u'/' + QString::number(itemId) + u'/';
    result.localPlaylist.reserve(text.size() + text.size() / 2);
    result.segments.reserve(text.size() / kVideoItemShortestEntry + 1);
    qsizetype from = 0;
    qsizetype searchFrom = 0;
    int n = 0;
    for (;;) {
        const qsizetype behind = entryEnd(all, searchFrom);
        if (behind < 0)
            break;
        // Copies the tags unchanged, including those standing between two segments, up to and
        // including the comma.
        result.localPlaylist += all.mid(from, behind - from);
        const qsizetype hash = text.indexOf(u'#', behind);
        // The address runs to the next "#" or to the end of the text. "#EXTINF:10,", a line break
        // and "s0.ts" under the prefix "a/b/" give the segment "a/b/s0.ts" and a local line ending
        // in "/0".
        const QStringView raw = all.mid(behind, (hash < 0 ? text.size() : hash) - behind);
        // The address without its line breaks, under the playlist's folder
        // unless it is absolute.
        const QStringView trimmed = withoutEdgeBreaks(raw);
        const bool absolute = trimmed.startsWith(QLatin1String("http"));
        QString address;
        address.reserve((absolute ? 0 : prefix.size()) + trimmed.size());
        if (!absolute)
            address += prefix;
        appendWithoutBreaks(address, trimmed);
        // Sixteen characters are ample for an int. to_chars adds no terminator, so the length is
        // taken from the pointer it returns.
        char digits[16];
        const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, n);
        result.localPlaylist += localFolder;
        result.localPlaylist += QLatin1StringView(digits, written.ptr - digits);
        result.localPlaylist += u'\n';
        // The position in segments equals the number just written to the local playlist; both must
        // count alike, or playback would open the wrong file.
        result.segments.append(std::move(address));
        ++n;
        if (hash < 0)
            break;
        // Resumes at the "#" itself, so the tag starting there is found and copied in the next
        // round.
        from = searchFrom = hash;
    }
    // Whatever follows the last segment was not copied, including an end tag of the source, so the
    // end tag is written once here. Text without segments yields this tag alone and an empty list.
    result.localPlaylist += QStringLiteral("#EXT-X-ENDLIST");
    return result;
}

void VideoItem::doM3u8ParserWithUrlStr(const QString &url)
{
    std::weak_ptr<VideoItem> weak = weak_from_this();
    net::URLRequest request{QUrl(url)};
    auto *transfer = new net::Transfer(request);
    transfer->setFinished([weak, url, transfer](const net::Transfer::Result &result) {
        transfer->deleteLater();
        auto item = weak.lock();
        if (!item)
            return;
        const int status = result.response.statusCode();
        // A body is required as well as a good status, because an empty one has no segments to
        // offer.
        if (!result.error.isNull() || status < 200 || status > 299 || result.body.isEmpty()) {
            item->states = Unusable;
            item->tell();
            return;
        }
        auto decoder = QStringDecoder::decoderForHtml(result.body);
        // The decoder follows a byte order mark or a declared charset; UTF-8 steps in when that
        // charset is not supported.
        const QString text = decoder.isValid() ? QString(decoder.decode(result.body)) : QString::fromUtf8(result.body);
        M3u8Result parsed = parseM3u8(text, url, offlineFolder(), item->mItemId);
        // A reply that is no playlist usually ends here, as it contains no segment tags.
        if (parsed.segments.isEmpty()) {
            item->states = Unusable;
            item->tell();
            return;
        }
        item->mDownloadList = parsed.segments;
        item->listCount = qint32(parsed.segments.size());
        item->urlList = parsed.segments;
        QDir().mkpath(item->itemFolder());
        // Written before the state changes and the delegate is told, so that a listener reacting
        // at once comes after the local playlist, not before it.
        fnd::AtomicFile::writeFile(item->itemFolder() + '/' + kVideoItemPlaylistName, parsed.localPlaylist.toUtf8());
        item->states = Waiting;
        item->tell();
    });
    transfer->start();
}

QString VideoItem::concatScript(const QString &offlineFolder, qint32 itemId, int count, const QStringList &seconds)
{
    QString script = QStringLiteral("ffconcat version 1.0");
    // Durations are used only if there is one for each file, which also keeps seconds.at(i) in
    // range. With files 0 and 1 and the seconds "5" and "7", file 0 gets 5 and file 1 gets 7.
    const bool timed = seconds.size() == count;
    for (int i = 0; i < count; ++i) {
        const QString local = offlineFolder + '/' + QString::asprintf("%d/%lu", itemId, (unsigned long)i);
        script += QStringLiteral("\nfile '%1'").arg(local);
        script += QStringLiteral("\nduration %1").arg(timed ? seconds.at(i) : QString());
    }
    return script;
}

void VideoItem::doParseList()
{
    // mDownloadList is the input here and has to be filled beforehand: urlList is overwritten from
    // it, and an empty list makes the item Unusable.
    listCount = qint32(mDownloadList.size());
    urlList = mDownloadList;
    if (listCount > 0) {
        QDir().mkpath(itemFolder());
        fnd::AtomicFile::writeFile(itemFolder() + '/' + kVideoItemConcatName,
                               concatScript(offlineFolder(), mItemId, listCount, urlSecondsList).toUtf8());
        states = Waiting;
    } else {
        states = Unusable;
    }
    // Told on the next turn of the loop, as a background parse would.
    std::weak_ptr<VideoItem> weak = weak_from_this();
    // The state is final when parseUrl returns, but the delegate hears of it later, so a caller
    // can still finish its own setup. If the item is gone by then, nothing is told.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak] {
            if (auto item = weak.lock())
                item->tell();
        },
        Qt::QueuedConnection);
}
