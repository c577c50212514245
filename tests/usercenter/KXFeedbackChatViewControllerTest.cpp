// The feedback conversation against the development server's feedback
// actions: paging and ordering, time rows, sides and titles, a closed
// ticket, sending text and pictures, and what a failure leaves behind.
#include "UserCenterScreenFixture.h"

#include "usercenter/KXFeedbackChatViewController.h"
#include "usercenter/model/KXHTTPManager+Feedback.h"

#include "core/KXCommons.h"
#include "core/KXRefreshHeader.h"
#include "core/kxrefresh.h"
#include "im/MyChatToolBarView.h"
#include "im/MyMsgRichTextModel.h"
#include "im/MyMsgTextModel.h"
#include "im/MyMsgTipsModel.h"
#include "im/MyTimeModel.h"

#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "photos/Asset.h"
#include "photos/AssetList.h"
#include "photos/AssetsLibrary.h"
#include "ui/controls/GrowingTextView.h"
#include "ui/overlays/AlertView.h"
#include "ui/testing/ViewFinder.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

namespace F = KXHTTPManagerFeedback;
const QString kPosts = QStringLiteral("feedback.getuserfeedbackpost");
const QString kAddPost = QStringLiteral("feedback.adduserfeedbackpost");
const QString kUpload = QStringLiteral("file.uploadwithattachment");
// Base time in seconds for the posts written by hand. The tests choose offsets from it to fall
// within or beyond the 300 s that decide on a new time row.
constexpr qint64 kT = 1700000000;

// Builds a post with strings for all values, ids, flags and times included. The question and user
// flags are set separately, so a test can send a question that claims not to be the user's.
QJsonObject post(int id, qint64 time, const char *content, bool user, const char *picture = "", bool question = false)
{
    return QJsonObject{{"id", QString::number(id)},
                       {"is_question", question ? "1" : "0"},
                       {"is_user", user ? "1" : "0"},
                       {"content", QString::fromUtf8(content)},
                       {"pic_path", QString::fromUtf8(picture)},
                       {"create_time", QString::number(time)}};
}

// Wraps the posts in a successful reply and keeps their order, which lets a test deliver them
// unsorted.
QByteArray page(const QJsonArray &posts)
{
    return QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", posts}}).toJson(QJsonDocument::Compact);
}

// One letter per row: T time, Q/R rich text (question / other), X text, C closed tip.
QString shape(const KXFeedbackChatViewController *chat)
{
    QString out;
    // A row of some other type adds no letter. Q and R are the same model and differ in the title,
    // which the question alone carries.
    for (const auto &row : chat->dataSource()) {
        if (std::dynamic_pointer_cast<MyTimeModel>(row))
            out += 'T';
        else if (auto rich = std::dynamic_pointer_cast<MyMsgRichTextModel>(row))
            out += rich->titleMsg.isEmpty() ? 'R' : 'Q';
        else if (std::dynamic_pointer_cast<MyMsgTextModel>(row))
            out += 'X';
        else if (std::dynamic_pointer_cast<MyMsgTipsModel>(row))
            out += 'C';
    }
    return out;
}

// Time rows and the closed tip are left out, so a position in this list is not a position in
// dataSource.
QStringList contents(const KXFeedbackChatViewController *chat)
{
    QStringList out;
    for (const auto &row : chat->dataSource()) {
        if (auto rich = std::dynamic_pointer_cast<MyMsgRichTextModel>(row))
            out << rich->textMsg;
        else if (auto text = std::dynamic_pointer_cast<MyMsgTextModel>(row))
            out << text->textMsg;
    }
    return out;
}

// Opens conversations under a fixed device id, so that a ticket from openTicket belongs to the
// device that later reads it. The camera state is static and has to be reset after each test.
class KXFeedbackChatViewControllerTest : public UserCenterScreenFixture {
protected:
    void SetUp() override
    {
        UserCenterScreenFixture::SetUp();
        fnd::UserDefaults::standard().setObject(QStringLiteral("dev-chat-1"), "device_id");
    }
    void TearDown() override
    {
        photos::ImagePickerController::setCameraAuthorizationStatus(std::nullopt);
        photos::ImagePickerController::setCameraAvailable(false);
        fnd::UserDefaults::standard().removeObjectForKey("device_id");
        UserCenterScreenFixture::TearDown();
    }

    // Pushes a conversation and returns once its first page is in. Status "1" is an open ticket
    // and "2" a closed one.
    KXFeedbackChatViewController *open(const QString &ticket, const QString &status = QStringLiteral("1"))
    {
        auto *chat = push(new KXFeedbackChatViewController(ticket, QStringLiteral("[A-B]"), status));
        EXPECT_TRUE(waitForPosts(chat, 1));
        return chat;
    }
    // Needs both conditions: the server records a request before the controller has handled the
    // reply, and isLoading alone says nothing about which page has ended. The number covers all
    // page requests recorded so far, those of an earlier conversation included.
    static bool waitForPosts(const KXFeedbackChatViewController *chat, int requests)
    {
        return ui::test::runUntil(
            [&] { return server().requestsFor(kPosts).size() >= requests && !chat->isLoading(); }, 10000);
    }
    // The index runs over the recorded page requests, so 0 is the first page and 1 the next load,
    // be it an older page or a reload.
    static QString lastIdSent(int index) { return pageParam(kPosts, index, QStringLiteral("last_id")); }
    // A real ticket of this device, with its question as the first post.
    static QString openTicket()
    {
        QString id;
        // Set by either block, so that a failure ends the wait too; the id then stays empty. The
        // blocks write to these locals by reference, which is why the wait comes before the
        // return.
        bool done = false;
        F::Feedback_submitUserFeedbackWithAttachment_id(
            "", QStringLiteral("登录不了"), "11", "1", "", "",
            [&](const QVariant &data) { id = data.toMap().value("feedback_id").toString(), done = true; },
            [&](int, const QString &) { done = true; });
        EXPECT_TRUE(ui::test::runUntil([&] { return done; }, 10000));
        return id;
    }
    // Loads one more page through the refresh header and checks its titles on the way. It suits
    // failing replies as well, because the header must become idle again in either case.
    static void pull(KXFeedbackChatViewController *chat)
    {
        // Counted before the refresh starts, so that the wait below is for this one request.
        const int before = int(server().requestsFor(kPosts).size());
        auto *header = dynamic_cast<KXRefreshHeader *>(chat->tableView()->refreshHeader());
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->stateLabel()->text(), "加载更多");
        EXPECT_EQ(header->title(ui::RefreshComponent::State::Pulling), "加载更多");
        kxrefresh::headerBeginRefreshing(chat->tableView());
        EXPECT_EQ(header->stateLabel()->text(), "加载中...");
        EXPECT_TRUE(waitForPosts(chat, before + 1));
        // The header may finish a little after the page itself, so its end is awaited separately
        // before the title is read.
        EXPECT_TRUE(ui::test::runUntil([&] { return !kxrefresh::headerRefreshing(chat->tableView()); }, 10000));
        EXPECT_EQ(header->stateLabel()->text(), "加载更多") << "no last-updated time, the idle title again";
    }
    // Calls the toolbar's return-key handler directly, as if the text had been typed and sent from
    // the keyboard.
    static void typeAndReturn(KXFeedbackChatViewController *chat, const QString &text)
    {
        ui::GrowingTextView *box = chat->toolbar()->inputTextView();
        box->setText(text);
        chat->toolbar()->growingTextViewShouldReturn(*box);
    }
};

} // namespace

// Loads a first page and an older one, both out of order, and then three pages that bring nothing,
// checking rows and cursor along the way.
TEST_F(KXFeedbackChatViewControllerTest, PostsComeInIdOrderWithTimeRowsSidesAndOlderPagesAbove)
{
    // The posts arrive as 12, 10, 11 and must show as 10, 11, 12. Post 12 comes 101 s after post
    // 11 but 301 s after the time row at kT; the distance from that row decides, so it gets a row
    // of its own.
    server().setReply(kPosts, 200,
                      page({post(12, kT + 301, "晚到", true), post(10, kT, "问题", false, "", true),
                            post(11, kT + 200, "客服图", false, "http://127.0.0.1:1/p.jpg")}));
    KXFeedbackChatViewController *chat = open(QStringLiteral("77"));
    EXPECT_EQ(lastIdSent(0), "0");
    EXPECT_EQ(pageParam(kPosts, 0, QStringLiteral("feedback_id")), "77");
    EXPECT_EQ(shape(chat), "TQRTX") << "200 s share a time row, 301 s get their own";
    EXPECT_EQ(contents(chat), (QStringList{"问题", "客服图", "晚到"}));
    auto question = std::dynamic_pointer_cast<MyMsgRichTextModel>(chat->dataSource().at(1));
    EXPECT_EQ(question->titleMsg, "[A-B]");
    EXPECT_FALSE(question->inMsg) << "the question is the user's, whatever is_user says";
    // A support post with a picture becomes rich text without a title. Post 12 has none and
    // becomes a plain text row.
    auto support = std::dynamic_pointer_cast<MyMsgRichTextModel>(chat->dataSource().at(2));
    EXPECT_TRUE(support->inMsg);
    EXPECT_EQ(support->picPath, "http://127.0.0.1:1/p.jpg");
    EXPECT_EQ(support->picWidth, 99);
    EXPECT_EQ(support->status, 2);
    EXPECT_EQ(support->chatType, 1);
    EXPECT_FALSE(std::dynamic_pointer_cast<MyMsgTextModel>(chat->dataSource().at(4))->inMsg);
    // The cursor is the lowest id loaded, not the last one received, and the next pull asks for
    // posts older than that.
    EXPECT_EQ(chat->lastID(), "10");

    // Again newest first. Post 8 lies at least 1000 s from both time rows on show and opens a new
    // one; post 9 follows 10 s later and shares it. The older rows go on top, and those below keep
    // their time rows.
    server().setReply(kPosts, 200, page({post(9, kT - 990, "更早二", false), post(8, kT - 1000, "更早一", true)}));
    pull(chat);
    EXPECT_EQ(lastIdSent(1), "10");
    EXPECT_EQ(shape(chat), "TXXTQRTX");
    EXPECT_EQ(contents(chat).first(), "更早一");
    EXPECT_EQ(chat->lastID(), "8");

    server().setReply(kPosts, 200, page({}));
    pull(chat);
    EXPECT_EQ(lastIdSent(2), "8");
    EXPECT_EQ(shape(chat), "TXXTQRTX") << "an empty page keeps the rows";
    EXPECT_EQ(chat->lastID(), "8") << "and the cursor";

    // A reply whose data is no array is a page without posts; a failure keeps the rows too.
    server().setReply(kPosts, 200, R"({"code":200,"message":"","data":{"x":1}})");
    pull(chat);
    EXPECT_EQ(chat->lastID(), "8");
    server().setReply(kPosts, 500, "<html>down</html>", "text/html");
    pull(chat);
    EXPECT_EQ(shape(chat), "TXXTQRTX");
}

// A closed ticket shows a tip as its last row and no input bar, but the refresh header still loads
// what came before.
TEST_F(KXFeedbackChatViewControllerTest, AClosedTicketEndsWithTheTipHasNoBarAndStillLoadsOlderPages)
{
    server().setReply(kPosts, 200, page({post(20, kT, "问题", true, "", true)}));
    KXFeedbackChatViewController *chat = open(QStringLiteral("78"), QStringLiteral("2"));
    EXPECT_EQ(shape(chat), "TQC");
    EXPECT_EQ(std::dynamic_pointer_cast<MyMsgTipsModel>(chat->dataSource().last())->tipsStr, "对话已关闭");
    EXPECT_EQ(chat->toolbar(), nullptr);
    // With no bar to leave room for, the table fills the whole view.
    EXPECT_EQ(chat->tableView()->frame(), chat->view()->bounds());
    // Searches the whole host view, so a bar that was added without being kept in toolbar() would
    // be found too.
    EXPECT_EQ(ui::test::findViewInHost(host.get(), [](ui::View *v) { return dynamic_cast<MyChatToolBarView *>(v) != nullptr; }),
              nullptr);
    // Post 19 is only 50 s away from the time row at kT, so it gets none of its own. It goes on
    // top, and the single tip stays at the end.
    server().setReply(kPosts, 200, page({post(19, kT - 50, "更早", false)}));
    pull(chat);
    EXPECT_EQ(lastIdSent(1), "20");
    EXPECT_EQ(shape(chat), "XTQC");
}

TEST_F(KXFeedbackChatViewControllerTest, AnOpenTicketsBarSitsAboveTheBottomAndAnEmptyClosedPageShowsOnlyTheTip)
{
    server().setReply(kPosts, 200, page({}));
    KXFeedbackChatViewController *open1 = open(QStringLiteral("79"));
    EXPECT_TRUE(open1->dataSource().isEmpty());
    ASSERT_NE(open1->toolbar(), nullptr);
    const ui::Rect bounds = open1->view()->bounds();
    // On a view 603 high the bar starts at 493 and, being 46 high, ends at 539, which leaves 64
    // below it.
    EXPECT_EQ(open1->toolbar()->frame(), ui::Rect(0, bounds.height() - 110, bounds.width(), 46));
    EXPECT_EQ(open1->toolbar()->maxLength(), 200u);
    EXPECT_TRUE(open1->toolbar()->isFeedback());
    EXPECT_EQ(open1->title(), "反馈对话");

    auto *closed = push(new KXFeedbackChatViewController(QStringLiteral("80"), QStringLiteral("[A-B]"), "2"));
    // The server has already recorded the first conversation's request, so this one's is the
    // second.
    ASSERT_TRUE(waitForPosts(closed, 2));
    EXPECT_EQ(shape(closed), "C");
}

// Works on a real ticket, so that a sent text comes back with the reloaded page. After that the
// send is made to fail, once with a text and once with a picture.
TEST_F(KXFeedbackChatViewControllerTest, SendingRefusesBlanksReloadsTheNewestPageAndAFailedTextComesBack)
{
    const QString ticket = openTicket();
    ASSERT_FALSE(ticket.isEmpty());
    KXFeedbackChatViewController *chat = open(ticket);
    EXPECT_EQ(shape(chat), "TQ");

    typeAndReturn(chat, QStringLiteral("   "));
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "不能发送空白消息"));
    EXPECT_TRUE(server().requestsFor(kAddPost).isEmpty());

    typeAndReturn(chat, QStringLiteral("a"));
    // The second page request is the reload that follows a successful send.
    ASSERT_TRUE(waitForPosts(chat, 2));
    const QVariantMap sent = paramsOf(server().requestsFor(kAddPost).first());
    EXPECT_EQ(sent.value("content").toString(), "a");
    EXPECT_EQ(sent.value("feedback_id").toString(), ticket);
    EXPECT_FALSE(sent.contains("attachment_id"));
    EXPECT_EQ(lastIdSent(1), "0") << "a send reloads the newest page";
    EXPECT_EQ(contents(chat).last(), "a");
    EXPECT_EQ(chat->loadString(), "");

    // The refusal sits in the body of an HTTP 200 reply, and it stays in force for both sends that
    // follow.
    server().setReply(kAddPost, 200, R"({"code":500,"message":"x","data":[]})");
    const QStringList before = contents(chat);
    typeAndReturn(chat, QStringLiteral("没发出去"));
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "请求失败，请稍后重试"));
    EXPECT_EQ(chat->toolbar()->inputTextView()->text(), "没发出去") << "the failed text is back in the box";
    // A text that was refused must not stay behind as a row.
    EXPECT_EQ(contents(chat), before);

    // A failed picture post leaves a draft typed since alone.
    chat->toolbar()->inputTextView()->setText(QStringLiteral("草稿"));
    chat->sendMessageWithAttachmentID(QStringLiteral("5"), QString());
    // Three posts reached the server: "a", the refused text and this picture. The blanks were
    // stopped before any request.
    ASSERT_TRUE(ui::test::runUntil([] { return server().requestsFor(kAddPost).size() == 3; }, 10000));
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "请求失败，请稍后重试"));
    EXPECT_EQ(chat->toolbar()->inputTextView()->text(), "草稿");
    EXPECT_FALSE(paramsOf(server().requestsFor(kAddPost).last()).contains("content"));
}

// First the camera is denied, which shows an alert and no picker. Then it is allowed while the
// upload is set to fail, so that saving to the album can be seen apart from the upload.
TEST_F(KXFeedbackChatViewControllerTest, TheCameraNeedsLeaveAndEveryPhotoReachesTheAlbumEvenWhenItsUploadFails)
{
    server().setReply(kPosts, 200, page({}));
    KXFeedbackChatViewController *chat = open(QStringLiteral("81"));
    photos::ImagePickerController::setCameraAuthorizationStatus(
        photos::ImagePickerController::AuthorizationStatus::Denied);
    chat->moreViewCameraAction();
    const std::vector<ui::AlertView *> alerts = ui::AlertView::visibleAlerts();
    ASSERT_FALSE(alerts.empty());
    EXPECT_EQ(alerts.back()->title(), "提示");
    EXPECT_EQ(alerts.back()->message(), "请在设备的\"设置-隐私-相机\"中允许访问相机。");
    alerts.back()->dismissWithClickedButtonIndex(0, false);
    // Gives the event loop a turn, so that a picker opened by the dismissal would be there to be
    // noticed.
    ui::test::runFor(0);
    EXPECT_EQ(chat->presentedViewController(), nullptr);

    photos::ImagePickerController::setCameraAuthorizationStatus(
        photos::ImagePickerController::AuthorizationStatus::Authorized);
    photos::ImagePickerController::setCameraAvailable(true);
    // Stands in for the camera's picture, which takePicture then delivers.
    QImage shot(64, 48, QImage::Format_RGB32);
    shot.fill(Qt::darkGreen);
    photos::ImagePickerController::setCapturedImage(shot);
    server().setReply(kUpload, 500, "<html>down</html>", "text/html");
    chat->moreViewCameraAction();
    auto *picker = dynamic_cast<photos::ImagePickerController *>(chat->presentedViewController());
    ASSERT_NE(picker, nullptr);
    picker->takePicture();
    // The folder where the library keeps saved photos. The shot must get there although its upload
    // fails.
    const QDir roll(QDir(photos::AssetsLibrary().root()).filePath(photos::AssetsLibrary::SavedPhotosFolder));
    EXPECT_TRUE(ui::test::runUntil([&] { return !roll.entryList(QDir::Files).isEmpty(); }, 10000));
    ASSERT_TRUE(ui::test::runUntil([] { return !server().requestsFor(kUpload).isEmpty(); }, 10000));
    EXPECT_TRUE(ui::test::runUntil([] { return ui::Toast::kind() == ui::Toast::Kind::Error; }, 10000));
    // The failed request still carried one file, and not an empty one.
    const QJsonArray files = server().requestsFor(kUpload).first().value("files").toArray();
    ASSERT_EQ(files.size(), 1);
    EXPECT_GT(files.first().toObject().value("size").toInt(), 0);
    EXPECT_TRUE(server().requestsFor(kAddPost).isEmpty()) << "no post without an attachment";
    // The pattern is the album folder's name with uploadFile joined on without a separator, so the
    // file lies next to that folder and not in it.
    const QStringList written = QDir(KXCommons::getLibraryCachesPath()).entryList({"SandBoxphotouploadFile*"});
    EXPECT_EQ(written.size(), 1) << "the upload file beside the album folder";
}

// Hands a picture to the conversation by the getphoto notification and follows it through the
// upload, the post with the returned id, and the reload.
TEST_F(KXFeedbackChatViewControllerTest, AnAlbumPictureIsUploadedAsTypeElevenAndPostedWithItsId)
{
    const QString ticket = openTicket();
    KXFeedbackChatViewController *chat = open(ticket);
    // The picture is written to the caches first, because the asset is made from a file path.
    const QString folder = QDir(KXCommons::getLibraryCachesPath()).filePath("SandBoxphoto");
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(folder + "/pick.jpg"));
    photos::AssetList picked;
    picked << std::make_shared<photos::Asset>(folder + "/pick.jpg");

    // An empty selection goes first. The later count of one upload shows that it was ignored and
    // did not stop the real one either.
    fnd::NotificationCenter::defaultCenter().post("getphoto", QVariant::fromValue(photos::makeAssetList({})));
    fnd::NotificationCenter::defaultCenter().post("getphoto", QVariant::fromValue(photos::makeAssetList(picked)));
    ASSERT_TRUE(ui::test::runUntil([] { return !server().requestsFor(kAddPost).isEmpty(); }, 10000));
    ASSERT_EQ(server().requestsFor(kUpload).size(), 1) << "the empty list sent nothing";
    const QVariantMap upload = paramsOf(server().requestsFor(kUpload).first());
    EXPECT_EQ(upload.value("attachment_type").toString(), "11");
    EXPECT_EQ(upload.value("total").toString(), "1");
    const QVariantMap sent = paramsOf(server().requestsFor(kAddPost).first());
    // The id comes from the upload's reply, so the post can be sent only after the upload has
    // succeeded. A picture goes without a content key.
    EXPECT_FALSE(sent.value("attachment_id").toString().isEmpty());
    EXPECT_FALSE(sent.contains("content"));
    ASSERT_TRUE(waitForPosts(chat, 2));
    // The reload keeps the time of the last time row: the new post lies
    // within 300 s of it, so the newest page comes without one.
    EXPECT_EQ(shape(chat), "QR") << "the picture post as rich text without title";
}

// Removes the conversation while its first page is still being held back, then lets both a photo
// notification and the time of the late reply pass.
TEST_F(KXFeedbackChatViewControllerTest, LeavingWhileAPageIsUnderWayCancelsItAndStopsListening)
{
    server().setDelay(kPosts, 1500);
    // Pushed directly, because open() would wait for the very page that has to be pending here.
    auto *chat = push(new KXFeedbackChatViewController(QStringLiteral("82"), QStringLiteral("[A-B]"), "1"));
    ASSERT_TRUE(chat->isLoading());
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(0);
    // Popping does not delete the controller, so the test does. If it were still listening, the
    // notification below would reach a deleted object.
    delete chat;
    fnd::NotificationCenter::defaultCenter().post("getphoto", QVariant::fromValue(photos::makeAssetList({})));
    // Longer than the 1500 ms delay, so the moment at which the reply falls due lies within the
    // wait.
    ui::test::runFor(2000);
    server().setDelay(kPosts, 0);
    EXPECT_TRUE(server().requestsFor(kUpload).isEmpty());
}

// Renders one conversation in both themes. Post 11 shares the time row at kT, and post 12, 400 s
// after it, gets another, which makes TQXTX.
TEST_F(KXFeedbackChatViewControllerTest, TheConversationInDayAndNight)
{
    server().setReply(kPosts, 200,
                      page({post(10, kT, "无法登录，一直转圈", false, "", true), post(11, kT + 60, "请重启试试", false),
                            post(12, kT + 400, "好了，谢谢", true)}));
    KXFeedbackChatViewController *chat = open(QStringLiteral("83"));
    ASSERT_EQ(shape(chat), "TQXTX");
    const DayAndNight shots = shotsInBothThemes("feedback-chat");
    EXPECT_FALSE(shots.day.isNull());
    EXPECT_NE(shots.day, shots.night);
    // A point halfway along the bar and 2 below its top edge. The pictures as a whole could differ
    // through the table alone, so the bar's colour is compared separately.
    const ui::Point bar(chat->toolbar()->bounds().width() / 2, 2);
    EXPECT_NE(colorAt(shots.day, chat->toolbar(), bar), colorAt(shots.night, chat->toolbar(), bar));
}
