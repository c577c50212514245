/*
 * Stores fetched adverts in archives and picks the one to show next. The template helpers read a
 * whole list, change it and write it back, so each record type only has to encode and decode
 * itself. The three getValid calls that offer an ad-network or own splash advert work on the
 * archives, while getValidSelfAdvertWithType works on the list held by the shared instance.
 * Picking also tidies up: entries found too old or past their window are deleted on the way, and
 * missing splash pictures are fetched for a later call.
 */
#include "advert/AdvertDataManager.h"

#include "advert/AdvertClock.h"

#include "community/model/VZFeedListData.h"

#include "core/KXAppEngine.h"
#include "core/KXCommons.h"

#include "image/ImageLoader.h"

#include "foundation/KeyedArchive.h"
#include "foundation/Log.h"

#include <QDir>
#include <QUrl>

namespace {

constexpr qint64 kFeedAdvertLifeSeconds = 2701; // younger than this is still shown
const QString kSplashPositionFormat = QStringLiteral("%1_app_quanping_0_1_qidong");
const QString kImgType = QStringLiteral("img");
const QString kMultiImgType = QStringLiteral("multi_img");
const QString kUrlKey = QStringLiteral("url");
constexpr int kFirstAdvertRows[] = {5, 13, 23};
constexpr int kAdvertRowStep = 12;

// The archive's entries as stored; none when it is missing or holds no list.
QVariantList storedEntries(const QString &fileName)
{
    // An unreadable archive and one whose root is not a list both count as empty, so the next
    // append writes a list with just the new entry.
    const std::optional<QVariant> root = fnd::KeyedArchive::readFile(AdvertDataManager::archivePath(fileName));
    if (!root || root->typeId() != QMetaType::QVariantList)
        return {};
    return root->toList();
}

template <class R>
QList<std::shared_ptr<R>> readList(const QString &fileName)
{
    QList<std::shared_ptr<R>> list;
    // Entries that do not decode are skipped, and so they also vanish from the file when the
    // shortened list is next written back.
    for (const QVariant &element : storedEntries(fileName)) {
        if (auto record = R::initWithCoder(element))
            list << record;
    }
    return list;
}

template <class R>
void writeList(const QString &fileName, const QList<std::shared_ptr<R>> &list)
{
    QVariantList root;
    for (const auto &record : list)
        root << QVariant(record->encodeWithCoder());
    // A failed write is only logged; the callers get no sign of it and carry on.
    fnd::Error error;
    if (!fnd::KeyedArchive::writeFile(AdvertDataManager::archivePath(fileName), root, &error))
        fnd::log::warn(QStringLiteral("%1 not written: %2").arg(fileName, error.localizedDescription()));
}

template <class R>
void appendToList(const QString &fileName, const std::shared_ptr<R> &record)
{
    if (!record)
        return;
    // Duplicates are not looked for: an advert saved twice is stored twice and has to be removed
    // twice.
    QList<std::shared_ptr<R>> list = readList<R>(fileName);
    list << record;
    writeList(fileName, list);
}

// Removes the first stored entry equal to the record in every archived field.
template <class R>
void removeFromList(const QString &fileName, const std::shared_ptr<R> &record)
{
    if (!record)
        return;
    QList<std::shared_ptr<R>> list = readList<R>(fileName);
    // The list was decoded afresh, so its pointers cannot match the caller's; the encoded forms
    // are compared instead. If an archived field of the record was changed after reading, nothing
    // matches and the file is not written.
    const QVariant wanted(record->encodeWithCoder());
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (QVariant(list[i]->encodeWithCoder()) == wanted) {
            list.removeAt(i);
            writeList(fileName, list);
            return;
        }
    }
}

bool imageCached(const QString &url)
{
    if (url.isEmpty())
        return false;
    return !img::ImageLoader::shared()->cachedImage(img::ImageLoader::cacheKey(QUrl(url))).isNull();
}

// A plain download into the image cache, unless it holds the picture already.
void prefetch(const QString &url)
{
    if (url.isEmpty() || imageCached(url))
        return;
    img::ImageLoader::shared()->load(QUrl(url));
}

// An empty or non-numeric time converts to 0, which gives an age counted from 1970 and makes the
// advert far too old. A time ahead of the clock gives a negative age and counts as young.
qint64 ageOf(const QString &loadTime) { return AdvertClock::seconds() - loadTime.toLongLong(); }

QString feedItemImage(const AdvertDataManager::FeedItem &item) { return item->advert ? item->advert->url : QString(); }

// An empty list, a first element that is no map and a missing "url" all end as an empty string,
// which imageCached and prefetch both turn away.
QString firstMapURL(const QVariant &list) { return list.toList().value(0).toMap().value(kUrlKey).toString(); }

QString ownFeedImage(const SelfAdvert &advert)
{
    const auto material = advert.firstMaterial();
    const auto feed = material ? material->feeds.recordAt(0) : nullptr;
    const auto image = feed ? feed->imgs.recordAt(0) : nullptr;
    return image ? image->url : QString();
}

QString ownSplashImage(const SelfAdvert &advert)
{
    const auto material = advert.firstMaterial();
    return material ? firstMapURL(material->img) : QString();
}

// The material's type decides where the picture is: "img" takes the first url of the plain list,
// "multi_img" the first url in the "imgs" of the first group. Other types give an empty string, so
// saving fetches nothing for them.
QString ownSplashPrefetchImage(const SelfAdvert &advert)
{
    const auto material = advert.firstMaterial();
    if (!material)
        return {};
    if (material->type == kImgType)
        return firstMapURL(material->img);
    if (material->type == kMultiImgType)
        return firstMapURL(material->multi_img.toList().value(0).toMap().value(QStringLiteral("imgs")));
    return {};
}

enum class Window { Expired, NotStarted, Running };

// Both ends belong to the window: with start 100 and end 200, 99 is NotStarted, 100 and 200 are
// Running and 201 is Expired. A missing window or an unreadable end counts as end 0, hence
// Expired, because the end is tested first.
Window windowOf(const SelfAdvert &advert)
{
    const auto window = advert.firstWindow();
    const qint64 now = AdvertClock::seconds();
    if ((window ? window->end.toLongLong() : 0) < now)
        return Window::Expired;
    if (now < (window ? window->start.toLongLong() : 0))
        return Window::NotStarted;
    return Window::Running;
}

} // namespace

AdvertDataManager &AdvertDataManager::sharedInstance()
{
    static AdvertDataManager instance;
    return instance;
}

QString AdvertDataManager::getCurrentTime() { return QString::asprintf("%lld", AdvertClock::seconds()); }

QString AdvertDataManager::archivePath(const QString &fileName)
{
    return QDir(KXCommons::getLibraryVideoPath()).filePath(fileName);
}

// Without a "GAME" setting the position starts with the underscore.
QString AdvertDataManager::selfSplashPosition()
{
    return kSplashPositionFormat.arg(KXAppEngine::systemConfigDic().value(QStringLiteral("GAME")).toString());
}

// ---- ad-network feed rows ------------------------------------------------------------

QList<AdvertDataManager::FeedItem> AdvertDataManager::getSavedAdvertArray()
{
    // The archive form does not keep the mark.
    QList<FeedItem> items = readList<VZFeedListData>(AdvertFile);
    // The items are shared pointers, so marking them through the const reference changes the
    // objects in the returned list.
    for (const FeedItem &item : items)
        item->isAd = true;
    return items;
}

void AdvertDataManager::saveAdvertData(const FeedItem &item)
{
    appendToList(AdvertFile, item);
    if (item)
        prefetch(feedItemImage(item));
}

// Walks the whole list without an early return, so the last young item in file order wins and each
// old one is deleted. With ages 3000, 1200 and 60 seconds the first is deleted and the third
// returned. An item without an advert has no load time and is deleted as too old. The walk runs
// over its own decoded copy, so the deletions do not disturb it.
AdvertDataManager::FeedItem AdvertDataManager::getValidAdvert()
{
    FeedItem answer;
    for (const FeedItem &item : getSavedAdvertArray()) {
        if (ageOf(item->advert ? item->advert->currentTime : QString()) < kFeedAdvertLifeSeconds) {
            item->isAd = true;
            answer = item;
        } else {
            deleteAdvert(item);
        }
    }
    return answer;
}

void AdvertDataManager::deleteAdvert(const FeedItem &item) { removeFromList(AdvertFile, item); }

// ---- ad-network splash adverts -------------------------------------------------------

QList<AdvertDataManager::Splash> AdvertDataManager::getSavedSplashArray()
{
    return readList<SplashScreenDataClass>(SplashFile);
}

void AdvertDataManager::saveSplashData(const Splash &splash)
{
    appendToList(SplashFile, splash);
    if (splash)
        prefetch(splash->imageURL());
}

// Unlike getValidAdvert, this stops at the first match, and entries behind it are neither deleted
// nor fetched. With A aged 3000, B aged 100 without a picture and C aged 50 with one, A is
// deleted, B's picture is requested and C is returned.
AdvertDataManager::Splash AdvertDataManager::getValidSplash()
{
    for (const Splash &splash : getSavedSplashArray()) {
        const QString url = splash->imageURL();
        if (ageOf(splash->currentTime) >= kFeedAdvertLifeSeconds)
            deleteSplash(splash);
        else if (imageCached(url))
            return splash;
        else
            prefetch(url);
    }
    return nullptr;
}

void AdvertDataManager::deleteSplash(const Splash &splash) { removeFromList(SplashFile, splash); }

// ---- own adverts ---------------------------------------------------------------------

QList<AdvertDataManager::Own> AdvertDataManager::getSavedSelfAdvertArray()
{
    return readList<SelfAdvert>(SelfAdvertFile);
}

void AdvertDataManager::saveSelfAdvertData(const Own &advert)
{
    appendToList(SelfAdvertFile, advert);
    if (advert)
        prefetch(ownFeedImage(*advert));
}

AdvertDataManager::Own AdvertDataManager::getValidSelfAdvertWithType(const QString &position)
{
    // The list as it stood: deleting an expired advert does not disturb the walk.
    const QList<Own> adverts = sharedInstance().advertArray();
    for (const Own &advert : adverts) {
        // Expiry is judged before the position, so expired adverts of other positions go too.
        // Those that have not started stay in the list for a later call.
        const Window window = windowOf(*advert);
        if (window == Window::Expired)
            deleteSelfAdvert(advert);
        else if (window == Window::Running && advert->type == position)
            return advert;
    }
    return nullptr;
}

void AdvertDataManager::deleteSelfAdvert(const Own &advert)
{
    // Only the in-memory list changes; entries in the SelfAdvertFile archive stay.
    QList<Own> adverts = sharedInstance().advertArray();
    adverts.removeOne(advert);
    sharedInstance().setAdvertArray(std::move(adverts));
}

// ---- own splash adverts --------------------------------------------------------------

QList<AdvertDataManager::Own> AdvertDataManager::getSavedSelfSplashAdvertArray()
{
    return readList<SelfAdvert>(SelfSplashAdvertFile);
}

void AdvertDataManager::saveSelfSplashAdvertData(const Own &advert)
{
    appendToList(SelfSplashAdvertFile, advert);
    if (advert)
        prefetch(ownSplashPrefetchImage(*advert));
}

AdvertDataManager::Own AdvertDataManager::getValidSelfSplashAdvert()
{
    const QString position = selfSplashPosition();
    // Each entry is checked on the parts the check reads; only the advert
    // returned or deleted is decoded whole (most of the time went to
    // decoding report lists no check looks at).
    for (const QVariant &entry : storedEntries(SelfSplashAdvertFile)) {
        const Own advert = SelfAdvert::initWithCoderForChecks(entry);
        if (!advert)
            continue;
        const QString url = ownSplashImage(*advert);
        const Window window = windowOf(*advert);
        // Removal compares every archived field, so the entry is decoded whole here; the partly
        // decoded advert could fail to match.
        if (window == Window::Expired)
            deleteSelfSplashAdvert(SelfAdvert::initWithCoder(entry));
        else if (window == Window::NotStarted)
            continue;
        else if (!imageCached(url))
            prefetch(url);
        else if (advert->type == position)
            return SelfAdvert::initWithCoder(entry);
    }
    return nullptr;
}

void AdvertDataManager::deleteSelfSplashAdvert(const Own &advert) { removeFromList(SelfSplashAdvertFile, advert); }

// ---- feed rows -----------------------------------------------------------------------

int AdvertDataManager::getNextLoadADIndexBynowADIndex(int index)
{
    // The rows run 5, 13, 23, 35, 47. The last listed row needs no case of its own, as 23 + 12 is
    // already 35. An index that is no advert row simply moves on by 12.
    if (index == kFirstAdvertRows[0])
        return kFirstAdvertRows[1];
    if (index == kFirstAdvertRows[1])
        return kFirstAdvertRows[2];
    return index + kAdvertRowStep;
}

int AdvertDataManager::getLoadADIndexByADPosition(int position)
{
    // Positions count from 1 and give the same rows as getNextLoadADIndexBynowADIndex: 3 gives 23,
    // 4 gives 23 + 12 x 1 = 35. Positions below 1 also fall through to the formula, so 0 gives
    // -13.
    constexpr int listed = int(std::size(kFirstAdvertRows));
    if (position >= 1 && position <= listed)
        return kFirstAdvertRows[position - 1];
    // 12 x position - 13: the rows go on from the last listed one.
    return kFirstAdvertRows[listed - 1] + kAdvertRowStep * (position - listed);
}
