#include "video/OfflineVideoManager.h"

#include "widgets/KXAlertView.h"

#include "foundation/Reachability.h"
#include "foundation/Sandbox.h"
#include "ui/overlays/ActionSheet.h"
#include "ui/overlays/Toast.h"

#include <QRegularExpression>
#include <QStorageInfo>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr double kOfflineVideoBytesPerMegabyte = 1024.0 * 1024.0;

// Whether the sandbox's volume has room; a volume that cannot be read does
// not stop the download.
bool offlineVideoFits(qint64 size)
{
    if (size <= 0)
        return true;
    const QStorageInfo storage(fnd::Sandbox::documents());
    return !storage.isValid() || storage.bytesAvailable() >= size;
}

} // namespace

OfflineVideoManager &OfflineVideoManager::shareInstance()
{
    // Never destroyed: the queue lives as long as the run.
    static OfflineVideoManager *instance = new OfflineVideoManager();
    return *instance;
}

int OfflineVideoManager::itemIDOf(const QString &videoId)
{
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch match = leading.match(videoId);
    if (!match.hasMatch())
        return 0;
    // Past the range of an int the value stops at its end, as the platform's
    // integer reading of a text does.
    bool ok = false;
    const qlonglong value = match.captured(1).toLongLong(&ok);
    const bool negative = match.captured(1).startsWith('-');
    const qlonglong bounded = ok ? std::clamp<qlonglong>(value, std::numeric_limits<int>::min(),
                                                         std::numeric_limits<int>::max())
                                 : (negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max());
    return int(bounded);
}

std::shared_ptr<const OfflineVideoItem> OfflineVideoManager::getVideoItemWithItemID(int itemID) const
{
    for (const auto &item : m_items) {
        if (item->itemID == itemID)
            return item;
    }
    return nullptr;
}

QString OfflineVideoManager::choiceTitle(KXVideoResolution::Resolution resolution, qint64 size)
{
    const QString title = KXVideoResolution::title(resolution);
    if (size < 0)
        return title;
    return QStringLiteral("%1 (%2M)").arg(title, QString::number(double(size) / kOfflineVideoBytesPerMegabyte, 'f', 1));
}

void OfflineVideoManager::downloadVideo(std::shared_ptr<KXVideoDatas> video, const QString &videoTitle,
                                        const QString &sheetTitle, Completion operationDown)
{
    Completion done = [operationDown = std::move(operationDown)](bool queued) {
        if (operationDown)
            operationDown(queued);
    };
    const fnd::Reachability &network = fnd::Reachability::shared();
    if (!network.isReachable()) {
        ui::Toast::showInfo(OfflineText);
        done(false);
        return;
    }
    if (!video) {
        done(false);
        return;
    }
    OfflineVideoManager &manager = shareInstance();
    if (!network.isReachableViaCellular()) {
        manager.offerResolutions(std::move(video), videoTitle, sheetTitle, std::move(done));
        return;
    }
    KXAlertView *alert = KXAlertView::alertTitle(CellularPrompt, QString());
    alert->addButton(CancelTitle, [done](KXAlertView *shown, ui::Button *) {
        shown->dismiss();
        done(false);
    });
    alert->addButton(ConfirmTitle, [&manager, video, videoTitle, sheetTitle, done](KXAlertView *shown, ui::Button *) {
        shown->dismiss();
        manager.offerResolutions(video, videoTitle, sheetTitle, done);
    });
    alert->show();
}

void OfflineVideoManager::offerResolutions(std::shared_ptr<KXVideoDatas> video, const QString &videoTitle,
                                           const QString &sheetTitle, Completion done)
{
    const QList<KXVideoResolution::Resolution> offered = KXVideoResolution::withAddress(*video);
    if (offered.isEmpty()) {
        done(false);
        return;
    }
    QStringList choices;
    for (KXVideoResolution::Resolution resolution : offered)
        choices << choiceTitle(resolution, KXVideoResolution::size(*video, resolution));
    auto *sheet = new ui::ActionSheet(sheetTitle, CancelTitle, QString(), choices);
    sheet->setDidDismiss(this, [this, video, videoTitle, offered, done](ui::ActionSheet &shown, int index) {
        const int choice = index - shown.firstOtherButtonIndex();
        if (index == shown.cancelButtonIndex() || choice < 0 || choice >= offered.size()) {
            done(false);
            return;
        }
        done(enqueue(video, videoTitle, offered.at(choice)));
    });
    sheet->show();
}

bool OfflineVideoManager::enqueue(const std::shared_ptr<KXVideoDatas> &video, const QString &videoTitle,
                                  KXVideoResolution::Resolution resolution)
{
    const int itemID = itemIDOf(video->id);
    if (getVideoItemWithItemID(itemID))
        return false;
    auto item = std::make_shared<OfflineVideoItem>();
    item->itemID = itemID;
    item->title = videoTitle;
    item->resolution = resolution;
    item->address = KXVideoResolution::address(*video, resolution);
    item->size = KXVideoResolution::size(*video, resolution);
    item->video = video;
    if (!offlineVideoFits(item->size))
        return false;
    m_items.append(std::move(item));
    emit itemsChanged();
    return true;
}
