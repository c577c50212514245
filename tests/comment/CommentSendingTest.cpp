/*
 * Drives comment sending from keyboard screens end to end: a test opens a screen, fills its
 * keyboard with text or pictures, fires the send callback, and then judges the outcome by the
 * toast, the screen's state and the requests the test server recorded. Login, remote limits,
 * stored times and cached lists must be in place before the send, because the send is what reads
 * or changes them. The tests share the fixture's clock `now`, the user defaults, the toast and the
 * server's request log. That log keeps growing within a test unless it is reset, so several
 * request counts cover more than one send.
 */
#include "BaseKeyboardScreenFixture.h"

#include "comment/model/EmojHelper.h"
#include "core/BZInteractiveNavigationController.h"
#include "account/KXLoginVC.h"
#include "network/KXRequestManager.h"
#include "network/KXResponse.h"
#include "network/KXURLCache.h"

#include "net/URLRequest.h"

#include <QJsonArray>
#include <QUrl>

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

const QString kSendingTooSoon = QStringLiteral("喔噢，火箭级的发表速度！请稍等一下再试试~");
const QString kSendingPublished = QStringLiteral("发表成功");
const QString kSendingPublishing = QStringLiteral("发布中..");
// Two topics, so that cached lists of the same action can differ in their topic alone and show
// whether dropping a cache looks at the topic.
const QString kSendingTopic = QStringLiteral("t9001");
const QString kSendingOtherTopic = QStringLiteral("t9002");

class CommentSendingTest : public BaseKeyboardScreenFixture {
protected:
    // Calls the keyboard's callback on the screen directly, without a tap. What the send does
    // synchronously, such as closing the keyboard, refusing, or setting the request handle, can be
    // checked as soon as this returns.
    void send(BaseKeyboardViewController *screen)
    {
        screen->commentKeyboard_sendButtonClickInKeyboard(screen->keyboard());
    }
    // Until the comment has answered and its success toast shows.
    bool waitForPublished(BaseKeyboardViewController *screen)
    {
        // The first two conditions also hold on an idle screen, so the success toast is what
        // proves a send finished. The handle in turn guards against a success toast left by an
        // earlier send: a text send sets it before returning, so the old toast cannot end the
        // wait.
        return ui::test::runUntil(
            [screen] {
                return screen->sendDyamicHandle() == -1 && screen->view()->isUserInteractionEnabled()
                    && toastIs(ui::Toast::Kind::Success, kSendingPublished);
            },
            10000);
    }
    // Both lists hold what the server has recorded since its last reset, in order of arrival,
    // including requests that were answered with an error.
    static QList<QJsonObject> commentRequests() { return server().requestsFor("dynamic.commentadd"); }
    static QList<QJsonObject> uploadRequests() { return server().requestsFor("file.uploadwithattachment"); }
    static QJsonObject paramsOf(const QJsonObject &request) { return request.value("params").toObject(); }

    // A stored answer of the list caches a new comment makes stale.
    static net::URLRequest cachedList(const QString &action, const QVariantMap &params = {})
    {
        // Builds the request through the app's own request manager, so it maps to the cache entry
        // a screen's list request would use. The parameters count towards that entry: the same
        // action with another topic is a separate one.
        return KXRequestObject::shareInstance().requestWithMethod(
            "POST", KXAppEngine::urlForGame(), KXRequestManager::makePostData(params, action).value_or(QVariantMap()));
    }
    // ASSERT_TRUE returns from this helper alone. If storing fails, the failure is recorded but
    // the calling test runs on.
    static void store(const net::URLRequest &request)
    {
        ASSERT_TRUE(KXURLCache::storeData(KXResponse(QVariant(QVariantMap{{"code", 200}})), request));
    }
    static bool isCached(const net::URLRequest &request)
    {
        // Looks for the file on disk, so the answer does not depend on how the cache judges the
        // age or content of an entry.
        return QFile::exists(KXURLCache::cachePathForRequest(request));
    }
    // Stored lists: those the comment about to go out must drop, and those it
    // must keep.
    struct StoredLists {
        // Dropped entries must be gone after the comment is published, kept ones must still be
        // there. A request put in both lists could never pass.
        std::vector<net::URLRequest> dropped;
        std::vector<net::URLRequest> kept;
    };
    // Must run before the send. Storing every entry first means a missing file afterwards shows it
    // was removed, not that it never existed.
    static StoredLists storeLists(std::vector<net::URLRequest> dropped, std::vector<net::URLRequest> kept)
    {
        for (const net::URLRequest &request : dropped)
            store(request);
        for (const net::URLRequest &request : kept)
            store(request);
        return {std::move(dropped), std::move(kept)};
    }
    // Checks both directions: a stale list left behind fails, and so does clearing the whole
    // cache.
    static void expectOnlyDroppedGone(const StoredLists &lists)
    {
        for (const net::URLRequest &request : lists.dropped)
            EXPECT_FALSE(isCached(request)) << KXURLCache::actionForRequest(request).toStdString();
        for (const net::URLRequest &request : lists.kept)
            EXPECT_TRUE(isCached(request)) << KXURLCache::actionForRequest(request).toStdString();
    }
    // The bar screen with its keyboard open on a reply to r7 (by u2, under p1)
    // in the topic.
    BaseKeyboardRecordingScreen *openReply()
    {
        // Each id has its own value, so a test can tell which one ended up in which request
        // parameter. "pre" is passed so that its absence from the request can be checked.
        BaseKeyboardRecordingScreen *screen = open<BaseKeyboardBarScreen<6>>();
        screen->showCommentKeyboardWithPlaceHolderTopicIDParentIDToUserIDPreIDPostIDMaxComment(
            "回复", kSendingTopic, "p1", "u2", "pre", "r7", 200);
        return screen;
    }

    // Fetches the uploaded bytes back from the server by the path of the first file's url. The
    // image is null when the upload carried no file or the data cannot be decoded, so check it
    // before reading pixels.
    static QImage uploadedPicture(const QJsonObject &upload)
    {
        const QJsonArray files = upload.value("files").toArray();
        if (files.isEmpty())
            return {};
        return QImage::fromData(server().get(QUrl(files.at(0).toObject().value("url").toString()).path()));
    }
    // Lossy JPEG coding shifts colours a little, hence the tolerance per channel: a red of 220
    // accepts 196 to 244. The test colours lie much further apart than that, for example 220
    // against 30, so two pictures cannot be confused.
    static bool near(const QColor &a, const QColor &b)
    {
        return std::abs(a.red() - b.red()) <= 24 && std::abs(a.green() - b.green()) <= 24
            && std::abs(a.blue() - b.blue()) <= 24;
    }

    // Removes both times, since a key with no stored value is a case of its own: such a comment is
    // let through whatever the remote interval says.
    static void clearLimitTimes()
    {
        fnd::UserDefaults::standard().removeObjectForKey(BaseKeyboardViewController::TopicCommentTimeLimitKey);
        fnd::UserDefaults::standard().removeObjectForKey(BaseKeyboardViewController::ReplyCommentTimeLimitKey);
    }
};

// The login check comes before everything else in a send: the screen is not told of the message
// and its text is not taken, so the user finds the comment still in the keyboard after logging in.
TEST_F(CommentSendingTest, WithoutALoginTheLoginScreenOpensAndNothingIsSent)
{
    BaseKeyboardRecordingScreen *screen = open<BaseKeyboardBarScreen<6>>();
    CommentKeyBoard *keyboard = screen->keyboard();
    screen->showNewsCommentKeyboardWithPlaceHolder("", kSendingTopic, std::nullopt, 200);
    keyboard->setText("未登录的评论");
    send(screen);

    EXPECT_FALSE(keyboard->isShow());
    // The login screen is presented inside its own navigation controller, so the test unwraps that
    // before checking the type, and it lets the event loop run until the presentation has
    // happened.
    EXPECT_TRUE(ui::test::runUntil([this] {
        auto *login = dynamic_cast<BZInteractiveNavigationController *>(navigation->presentedViewController());
        return login && dynamic_cast<KXLoginVC *>(login->topViewController());
    }));
    EXPECT_EQ(keyboard->text(), "未登录的评论");
    EXPECT_EQ(screen->holdContent(), "") << "the send stopped before taking the text";
    EXPECT_FALSE(screen->calls.contains("sendMsg:未登录的评论"));
    EXPECT_EQ(screen->sendDyamicHandle(), -1);
    EXPECT_TRUE(commentRequests().isEmpty());
}

// A comment with a parent is measured against the last reply, one without against the last
// top-level comment, each with its own remote interval. A missing or non-numeric interval lets the
// comment through.
TEST_F(CommentSendingTest, TheIntervalIsMeasuredByTheKindOfComment)
{
    using Id = std::optional<QString>;
    const QString top = BaseKeyboardViewController::TopicCommentTimeLimitKey;
    const QString reply = BaseKeyboardViewController::ReplyCommentTimeLimitKey;
    struct Case {
        const char *desc;
        // An absent parent and an empty one differ: nullopt means a top-level comment, while ""
        // still counts as a reply.
        Id parent;
        // Subtracted from `now` to get the stored time. With an interval of 15, a value of 5 is
        // refused, and 15 is let through because the interval is over once the full time has
        // passed. A value of -100 stores a time 100 seconds ahead; its elapsed time of -100 is
        // below zero, so comparing it with a missing interval taken as 0 would wrongly refuse the
        // comment.
        std::optional<qint64> lastTop, lastReply; // seconds before now
        QVariantMap remote;
        bool refused;
    };
    const Case cases[] = {
        {"top-level inside its interval", std::nullopt, 5, std::nullopt, {{top, "15"}}, true},
        {"top-level once its interval is over", std::nullopt, 15, std::nullopt, {{top, "15"}}, false},
        {"top-level ignores the last reply", std::nullopt, std::nullopt, 1, {{top, "15"}, {reply, "10"}}, false},
        {"a reply inside its interval", "p1", std::nullopt, 5, {{reply, "10"}}, true},
        {"a reply ignores the last top-level comment", "p1", 1, std::nullopt, {{top, "15"}, {reply, "10"}}, false},
        {"an empty parent is a reply", "", std::nullopt, 5, {{reply, "10"}}, true},
        {"an empty parent ignores the top-level time", "", 1, std::nullopt, {{top, "15"}}, false},
        {"no stored time", std::nullopt, std::nullopt, std::nullopt, {{top, "15"}}, false},
        {"no remote value", std::nullopt, 1, 1, {}, false},
        {"no remote value, a time ahead of the clock", "p1", -100, -100, {}, false},
        {"a remote value that is no number", std::nullopt, 1, std::nullopt, {{top, "soon"}}, false},
    };
    logIn();
    BaseKeyboardRecordingScreen *screen = open<BaseKeyboardBarScreen<6>>();
    CommentKeyBoard *keyboard = screen->keyboard();
    int sent = 0;
    for (const Case &c : cases) {
        // The cases share one screen, so each starts from an empty request log and no toast.
        // Otherwise the count of 1 below would include earlier cases, and an old toast could
        // satisfy a check.
        server().reset();
        ui::Toast::dismiss();
        // A published text comment stores its own time, which would refuse a later case of the
        // same kind.
        clearLimitTimes();
        if (c.lastTop)
            fnd::UserDefaults::standard().setInteger(now - *c.lastTop, top);
        if (c.lastReply)
            fnd::UserDefaults::standard().setInteger(now - *c.lastReply, reply);
        setRemoteLimits(c.remote);
        // Reopening the keyboard sets the parent for this case, and with it which of the two
        // intervals applies.
        screen->showNewsCommentKeyboardWithPlaceHolder("", kSendingTopic, c.parent, 200);
        keyboard->setText(QStringLiteral("评论：%1").arg(c.desc));
        send(screen);
        if (c.refused) {
            EXPECT_TRUE(toastIs(ui::Toast::Kind::Info, kSendingTooSoon)) << c.desc;
            EXPECT_EQ(screen->sendDyamicHandle(), -1) << c.desc;
            EXPECT_EQ(keyboard->text(), QStringLiteral("评论：%1").arg(c.desc)) << c.desc << ": the text stays";
            continue;
        }
        ++sent;
        EXPECT_TRUE(waitForPublished(screen)) << c.desc;
        EXPECT_EQ(commentRequests().size(), 1) << c.desc;
    }
    // Eleven cases less the three refused ones. This guards against the loop passing because sends
    // were skipped.
    EXPECT_EQ(sent, 8);
}

// Text is checked after the screen has been told of the message but before anything is uploaded or
// posted. A refused send leaves the text in the keyboard and the screen usable.
TEST_F(CommentSendingTest, ContentRulesStopTheSendWithTheirMessage)
{
    EmojHelper::shareInstance();
    const QString emoji = EmojHelper::emojAtIndex(0)->emjStr();
    // With an empty emoji the second case would be plain text and the third a picture without
    // text. Both may be sent, so the refusals would test nothing.
    ASSERT_FALSE(emoji.isEmpty());
    struct Case {
        const char *desc;
        QString text;
        bool pictures;
        QString message;
    };
    const Case cases[] = {
        {"nothing at all", "", false, "内容不能为空"},
        {"a system emoji", "好" + emoji, false, "内容不能包含系统表情"},
        {"a system emoji beside pictures", emoji, true, "内容不能包含系统表情"},
        {"spaces only", "   ", false, "内容不能为空格"},
    };
    logIn();
    BaseKeyboardRecordingScreen *screen = open<BaseKeyboardBarScreen<6>>();
    CommentKeyBoard *keyboard = screen->keyboard();
    const photos::AssetPtr picture = pickedPhoto("rule.jpg", Qt::red);
    screen->showNewsCommentKeyboardWithPlaceHolder("", kSendingTopic, std::nullopt, 200);
    for (const Case &c : cases) {
        ui::Toast::dismiss();
        // Cleared for each case, so the comparison below sees the calls of this send alone and
        // proves there was exactly one.
        screen->calls.clear();
        keyboard->setText(c.text);
        // An empty list is set on purpose: it removes the picture of the previous case, so "spaces
        // only" really is text without pictures.
        keyboard->setImgsArray(photos::makeAssetList(c.pictures ? photos::AssetList{picture} : photos::AssetList{}));
        send(screen);
        EXPECT_TRUE(toastIs(ui::Toast::Kind::Info, c.message))
            << c.desc << ": " << ui::Toast::status().toStdString();
        EXPECT_EQ(screen->calls, QStringList{"sendMsg:" + c.text}) << c.desc << ": told before the checks";
        EXPECT_TRUE(screen->view()->isUserInteractionEnabled()) << c.desc;
        EXPECT_EQ(keyboard->text(), c.text) << c.desc;
    }
    EXPECT_FALSE(screen->shareTypesGiven);

    // Newlines are no spaces: this one goes out, alone.
    keyboard->setImgsArray(photos::makeAssetList());
    keyboard->setText("\n\n");
    send(screen);
    ASSERT_TRUE(waitForPublished(screen));
    // The log was not reset in this test, so a count of one also proves that none of the four
    // refused sends reached the server.
    ASSERT_EQ(commentRequests().size(), 1);
    EXPECT_EQ(paramsOf(commentRequests().at(0)).value("content").toString(), "\n\n");
    EXPECT_TRUE(uploadRequests().isEmpty());
}

TEST_F(CommentSendingTest, ATextCommentGoesOutOnceWithItsTargetAndDropsTheStaleLists)
{
    logIn();
    setRemoteLimits({{BaseKeyboardViewController::TopicCommentTimeLimitKey, "15"},
                     {BaseKeyboardViewController::ReplyCommentTimeLimitKey, "10"}});
    // A text comment drops the post list of its own topic alone, but the topic.getdynamic entry of
    // another topic goes as well. Compare the picture comment, which keeps that one along with the
    // two dynamic lists.
    const StoredLists lists = storeLists(
        {cachedList("post.listonly", {{"topicId", kSendingTopic}}), cachedList("topic.getdynamic", {{"topicId", kSendingOtherTopic}}),
         cachedList("square.list"), cachedList("dynamic.getlist"), cachedList("dynamic.getcommentslist")},
        {cachedList("post.listonly", {{"topicId", kSendingOtherTopic}}), cachedList("news.list")});

    BaseKeyboardRecordingScreen *screen = openReply();
    CommentKeyBoard *keyboard = screen->keyboard();
    keyboard->setText("说得对");
    // Holds the answer back, so the progress toast and the running handle can be seen and a second
    // send can fall inside the first.
    server().setDelay("dynamic.commentadd", 300);
    send(screen);
    EXPECT_FALSE(keyboard->isShow());
    EXPECT_TRUE(toastIs(ui::Toast::Kind::Progress, kSendingPublishing));
    const qint32 running = screen->sendDyamicHandle();
    EXPECT_NE(running, -1);

    send(screen);
    EXPECT_EQ(screen->sendDyamicHandle(), running) << "a second send while one runs is dropped";
    ASSERT_TRUE(waitForPublished(screen));

    // The handle staying the same shows that no new request replaced the first; this count shows
    // that the second send did not post one either.
    ASSERT_EQ(commentRequests().size(), 1);
    const QJsonObject params = paramsOf(commentRequests().at(0));
    EXPECT_EQ(params.value("content").toString(), "说得对");
    EXPECT_EQ(params.value("dynamicId").toString(), kSendingTopic);
    EXPECT_EQ(params.value("parentId").toString(), "p1");
    EXPECT_EQ(params.value("toUserId").toString(), "u2");
    EXPECT_EQ(params.value("toPostId").toString(), "r7");
    EXPECT_TRUE(params.value("imageIds").toArray().isEmpty());
    EXPECT_FALSE(params.contains("preId")) << "the previous id is never sent";
    EXPECT_EQ(keyboard->text(), "");
    EXPECT_EQ(screen->calls.count("refresh"), 1);
    expectOnlyDroppedGone(lists);
    fnd::UserDefaults &defaults = fnd::UserDefaults::standard();
    // The comment has parent p1, so the time goes under the reply key and the top-level key stays
    // unset. The stored value is the fixture's clock, which does not move by itself.
    EXPECT_EQ(defaults.integerForKey(BaseKeyboardViewController::ReplyCommentTimeLimitKey), now);
    EXPECT_FALSE(defaults.objectForKey(BaseKeyboardViewController::TopicCommentTimeLimitKey).isValid());
    EXPECT_TRUE(QFile::exists(defaults.filePath())) << "the time is written out at once";

    // Nine seconds is one short of the reply interval of 10. The refusal also shows that the
    // keyboard still aims at p1 after publishing: as a top-level comment this would go out,
    // because no top-level time is stored.
    now += 9;
    keyboard->setText("又说一句");
    send(screen);
    EXPECT_TRUE(toastIs(ui::Toast::Kind::Info, kSendingTooSoon));
    EXPECT_EQ(keyboard->text(), "又说一句");
}

TEST_F(CommentSendingTest, ACommentFailureShowsTheErrorAndKeepsTheText)
{
    logIn();
    BaseKeyboardRecordingScreen *screen = open<BaseKeyboardBarScreen<6>>();
    screen->showNewsCommentKeyboardWithPlaceHolder("", kSendingTopic, std::nullopt, 200);
    screen->keyboard()->setText("发不出去");
    // The HTTP status is 200 and the failure is in the body's code, so the send must judge the
    // body and not the transport.
    server().setReply("dynamic.commentadd", 200, R"({"code":500,"message":"评论功能维护中"})");
    send(screen);
    EXPECT_TRUE(waitForToast(ui::Toast::Kind::Error, "评论功能维护中"));
    EXPECT_EQ(screen->sendDyamicHandle(), -1);
    EXPECT_EQ(screen->keyboard()->text(), "发不出去");
    EXPECT_FALSE(screen->calls.contains("refresh"));
    // No time is stored for a failed comment, so the user can try again without waiting for the
    // interval.
    EXPECT_FALSE(fnd::UserDefaults::standard().objectForKey(BaseKeyboardViewController::TopicCommentTimeLimitKey).isValid());
}

// Pictures are uploaded in keyboard order, and the ids the server returns are collected for a
// single comment posted at the end. That comment differs from a text comment in the reply it
// names, the caches it drops and the time it does not store.
TEST_F(CommentSendingTest, PicturesGoUpInOrderThenOneCommentNamesThem)
{
    logIn();
    setRemoteLimits({{BaseKeyboardViewController::TopicCommentTimeLimitKey, "15"},
                     {BaseKeyboardViewController::ReplyCommentTimeLimitKey, "10"}});
    // Here topic.getdynamic is dropped for the commented topic alone, and dynamic.getlist and
    // dynamic.getcommentslist survive. A text comment drops all three, so the two expectations
    // must not be merged.
    const StoredLists lists = storeLists(
        {cachedList("post.listonly", {{"topicId", kSendingTopic}}), cachedList("topic.getdynamic", {{"topicId", kSendingTopic}}),
         cachedList("square.list")},
        {cachedList("topic.getdynamic", {{"topicId", kSendingOtherTopic}}), cachedList("dynamic.getlist"),
         cachedList("dynamic.getcommentslist")});

    BaseKeyboardRecordingScreen *screen = openReply();
    CommentKeyBoard *keyboard = screen->keyboard();
    keyboard->setText("三张图");
    // One dominant channel per picture, so a sample from an upload tells which picture it came
    // from and a swapped order shows up.
    const QColor colors[] = {QColor(220, 30, 30), QColor(30, 200, 40), QColor(30, 40, 220)};
    keyboard->setImgsArray(photos::makeAssetList(
        {pickedPhoto("1.jpg", colors[0]), pickedPhoto("2.jpg", colors[1]), pickedPhoto("3.jpg", colors[2])}));
    server().setDelay("file.uploadwithattachment", 100);
    send(screen);
    EXPECT_FALSE(screen->view()->isUserInteractionEnabled()) << "touches wait while a picture goes up";
    EXPECT_TRUE(toastIs(ui::Toast::Kind::Progress, kSendingPublishing));
    ASSERT_TRUE(waitForPublished(screen));
    const QJsonArray all = server().requests();
    ASSERT_FALSE(all.isEmpty());
    EXPECT_EQ(all.last().toObject().value("action").toString(), "dynamic.commentadd") << "the comment comes last";

    const QList<QJsonObject> uploads = uploadRequests();
    ASSERT_EQ(uploads.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QJsonObject params = paramsOf(uploads.at(i));
        EXPECT_EQ(params.value("attachment_type").toString(), "10") << i;
        EXPECT_EQ(params.value("total").toString(), "3") << i;
        EXPECT_EQ(params.value("game").toString(), KXAppEngine::stringForSystemKey("GAME")) << i;
        const QImage picture = uploadedPicture(uploads.at(i));
        ASSERT_FALSE(picture.isNull()) << i;
        // Takes the centre from the uploaded image's own size, so the check holds even if the copy
        // was scaled.
        const QColor middle = picture.pixelColor(picture.width() / 2, picture.height() / 2);
        EXPECT_TRUE(near(middle, colors[i])) << "upload " << i << " is picture " << i << "'s copy, got "
                                             << middle.name().toStdString();
    }
    ASSERT_EQ(commentRequests().size(), 1);
    const QJsonObject params = paramsOf(commentRequests().at(0));
    // The server numbers stored uploads from 1, so this order also shows that the ids are passed
    // on in the order the pictures went up.
    EXPECT_EQ(params.value("imageIds").toArray(), (QJsonArray{"1", "2", "3"}));
    EXPECT_EQ(params.value("content").toString(), "三张图");
    EXPECT_EQ(params.value("dynamicId").toString(), kSendingTopic);
    EXPECT_EQ(params.value("parentId").toString(), "p1");
    EXPECT_EQ(params.value("toUserId").toString(), "u2");
    EXPECT_EQ(params.value("toPostId").toString(), "") << "a picture comment answers no particular reply";

    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
    // The counter is back at 0 for the next picture send, while the collected ids stay on the
    // screen after publishing.
    EXPECT_EQ(screen->postCount(), 0);
    EXPECT_EQ(screen->postImageIdArray(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(keyboard->text(), "");
    EXPECT_TRUE(!keyboard->imgsArray() || keyboard->imgsArray()->isEmpty());
    EXPECT_EQ(screen->calls.count("refresh"), 1);
    expectOnlyDroppedGone(lists);
    EXPECT_FALSE(fnd::UserDefaults::standard().objectForKey(BaseKeyboardViewController::ReplyCommentTimeLimitKey).isValid())
        << "a picture comment stores no time";

    // `now` has not moved. Had the picture comment stored its time, 0 of the 10 seconds would have
    // passed and this reply would be refused. The pictures were cleared on publishing, so this one
    // goes the text way.
    keyboard->setText("紧接着一句");
    send(screen);
    ASSERT_TRUE(waitForPublished(screen)) << "the picture comment did not start the interval";
    EXPECT_EQ(commentRequests().size(), 2);
}

// Closing the keyboard without text forgets the user being answered, and the send closes it before
// the request is built. The parent survives, so the comment still lands in the same thread.
TEST_F(CommentSendingTest, PicturesAloneGoOutWithoutTheUserAnswered)
{
    logIn();
    BaseKeyboardRecordingScreen *screen = openReply();
    CommentKeyBoard *keyboard = screen->keyboard();
    keyboard->setImgsArray(photos::makeAssetList({pickedPhoto("only.jpg", Qt::green)}));
    send(screen);
    ASSERT_TRUE(waitForPublished(screen));
    ASSERT_EQ(commentRequests().size(), 1);
    const QJsonObject params = paramsOf(commentRequests().at(0));
    EXPECT_EQ(params.value("content").toString(), "");
    EXPECT_EQ(params.value("toUserId").toString(), "") << "closing empty dropped the user answered";
    EXPECT_EQ(params.value("parentId").toString(), "p1");
    EXPECT_EQ(params.value("imageIds").toArray(), (QJsonArray{"1"}));
}

TEST_F(CommentSendingTest, AFailedUploadKeepsEverythingAndTheNextSendStartsAtPictureOne)
{
    logIn();
    BaseKeyboardRecordingScreen *screen = open<BaseKeyboardBarScreen<6>>();
    CommentKeyBoard *keyboard = screen->keyboard();
    screen->showNewsCommentKeyboardWithPlaceHolder("", kSendingTopic, std::nullopt, 200);
    keyboard->setText("两张图");
    const photos::AssetPtr first = pickedPhoto("first.jpg", QColor(220, 30, 30));
    const photos::AssetPtr second = pickedPhoto("second.jpg", QColor(30, 40, 220));
    keyboard->setImgsArray(photos::makeAssetList({first, second}));
    // The picker's copy of the second picture is gone.
    const QString secondCopy = *KXPickedPhoto::pathForAsset(*second);
    // Renamed, not deleted, so the same asset can be made readable again for the second send.
    const QString moved = secondCopy + ".away";
    ASSERT_TRUE(QFile::rename(secondCopy, moved));

    send(screen);
    ASSERT_TRUE(waitForToast(ui::Toast::Kind::Error, "上传的图片为空")) << "the server's own message";
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
    // The counter must return to 0 on failure as well, or the next send would begin in the middle
    // of the list.
    EXPECT_EQ(screen->postCount(), 0);
    ASSERT_EQ(uploadRequests().size(), 2);
    const QJsonArray files = uploadRequests().at(1).value("files").toArray();
    EXPECT_TRUE(files.isEmpty() || files.at(0).toObject().value("size").toInt() == 0)
        << "the missing picture goes out without data";
    EXPECT_TRUE(commentRequests().isEmpty());
    EXPECT_EQ(keyboard->text(), "两张图");
    ASSERT_TRUE(keyboard->imgsArray());
    // Compares the asset pointers in order: the keyboard must still hold the very same pictures
    // for the user to send again.
    EXPECT_EQ(*keyboard->imgsArray(), (photos::AssetList{first, second}));

    ASSERT_TRUE(QFile::rename(moved, secondCopy));
    send(screen);
    ASSERT_TRUE(waitForPublished(screen));
    const QList<QJsonObject> uploads = uploadRequests();
    // Two uploads from the failed send and two from this one, as the log was not reset.
    ASSERT_EQ(uploads.size(), 4);
    EXPECT_TRUE(near(uploadedPicture(uploads.at(2)).pixelColor(20, 15), QColor(220, 30, 30)))
        << "the second send starts again at picture one";
    ASSERT_EQ(commentRequests().size(), 1);
    // The first picture took id 1 in the failed send and the empty upload took none, so the retry
    // gets 2 and 3. Ids left over from the failed send would show up here as an extra 1.
    EXPECT_EQ(paramsOf(commentRequests().at(0)).value("imageIds").toArray(), (QJsonArray{"2", "3"}))
        << "ids of the failed send are not reused";
}

// Such a screen receives the text together with its keyboard and the base sends nothing: no handle
// and no progress toast. With pictures attached, the base uploads and posts as usual and the
// screen's own commit is not called.
TEST_F(CommentSendingTest, AScreenThatCommitsTextItselfGetsTextCommentsButNotPictures)
{
    logIn();
    BaseKeyboardCommittingScreen *screen = open<BaseKeyboardCommittingScreen>();
    CommentKeyBoard *keyboard = screen->keyboard();
    screen->showNewsCommentKeyboardWithPlaceHolder("", kSendingTopic, std::nullopt, 200);
    keyboard->setText("新闻评论");
    send(screen);
    EXPECT_EQ(screen->calls.last(), "commit:新闻评论");
    EXPECT_EQ(screen->committedFrom, keyboard);
    EXPECT_EQ(screen->sendDyamicHandle(), -1);
    EXPECT_NE(ui::Toast::kind(), ui::Toast::Kind::Progress);

    keyboard->setImgsArray(photos::makeAssetList({pickedPhoto("n.jpg", Qt::red)}));
    send(screen);
    ASSERT_TRUE(waitForPublished(screen));
    EXPECT_EQ(screen->calls.count("commit:新闻评论"), 1) << "pictures go the base's way";
    EXPECT_EQ(uploadRequests().size(), 1);
    // Covers both sends, so it also proves that the text handed to the screen caused no comment
    // request.
    EXPECT_EQ(commentRequests().size(), 1);
}

TEST_F(CommentSendingTest, TheKeyboardsReturnKeySendsThroughTheScreen)
{
    logIn();
    BaseKeyboardRecordingScreen *screen = open<BaseKeyboardBarScreen<3>>();
    CommentKeyBoard *keyboard = screen->keyboard();
    screen->showNewsCommentKeyboardWithPlaceHolder("回复楼层", kSendingTopic, "p9", 140);
    keyboard->setText("楼层回复");
    ASSERT_NE(keyboard->inputTextView(), nullptr);
    // Enters through the text view's return key instead of the send() helper, so it also covers
    // the way from the keyboard to its screen.
    keyboard->growingTextViewShouldReturn(*keyboard->inputTextView());
    EXPECT_EQ(keyboard->placeHolder(), "说点什么吧...") << "the bottom keyboard's placeholder comes back";
    ASSERT_TRUE(waitForPublished(screen));
    ASSERT_EQ(commentRequests().size(), 1);
    EXPECT_EQ(paramsOf(commentRequests().at(0)).value("parentId").toString(), "p9");
    // Parent p9 makes this a reply, so its time is stored under the reply key.
    EXPECT_EQ(fnd::UserDefaults::standard().integerForKey(BaseKeyboardViewController::ReplyCommentTimeLimitKey), now);
}

} // namespace
