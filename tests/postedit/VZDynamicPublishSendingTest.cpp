// Sending from the editor against the development server's log: the
// interval, the network, the login and emoji checks, the pictures going up
// one by one, a topic's tag in front, a reply through the comment action,
// success and leaving, and a send cancelled by the back button.
#include "PostEditFixture.h"

#include "account/KXLoginVC.h"
#include "comment/model/EmojHelper.h"
#include "network/KXRequestManager.h"
#include "network/KXResponse.h"
#include "network/KXURLCache.h"

#include "ui/controls/TextField.h"

#include <QBuffer>

namespace {

// The interval tests for posts and for replies both compare against this exact text, so the two
// kinds of sending must refuse with the same message.
const QString kTooSoon = QStringLiteral("喔噢，火箭级的发表速度！请稍等一下再试试~");
const QString kPublished = QStringLiteral("发布成功");

// Adds waiting and picture helpers to the shared fixture, whose `now` is the clock the interval is
// measured against. The waits run the event loop for at most 10 s and return false on a timeout,
// so callers have to check the result.
class VZDynamicPublishSendingTest : public PostEditFixture {
protected:
    static bool waitForPublished() { return waitForToast(ui::Toast::Kind::Success, kPublished); }
    // Leaving may also destroy the editor, so either a dead object or another controller on top
    // counts as gone. After a true result the caller's raw pointer may dangle; read whatever is
    // needed from the editor first.
    bool waitGone(VZDynamicPublish *editor)
    {
        QPointer<VZDynamicPublish> kept(editor);
        return ui::test::runUntil([this, kept] { return !kept || navigation->topViewController() != kept; }, 10000);
    }
    // A handle of -1 means that no request is running. The failure tests wait for this after the
    // error toast, before they look at the button or send again.
    static bool idle(VZDynamicPublish *editor)
    {
        return ui::test::runUntil([editor] { return editor->getDataHandl() == -1; }, 10000);
    }
    // What the editor uploads for the picture file: decoded, encoded again.
    static qint64 uploadSizeOf(const QString &name)
    {
        // The size of the file on disk would not do, because encoding the decoded pixels again at
        // quality 100 gives a different byte count. The format and quality here must match the
        // editor's, or the size comparisons fail.
        QImage image(*KXPickedPhoto::pathForFileName(name));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", 100);
        return bytes.size();
    }
    // Gives the file behind a picked asset a known width. The tests pick a different width for
    // each picture, so the upload's byte count tells which picture it was. The image is saved
    // after the asset is made, so that this content is what the name's path holds.
    photos::AssetPtr picture(const QString &name, const QColor &color, int width)
    {
        photos::AssetPtr asset = pickedPhoto(name, color);
        QImage image(width, 30, QImage::Format_RGB32);
        image.fill(color);
        EXPECT_TRUE(image.save(*KXPickedPhoto::pathForFileName(name), "JPG"));
        return asset;
    }
    // Lists one size per upload, in the order the server received them, reading just the first
    // file of each request. A request without a file entry counts as 0, since missing JSON values
    // turn into 0 here.
    static QList<qint64> uploadedSizes()
    {
        QList<qint64> sizes;
        for (const QJsonObject &request : uploadRequests())
            sizes << qint64(request.value("files").toArray().at(0).toObject().value("size").toDouble());
        return sizes;
    }
    // Asks the server directly instead of going through a screen, so the answer shows what was
    // really stored. Callers read row 0 as the newest post.
    static QJsonArray square()
    {
        return server().send("POST", "/game", "api=dynamic.getlist&params[sort]=0",
                             {{"Content-Type", "application/x-www-form-urlencoded"}})
            .json().value("data").toArray();
    }
};

// The steps share one clock and depend on their order. After a success at time 0, sends at 30 s
// and 59 s are refused, and at 60 s one passes the interval. That one fails on the server and
// stores no time, which is why the next may go at once.
TEST_F(VZDynamicPublishSendingTest, TheIntervalStartsOnlyFromASuccessAndOnlyWithALimit)
{
    signIn();
    setRemoteLimits({{VZDynamicPublish::SendTimeLimitKey, "60"}});
    VZDynamicPublish *editor = push(new VZDynamicPublish(true));
    type(editor, "第一条");
    send(editor);
    ASSERT_TRUE(waitForPublished());
    // One key names two values: the remote settings hold the limit in seconds under it, and the
    // user defaults hold the time of the last success.
    EXPECT_EQ(fnd::UserDefaults::standard().integerForKey(VZDynamicPublish::SendTimeLimitKey), now);
    ASSERT_TRUE(waitGone(editor));

    struct Step {
        const char *desc;
        qint64 later;     // seconds after the last step
        QVariantMap limit; // the remote value
        QString text;
        bool refused;   // by the interval
        bool succeeds;  // on the server
    };
    // The three spaces of the third row are enough to enable the send button and pass the editor's
    // own checks, so the refusal comes from the server. That makes the row a real failed send and
    // not one stopped early.
    const Step steps[] = {
        {"30 s after a success", 30, {{VZDynamicPublish::SendTimeLimitKey, "60"}}, "太快了", true, false},
        {"59 s after it", 29, {{VZDynamicPublish::SendTimeLimitKey, "60"}}, "还是太快", true, false},
        {"60 s after it", 1, {{VZDynamicPublish::SendTimeLimitKey, "60"}}, "   ", false, false},
        {"at once after a failure", 0, {{VZDynamicPublish::SendTimeLimitKey, "60"}}, "失败之后", false, true},
        {"at once with the limit 0", 0, {{VZDynamicPublish::SendTimeLimitKey, "0"}}, "零限制", false, true},
        {"at once without a limit", 0, {}, "没有限制", false, true},
    };
    // The log grows through the whole test, so the steps compare against a running count: a
    // refused step must leave it as it is, and a sent one must raise it by exactly one.
    qsizetype posts = postRequests().size();
    for (const Step &s : steps) {
        now += s.later;
        setRemoteLimits(s.limit);
        // A toast left from the step before could satisfy this step's check, for example an
        // earlier "发布成功".
        ui::Toast::dismiss();
        editor = push(new VZDynamicPublish(true));
        EXPECT_EQ(editor->textView()->text(), "") << s.desc << ": nothing typed was kept";
        type(editor, s.text);
        send(editor);
        if (s.refused) {
            // There is no wait here, because the interval is judged inside the send call itself,
            // before any request starts.
            EXPECT_TRUE(toastIs(ui::Toast::Kind::Info, kTooSoon)) << s.desc;
            EXPECT_EQ(postRequests().size(), posts) << s.desc;
            continue;
        }
        ASSERT_TRUE(ui::test::runUntil([&] { return postRequests().size() == posts + 1; }, 10000)) << s.desc;
        ++posts;
        if (s.succeeds) {
            EXPECT_TRUE(waitForPublished()) << s.desc;
            EXPECT_EQ(fnd::UserDefaults::standard().integerForKey(VZDynamicPublish::SendTimeLimitKey), now) << s.desc;
            ASSERT_TRUE(waitGone(editor)) << s.desc;
        } else {
            EXPECT_TRUE(waitForToast(ui::Toast::Kind::Error, "内容不能为空")) << s.desc << ": the server's message";
            ASSERT_TRUE(idle(editor)) << s.desc;
            EXPECT_TRUE(editor->rightbutton()->isEnabled()) << s.desc;
            // After a failure the text stays and the button works again, so the user can correct
            // the post and retry on the same screen.
            EXPECT_EQ(editor->textView()->text(), s.text) << s.desc;
            EXPECT_EQ(navigation->topViewController(), editor) << s.desc;
        }
    }
}

// Sends twice from one editor. The first stops at the network check and records no event; the
// second gets past it, records the event and stops at the emoji check. This is why a single event
// is counted at the end.
TEST_F(VZDynamicPublishSendingTest, TheChecksBeforeSendingStopItWithTheirMessage)
{
    EmojHelper::shareInstance();
    const QString emoji = EmojHelper::emojAtIndex(0)->emjStr();
    // With an empty emoji the text below would be ordinary characters, and the emoji check would
    // have nothing to find.
    ASSERT_FALSE(emoji.isEmpty());
    signIn();
    VZDynamicPublish *editor = push(new VZDynamicPublish(true));
    type(editor, "断网了");
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    send(editor);
    EXPECT_TRUE(toastIs(ui::Toast::Kind::Error, "网络已断开，请连接后重试"));
    // The network status is shared, and while it stays forced to unreachable the second send would
    // stop at the network check again without reaching the emoji one.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);

    editor->textView()->setText("表情" + emoji);
    // The text was set from code, so the change call is made by hand to have the editor treat it
    // as an edit.
    editor->textViewDidChange(editor->textView());
    send(editor);
    EXPECT_TRUE(toastIs(ui::Toast::Kind::Info, "内容不能包含系统表情"));
    EXPECT_FALSE(editor->textView()->isFirstResponder()) << "the keyboard and boards closed first";
    EXPECT_TRUE(editor->rightbutton()->isEnabled());
    EXPECT_EQ(editor->getDataHandl(), -1);
    EXPECT_TRUE(postRequests().isEmpty());
    EXPECT_EQ(recorded("event").count("topic_publish"), 1) << "after the network check, before the emoji one";
}

// This test leaves out the sign-in on purpose. The editor has to hold the send back, show the
// login and carry on by itself afterwards.
TEST_F(VZDynamicPublishSendingTest, WithoutALoginTheLoginComesFirstAndTheSendFollowsIt)
{
    VZDynamicPublish *editor = push(new VZDynamicPublish(true));
    type(editor, "登录后发");
    send(editor);
    KXLoginVC *login = nullptr;
    // The login sits inside a navigation controller of its own, so both levels are looked up anew
    // on each turn, and either may still be null. Waiting for the appeared state keeps the test
    // from filling in the form while it is still being presented.
    ASSERT_TRUE(ui::test::runUntil([&] {
        auto *shown = dynamic_cast<BZInteractiveNavigationController *>(navigation->presentedViewController());
        login = shown ? dynamic_cast<KXLoginVC *>(shown->topViewController()) : nullptr;
        return login && login->appearance() == ui::ViewController::Appearance::Appeared;
    }, 10000));
    EXPECT_TRUE(postRequests().isEmpty());
    login->nameTextView()->setText("sample");
    login->secretTextView()->setText("kx123456");
    // Send is not tapped again after this. The post that follows comes from the send that was
    // waiting for the login.
    login->onLogin();
    ASSERT_TRUE(waitForPublished());
    ASSERT_EQ(postRequests().size(), 1);
    EXPECT_EQ(paramsOf(postRequests().at(0)).value("content").toString(), "登录后发");
    EXPECT_EQ(square().at(0).toObject().value("content").toString(), "登录后发") << "the server took it";
    EXPECT_TRUE(recorded("event").contains("topic_publish"));
}

// The type depends on how many pictures there are: "8" for a single one and "9" for several. Every
// upload of a post carries the same type and the full total, not its own position.
TEST_F(VZDynamicPublishSendingTest, PicturesGoUpOneByOneWithTheirTypeAndTotalAndThePostNamesThemInOrder)
{
    signIn();
    const struct {
        const char *desc;
        QStringList names;
        QString type;
    } cases[] = {
        {"one picture", {"solo.jpg"}, "8"},
        {"three pictures", {"a.jpg", "b.jpg", "c.jpg"}, "9"},
    };
    for (const auto &c : cases) {
        // Starting the server over makes the upload and post counts belong to this case alone. The
        // sign-in has to be repeated after it.
        server().reset();
        signIn();
        photos::AssetList assets;
        QList<qint64> sizes;
        for (int i = 0; i < c.names.size(); ++i) {
            // Widths of 40, 110 and 180 for the three pictures give them different encoded sizes,
            // so comparing the lists of sizes also checks the order.
            assets << picture(c.names.at(i), QColor::fromHsv(60 * i, 200, 200), 40 + 70 * i);
            sizes << uploadSizeOf(c.names.at(i));
        }
        auto *editor = new VZDynamicPublish(true);
        editor->setImageArray(assets);
        push(editor);
        EXPECT_TRUE(editor->rightbutton()->isEnabled()) << c.desc << ": pictures alone may go";
        send(editor);
        ASSERT_TRUE(waitForPublished()) << c.desc;
        const QList<QJsonObject> uploads = uploadRequests();
        ASSERT_EQ(uploads.size(), c.names.size()) << c.desc;
        for (const QJsonObject &upload : uploads) {
            EXPECT_EQ(paramsOf(upload).value("attachment_type").toString(), c.type) << c.desc;
            EXPECT_EQ(paramsOf(upload).value("total").toString(), QString::number(c.names.size())) << c.desc;
        }
        EXPECT_EQ(uploadedSizes(), sizes) << c.desc << ": in picture order";
        ASSERT_EQ(postRequests().size(), 1) << c.desc;
        // The ids are still in the editor after the success, so they can be compared with what the
        // post named. This has to come before the wait for the editor to go.
        EXPECT_EQ(imageIdsOf(postRequests().at(0)), editor->postImageIdArray()) << c.desc;
        EXPECT_EQ(editor->postImageIdArray().size(), c.names.size()) << c.desc;
        const QJsonObject row = square().at(0).toObject();
        EXPECT_EQ(row.value("images").toArray().size(), c.names.size()) << c.desc << ": the square shows them";
        EXPECT_EQ(editor->textView()->text(), "") << c.desc;
        ASSERT_TRUE(waitGone(editor)) << c.desc;
        // The folder is removed with the editor, which is why the pictures are written again for
        // each case.
        EXPECT_FALSE(QDir(KXPickedPhoto::folderPath()).exists()) << c.desc << ": the picked pictures' folder went";
    }
}

// The editor resumes at the first picture that has not gone up. Picture 1 succeeds and picture 2
// is refused, so two requests are logged, one id is kept and picture 3 is not tried. The next send
// starts at picture 2.
TEST_F(VZDynamicPublishSendingTest, AFailedSecondUploadKeepsTheFirstAndTheNextSendUploadsTheRest)
{
    signIn();
    const photos::AssetList assets{picture("1.jpg", Qt::red, 40), picture("2.jpg", Qt::green, 90),
                                   picture("3.jpg", Qt::blue, 140)};
    // The sizes are measured while all three files are still whole; the second is overwritten just
    // below.
    const QList<qint64> sizes{uploadSizeOf("1.jpg"), uploadSizeOf("2.jpg"), uploadSizeOf("3.jpg")};
    // The second copy is no picture: its upload goes out empty and is refused.
    {
        // Opening for writing empties the file first. The inner scope closes it at the brace, so
        // the bad content is on disk before the send reads it.
        QFile broken(*KXPickedPhoto::pathForFileName("2.jpg"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
    }
    auto *editor = new VZDynamicPublish(true);
    editor->setImageArray(assets);
    push(editor);
    type(editor, "三张图");
    send(editor);
    ASSERT_TRUE(waitForToast(ui::Toast::Kind::Error, "图片上传失败"));
    ASSERT_TRUE(idle(editor));
    EXPECT_EQ(uploadRequests().size(), 2);
    // The count doubles as the index of the next picture to upload, so 1 means that the second
    // picture comes next.
    EXPECT_EQ(editor->postCount(), 1);
    ASSERT_EQ(editor->postImageIdArray().size(), 1);
    const QString first = editor->postImageIdArray().at(0);
    EXPECT_TRUE(editor->rightbutton()->isEnabled());
    EXPECT_TRUE(postRequests().isEmpty());

    // The same width and colour as at the start, so that the size measured earlier for this
    // picture still holds.
    QImage green(90, 30, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(*KXPickedPhoto::pathForFileName("2.jpg"), "JPG"));
    ui::Toast::dismiss();
    send(editor);
    ASSERT_TRUE(waitForPublished());
    const QList<qint64> seen = uploadedSizes();
    ASSERT_EQ(seen.size(), 4) << "the second and third went up again, the first did not";
    EXPECT_EQ(seen.at(0), sizes.at(0));
    // The four entries are picture 1, the refused attempt, then pictures 2 and 3. Skipping the
    // first two leaves what the second send uploaded.
    EXPECT_EQ(seen.mid(2), sizes.mid(1));
    ASSERT_EQ(postRequests().size(), 1);
    const QStringList ids = imageIdsOf(postRequests().at(0));
    ASSERT_EQ(ids.size(), 3);
    // The id from the first send is used again and keeps its place in front, so the post still
    // names the pictures in their original order.
    EXPECT_EQ(ids.at(0), first);
    EXPECT_EQ(editor->textView()->text(), "三张图") << "with pictures the text stays until the screen goes";
}

// A topic editor is presented and not pushed, so it leaves by being dismissed. The user types just
// "开黑"; the tag is added to what is sent, not to the text on the screen.
TEST_F(VZDynamicPublishSendingTest, APostInATopicSendsItsTagFirstAndLeavesByDismissing)
{
    signIn();
    // Used twice: first for the topic's real title, and at the end to see that the post was filed
    // there.
    const auto topicPageNow = [] {
        return server().send("POST", "/game", "api=dynamic.getdynamictopicbyid&params[id]=304",
                             {{"Content-Type", "application/x-www-form-urlencoded"}})
            .json().value("data").toObject();
    };
    const QString title = topicPageNow().value("title").toString();
    ASSERT_FALSE(title.isEmpty());
    VZDynamicPublish *editor = present(new VZDynamicPublish(topic("304", title)));
    // The block holds a reference to this local, so the editor must not call it once the test has
    // returned. The test waits for the dismissal, then checks that leaving did not call it a
    // second time.
    int successes = 0;
    editor->setSendSuccessBlock([&successes] { ++successes; });
    type(editor, "开黑");
    send(editor);
    ASSERT_TRUE(waitForPublished());
    ASSERT_EQ(postRequests().size(), 1);
    const QJsonObject params = paramsOf(postRequests().at(0));
    EXPECT_EQ(params.value("content").toString(), "#" + title + "#开黑");
    EXPECT_EQ(params.value("dynamicSourceType").toString(), "0");
    EXPECT_EQ(params.value("dynamicSourceId").toString(), "0");
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(editor->textView()->text(), "") << "without pictures the text is emptied";
    // Emptying the text disables the button, so the same post cannot be sent again while the
    // screen is still showing.
    EXPECT_FALSE(editor->rightbutton()->isEnabled());
    // Keep this close to the toast check: the editor stays for about a second after the success,
    // and slow work in between could let that time run out.
    EXPECT_EQ(navigation->presentedViewController() != nullptr, true) << "still there within the second";
    ASSERT_TRUE(ui::test::runUntil([this] { return navigation->presentedViewController() == nullptr; }, 10000));
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(topicPageNow().value("list").toArray().at(0).toObject().value("content").toString(), "#" + title + "#开黑")
        << "filed under its topic";
}

// A stored list would hide the new post, so a success has to remove it. The second half checks
// that text given up on leaving does not come back in the next editor.
TEST_F(VZDynamicPublishSendingTest, ASuccessDropsTheSquaresStoredListAndKeepsNothingTyped)
{
    signIn();
    // The cache finds its file by the request, so this one must be built from the same address and
    // parameters as the square's own list request. Otherwise the file checked here would not be
    // the one the editor removes.
    const net::URLRequest list = KXRequestObject::shareInstance().requestWithMethod(
        "POST", KXAppEngine::urlForGame(), KXRequestManager::makePostData({}, "square.list").value_or(QVariantMap()));
    // The response's content does not matter; the test just needs a file that exists before the
    // send.
    ASSERT_TRUE(KXURLCache::storeData(KXResponse(QVariant(QVariantMap{{"code", 200}})), list));
    ASSERT_TRUE(QFile::exists(KXURLCache::cachePathForRequest(list)));
    VZDynamicPublish *editor = push(new VZDynamicPublish(true));
    type(editor, "清缓存");
    send(editor);
    ASSERT_TRUE(waitForPublished());
    EXPECT_FALSE(QFile::exists(KXURLCache::cachePathForRequest(list)));
    EXPECT_TRUE(QFile::exists(fnd::UserDefaults::standard().filePath())) << "the time is written out at once";
    ASSERT_TRUE(waitGone(editor));

    // A started text is given up: a new editor opens empty.
    editor = push(new VZDynamicPublish(true));
    type(editor, "写了一半");
    editor->onBack();
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->titleLabel()->text(), VZDynamicPublish::LeaveQuestion);
    // The second button confirms leaving; the first, tapped in the cancel test below, stays.
    ui::test::tap(alert()->buttons().at(1));
    ASSERT_TRUE(waitGone(editor));
    editor = push(new VZDynamicPublish(true));
    EXPECT_EQ(editor->textView()->text(), "");
    EXPECT_FALSE(editor->rightbutton()->isEnabled());
}

// The parent id decides the interval: with one the reply's key applies, and with an empty one the
// key for comments on the post. Both go out through the comment action, with attachment type "10"
// even for a single picture.
TEST_F(VZDynamicPublishSendingTest, AReplyGoesOutAsACommentWithTheBarsTypeAndInterval)
{
    signIn();
    const struct {
        const char *desc;
        QString parent;
        QString key;
    } cases[] = {
        {"a reply to a floor", "7001", BaseKeyboardViewController::ReplyCommentTimeLimitKey},
        {"a comment on the post", "", BaseKeyboardViewController::TopicCommentTimeLimitKey},
    };
    for (const auto &c : cases) {
        server().reset();
        signIn();
        // Clears any stored send time, so the first send cannot be refused by the interval.
        fnd::UserDefaults::standard().removeObjectForKey(c.key);
        setRemoteLimits({{c.key, "10"}});
        const photos::AssetPtr shot = picture("reply.jpg", Qt::magenta, 50);
        int refreshed = 0;
        auto *editor = new VZDynamicPublish(c.parent, "6001", "u2", "回复内容", {shot});
        editor->setSendSuccessBlock([&refreshed] { ++refreshed; });
        push(editor);
        EXPECT_EQ(editor->title(), "回复") << c.desc;
        EXPECT_EQ(editor->btnarray(), QStringList({"表情", "图片"})) << c.desc;
        EXPECT_EQ(editor->textView()->text(), "回复内容") << c.desc;
        send(editor);
        ASSERT_TRUE(waitForPublished()) << c.desc;
        ASSERT_EQ(uploadRequests().size(), 1) << c.desc;
        EXPECT_EQ(paramsOf(uploadRequests().at(0)).value("attachment_type").toString(), "10") << c.desc;
        const QList<QJsonObject> comments = server().requestsFor("dynamic.commentadd");
        ASSERT_EQ(comments.size(), 1) << c.desc;
        const QJsonObject params = paramsOf(comments.at(0));
        EXPECT_EQ(params.value("content").toString(), "回复内容") << c.desc;
        EXPECT_EQ(params.value("dynamicId").toString(), "6001") << c.desc;
        EXPECT_EQ(params.value("parentId").toString(), c.parent) << c.desc;
        EXPECT_EQ(params.value("toUserId").toString(), "u2") << c.desc;
        EXPECT_EQ(params.value("toPostId").toString(), "") << c.desc;
        EXPECT_EQ(imageIdsOf(comments.at(0)), editor->postImageIdArray()) << c.desc;
        EXPECT_TRUE(postRequests().isEmpty()) << c.desc;
        EXPECT_EQ(refreshed, 1) << c.desc;
        // The time is stored under the keyboard bar's own key, so a comment sent from this screen
        // also counts towards the bar's interval.
        EXPECT_EQ(fnd::UserDefaults::standard().integerForKey(c.key), now) << c.desc;
        ASSERT_TRUE(waitGone(editor)) << c.desc;

        // Only 5 of the 10 seconds have passed, so the second send must be refused.
        now += 5;
        ui::Toast::dismiss();
        editor = push(new VZDynamicPublish(c.parent, "6001", "u2", "再来", {}));
        send(editor);
        EXPECT_TRUE(toastIs(ui::Toast::Kind::Info, kTooSoon)) << c.desc << ": the bar's interval";
        // The refused editor is still on top, so the screens are taken off the window before the
        // next case begins.
        window->setRootViewController(nullptr);
    }
}

// Back has two meanings: while a request runs it cancels the request and asks nothing, and when
// idle with text it asks before leaving.
TEST_F(VZDynamicPublishSendingTest, BackDuringASendCancelsItAndStays)
{
    signIn();
    VZDynamicPublish *editor = push(new VZDynamicPublish(true));
    type(editor, "慢慢发");
    // The reply is held back for 3 s so that the request is still running when back is called.
    server().setDelay("dynamic.add", 3000);
    send(editor);
    ASSERT_NE(editor->getDataHandl(), -1);
    editor->onBack();
    EXPECT_EQ(editor->getDataHandl(), -1);
    EXPECT_EQ(alert(), nullptr);
    EXPECT_EQ(navigation->topViewController(), editor);
    // The handle is cleared at once, but the button may need a turn of the event loop before it is
    // enabled again.
    ASSERT_TRUE(ui::test::runUntil([editor] { return editor->rightbutton()->isEnabled(); }, 10000));
    EXPECT_FALSE(toastIs(ui::Toast::Kind::Success, kPublished));
    EXPECT_EQ(editor->textView()->text(), "慢慢发");

    // Back again, now idle and with text: it asks, and "取消" stays.
    editor->onBack();
    ASSERT_NE(alert(), nullptr);
    ui::test::tap(alert()->buttons().at(0));
    EXPECT_TRUE(ui::test::runUntil([this] { return alert() == nullptr; }));
    EXPECT_EQ(navigation->topViewController(), editor);
}

// A cancelled upload must leave no trace in the resume state: the count stays 0 and no id is
// added, so the next send begins with the same picture.
TEST_F(VZDynamicPublishSendingTest, BackDuringAnUploadCancelsItQuietlyAndTheNextSendStartsThere)
{
    signIn();
    auto *editor = new VZDynamicPublish(true);
    editor->setImageArray({picture("slow.jpg", Qt::cyan, 60)});
    push(editor);
    server().setDelay("file.uploadwithattachment", 3000);
    send(editor);
    ASSERT_NE(editor->getDataHandl(), -1);
    editor->onBack();
    EXPECT_EQ(editor->getDataHandl(), -1);
    EXPECT_EQ(navigation->topViewController(), editor);
    ASSERT_TRUE(ui::test::runUntil([editor] { return editor->rightbutton()->isEnabled(); }, 10000));
    EXPECT_FALSE(toastIs(ui::Toast::Kind::Error, "图片上传失败")) << "the screen cancelled it itself";
    EXPECT_EQ(editor->postCount(), 0);

    server().setDelay("file.uploadwithattachment", 0);
    send(editor);
    ASSERT_TRUE(waitForPublished());
    EXPECT_EQ(imageIdsOf(postRequests().at(0)), editor->postImageIdArray());
    // A single id shows that the cancelled attempt added none of its own.
    EXPECT_EQ(editor->postImageIdArray().size(), 1);
}

} // namespace
