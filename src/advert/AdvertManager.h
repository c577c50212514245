#pragma once

#include "advert/SplashScreenDataClass.h"
#include "advert/model/SelfAdvert.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class KXHTTP;
class VZFeedListData;

// Fetches adverts ahead of their use into the advert store and reports what
// becomes of them: the ad network's load, impression and click trackers (the
// failed load and click calls are kept and sent again at the next report of
// their kind, for as long as the process lives) and the reports own adverts
// carry. The ad network's tracker hosts, on which "$TS" in a tracker address
// is the current time, are the "inmobi_TrackerHosts" list of the
// system-configuration entry "InMobi广告". Main thread only.
class AdvertManager {
public:
    static AdvertManager &sharedInstance();
    ~AdvertManager();

    // One ad-network feed advert, while at most one waits in the store; three
    // unsuccessful loads in a row end the attempt.
    void loadMoreAdvert();
    // One ad-network splash advert, while none waits; asks again while the
    // store stays empty, at most three requests in a row.
    void loadMoreSplash();
    // The splash record of an ad-network advert; none (and "The Pubcontent in
    // Ad failed to Parse" logged) when its "pubContent" is no Base64 JSON.
    static std::shared_ptr<SplashScreenDataClass>
    extractInmobiSplashAdFromResponseFromAdDictionary(const QVariantMap &advert,
                                                      const std::optional<QVariantMap> &imageData);
    // The first own advert of the position into the store's in-memory list;
    // then its load reports go out.
    void loadSelfAdvertWithType(const QString &position);
    // The own splash advert into its archive while none waits; asks again
    // while it stays empty, at most three requests in a row.
    void loadSelfSplashAdvert();

    void requestAdvertMessageWithURL(const QStringList &urls); // load ("120")
    void displayAdvertMessageWithURL(const QStringList &urls); // impression ("18"); failures dropped
    void clickAdvertMessageWithURL(const QStringList &urls);   // click ("8")
    void requestFaildAdvertMessage();
    void clickedFaildAdvertMessage();
    // Sends one report of an own advert once; its answer is only logged.
    void postSelfAdvertMessageWithData(const std::shared_ptr<SelfAdvertBeaconsReport> &report);

    // A feed row showing its ad-network advert: the first time, the advert
    // leaves the store (written before anything is reported, so a crash in
    // between never reports it twice), then its impression trackers go out;
    // after that nothing, however often the row shows.
    void displayFeedAdvert(const std::shared_ptr<VZFeedListData> &item);

    QString getCurrentTime() const;            // whole seconds since 1970
    QString getMillisecondCurrentTime() const; // whole milliseconds since 1970
    QString getIDFA() const;
    // Compact UTF-8 JSON.
    static QString dictionaryToJson(const QVariantMap &dictionary);

    // The hosts whose "$TS" is replaced.
    static QStringList trackerHosts();

    // Back to the state of a fresh launch: counts, handle and failed calls.
    static void resetSharedInstanceForTests();

    int postTimes() const { return m_postTimes; }
    int getDataHandl() const { return m_getDataHandl; }
    const QStringList &requestFaildUrls() const { return m_requestFaildUrls; }
    const QStringList &clickedFaildUrls() const { return m_clickedFaildUrls; }
    // Tracker calls whose outcome has not been handled yet.
    int trackerCallsPending() const { return m_trackerCallsPending; }

private:
    AdvertManager();

    enum class Tracker { Load, Impression, Click };
    void sendTrackers(const QStringList &urls, Tracker kind);
    void resend(QStringList &failed);
    void getTracker(const QString &url, std::function<void(bool delivered)> done);
    void countUnsuccessfulLoad();
    void storeFeedAdvert(const QVariant &advert);
    void requestSplash();
    void requestSelfSplash();
    std::shared_ptr<SelfAdvert> ownAdvertOf(const QVariant &answer, const QString &position) const;
    void sendLoadReports(const SelfAdvert &advert);
    void sendReport(const QString &url, const QByteArray &method, const QVariantMap &form,
                    const QVariantMap &headers);

    int m_postTimes = 0;
    int m_getDataHandl = -1;
    QStringList m_requestFaildUrls;
    QStringList m_clickedFaildUrls;
    int m_trackerCallsPending = 0;
    int m_splashRequestsInRow = 0;
    int m_selfSplashRequestsInRow = 0;
    std::unique_ptr<KXHTTP> m_http;
};
