#pragma once

#include "advert/SplashScreenDataClass.h"
#include "advert/model/SelfAdvert.h"

#include <QList>
#include <QString>

#include <memory>

class VZFeedListData;

// Adverts fetched ahead of their use, so a feed row or the next launch shows
// one at once: ad-network feed rows ("AdvertData.db"), ad-network splash
// adverts ("SplashData.db"), own adverts ("SelfAdvertData.db", and the ones in
// use in memory) and own splash adverts ("SelfSplashAdvertData.db"), each file
// a keyed archive of a list in the video folder. Every call reads the file
// again and every change writes it whole, atomically: a write cut short
// leaves the former list. Saving and checking fetch the advert's picture into
// the image cache, so an advert is offered once its picture is there.
// A stored advert is removed alone: in memory by identity, on disk the first
// entry equal to it in every archived field. Main thread only.
class AdvertDataManager {
public:
    using FeedItem = std::shared_ptr<VZFeedListData>;
    using Splash = std::shared_ptr<SplashScreenDataClass>;
    using Own = std::shared_ptr<SelfAdvert>;

    static AdvertDataManager &sharedInstance();
    // Whole seconds since 1970 ("%lld").
    static QString getCurrentTime();

    static QList<FeedItem> getSavedAdvertArray(); // every item marked isAd
    static void saveAdvertData(const FeedItem &item);
    // The latest item loaded at most 2700 s ago; older ones are deleted. It stays stored.
    static FeedItem getValidAdvert();
    static void deleteAdvert(const FeedItem &item);

    static QList<Splash> getSavedSplashArray();
    static void saveSplashData(const Splash &splash);
    // The first young splash advert whose picture is cached; the pictures of
    // the others are fetched for a later launch.
    static Splash getValidSplash();
    static void deleteSplash(const Splash &splash);

    static QList<Own> getSavedSelfAdvertArray();
    static void saveSelfAdvertData(const Own &advert);
    // The first running own advert of the position in the in-memory list;
    // expired ones leave the list.
    static Own getValidSelfAdvertWithType(const QString &position);
    static void deleteSelfAdvert(const Own &advert);

    static QList<Own> getSavedSelfSplashAdvertArray();
    static void saveSelfSplashAdvertData(const Own &advert);
    // The first running own splash advert whose picture ("img") is cached.
    static Own getValidSelfSplashAdvert();
    static void deleteSelfSplashAdvert(const Own &advert);

    // Feed rows that carry adverts: 5, 13, 23, then every 12 rows.
    static int getNextLoadADIndexBynowADIndex(int index);
    static int getLoadADIndexByADPosition(int position);

    // "<GAME>_app_quanping_0_1_qidong".
    static QString selfSplashPosition();
    // The archive's path in the video folder.
    static QString archivePath(const QString &fileName);

    const QList<Own> &advertArray() const { return m_advertArray; }
    void setAdvertArray(QList<Own> adverts) { m_advertArray = std::move(adverts); }

    static inline const QString AdvertFile = QStringLiteral("AdvertData.db");
    static inline const QString SplashFile = QStringLiteral("SplashData.db");
    static inline const QString SelfAdvertFile = QStringLiteral("SelfAdvertData.db");
    static inline const QString SelfSplashAdvertFile = QStringLiteral("SelfSplashAdvertData.db");

private:
    AdvertDataManager() = default;

    QList<Own> m_advertArray;
};
