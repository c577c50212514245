// The post header answering its page's calls as the web view hands them on:
// the older "forClient.getData" calls by data type, the bridge's native
// actions, links, refused calls and the picture viewer, over the server's
// detail posts 6001 (pictures as addresses), 6002 (picture records) and
// 6004 (none).
#include "FeedTopicDetailViewFixture.h"

#include "account/KXUser.h"
#include "comment/ZKFacebookImageViewer.h"
#include "guide/VZSubjectsDetailVC.h"
#include "match/GameEventDetailVC.h"
#include "news/NewsScreens.h"
#include "news/WebSupportList.h"
#include "post/PostScreens.h"
#include "usercenter/UserDetailInfoVC.h"

#include "ui/Pasteboard.h"
#include "ui/overlays/UrlOpener.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

// The prefix stops before the opening bracket, so that a refusal case can append a different
// ending, or nothing, where a good call has its argument.
const QString kCallsPrefix = QStringLiteral("http://mirevato/forClient.getData");

// The page's older call: the argument JSON after "(", the last character ")".
ui::WebRequest olderCall(const QJsonObject &argument, bool mainFrame = true)
{
    // Compact output has no line breaks or padding, so the whole argument fits in one address.
    const QString json = QString::fromUtf8(QJsonDocument(argument).toJson(QJsonDocument::Compact));
    return ui::WebRequest{QUrl(kCallsPrefix + "(" + json + ")"), mainFrame};
}

// Wraps the parameters in the "ParamList" object the header reads. With dataType "topic" and
// dataId "71" the address ends in ({"ParamList":{"dataId":"71","dataType":"topic"}}), the keys
// sorted as QJsonObject keeps them.
ui::WebRequest olderCallOf(const QJsonObject &paramList, bool mainFrame = true)
{
    return olderCall(QJsonObject{{"ParamList", paramList}}, mainFrame);
}

// A header that knows one more data type than the view itself.
class CustomTopicDetailView : public FeedTopicDetailView, public FeedTopicDetailViewCustom {
public:
    using FeedTopicDetailView::FeedTopicDetailView;
    // Notes the data type it was asked about and claims the call. The true returned here comes
    // back out of the header as its answer to the load question, which is how the test can tell
    // that the custom path was taken.
    bool customJump(const QVariantMap &call) override
    {
        asked << call.value("ParamList").toMap().value("dataType").toString();
        return true;
    }
    QStringList asked;
};

// Adds to the host screen what page calls need: the screens registered under their names, a
// recorder in place of the outside opener, and helpers that note what was pushed. A test sends a
// call with ask() or straight to the header, then runs takePushed() and compares pushedNames and
// pushedIds.
class FeedTopicDetailViewPageCallsTest : public FeedTopicDetailViewFixture {
protected:
    void SetUp() override
    {
        FeedTopicDetailViewFixture::SetUp();
        // The screens the page opens are other libraries', made by the names
        // they register at start-up.
        ASSERT_TRUE(NewsScreens::registerAll());
        ASSERT_TRUE(PostScreens::registerAll());
        ASSERT_TRUE(VZSubjectsDetailVC::registerByName());
        ASSERT_TRUE(GameEventDetailVC::registerByName());
        ASSERT_TRUE(UserDetailInfoVC::registerByName());
        // The handler stands in for the system's opener, so an outside address is noted and
        // reported as opened without leaving the test. The handler it replaces is kept for
        // TearDown.
        m_previousOpener = ui::UrlOpener::setHandler([this](const QUrl &url) {
            openedOutside << url;
            return true;
        });
    }
    void TearDown() override
    {
        // Put back before the fixture goes away, because the handler set in SetUp captures this
        // and writes to a member.
        ui::UrlOpener::setHandler(m_previousOpener);
        FeedTopicDetailViewFixture::TearDown();
    }

    // Plays the web view's part by calling the delegate method directly, with a null web view,
    // since this build has no engine. The result says whether the load may go on: false means the
    // header took or refused the request.
    bool ask(FeedTopicDetailView *view, const ui::WebRequest &request)
    {
        return view->webViewShouldStartLoadWithRequestNavigationType(nullptr, request,
                                                                     ui::WebNavigationType::LinkClicked);
    }
    // The screen pushed over the host, or null; the host is brought back on top.
    ui::ViewController *takePushed()
    {
        // The result of the wait is ignored on purpose, because staying on the host is a valid
        // outcome. A case that pushes nothing costs the full 500 ms, so three such cases take
        // about a second and a half.
        ui::test::runUntil([this] { return navigation->topViewController() != screen; }, 500);
        ui::ViewController *top = navigation->topViewController();
        if (top == screen)
            return nullptr;
        // Name and id are noted before the pop, while the pushed controller is certain to be
        // alive. The name comes from Qt's meta object, so it can be compared with the class names
        // in the case tables.
        const QString name = QString::fromLatin1(top->metaObject()->className());
        pushedNames << name;
        pushedIds << pushedId(top);
        navigation->popToViewController(screen, false);
        // Without this wait the next case could still find the old screen on top and take it for
        // its own.
        ui::test::runUntil([this] { return navigation->topViewController() == screen; }, kWaitMs);
        return top;
    }
    // Finds the id a screen was opened with, wherever that class keeps it: the profile's user, one
    // of three property names, or the "id" inside a topic dictionary. A screen with none of these
    // gives an empty string, so pushedIds still gets an entry for it.
    static QString pushedId(ui::ViewController *top)
    {
        if (auto *profile = dynamic_cast<UserDetailInfoVC *>(top))
            return profile->user() ? profile->user()->user_id : QString();
        for (const char *key : {"feedID", "feedId", "matchID"}) {
            // For a name the class doesn't have, property() gives an invalid QVariant and the
            // search moves on. The first valid one wins, even if its text is empty.
            const QVariant value = top->property(key);
            if (value.isValid())
                return value.toString();
        }
        const QVariant topic = top->property("topicDictionary");
        return topic.isValid() ? topic.toMap().value("id").toString() : QString();
    }
    // The viewer shows over the root screen as its child.
    ZKFacebookImageViewer *shownViewer() const
    {
        for (ui::ViewController *child : navigation->childViewControllers())
            if (auto *viewer = dynamic_cast<ZKFacebookImageViewer *>(child))
                return viewer;
        return nullptr;
    }
    // Takes the viewer's view off the screen and the controller off its parent before deleting it.
    // Does nothing when no viewer is shown, so it can run after every case.
    void dismissViewer()
    {
        if (ZKFacebookImageViewer *viewer = shownViewer()) {
            viewer->view()->removeFromSuperview();
            viewer->removeFromParentViewController();
            delete viewer;
        }
    }

    QList<QUrl> openedOutside;
    // Filled side by side with pushedIds, one entry for each screen takePushed() finds. Tests
    // clear them between cases, since the comparisons are with a list of exactly one.
    QStringList pushedNames;
    QStringList pushedIds;

private:
    ui::UrlOpener::Handler m_previousOpener;
};

TEST_F(FeedTopicDetailViewPageCallsTest, OlderCallsOpenTheirScreensByDataType)
{
    // This post has no pictures, which is why the "image" case below expects no screen.
    const auto post = fetchPost("6004");
    ASSERT_TRUE(post);
    TopicHeaderRecorder recorder;
    FeedTopicDetailView *view = makeHeader(post, &recorder);
    const struct {
        const char *dataType;
        const char *screenClass; // pushed, or "" for none
        const char *id;
    } cases[] = {
        {"topic", "VZFeedDetailVC", "71"},        {"news", "FeedInfomationVC", "72"},
        {"user", "UserDetailInfoVC", "73"},       {"dynamicTopic", "NewFeedDetailVC", "74"},
        {"album", "VZSubjectsDetailVC", ""},      {"video_source", "", ""},
        {"video_download", "", ""},               {"image", "", ""},
    };
    for (const auto &c : cases) {
        pushedNames.clear();
        pushedIds.clear();
        const bool loads = ask(view, olderCallOf({{"dataType", c.dataType}, {"dataId", c.id}}));
        EXPECT_FALSE(loads) << c.dataType;
        takePushed();
        if (*c.screenClass) {
            EXPECT_EQ(pushedNames, QStringList{c.screenClass}) << c.dataType;
            // The album case names a screen but no id: it sends an empty dataId and checks the
            // class alone.
            if (*c.id)
                EXPECT_EQ(pushedIds, QStringList{c.id}) << c.dataType;
        } else {
            EXPECT_TRUE(pushedNames.isEmpty()) << c.dataType;
        }
    }
    EXPECT_TRUE(openedOutside.isEmpty());
}

TEST_F(FeedTopicDetailViewPageCallsTest, BridgeActionsOpenTheirScreensAndTheRestNothing)
{
    const auto post = fetchPost("6004");
    ASSERT_TRUE(post);
    TopicHeaderRecorder recorder;
    FeedTopicDetailView *view = makeHeader(post, &recorder);
    const struct {
        int code;
        const char *screenClass;
    } cases[] = {
        {KXWebBridgeActionOpenCompetitionDetail, "GameEventDetailVC"},
        {KXWebBridgeActionOpenUserCenter, "UserDetailInfoVC"},
        {KXWebBridgeActionOpenNews, "FeedInfomationVC"},
        {KXWebBridgeActionOpenTopic, "VZFeedDetailVC"},
        {KXWebBridgeActionOpenDynamicTopic, "NewFeedDetailVC"},
        {KXWebBridgeActionPlayVideo, ""},
        {KXWebBridgeActionReply, ""},
        {KXWebBridgeActionUpOperate, ""},
        {KXWebBridgeActionSharePage, ""},
        {KXWebBridgeActionOpenHeroDetail, ""},
        {KXWebBridgeActionOpenAlbum, ""},
        {KXWebBridgeActionDownloadVideo, ""}, // the post has no video
        {KXWebBridgeActionOpenVideoSource, ""},
    };
    for (const auto &c : cases) {
        pushedNames.clear();
        pushedIds.clear();
        // Goes in behind the address parsing, with the action code and parameters already taken
        // apart, so this table tests what each action does and not how a call is read.
        view->handleBridgeAction(c.code, {{"dataId", "81"}});
        takePushed();
        if (*c.screenClass) {
            EXPECT_EQ(pushedNames, QStringList{c.screenClass}) << c.code;
            EXPECT_EQ(pushedIds, QStringList{"81"}) << c.code;
        } else {
            EXPECT_TRUE(pushedNames.isEmpty()) << c.code;
        }
    }
    // The download action looks at the post first: with no video there, not even the request for
    // its address goes out.
    EXPECT_EQ(server().requestsFor("video.get").size(), 0);
}

TEST_F(FeedTopicDetailViewPageCallsTest, CopyAndOutsideAddressesAndLinks)
{
    const auto post = fetchPost("6004");
    ASSERT_TRUE(post);
    TopicHeaderRecorder recorder;
    FeedTopicDetailView *view = makeHeader(post, &recorder);

    // A known text beforehand makes sure the later comparison can succeed only through the copy
    // call.
    ui::Pasteboard::general().setString("before");
    EXPECT_FALSE(ask(view, olderCallOf({{"dataType", "copy"}, {"content", "出装思路"}})));
    EXPECT_EQ(ui::Pasteboard::general().string(), "出装思路");
    EXPECT_EQ(ui::Toast::status(), "复制成功");

    EXPECT_FALSE(ask(view, olderCallOf({{"dataType", "outer"}, {"url", "http://127.0.0.1:9/outer"}})));
    EXPECT_FALSE(ask(view, olderCallOf({{"dataType", "app"}, {"url", "https://127.0.0.1:9/store"}})));
    // Both addresses arrive whole and in the order asked, although the two data types differ. The
    // handler from SetUp catches them, so nothing needs to listen on that port.
    EXPECT_EQ(openedOutside, (QList<QUrl>{QUrl("http://127.0.0.1:9/outer"), QUrl("https://127.0.0.1:9/store")}));

    // Web links never load in the header; the delegate hears of them.
    const struct {
        const char *url;
        bool loads;
        bool offered;
    } links[] = {
        {"http://127.0.0.1:9/a.html", false, true},
        {"https://127.0.0.1:9/b.html", false, true},
        {"about:blank", true, false},
        {"data:text/html,hello", true, false},
        {"myapp://somewhere", true, false},
    };
    for (const auto &link : links) {
        // Cleared for each link so the count is 0 or 1 for this link alone. The recorder answers
        // false, and the other schemes load without it being asked.
        recorder.offered.clear();
        EXPECT_EQ(ask(view, ui::WebRequest{QUrl(link.url), true}), link.loads) << link.url;
        EXPECT_EQ(recorder.offered.size(), link.offered ? 1 : 0) << link.url;
    }
    takePushed();
    EXPECT_TRUE(pushedNames.isEmpty());
}

TEST_F(FeedTopicDetailViewPageCallsTest, UnusableCallsAndOtherFramesAreRefusedWithoutEffect)
{
    const auto post = fetchPost("6004");
    ASSERT_TRUE(post);
    TopicHeaderRecorder recorder;
    FeedTopicDetailView *view = makeHeader(post, &recorder);
    ui::Pasteboard::general().setString("kept");
    // Copying is used as the payload because its effect can be seen at once: had a refused call
    // got through, the pasteboard would read differently from "kept".
    const QJsonObject copy{{"dataType", "copy"}, {"content", "写入"}};
    const struct {
        const char *desc;
        ui::WebRequest request;
    } cases[] = {
        {"not JSON", ui::WebRequest{QUrl(kCallsPrefix + "({dataType: copy)"), true}},
        {"ParamList a list", olderCall(QJsonObject{{"ParamList", QJsonArray{copy}}})},
        {"ParamList a text", olderCall(QJsonObject{{"ParamList", "copy"}})},
        {"no argument at all", ui::WebRequest{QUrl(kCallsPrefix), true}},
        {"no opening bracket", ui::WebRequest{QUrl(kCallsPrefix + "?x=1"), true}},
        {"from another site's frame", olderCallOf(copy, false)},
        {"a bridge call from a frame",
         ui::WebRequest{QUrl("http://mirevato/nativeOnItemClick?mirevatoJSSDK(%7B%7D)"), false}},
        {"a bridge call without an engine", ui::WebRequest{QUrl("http://mirevato/nativeOnItemClick?mirevatoJSSDK(%7B%7D)"), true}},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(ask(view, c.request)) << c.desc;
        EXPECT_EQ(ui::Pasteboard::general().string(), "kept") << c.desc;
    }
    // The refused calls are http addresses too, yet they must not fall through to the link path
    // and be offered to the delegate.
    EXPECT_TRUE(recorder.offered.isEmpty());
    // One look after the loop is enough, since nothing pops in between: a screen pushed by one of
    // the cases would still be on top.
    takePushed();
    EXPECT_TRUE(pushedNames.isEmpty());
}

TEST_F(FeedTopicDetailViewPageCallsTest, AnUnknownDataTypeAsksTheCustomJump)
{
    const auto post = fetchPost("6004");
    ASSERT_TRUE(post);
    auto *custom = new CustomTopicDetailView(ui::Rect(0, 0, 375, 2000));
    // Held in the fixture's member so that TearDown deletes it. makeHeader can't be used here
    // because it builds the plain class.
    header = custom;
    custom->setParentVC(screen);
    custom->setTopicDetailData(post);
    EXPECT_TRUE(ask(custom, olderCallOf({{"dataType", "lottery"}})));
    // A data type the view knows is handled by the view itself, so the custom jump hears of
    // "lottery" and not of "copy".
    EXPECT_FALSE(ask(custom, olderCallOf({{"dataType", "copy"}, {"content", "x"}})));
    EXPECT_EQ(custom->asked, QStringList{"lottery"});

    TopicHeaderRecorder recorder;
    // The same call to a header without the custom interface is refused, which shows that the true
    // above came from customJump.
    FeedTopicDetailView plain(ui::Rect(0, 0, 375, 2000));
    plain.setTopicDetailData(post);
    EXPECT_FALSE(ask(&plain, olderCallOf({{"dataType", "lottery"}})));
}

TEST_F(FeedTopicDetailViewPageCallsTest, PicturesOpenTheViewerAtTheTappedPicture)
{
    const auto addresses = fetchPost("6001");
    const auto records = fetchPost("6002");
    const auto none = fetchPost("6004");
    ASSERT_TRUE(addresses && records && none);
    // These sizes guard the at(1) and at(2) below, which must not be called past the end of a
    // list.
    ASSERT_GE(addresses->image_urls.size(), 2);
    ASSERT_GE(records->newimage_urls.size(), 3);
    const QString second = addresses->image_urls.at(1).text();
    const QString third = records->newimage_urls.at(2).text();
    const struct {
        const char *desc;
        std::shared_ptr<VZFeedListData> post;
        QString url;
        bool opens;
        int index;
        int count;
    } cases[] = {
        {"an address of the list", addresses, second, true, 1, 2},
        {"an address not in the list", addresses, "http://127.0.0.1:9/other.jpg", true, 0, 2},
        {"a picture record", records, third, true, 2, 3},
        {"a post without pictures", none, second, false, 0, 0},
    };
    // The tapped address is looked up in the post's list. The second of two opens the viewer at
    // index 1 and the third of three at index 2, while an address that isn't in the list falls
    // back to index 0 and still opens.
    for (const auto &c : cases) {
        TopicHeaderRecorder recorder;
        FeedTopicDetailView *view = makeHeader(c.post, &recorder);
        EXPECT_FALSE(ask(view, olderCallOf({{"dataType", "image"}, {"url", c.url}}))) << c.desc;
        ui::test::runFor(10);
        ZKFacebookImageViewer *viewer = shownViewer();
        EXPECT_EQ(viewer != nullptr, c.opens) << c.desc;
        if (viewer) {
            EXPECT_EQ(viewer->initialIndex(), c.index) << c.desc;
            EXPECT_EQ(view->imagesArray().size(), c.count) << c.desc;
            // The header supplies the viewer's addresses by index, so the answer for the opening
            // index has to match the array it built from the post.
            EXPECT_EQ(view->imageURLAtIndex(c.index, *viewer).toString(), view->imagesArray().at(c.index)) << c.desc;
        }
        dismissViewer();
        delete header;
        // makeHeader overwrites the member without deleting the old header, so each case deletes
        // its own. The null keeps TearDown from deleting it a second time.
        header = nullptr;
    }
}

} // namespace

namespace {

TEST_F(FeedTopicDetailViewPageCallsTest, TheAuthorsPageOpensForThePostsWriter)
{
    const struct {
        const char *post;
        const char *writer;
    } cases[] = {{"6001", "10002"}, {"6003", "10001"}};
    for (const auto &c : cases) {
        const auto post = fetchPost(c.post);
        ASSERT_TRUE(post) << c.post;
        // Makes sure of the server's data first, so a wrong id later points to the header. The two
        // posts have different writers, which rules out a fixed id.
        ASSERT_EQ(post->user_id, c.writer) << c.post;
        TopicHeaderRecorder recorder;
        FeedTopicDetailView *view = makeHeader(post, &recorder);
        pushedNames.clear();
        pushedIds.clear();
        view->onTouchHead();
        takePushed();
        EXPECT_EQ(pushedNames, QStringList{"UserDetailInfoVC"}) << c.post;
        EXPECT_EQ(pushedIds, QStringList{c.writer}) << c.post;
        delete header;
        header = nullptr;
    }
    // Without a post there is nobody to show.
    FeedTopicDetailView empty(ui::Rect(0, 0, 375, 2000));
    // The parent is set so that the missing post is the one reason left for nothing being pushed.
    empty.setParentVC(screen);
    pushedNames.clear();
    empty.onTouchHead();
    takePushed();
    EXPECT_TRUE(pushedNames.isEmpty());
}

} // namespace
