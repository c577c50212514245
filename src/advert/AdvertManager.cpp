/*
 * Requests adverts from the ad network and the own-advert service, hands them to AdvertDataManager
 * and sends the reports that go with them. A load call starts one request, and its callbacks store
 * the advert, send its load reports or decide whether to ask again. Ad-network trackers all pass
 * through getTracker, and load and click urls that fail are kept in two member lists for another
 * try; own-advert reports go through sendReport and are sent once. The callbacks hold a plain
 * pointer to the manager, so it must outlive its requests.
 */
#include "advert/AdvertManager.h"

#include "advert/AdvertClock.h"
#include "advert/AdvertDataManager.h"
#include "advert/model/KXRequestManager+Ad.h"

#include "community/model/VZFeedListData.h"

#include "core/KXAppEngine.h"
#include "core/kxobject.h"

#include "network/KXHTTP.h"
#include "network/KXRequestManager.h"
#include "network/KXRequestObject.h"

#include "foundation/Log.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kAdNetworkConfigKey = QStringLiteral("InMobi广告");
const QString kTrackerHostsKey = QStringLiteral("inmobi_TrackerHosts");
const QString kLoadEvent = QStringLiteral("120");
const QString kImpressionEvent = QStringLiteral("18");
const QString kClickEvent = QStringLiteral("8");
const QString kTimestampMacro = QStringLiteral("$TS");
const QString kTimeMacro = QStringLiteral("${time}");
const QString kMicrotimeMacro = QStringLiteral("${microtime}");
const QString kPubContentError = QStringLiteral("The Pubcontent in Ad failed to Parse");
constexpr int kUnsuccessfulLoadsToGiveUp = 3;
constexpr int kSplashRequestsInRow = 3;

bool isMap(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantHash;
}

bool isList(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList;
}

// The reply's "data" when it is a non-empty dictionary.
std::optional<QVariantMap> dataDictionary(const QVariant &answer)
{
    // An empty "data" is treated like a missing one, so callers have a single case for a reply
    // that carries nothing.
    if (!isMap(answer))
        return std::nullopt;
    const QVariant data = answer.toMap().value(QStringLiteral("data"));
    if (!isMap(data) || data.toMap().isEmpty())
        return std::nullopt;
    return data.toMap();
}

QVariantList adsOf(const QVariantMap &data)
{
    const QVariant ads = data.value(QStringLiteral("ads"));
    return isList(ads) ? ads.toList() : QVariantList();
}

QStringList urlsOf(const QVariantMap &advert, const QString &event)
{
    // A missing level converts to an empty map, so an advert without this event gives an empty
    // list and no tracker is sent.
    const QVariant urls =
        advert.value(QStringLiteral("eventTracking")).toMap().value(event).toMap().value(QStringLiteral("urls"));
    return urls.toStringList();
}

// 200 whatever came with it; another 2xx only with nothing or JSON.
bool delivered(const net::HTTPRequestOperation &operation)
{
    const int status = operation.response().statusCode();
    if (status == 200)
        return true;
    const QByteArray &body = operation.responseData();
    if (status < 200 || status > 299)
        return false;
    // An empty body is a parse error to QJsonDocument, hence the separate test for it. So a 204
    // without a body counts as delivered, while a 201 with an HTML page does not.
    QJsonParseError error{};
    QJsonDocument::fromJson(body, &error);
    return body.trimmed().isEmpty() || error.error == QJsonParseError::NoError;
}

} // namespace

AdvertManager &AdvertManager::sharedInstance()
{
    static AdvertManager manager;
    return manager;
}

AdvertManager::AdvertManager() : m_http(std::make_unique<KXHTTP>()) {}

// Puts the counters, the request handle and the failed lists back to their starting values.
// m_trackerCallsPending is left alone, because calls still under way count it down when they
// finish.
void AdvertManager::resetSharedInstanceForTests()
{
    AdvertManager &manager = sharedInstance();
    manager.m_postTimes = 0;
    manager.m_getDataHandl = -1;
    manager.m_requestFaildUrls.clear();
    manager.m_clickedFaildUrls.clear();
    manager.m_splashRequestsInRow = manager.m_selfSplashRequestsInRow = 0;
}

AdvertManager::~AdvertManager() = default;

// ---- ad-network feed adverts ---------------------------------------------------------

void AdvertManager::loadMoreAdvert()
{
    // Requests go out while fewer than two rows are stored. A reply adds one row at most and does
    // not ask again, so filling an empty archive takes two calls.
    if (AdvertDataManager::getSavedAdvertArray().size() > 1)
        return;
    m_getDataHandl = KXRequestManagerTemp::getAdvertSuccess(
        [this](const KXResponse &response, int) {
            fnd::log::info(kxobject::description(response.object()));
            m_getDataHandl = -1;
            const auto data = dataDictionary(response.object());
            // A reply without a filled "data" ends the load here without being counted; only an
            // empty "ads" list or a failed request leads to another try.
            if (!data)
                return;
            // Only the first advert of a reply is used.
            const QVariantList ads = adsOf(*data);
            if (ads.isEmpty())
                countUnsuccessfulLoad();
            else
                storeFeedAdvert(ads.front());
        },
        [this](const fnd::Error &error, int) {
            fnd::log::warn(error.localizedDescription());
            m_getDataHandl = -1;
            countUnsuccessfulLoad();
        });
}

void AdvertManager::countUnsuccessfulLoad()
{
    // Starting from 0, the first two unsuccessful loads raise the count to 1 and 2 and ask again
    // at once; the third sets it back to 0 and ends the chain. Without this limit a dead
    // connection would be asked over and over.
    if (++m_postTimes == kUnsuccessfulLoadsToGiveUp) {
        m_postTimes = 0;
        return;
    }
    loadMoreAdvert();
}

void AdvertManager::storeFeedAdvert(const QVariant &source)
{
    const auto advert = AdvertModel::createWithDictionary(source);
    advert->isPosted120 = advert->isPosted18 = advert->isPosted8 = false;
    // The load time must be set before saving, since getValidAdvert judges the age by it and would
    // delete a row without one.
    advert->currentTime = getCurrentTime();
    auto item = VZFeedListData::create();
    item->isAd = true;
    item->title = advert->title;
    item->content = advert->descrip;
    // The cover list is emptied first, so the advert's picture is the row's only cover.
    item->recommend_covers.setEmpty();
    item->recommend_covers.append(advert->url);
    item->advert = advert;
    AdvertDataManager::saveAdvertData(item);
    // An advert without load trackers sends nothing and keeps isPosted120 false.
    const auto urls = advert->trackerURLs(kLoadEvent);
    if (urls && !advert->isPosted120) {
        requestAdvertMessageWithURL(*urls);
        advert->isPosted120 = true;
    }
}

void AdvertManager::displayFeedAdvert(const std::shared_ptr<VZFeedListData> &item)
{
    // The isPosted18 flag lets a row that is shown repeatedly report its impression once for each
    // advert object.
    if (!item || !item->advert || item->advert->isPosted18)
        return;
    item->advert->isPosted18 = true;
    AdvertDataManager::deleteAdvert(item);
    if (const auto urls = item->advert->trackerURLs(kImpressionEvent))
        displayAdvertMessageWithURL(*urls);
}

// ---- ad-network splash adverts -------------------------------------------------------

void AdvertManager::loadMoreSplash()
{
    // The count is reset here and not in requestSplash, which calls itself after each reply and
    // would otherwise never reach its limit.
    m_splashRequestsInRow = 0;
    requestSplash();
}

void AdvertManager::requestSplash()
{
    // The chain ends as soon as a splash advert is stored or after three requests. Three replies
    // without a usable advert raise the count to 3, and the fourth entry returns here.
    if (!AdvertDataManager::getSavedSplashArray().isEmpty() || m_splashRequestsInRow >= kSplashRequestsInRow)
        return;
    ++m_splashRequestsInRow;
    m_getDataHandl = KXRequestManagerTemp::getSplashAdSuccess(
        [this](const KXResponse &response, int) {
            fnd::log::info(kxobject::description(response.object()));
            m_getDataHandl = -1;
            const auto data = dataDictionary(response.object());
            const QVariantList ads = data ? adsOf(*data) : QVariantList();
            if (!ads.isEmpty()) {
                // No image data is passed, so mainImageData stays unset; the picture is fetched
                // into the image cache by saveSplashData.
                if (auto splash = extractInmobiSplashAdFromResponseFromAdDictionary(ads.front().toMap(), {})) {
                    splash->currentTime = getCurrentTime();
                    AdvertDataManager::saveSplashData(splash);
                }
            }
            // Runs after each reply, useful or not, and leaves it to the test at the top to stop.
            // A failed request does not come here, so it ends the chain at once.
            requestSplash();
        },
        [this](const fnd::Error &, int) { m_getDataHandl = -1; });
}

std::shared_ptr<SplashScreenDataClass>
AdvertManager::extractInmobiSplashAdFromResponseFromAdDictionary(const QVariantMap &advert,
                                                                 const std::optional<QVariantMap> &imageData)
{
    // The abort option makes a bad character fail the whole decoding instead of giving damaged
    // text. Bad base64, bad JSON, a JSON array and a missing "pubContent" all end below with the
    // same logged error and a null result.
    const auto decoded = QByteArray::fromBase64Encoding(advert.value(QStringLiteral("pubContent")).toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const QJsonDocument document = decoded ? QJsonDocument::fromJson(*decoded) : QJsonDocument();
    if (!document.isObject()) {
        fnd::log::error(kPubContentError);
        return nullptr;
    }
    const QVariantMap content = document.object().toVariantMap();
    auto splash = std::make_shared<SplashScreenDataClass>();
    splash->main_image = content.value(QStringLiteral("screenshots")).toMap();
    splash->landingURL = content.value(QStringLiteral("landingURL")).toString();
    splash->cta = content.value(QStringLiteral("cta")).toString();
    // The trackers sit in the advert itself, outside the encoded "pubContent" that gives the
    // picture and the landing page.
    splash->click_trackers = urlsOf(advert, kClickEvent);
    splash->render_trackers = urlsOf(advert, kImpressionEvent);
    // The image data is looked up by the picture's url, so main_image must be set before this.
    if (imageData)
        splash->mainImageData = imageData->value(splash->imageURL()).toByteArray();
    return splash;
}

// ---- own adverts ---------------------------------------------------------------------

std::shared_ptr<SelfAdvert> AdvertManager::ownAdvertOf(const QVariant &answer, const QString &position) const
{
    if (!isMap(answer))
        return nullptr;
    const QVariant data = answer.toMap().value(QStringLiteral("data"));
    const QVariantList adverts = isList(data) ? data.toList() : QVariantList();
    // Only the first advert of the list is looked at; when it is no dictionary the whole reply
    // counts as empty.
    if (adverts.isEmpty() || !isMap(adverts.front()))
        return nullptr;
    auto advert = SelfAdvert::createWithDictionary(adverts.front());
    // The requested position becomes the advert's type, which is what the getValid calls compare
    // with the position they look for.
    advert->type = position;
    advert->currentTime = getCurrentTime();
    return advert;
}

void AdvertManager::sendLoadReports(const SelfAdvert &advert)
{
    if (!advert.beacons)
        return;
    for (const auto &report : advert.beacons->load.records())
        postSelfAdvertMessageWithData(report);
}

void AdvertManager::loadSelfAdvertWithType(const QString &position)
{
    m_getDataHandl = KXRequestManagerTemp::getSelfAdvertWithType(
        position,
        [this, position](const KXResponse &response, int) {
            fnd::log::info(kxobject::description(response.object()));
            m_getDataHandl = -1;
            const auto advert = ownAdvertOf(response.object(), position);
            if (!advert)
                return;
            // The advert joins the in-memory list only, where getValidSelfAdvertWithType looks for
            // it; it is not archived here. The accessor gives a const list, so a copy is extended
            // and set back.
            AdvertDataManager &store = AdvertDataManager::sharedInstance();
            QList<AdvertDataManager::Own> adverts = store.advertArray();
            adverts << advert;
            store.setAdvertArray(std::move(adverts));
            sendLoadReports(*advert);
        },
        [this](const fnd::Error &error, int) {
            fnd::log::warn(error.localizedDescription());
            m_getDataHandl = -1;
        });
}

void AdvertManager::loadSelfSplashAdvert()
{
    m_selfSplashRequestsInRow = 0;
    requestSelfSplash();
}

// Follows the same pattern as requestSplash: stop once one is stored or three requests were made,
// ask again after each reply, and give up on a failed request.
void AdvertManager::requestSelfSplash()
{
    if (!AdvertDataManager::getSavedSelfSplashAdvertArray().isEmpty() ||
        m_selfSplashRequestsInRow >= kSplashRequestsInRow)
        return;
    ++m_selfSplashRequestsInRow;
    // Read once and captured, so the stored advert carries the position that was asked for even if
    // the configuration changes before the reply.
    const QString position = AdvertDataManager::selfSplashPosition();
    m_getDataHandl = KXRequestManagerTemp::getSelfAdvertWithType(
        position,
        [this, position](const KXResponse &response, int) {
            fnd::log::info(kxobject::description(response.object()));
            m_getDataHandl = -1;
            if (const auto advert = ownAdvertOf(response.object(), position)) {
                AdvertDataManager::saveSelfSplashAdvertData(advert);
                sendLoadReports(*advert);
            }
            requestSelfSplash();
        },
        [this](const fnd::Error &error, int) {
            fnd::log::warn(error.localizedDescription());
            m_getDataHandl = -1;
        });
}

// ---- ad-network trackers -------------------------------------------------------------

QStringList AdvertManager::trackerHosts()
{
    return KXAppEngine::systemConfigDic().value(kAdNetworkConfigKey).toMap().value(kTrackerHostsKey).toStringList();
}

// Each new load report also gives the earlier failed ones another try; clicks work the same way
// with their own list.
void AdvertManager::requestAdvertMessageWithURL(const QStringList &urls)
{
    sendTrackers(urls, Tracker::Load);
    requestFaildAdvertMessage();
}

void AdvertManager::displayAdvertMessageWithURL(const QStringList &urls) { sendTrackers(urls, Tracker::Impression); }

void AdvertManager::clickAdvertMessageWithURL(const QStringList &urls)
{
    sendTrackers(urls, Tracker::Click);
    clickedFaildAdvertMessage();
}

void AdvertManager::requestFaildAdvertMessage() { resend(m_requestFaildUrls); }

void AdvertManager::clickedFaildAdvertMessage() { resend(m_clickedFaildUrls); }

void AdvertManager::sendTrackers(const QStringList &urls, Tracker kind)
{
    const QStringList hosts = trackerHosts();
    // Taken by value because the timestamp macro may be replaced in it. The changed url is the one
    // kept on failure, so a resend still carries the time of the first attempt.
    for (QString url : urls) {
        // An empty host is passed over because every string contains the empty string, which would
        // make all urls count as tracker urls. The macro is left as it is in urls that contain
        // none of the hosts.
        const bool onTracker = std::any_of(hosts.cbegin(), hosts.cend(), [&](const QString &host) {
            return !host.isEmpty() && url.contains(host);
        });
        if (onTracker)
            url.replace(kTimestampMacro, getCurrentTime());
        getTracker(url, [this, url, kind](bool ok) {
            // Failed impressions are dropped; only load and click urls are kept for resending.
            if (ok || kind == Tracker::Impression)
                return;
            (kind == Tracker::Load ? m_requestFaildUrls : m_clickedFaildUrls) << url;
        });
    }
}

// The list as it stands now; answers that arrive meanwhile may change it.
void AdvertManager::resend(QStringList &failed)
{
    // Looping over the copy matters because a delivered url is taken out of the list itself.
    const QStringList pending = failed;
    for (const QString &url : pending) {
        // The list is captured by reference, so it must be a member and not a local. A url stays
        // in it until it is delivered, and each delivery takes out one occurrence.
        getTracker(url, [&failed, url](bool ok) {
            if (ok)
                failed.removeOne(url);
        });
    }
}

void AdvertManager::getTracker(const QString &url, std::function<void(bool delivered)> done)
{
    const QByteArray agent = KXRequestObject::getUserAgent().toUtf8();
    const auto finish = [this, done](bool ok) {
        // The outcome is recorded before the count falls, so by the time the count drops for a
        // call, the failed lists already reflect it.
        done(ok);
        --m_trackerCallsPending;
    };
    ++m_trackerCallsPending;
    // The success callback alone does not mean delivery: delivered() still checks the status and
    // body. A null operation or a failure counts as undelivered.
    auto *operation = m_http->createRequest(
        url, "GET", {}, {},
        [agent](net::URLRequest &request, const QVariantMap &) {
            request.setHeader("User-Agent", agent);
            return true;
        },
        [finish](net::HTTPRequestOperation *op, const QVariant &) { finish(op && delivered(*op)); },
        [finish](net::HTTPRequestOperation *, const fnd::Error &) { finish(false); });
    if (operation)
        m_http->operationQueue().addOperation(operation);
}

// ---- own-advert reports --------------------------------------------------------------

void AdvertManager::postSelfAdvertMessageWithData(const std::shared_ptr<SelfAdvertBeaconsReport> &report)
{
    if (!report)
        return;
    // For "url_post" the parameters become the form, and those named "time" and "microtime" get
    // the current time in seconds and milliseconds. At 1700000000123 ms they become "1700000000"
    // and "1700000000123". The form is a copy, so the report keeps its own values and can be sent
    // again. A report of an unlisted type sends nothing.
    if (report->type == QLatin1String("url_post")) {
        QVariantMap form = report->query_string_parameters.toMap();
        for (auto it = form.begin(); it != form.end(); ++it) {
            if (it.key() == QLatin1String("time"))
                it.value() = getCurrentTime();
            else if (it.key() == QLatin1String("microtime"))
                it.value() = getMillisecondCurrentTime();
        }
        sendReport(report->uri, "POST", form, report->header);
    } else if (report->type == QLatin1String("url_get") || report->type == QLatin1String("url_header")) {
        // Here the time goes into the address, and query_string_parameters are not sent. The two
        // macros do not contain each other, so the order of replacement does not matter.
        QString url = report->uri;
        url.replace(kTimeMacro, getCurrentTime()).replace(kMicrotimeMacro, getMillisecondCurrentTime());
        sendReport(url, "GET", {}, report->header);
    }
}

// Sends once and only logs the answer: a failure is not kept for another try, and the call is not
// counted in m_trackerCallsPending. The form replaces whatever parameters the request would start
// with, so a GET goes out with none.
void AdvertManager::sendReport(const QString &url, const QByteArray &method, const QVariantMap &form,
                               const QVariantMap &headers)
{
    // The report's own headers, on this request alone.
    auto *operation = m_http->createRequest(
        url, method, [form](QVariantMap &params) { params = form; }, {},
        [headers](net::URLRequest &request, const QVariantMap &) {
            for (auto it = headers.cbegin(); it != headers.cend(); ++it)
                request.setHeader(it.key().toUtf8(), it.value().toString().toUtf8());
            return true;
        },
        [](net::HTTPRequestOperation *op, const QVariant &) {
            fnd::log::info(op ? op->responseString() : QString());
        },
        [](net::HTTPRequestOperation *, const fnd::Error &error) { fnd::log::info(error.localizedDescription()); });
    if (operation)
        m_http->operationQueue().addOperation(operation);
}

// ---- helpers -------------------------------------------------------------------------

QString AdvertManager::getCurrentTime() const { return QString::asprintf("%lld", AdvertClock::seconds()); }

QString AdvertManager::getMillisecondCurrentTime() const
{
    return QString::asprintf("%lld", AdvertClock::milliseconds());
}

QString AdvertManager::getIDFA() const { return KXRequestManager::getIDFA(); }

// Gives the JSON on one line, with the keys in sorted order, as the map holds them.
QString AdvertManager::dictionaryToJson(const QVariantMap &dictionary)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(dictionary)).toJson(QJsonDocument::Compact));
}
