#pragma once

#include "network/KXObjectClass.h"
#include "network/KXResponse.h"

#include "net/URLRequest.h"

#include <QString>
#include <QVariantMap>

// The second request stack's disk cache of successful answers, one file per
// distinct request under Caches/userCache/urlCache, each with an
// information file "<name>_infoFile" that records when it was written. How
// long an answer stays fresh is set per action in the system configuration
// ("CacheApiTime", seconds); stale answers stay until replaced or cleared,
// because they still answer while the network is unreachable.
//
// A request is keyed by its address and form body, leaving out the pairs
// that change on every send (sign, time, osVersion); its file name is the
// key's MD5 followed by the action and the item id, so screens can drop an
// action's answers by name. Main thread only.
class KXURLCache {
public:
    // The cache of the current sandbox (a test's fresh sandbox gets its own):
    // made on first use, with its folder and the time table of that moment.
    static KXURLCache &shareInstache();

    const QString &path() const { return m_path; }
    const QVariantMap &apiTimeDic() const { return m_apiTimeDic; }

    // The request's action has a positive time to live.
    static bool requestNeedCache(const net::URLRequest &request);
    // The stored answer as the class (null when no file), or, without a
    // class, the file decoded as JSON (null when it is not JSON).
    static KXResponse getDataWithRequest(const net::URLRequest &request, const KXObjectClass &dataClass);
    // Older than the action's time to live; an answer without its information
    // file counts as written at time zero.
    static bool requestIsExiper(const net::URLRequest &request);
    // The information file first, then the data file, each replaced
    // atomically; a record is stored as the property list of its
    // jsonDictionary, anything else as JSON text. False when the data file
    // could not be written.
    static bool storeData(const KXResponse &answer, const net::URLRequest &request);
    // While the network is reachable: deletes every file whose name contains
    // every value of the map ({"api": action} and maybe {"id": item}).
    // Offline, the copies stay for offline answers.
    static void clearCacheWithParam(const QVariantMap &param);
    // Deletes the request's data file.
    static void clearCacheWithRequest(const net::URLRequest &request);
    // Deletes the whole folder; later stores make it again.
    static void clear();

    // ---- keys ------------------------------------------------------------------
    // The address, then "&" and each body pair but sign, time and osVersion.
    static QString storeKeyForRequest(const net::URLRequest &request);
    // The value of the first body pair of that name, or a null text.
    static QString bodyValue(const net::URLRequest &request, const QString &name);
    static QString actionForRequest(const net::URLRequest &request);
    // "params[id]" or "params[topicId]", whichever comes first.
    static QString itemIdForRequest(const net::URLRequest &request);
    static QString cachePathForRequest(const net::URLRequest &request);
    static QString infoPathForRequest(const net::URLRequest &request);

private:
    KXURLCache();
    double timeToLive(const QString &action) const;

    QString m_root;
    QString m_path;
    QVariantMap m_apiTimeDic;
};
