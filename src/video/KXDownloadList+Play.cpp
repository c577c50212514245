// Playing a finished offline video full screen from its own folder.
#include "video/KXDownloadList.h"

#include "video/KXVideoDatas.h"
#include "video/PlayerController.h"

#include "core/KXAppEngine.h"
#include "core/KXCommons.h"

#include "ui/overlays/AlertView.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QVariantMap>

namespace {

const QString kPlayHomeMark = QStringLiteral("/Documents/video");
const QString kPlayPlaylistName = QStringLiteral("/video.m3u8");
const QString kPlaySegmentListName = QStringLiteral("/videoFile");
const QString kPlayFileName = QStringLiteral("/0.mp4");
const QString kPlayConfirmTitle = QStringLiteral("确定");

// The characters a stored path may not hold: they end it in a playlist line
// or a concat script's quotes.
bool endsPath(QChar c)
{
    return c.isSpace() || c == '\'' || c == '"';
}

// Makes the record the player needs for a local file. The same address stands under all three
// qualities, so whichever one is picked opens that file; the other fields get fixed values.
std::shared_ptr<KXVideoDatas> localRecord(qint32 itemId, const QString &address)
{
    QVariantMap record{{"id", QString::asprintf("%d", itemId)},
                       {"video_urls", QVariantMap{{"sd", address}, {"hd", address}, {"shd", address}}},
                       {"video_sizes", QVariantMap{{"sd", "sd"}, {"hd", "hd"}, {"shd", "shd"}}}};
    for (const char *zero : {"is_live", "video_type", "source_url", "image_url", "width", "height", "playbackTime"})
        record.insert(QString::fromLatin1(zero), QStringLiteral("0"));
    for (const char *one : {"video_width", "video_height", "video_length", "source_site"})
        record.insert(QString::fromLatin1(one), QStringLiteral("1"));
    return KXVideoDatas::createWithDictionary(record);
}

} // namespace

bool KXDownloadList::rewritePlaylistHome(const QString &playlistPath, const QString &itemFolder)
{
    // The home is what precedes the mark in the item's own folder; a folder without the mark gives
    // nothing to move to.
    const qsizetype mark = itemFolder.indexOf(kPlayHomeMark);
    if (mark < 0)
        return false;
    const QString home = itemFolder.left(mark);
    QFile file(playlistPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    file.close();
    // Stateless decoding reports a sequence cut off at the end of the file as an error instead of
    // waiting for more bytes. The conversion to QString does the decoding, so it has to come
    // before hasError.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(bytes);
    if (decode.hasError())
        return false;
    QString rewritten;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(kPlayHomeMark); at >= 0; at = text.indexOf(kPlayHomeMark, at + 1)) {
        qsizetype start = at;
        while (start > from && !endsPath(text.at(start - 1)))
            --start;
        // A file address keeps its scheme; the path after it is what moves.
        const qsizetype scheme = text.indexOf(QStringLiteral("://"), start);
        if (scheme >= 0 && scheme < at)
            start = scheme + 3;
        // A stored path is absolute: a mark inside a relative name is no home.
        if (start == at || text.at(start) != '/')
            continue;
        rewritten += text.mid(from, start - from) + home;
        // Copying resumes at the mark itself, so only the old home is dropped.
        from = at;
    }
    rewritten += text.mid(from);
    // False also means that nothing had to change: a playlist already moved is not written again
    // at each play.
    if (rewritten == text)
        return false;
    // QSaveFile writes to a temporary file and replaces the playlist on commit, so a failed write
    // leaves the old one whole.
    QSaveFile out(playlistPath);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(rewritten.toUtf8());
    return out.commit();
}

void KXDownloadList::voredPlay(const ItemPtr &item)
{
    if (!item || item->states != VideoItem::Finished)
        return;
    const QString folder = KXCommons::getLibraryVideoPathByItemId(QString::asprintf("%d", item->mItemId));
    QString path = folder + kPlayFileName;
    // These two kinds name their segments by stored absolute paths, which must be moved before the
    // player opens the file. The result is ignored, as false is the usual answer when the paths
    // are already right.
    if (item->mVideoType == VideoItem::Playlist || item->mVideoType == VideoItem::SegmentList) {
        path = folder + (item->mVideoType == VideoItem::Playlist ? kPlayPlaylistName : kPlaySegmentListName);
        rewritePlaylistHome(path, folder);
    }
    auto *player = new PlayerController(localRecord(item->mItemId, QStringLiteral("file://%1").arg(path)));
    player->setPlayerType(PlayerController::FullScreen);
    player->setVideoTitle(item->title);
    player->setIsLocalPlay(true);
    player->setDelegate(this);
    player->setIsFullScreen(true);
    m_playerController = player;
    if (ui::ViewController *root = KXAppEngine::shareEngine().currentRootViewController())
        root->presentViewController(player, true);
    // The item is marked watched and saved once playback is asked for, whether or not the file
    // then proves playable.
    item->haveWatched = true;
    item->save();
}

void KXDownloadList::playerVCPlayError()
{
    PlayerController *player = m_playerController;
    if (!player)
        return;
    player->stopLoading();
    // The alert waits until the player has been dismissed, so that it is not covered by it. The
    // callback captures nothing and so does not need this screen to be alive.
    player->dismissPlayerControllerCompletion([] {
        auto *alert = new ui::AlertView(DamagedText, QString(), kPlayConfirmTitle);
        alert->show();
    });
}
