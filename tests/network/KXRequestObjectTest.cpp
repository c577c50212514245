/*
 * Sends requests through KXRequestObject to a development server and checks both ends: what the
 * caller's callbacks received and what the server logged. The usual path is to script a reply for
 * an action, build an envelope, post it, and wait in settle until the shared Calls record holds an
 * outcome. Cached answers are prepared first, by storing a copy under a request built from the
 * same method, address and envelope parameters. Replies, delays, reachability and clock are set
 * before the call they are meant to affect.
 */
#include "network/KXRequestObject.h"

#include "NetworkFixture.h"
#include "ReplyRecords.h"

#include "network/CustomURLCache.h"
#include "network/KXHTTPError.h"
#include "network/KXRequestManager.h"
#include "network/KXURLCache.h"

#include "net/NetError.h"
#include "net/URLCache.h"

#include "core/KXDevice.h"
#include "core/LogCapture.h"
#include "core/QStringPrinter.h"

#include "foundation/UserDefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>

using namespace nwtest;
using testsupport::DevServer;

namespace {

// The title differs from the "cached" used for stored copies, so the title a caller receives tells
// which source answered. comment_count is a number here, while the reply object hands it out as
// the text "3".
const QByteArray kDetailReply = R"({"code":200,"message":"","data":{"id":"7","title":"新闻","comment_count":3}})";

// Adds helpers that build an envelope, post it with recording callbacks, and place a copy of
// chosen age in the cache.
class KXRequestObjectTest : public NetworkFixture {
protected:
    // Tests often call this once for storing and again for posting. A cache hit then needs both
    // envelopes to lead to the same cache path, although they are built separately.
    static QVariantMap envelope(const QString &action, const QVariantMap &params = {{"id", "7"}})
    {
        // The result is dereferenced without a check, so makePostData has to deliver a value for
        // the parameters given here.
        return *KXRequestManager::makePostData(params, action);
    }

    // Pairs the handle returned by the call with the record that the callbacks fill in later.
    struct Posted {
        int handle;
        std::shared_ptr<Calls> calls;
    };
    // Returns as soon as the request is handed over; the outcome is not there yet, so callers pass
    // calls to settle before reading it.
    static Posted post(const QVariantMap &envelope, const KXObjectClass &objectClass = {},
                       const QString &url = game())
    {
        // Shared ownership lets the callbacks write to the record after this helper has returned.
        auto calls = std::make_shared<Calls>();
        const int handle = KXRequestObject::postWithURL(url, envelope, successInto(calls), failureInto(calls),
                                                        objectClass);
        return {handle, calls};
    }

    // Stores a copy of the action's answer, as if it had been received `age` seconds ago.
    static void storeCopy(const QVariantMap &envelope, const QString &title, int age)
    {
        // The copy is found again by its request, so method, address and envelope must match what
        // postWithURL will look up.
        const net::URLRequest request = KXRequestObject::shareInstance().requestWithMethod("POST", game(), envelope);
        // The clock is moved back before storing, which makes the copy as old as wanted: with age
        // 400 it is stamped 400 seconds ago.
        pinClock(QDateTime::currentDateTimeUtc().addSecs(-age));
        KXURLCache::storeData(KXResponse(NewsDetailReply::createWithDictionary(QVariantMap{
                                  {"code", "200"}, {"data", QVariantMap{{"id", "7"}, {"title", title}}}})),
                              request);
        // Ends the pinned time. If it stayed, the lookup would run at the same old moment and a
        // copy of 400 seconds would look brand new.
        KXClock::setNowProvider({});
    }
};

TEST_F(KXRequestObjectTest, HandlesCountUpByOneFromRequestToRequest)
{
    setEnvelopeReply("news.getbyid", kDetailReply);
    // Asking for a handle uses one up. If this returns 5, the post gets 6 and the next question
    // returns 7.
    const int first = KXRequestObject::getRequestHandl();
    storeCopy(envelope("news.getbyid"), "cached", 0);
    const Posted cached = post(envelope("news.getbyid"), KXObjectClass::of<NewsDetailReply>());
    const int next = KXRequestObject::getRequestHandl();
    EXPECT_EQ(cached.handle, first + 1);
    EXPECT_EQ(next, first + 2) << "a handle answered from the cache is used up as well";
    ASSERT_TRUE(settle(cached.calls));
    // The callback reports the same number that the call returned, so a caller can match answers
    // to requests.
    EXPECT_EQ(cached.calls->handle, cached.handle);
}

TEST_F(KXRequestObjectTest, AFreshCopyAnswersAfterTheCallReturnsAndNothingIsSent)
{
    storeCopy(envelope("news.getbyid"), "cached", 10);
    const Posted posted = post(envelope("news.getbyid"), KXObjectClass::of<NewsDetailReply>());
    // The outcome is delivered after postWithURL has returned, even though the copy is at hand.
    // Callers can therefore store the handle before a callback refers to it.
    EXPECT_FALSE(posted.calls->done()) << "never inside the call";
    // Cancelling before settle runs is the hardest moment for a cached answer: it is still
    // pending, yet it must arrive as a success.
    KXRequestObject::cancelRequest(posted.handle);
    ASSERT_TRUE(settle(posted.calls));
    EXPECT_EQ(posted.calls->successes, 1) << "cancelling a cached answer does nothing";
    ASSERT_TRUE(posted.calls->response.as<NewsDetailReply>());
    EXPECT_EQ(posted.calls->response.as<NewsDetailReply>()->data->title, "cached");
    // A cached answer has no transfer behind it, so its handle does not count as live.
    EXPECT_FALSE(KXRequestObject::shareInstance().isLive(posted.handle));
    EXPECT_TRUE(requestsFor("news.getbyid").isEmpty()) << "the server heard nothing";
}

TEST_F(KXRequestObjectTest, CacheOrSendFollowsFreshnessAndReachability)
{
    // One row sets the age of the copy and the network state, and names the source that must
    // answer.
    struct Case {
        const char *desc;
        // An optional keeps "no copy" apart from a copy of age 0, which would be a fresh one.
        std::optional<int> copyAge; // seconds; none: no copy
        bool online;
        // Counts what reached the server, not what was tried. The offline request without a copy
        // fails on the way and leaves no log entry, so its row says false.
        bool sent;
        QString title;              // what success shows; empty: failure
    };
    // The rows bracket the lifetime of a copy: 10 seconds is fresh and 400 is stale. Age matters
    // online only; offline, the stale copy is still better than a failure.
    const Case cases[] = {
        {"fresh copy, online: the copy", 10, true, false, "cached"},
        {"stale copy, online: the server", 400, true, true, "新闻"},
        {"stale copy, offline: the copy", 400, false, false, "cached"},
        {"no copy, online: the server", std::nullopt, true, true, "新闻"},
        {"no copy, offline: sent, and it fails", std::nullopt, false, false, ""},
    };
    for (const Case &c : cases) {
        // Gives the case its own storage. Otherwise the server's answer kept in the second row
        // would be found in the fourth, which expects no copy and one request.
        testsupport::TempSandbox sandbox;
        // Comes before the reply is scripted and empties the log, so the count below starts from
        // zero in this case.
        DevServer::shared().reset();
        setEnvelopeReply("news.getbyid", kDetailReply);
        if (c.copyAge)
            storeCopy(envelope("news.getbyid"), "cached", *c.copyAge);
        // Set after the copy is stored and right before the post, which is where the choice
        // between copy and server is made.
        setNetwork(c.online ? fnd::Reachability::Status::WiFi : fnd::Reachability::Status::NotReachable);
        const Posted posted = post(envelope("news.getbyid"), KXObjectClass::of<NewsDetailReply>());
        ASSERT_TRUE(settle(posted.calls)) << c.desc;
        EXPECT_EQ(int(requestsFor("news.getbyid").size()), c.sent ? 1 : 0) << c.desc;
        // An empty title marks the row that must fail; there the error is checked in place of a
        // response.
        if (c.title.isEmpty()) {
            EXPECT_EQ(posted.calls->failures, 1) << c.desc;
            EXPECT_EQ(posted.calls->error.domain(), KXHTTPError::RequestErrorDomain) << c.desc;
            EXPECT_EQ(posted.calls->error.localizedDescription(), "网络已断开，请连接后重试") << c.desc;
        } else {
            ASSERT_EQ(posted.calls->successes, 1) << c.desc;
            // Asserted before the next line, which dereferences the typed reply.
            ASSERT_TRUE(posted.calls->response.as<NewsDetailReply>()) << c.desc;
            EXPECT_EQ(posted.calls->response.as<NewsDetailReply>()->data->title, c.title) << c.desc;
        }
    }
}

TEST_F(KXRequestObjectTest, APostTravelsAsAFormAndItsAnswerIsKeptOnlyForCachedActions)
{
    setEnvelopeReply("news.getbyid", kDetailReply);
    setEnvelopeReply("user.info", kDetailReply);
    // The title holds spaces, an ampersand and non-ASCII text. Unescaped, the ampersand would
    // split the form value in two, so an unchanged title on the server shows that the encoding
    // works.
    const QVariantMap news = envelope("news.getbyid", {{"id", "7"}, {"title", "英雄 & 装备"}});
    const Posted posted = post(news, KXObjectClass::of<NewsDetailReply>());
    ASSERT_TRUE(settle(posted.calls));
    ASSERT_EQ(posted.calls->successes, 1);
    // The reply carries the number 3, and the typed object gives it as text.
    EXPECT_EQ(posted.calls->response.as<NewsDetailReply>()->data->comment_count, "3");

    const auto logged = requestsFor("news.getbyid");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].value("method").toString(), "POST");
    EXPECT_EQ(logged[0].value("path").toString(), "/game");
    // The fields arrive sorted by name, and nested parameters are flattened, so id inside params
    // becomes params[id].
    EXPECT_EQ(fieldOrder(logged[0]),
              (QStringList{"api", "apiVersion", "deviceId", "game", "os", "osVersion", "params[id]", "params[title]",
                           "platform", "platformVersion", "sign", "time", "userId", "userToken"}));
    EXPECT_EQ(logged[0].value("params").toObject().value("title").toString(), "英雄 & 装备");
    const QString agent = logged[0].value("headers").toObject().value("user-agent").toString();
    EXPECT_TRUE(agent.startsWith(kWebAgent + " mirevato supportMirevatoSdk ")) << agent.toStdString();

    // Built from the same envelope variable as the post, so its cache path is the one the answer
    // was stored under.
    const net::URLRequest cached = KXRequestObject::shareInstance().requestWithMethod("POST", game(), news);
    EXPECT_TRUE(QFileInfo::exists(KXURLCache::cachePathForRequest(cached)));

    const QVariantMap info = envelope("user.info");
    // No class is passed, so success delivers the plain reply map instead of a typed object.
    const Posted uncached = post(info);
    ASSERT_TRUE(settle(uncached.calls));
    EXPECT_EQ(uncached.calls->successes, 1);
    EXPECT_EQ(uncached.calls->response.object().toMap().value("code").toInt(), 200) << "no class: the reply map";
    const net::URLRequest none = KXRequestObject::shareInstance().requestWithMethod("POST", game(), info);
    // The request succeeded, so the missing file comes from the action not being cached and not
    // from a failure.
    EXPECT_FALSE(QFileInfo::exists(KXURLCache::cachePathForRequest(none)));
}

TEST_F(KXRequestObjectTest, AnAnswerTheCacheCannotHoldStillReachesTheCaller)
{
    // Half a surrogate pair has no UTF-8 spelling: the property list refuses
    // it rather than storing a changed text, and only the copy is lost.
    setEnvelopeReply("news.getbyid", R"({"code":200,"message":"","data":{"id":"\ud800","title":"x"}})");
    const QVariantMap news = envelope("news.getbyid");
    // Must exist before the post, because the refusal is logged while the answer is being handled.
    LogCapture log;
    const Posted posted = post(news, KXObjectClass::of<NewsDetailReply>());
    ASSERT_TRUE(settle(posted.calls));
    ASSERT_EQ(posted.calls->successes, 1);
    ASSERT_TRUE(posted.calls->response.as<NewsDetailReply>());
    // The lone half survives JSON parsing and reaches the caller unchanged. Only storing it is
    // refused.
    EXPECT_EQ(posted.calls->response.as<NewsDetailReply>()->data->id, QString(QChar(0xD800)));
    EXPECT_EQ(posted.calls->response.as<NewsDetailReply>()->data->title, "x");
    const net::URLRequest cached = KXRequestObject::shareInstance().requestWithMethod("POST", game(), news);
    EXPECT_FALSE(QFileInfo::exists(KXURLCache::cachePathForRequest(cached)));
    EXPECT_TRUE(log.all().contains("lone surrogate U+d800")) << log.all().toStdString();
}

TEST_F(KXRequestObjectTest, RepliesBecomeTheErrorsOfTheirDomains)
{
    // One row gives the raw reply and the outcome expected from it; code and message are compared
    // for failures only.
    struct Case {
        const char *desc;
        int status;
        QByteArray body;
        QByteArray contentType;
        int successes;
        int code;
        QString message;
    };
    // Code -1 stands for the failed HTTP status and -2 for a reply that arrived but does not
    // report success. The reply's code may be a number or text: "200" succeeds, 801 and "500" both
    // give -2. Without a message from the server, a general text takes its place.
    const Case cases[] = {
        {"an HTML error page with status 500", 500, "<html><body>Internal Server Error</body></html>", "text/html", 0, -1,
         "服务器繁忙，请稍后再试"},
        {"code 200 sent as text", 200, R"({"code":"200","data":{"id":"1"}})", "application/json", 1, 0, ""},
        {"code 801 with the server's message", 200, R"({"code":801,"message":"帖子已删除"})", "application/json", 0, -2,
         "帖子已删除"},
        {"a business failure without a message", 200, R"({"code":"500"})", "application/json", 0, -2,
         "请求失败，请稍后重试"},
        {"a reply without code", 200, R"({"data":{}})", "application/json", 0, -2, "请求失败，请稍后重试"},
        {"a JSON value that is no object", 200, "[1,2]", "application/json", 0, -2, "请求失败，请稍后重试"},
    };
    for (const Case &c : cases) {
        setRawReply("news.detail", c.status, c.body, c.contentType);
        const Posted posted = post(envelope("news.detail"));
        ASSERT_TRUE(settle(posted.calls)) << c.desc;
        EXPECT_EQ(posted.calls->successes, c.successes) << c.desc;
        // Together with the line above this demands exactly one outcome: a row with successes 0
        // needs one failure, a row with successes 1 needs none.
        EXPECT_EQ(posted.calls->failures, 1 - c.successes) << c.desc;
        // A success leaves no error to compare.
        if (c.successes)
            continue;
        EXPECT_EQ(posted.calls->error.domain(), KXHTTPError::BussinessErrorDomain) << c.desc;
        EXPECT_EQ(posted.calls->error.code(), c.code) << c.desc;
        EXPECT_EQ(posted.calls->error.localizedDescription(), c.message) << c.desc;
        EXPECT_EQ(posted.calls->handle, posted.handle) << c.desc;
    }
    // The error code is -2 for business failures alike, so the server's own 801 has to be read
    // from userInfo.
    setEnvelopeReply("news.detail", R"({"code":801,"message":"帖子已删除","extra":"x"})");
    const Posted business = post(envelope("news.detail"));
    ASSERT_TRUE(settle(business.calls));
    EXPECT_EQ(business.calls->error.userInfo().value("code").toInt(), 801) << "the reply's members come along";
    EXPECT_EQ(business.calls->error.userInfo().value("extra").toString(), "x");
}

TEST_F(KXRequestObjectTest, AFailedConnectionIsARequestErrorAndACancelAResponseErrorOnce)
{
    const Posted refused = post(envelope("user.info"), {}, deadAddress());
    ASSERT_TRUE(settle(refused.calls));
    EXPECT_EQ(refused.calls->error.domain(), KXHTTPError::RequestErrorDomain);
    EXPECT_EQ(refused.calls->error.code(), net::ErrorCannotConnectToHost);
    EXPECT_EQ(refused.calls->error.localizedDescription(), "网络已断开，请连接后重试");

    KXRequestObject::cancelRequest(-1); // nothing to cancel, nothing happens
    // Holds the reply back for three seconds, so the transfer is still open when it is cancelled.
    DevServer::shared().setDelay("user.info", 3000);
    const Posted live = post(envelope("user.info"));
    // Waits until the server has logged the request, so the cancel meets a transfer under way and
    // not one still waiting to start.
    ASSERT_TRUE(QTest::qWaitFor([] { return requestsFor("user.info").size() == 1; }, 5000));
    EXPECT_TRUE(KXRequestObject::shareInstance().isLive(live.handle));
    KXRequestObject::cancelRequest(live.handle);
    // The second cancel must find nothing left to do; the failure count below would otherwise be
    // 2.
    KXRequestObject::cancelRequest(live.handle);
    EXPECT_FALSE(live.calls->done()) << "the failure comes later, on the main thread";
    // The handle stops being live inside cancelRequest, before the failure callback has run.
    EXPECT_FALSE(KXRequestObject::shareInstance().isLive(live.handle));
    // Two seconds is less than the server's delay of three, so the outcome must come from the
    // cancel and not from the late reply.
    ASSERT_TRUE(settle(live.calls, 2000));
    // Leaves time for a second callback to show up before the counts are compared.
    QTest::qWait(100);
    EXPECT_EQ(live.calls->failures, 1);
    EXPECT_EQ(live.calls->successes, 0);
    EXPECT_EQ(live.calls->error.domain(), KXHTTPError::ResponseErrorDomain);
    EXPECT_EQ(live.calls->error.code(), net::ErrorCancelled);
    EXPECT_EQ(live.calls->error.localizedDescription(), "请求失败，请稍后重试");
}

TEST_F(KXRequestObjectTest, CancelAllEndsEveryLiveTransfer)
{
    DevServer::shared().setDelay("user.info", 3000);
    const Posted a = post(envelope("user.info"));
    const Posted b = post(envelope("user.info", {{"id", "8"}}));
    // Both transfers are counted as soon as the posts return, without waiting for the server.
    EXPECT_EQ(KXRequestObject::shareInstance().liveCount(), 2);
    KXRequestObject::cancelall();
    // The count drops to zero within cancelall, while both failures are still to be delivered.
    EXPECT_EQ(KXRequestObject::shareInstance().liveCount(), 0);
    // As with a single cancel, the limit lies below the server's delay, so a normal reply cannot
    // pass for the result.
    ASSERT_TRUE(settle(a.calls, 2000));
    ASSERT_TRUE(settle(b.calls, 2000));
    EXPECT_EQ(a.calls->error.code(), net::ErrorCancelled);
    EXPECT_EQ(b.calls->error.code(), net::ErrorCancelled);
}

TEST_F(KXRequestObjectTest, AnUploadSendsFilePartsAndNeverReadsTheCache)
{
    storeCopy(envelope("news.getbyid"), "cached", 0); // fresh, and still not used
    setEnvelopeReply("news.getbyid", kDetailReply);
    QVariantMap upload = envelope("news.getbyid");
    // Plain bytes are the short form of a file entry. The part takes its file name from the key,
    // file.jpg, and the content type image/jpg.
    upload.insert("file", QByteArray(2048, '\x7f'));
    // The long form is a map marked with type "file". It brings its own content type, while the
    // file name still comes from the key: cover.jpg.
    upload.insert("cover", QVariantMap{{"type", "file"}, {"data", QByteArray("PNGDATA")}, {"mimeType", "image/png"}});
    auto calls = std::make_shared<Calls>();
    KXRequestObject::postFileWithURL(game(), upload, successInto(calls), failureInto(calls),
                                     KXObjectClass::of<NewsDetailReply>());
    ASSERT_TRUE(settle(calls));
    ASSERT_EQ(calls->successes, 1);
    EXPECT_EQ(calls->response.as<NewsDetailReply>()->data->title, "新闻") << "the server's answer, not the copy";

    const auto logged = requestsFor("news.getbyid");
    ASSERT_EQ(logged.size(), 1);
    // Keyed by part name, so the checks do not depend on the order in which the parts were sent.
    QMap<QString, QJsonObject> parts;
    for (const QJsonValue &file : logged[0].value("files").toArray())
        parts.insert(file.toObject().value("name").toString(), file.toObject());
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts["file"].value("filename").toString(), "file.jpg");
    EXPECT_EQ(parts["file"].value("contentType").toString(), "image/jpg");
    EXPECT_EQ(parts["file"].value("size").toInt(), 2048);
    EXPECT_EQ(parts["cover"].value("filename").toString(), "cover.jpg");
    EXPECT_EQ(parts["cover"].value("contentType").toString(), "image/png");
    // A file entry must not be repeated as a form value; the ordinary parameters still travel as
    // form fields beside the parts.
    EXPECT_FALSE(fieldOrder(logged[0]).contains("file")) << "file entries are no form values";
    EXPECT_EQ(field(logged[0], "params[id]"), "7");
}

TEST_F(KXRequestObjectTest, AnUploadReplyReadsPastAByteOrderMark)
{
    struct Case {
        const char *desc;
        QByteArray contentType;
    };
    // The UTF-8 byte order mark. Decoded as UTF-8 it is one character, U+FEFF; decoded as
    // ISO-8859-1 it becomes three, so both spellings must be skipped before the JSON is parsed.
    const QByteArray bom = "\xEF\xBB\xBF";
    // The content type decides how the body is decoded, and so which form of the mark stands
    // before the opening brace.
    const Case cases[] = {{"read as single-byte text", "text/html; charset=iso-8859-1"},
                          {"read as UTF-8", "application/json; charset=utf-8"},
                          {"no encoding named", "application/json"}};
    for (const Case &c : cases) {
        setRawReply("upload.image", 200, bom + R"({"code":200,"data":{"url":"x.jpg"}})", c.contentType);
        auto calls = std::make_shared<Calls>();
        // The parameters are written by hand here: the action name and one file are enough for the
        // upload.
        KXRequestObject::postFileWithURL(game(), {{"api", "upload.image"}, {"file", QByteArray("JPEG")}},
                                         successInto(calls), failureInto(calls));
        ASSERT_TRUE(settle(calls)) << c.desc;
        ASSERT_EQ(calls->successes, 1) << c.desc << " " << calls->error.localizedDescription().toStdString();
        EXPECT_EQ(calls->response.object().toMap().value("data").toMap().value("url").toString(), "x.jpg") << c.desc;
    }
}

TEST_F(KXRequestObjectTest, ADownloadGoesToTheFileWithRunningProgress)
{
    const QString path = m_sandbox.root() + "/download.bin";
    auto calls = std::make_shared<Calls>();
    // The counters are shared because the progress block keeps copies of the pointers and runs
    // after the call has returned.
    auto chunks = std::make_shared<qint64>(0);
    auto total = std::make_shared<qint64>(0);
    auto expected = std::make_shared<qint64>(0);
    const int size = 700000;
    // The block gets the size of the new piece, the sum so far and the full size. Pieces are added
    // up while the other two are overwritten, so at the end all three must equal 700000.
    KXRequestObject::getWithURLToFileProgressSuccessFailure(
        DevServer::shared().baseUrl() + "/api/devserver.bytes?size=" + QString::number(size), path,
        [=](qint64 bytes, qint64 soFar, qint64 all) {
            *chunks += bytes;
            *total = soFar;
            *expected = all;
        },
        successInto(calls), failureInto(calls));
    ASSERT_TRUE(settle(calls));
    ASSERT_EQ(calls->successes, 1) << calls->error.localizedDescription().toStdString();
    // The body went to the file, so success carries no response object.
    EXPECT_TRUE(calls->response.isNull());
    EXPECT_EQ(*chunks, size);
    EXPECT_EQ(*total, size);
    EXPECT_EQ(*expected, size);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray body = file.readAll();
    EXPECT_EQ(body.size(), size);
    // The served bytes repeat the alphabet. Taking 27 of them includes the step from z back to a,
    // which shows that the start of the file is in order.
    EXPECT_EQ(body.left(27), "abcdefghijklmnopqrstuvwxyza");
    const auto logged = requestsFor("devserver.bytes");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].value("method").toString(), "GET");
}

TEST_F(KXRequestObjectTest, ADownloadAnsweredWithAnErrorIsNoSuccess)
{
    const QString path = m_sandbox.root() + "/missing.bin";
    auto calls = std::make_shared<Calls>();
    // The progress block is left empty, which the call has to accept.
    KXRequestObject::getWithURLToFileProgressSuccessFailure(DevServer::shared().baseUrl() + "/files/none.bin", path,
                                                            {}, successInto(calls), failureInto(calls));
    ASSERT_TRUE(settle(calls));
    EXPECT_EQ(calls->successes, 0);
    EXPECT_EQ(calls->error.domain(), KXHTTPError::BussinessErrorDomain);
    EXPECT_EQ(calls->error.code(), -2);
    // The body of an error reply must not be left at the target path, where it could be taken for
    // the wanted file.
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(KXRequestObjectTest, TheUserAgentIsMadeOnceAndKept)
{
    auto asked = std::make_shared<int>(0);
    // Numbers its answers, so asking again would give Engine/2 and show up in the text as well as
    // in the count.
    KXRequestObject::setWebUserAgentProvider([asked] {
        ++*asked;
        return QStringLiteral("Engine/%1").arg(*asked);
    });
    const QString first = KXRequestObject::getUserAgent();
    const QString second = KXRequestObject::getUserAgent();
    EXPECT_EQ(first, second);
    EXPECT_EQ(*asked, 1) << "the web engine is asked once";
    // The text contains the current year and the build number, so it is put together here instead
    // of being written out.
    const QString expected = QStringLiteral("Engine/1 mirevato supportMirevatoSdk %1 ioskrov %2")
                                 .arg(QDate::currentDate().year())
                                 .arg(KXDevice::appBuild());
    EXPECT_EQ(first, expected);
    EXPECT_EQ(KXRequestManager::getUserAgent(), first);

    // Written out first, because the second UserDefaults object reads the same file and sees only
    // what has been saved.
    fnd::UserDefaults::standard().synchronize();
    fnd::UserDefaults relaunched(fnd::UserDefaults::standard().filePath());
    EXPECT_EQ(relaunched.stringForKey("commonUserAgent"), first) << "kept for the next launch";
    // The year is part of the text, so making it anew two years on would give a different result.
    // An equal one proves that the stored text was used.
    pinClock(QDateTime::currentDateTimeUtc().addYears(2));
    EXPECT_EQ(KXRequestObject::getUserAgent(), first) << "a later year keeps the stored text";
}

TEST_F(KXRequestObjectTest, WithoutTheWebEngineTheUserAgentIsNotStored)
{
    KXRequestObject::setWebUserAgentProvider({});
    const QString agent = KXRequestObject::getUserAgent();
    EXPECT_TRUE(agent.startsWith("mirevato supportMirevatoSdk ")) << agent.toStdString();
    // A stored text is kept from then on, so storing this one would fix a user agent that lacks
    // the engine's part.
    EXPECT_TRUE(fnd::UserDefaults::standard().stringForKey("commonUserAgent").isNull());
}

TEST_F(KXRequestObjectTest, TheCacheRequestCarriesTheQueryStringAsItsBody)
{
    // The parameters are given as b, a. A QVariantMap keeps its keys sorted, which gives the body
    // a=1&b=2 whatever the order of insertion.
    const net::URLRequest post = KXRequestObject::shareInstance().requestWithMethod("POST", game(), {{"b", "2"}, {"a", "1"}});
    EXPECT_EQ(post.header("accept"), "application/json");
    EXPECT_EQ(post.header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(post.body(), "a=1&b=2");
    // For a GET the parameters appear neither in the body nor in the address, so a caller has to
    // put them into the address itself.
    const net::URLRequest get = KXRequestObject::shareInstance().requestWithMethod("GET", game(), {{"a", "1"}});
    EXPECT_TRUE(get.body().isEmpty());
    EXPECT_FALSE(get.hasHeader("Content-Type"));
    EXPECT_EQ(get.url(), QUrl(game()));
}

TEST_F(KXRequestObjectTest, AGetAsksAnInstalledCustomCacheFirst)
{
    setEnvelopeReply("news.list", R"({"code":200,"data":[]})");
    const QString url = game() + "?api=news.list";
    // The outer optional tells whether the block ran at all. Inside it, "none" means that it ran
    // without a stored answer.
    auto told = std::make_shared<std::optional<QByteArray>>();
    const KXCacheBlock cache = [told](const std::optional<net::CachedURLResponse> &cached, int) {
        *told = cached ? cached->data : QByteArray("none");
    };

    auto plain = std::make_shared<Calls>();
    KXRequestObject::getWithURLCacheSuccessFailure(url, cache, successInto(plain), failureInto(plain));
    // Checked before settle, as the block would be called during the call itself.
    EXPECT_FALSE(told->has_value()) << "the shared cache is not a custom one";
    ASSERT_TRUE(settle(plain));
    EXPECT_EQ(plain->successes, 1);

    auto custom = std::make_shared<CustomURLCache>(0, 0, m_sandbox.root(), 0);
    // Has to match the request that the GET builds, or the stored answer would not be found.
    const net::URLRequest request = KXRequestObject::shareInstance().requestWithMethod("GET", url, {});
    custom->cacheRespone(request, net::URLResponse::http(QUrl(url), 200, {{"Content-Type", "application/json"}}),
                         "{\"stored\":1}");
    // Installed for a single call. The lookup takes place inside that call, so the default can be
    // put back before the answer arrives.
    net::URLCache::setSharedURLCache(custom);
    auto calls = std::make_shared<Calls>();
    KXRequestObject::getWithURLCacheSuccessFailure(url, cache, successInto(calls), failureInto(calls));
    net::URLCache::setSharedURLCache(nullptr);
    ASSERT_TRUE(told->has_value());
    EXPECT_EQ(**told, "{\"stored\":1}") << "told at once, before sending";
    ASSERT_TRUE(settle(calls));
    EXPECT_EQ(calls->successes, 1);
    // One request from the plain GET and one from the second: a stored answer is reported in
    // advance but does not replace the request.
    EXPECT_EQ(requestsFor("news.list").size(), 2);
    EXPECT_EQ(requestsFor("news.list").last().value("method").toString(), "GET");
}

TEST_F(KXRequestObjectTest, TheAdvertPostsNameTheActionInTheAddress)
{
    // The action and its version move into the query string. With an empty action the address
    // stays as it is.
    EXPECT_EQ(KXRequestObject::makeAdvertDebugRequestURL("http://h/a", {{"api", "ad.show"}}),
              "http://h/a?api=ad.show&apiVersion=v1");
    EXPECT_EQ(KXRequestObject::makeAdvertDebugRequestURL("http://h/a", {{"api", ""}}), "http://h/a");

    setEnvelopeReply("ad.show", R"({"code":200,"data":{"ads":[]}})");
    QVariantMap params{{"params[ads_position_info][height]", "50"}};
    // Completes params in place; the same map serves the three posts below.
    KXRequestManager::makeAdvertPostData(params, "ad.show");
    auto calls = std::make_shared<Calls>();
    KXRequestObject::postSelfAdvertWithURL(DevServer::shared().baseUrl() + "/selfadvert", {{"User-Agent", "AdAgent/2"}},
                                           params, {}, successInto(calls), failureInto(calls));
    ASSERT_TRUE(settle(calls));
    EXPECT_EQ(calls->successes, 1);
    const auto logged = requestsFor("ad.show");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].value("headers").toObject().value("user-agent").toString(), "AdAgent/2");
    EXPECT_EQ(field(logged[0], "params[ads_position_info][height]"), "50");
    // Fields from the query string are logged before those of the body, so the first two places
    // show that the action travelled in the address.
    EXPECT_EQ(fieldOrder(logged[0]).mid(0, 2), (QStringList{"api", "apiVersion"})) << "from the address first";

    setNetwork(fnd::Reachability::Status::NotReachable);
    auto offline = std::make_shared<Calls>();
    // Offline there is no transfer, so the handle is -1. The failure callback still comes, and
    // callers need not treat the returned value as an error.
    EXPECT_EQ(KXRequestObject::postAdvertWithURL(game(), params, {}, successInto(offline), failureInto(offline)), -1);
    ASSERT_TRUE(settle(offline));
    EXPECT_EQ(offline->error.domain(), "local");
    EXPECT_EQ(offline->error.userInfo().value("message").toString(), "网络已断开，请连接后重试");
    // Still the one request from the first part of the test.
    EXPECT_EQ(requestsFor("ad.show").size(), 1) << "nothing was sent";

    setNetwork(fnd::Reachability::Status::WiFi);
    // Replaces the reply scripted above, so the same parameters now lead to a refusal by the
    // server.
    setEnvelopeReply("ad.show", R"({"code":300,"message":"no ads"})");
    auto refused = std::make_shared<Calls>();
    KXRequestObject::postAdvertWithURL(game(), params, {}, successInto(refused), failureInto(refused));
    ASSERT_TRUE(settle(refused));
    EXPECT_EQ(refused->error.domain(), "responeObjectError");
    EXPECT_EQ(refused->error.userInfo().value("message").toString(), "no ads");
}

TEST_F(KXRequestObjectTest, TheLegacyAddressHasOneFormatPerChoice)
{
    // Supplies the userid and token that the rows with user information expect.
    logIn("", "u9", "tok");
    struct Case {
        const char *desc;
        QString local;
        bool userInfo;
        QString pattern;
    };
    // Time and check number change from run to run, so they are captured instead of compared with
    // fixed values.
    const QString common = "&i_=0F5A8D1C-2B3E-4F60-9A7B-C8D9E0F1A2B3&t_=(\\d+)&p_=(\\d+)&v_=[^&]*&d_=ios&osv_=12\\.4&version=3";
    // The parts join in a fixed order: own query, common fields, user, a_. An empty query still
    // leaves its separator, which gives "act?&i_=".
    const Case cases[] = {
        {"query and user", "a=1", true, "^http://h/act\\?a=1" + common + "&userid=u9&token=tok&a_=krov$"},
        {"query only", "a=1", false, "^http://h/act\\?a=1" + common + "&a_=krov$"},
        {"user only", QString(), true, "^http://h/act\\?" + common + "&userid=u9&token=tok&a_=krov$"},
        {"neither", QString(), false, "^http://h/act\\?" + common + "&a_=krov$"},
    };
    for (const Case &c : cases) {
        const QString address = KXRequestObject::makeupReqUrlWithRootUrl("http://h/", "act", c.local, c.userInfo, "3");
        const auto match = QRegularExpression(c.pattern).match(address);
        ASSERT_TRUE(match.hasMatch()) << c.desc << ": " << address.toStdString();
        // The check number depends on the time in the same address, so it is worked out again from
        // the captured t_ and compared with p_.
        const qint32 t = match.captured(1).toInt();
        EXPECT_EQ(match.captured(2).toInt(), KXRequestObject::legacyCheckNumber(t)) << c.desc;
    }
    EXPECT_TRUE(KXRequestObject::makeupReqUrlWithRootUrl("http://h/", "act", {}, false, "3").startsWith("http://h/act?&"));
}

} // namespace

namespace {

// More than 2 GiB, counted in 64 bits: thrown away as it arrives.
TEST_F(KXRequestObjectTest, ADownloadPastTwoGibibytesCountsEveryByte)
{
    // The cast comes before the shift, because 2 << 30 does not fit into a 32-bit int. The sum is
    // 2147495993, just above the 32-bit limit of 2147483647.
    const qint64 size = (qint64(2) << 30) + 12345;
    auto calls = std::make_shared<Calls>();
    auto total = std::make_shared<qint64>(0);
    auto expected = std::make_shared<qint64>(0);
    auto sum = std::make_shared<qint64>(0);
    // Writing to /dev/null runs the whole download path without needing two gibibytes of disk
    // space.
    KXRequestObject::getWithURLToFileProgressSuccessFailure(
        DevServer::shared().baseUrl() + "/api/devserver.bytes?size=" + QString::number(size), "/dev/null",
        [=](qint64 bytes, qint64 soFar, qint64 all) {
            *sum += bytes;
            *total = soFar;
            *expected = all;
        },
        successInto(calls), failureInto(calls));
    // Allows two minutes, because the whole amount really is transferred.
    ASSERT_TRUE(settle(calls, 120000));
    ASSERT_EQ(calls->successes, 1) << calls->error.localizedDescription().toStdString();
    // A counter cut to 32 bits would end at -2147471303, so these three checks catch a narrow type
    // in the running sum, the pieces or the announced size.
    EXPECT_EQ(*total, size);
    EXPECT_EQ(*sum, size);
    EXPECT_EQ(*expected, size);
}

} // namespace
