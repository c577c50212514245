// The live-room wrappers against what the development server received and
// answered: each action's parameters (the user's id read at call time,
// screened values), the records the replies become, and the follows and
// reminders the server keeps per user.
#include "match/KXLiveFoces.h"
#include "match/KXLiveFocesRequestResult.h"
#include "match/KXRequestManager+LiveUserRoot.h"
#include "match/TNBLiveRoomRequestData.h"
#include "match/TNBLiveRoomRequestResult.h"
#include "match/TNBStarAnchorRequestResult.h"

#include "../core/LogCapture.h"
#include "../guess/GuessServerFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using testsupport::RequestCall;
namespace L = KXRequestManagerLiveUserRoot;

// expectSent() counts this text in the captured log, so a call with two screened values expects 2.
const QString kScreened = QStringLiteral("参数有误，已自动替换,请检查");

// A QJsonDocument holds only an array or an object, so the value is wrapped: {"room_id":"9001"}
// becomes [{"room_id":"9001"}]. QJsonObject keeps its keys sorted, so the order in which a case
// lists its parameters does not matter, while the text "1" and the number 1 still differ.
QString jsonText(const QJsonValue &value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

// The sample user (10001) signed in; it starts following 9002 (reminder on),
// 9004 and 9010.
class LiveRequestsTest : public GuessServerFixture {
protected:
    static testsupport::RequestOutcome run(const RequestCall &call) { return testsupport::runStartedRequest(call); }

    static QJsonObject onlyRequest()
    {
        const QJsonArray sent = server().requests();
        EXPECT_EQ(sent.size(), 1);
        return sent.isEmpty() ? QJsonObject() : sent.at(0).toObject();
    }

    // A reply of another type, or one without data, fails the expectation and gives a blank
    // record, so callers can read fields from the result without a null check.
    static std::shared_ptr<KXLiveFocesData> focusState(const QString &room)
    {
        const auto reply = std::dynamic_pointer_cast<KXLiveFoces>(
            run([&](auto s, auto f) { return L::liveIsFocusRoomWithRoomID(room, s, f); }).record);
        EXPECT_TRUE(reply && reply->data);
        return reply && reply->data ? reply->data : std::make_shared<KXLiveFocesData>();
    }

    // toInt() gives 0 for a missing "total" as well, so the tests pair a count of 0 with a check
    // of a room's follow state.
    static int followedCount()
    {
        return run([](auto s, auto f) { return L::getUserFocusRoomNumSuccess(s, f); })
            .data()
            .value("total")
            .toInt();
    }
};

// One wrapper call and what must come of it: the action, the complete parameters (an extra one
// fails too) and the number of screening messages logged.
struct ParamCase {
    const char *desc;
    RequestCall call;
    QString api;
    QJsonObject params;
    int screened;
};

// The reset leaves only this case's request on the server, and the capture, made before the call,
// covers only this case's log. A wrong number of requests ends the whole table, since sent.at(0)
// needs one.
void expectSent(const std::vector<ParamCase> &cases)
{
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        GuessServerFixture::server().reset();
        LogCapture log;
        testsupport::runStartedRequest(c.call);
        const QJsonArray sent = GuessServerFixture::server().requests();
        ASSERT_EQ(sent.size(), 1);
        const QJsonObject request = sent.at(0).toObject();
        EXPECT_EQ(request.value("action").toString(), c.api);
        EXPECT_EQ(jsonText(request.value("params")), jsonText(c.params));
        EXPECT_EQ(log.all().count(kScreened), c.screened);
    }
}

} // namespace

// The wrappers do not screen alike, and the table pins down each one. A page of rooms and a
// reminder turn both a null string and "<null>" into "" and log a message for each, hence 2. A
// room without id and the follow state of "null" also send "" but log nothing, and a follow sends
// the text "null" as it is. Screening them all in one shared way would break some of these rows.
TEST_F(LiveRequestsTest, EachActionSendsItsParametersWithTheSignedInUser)
{
    // A null QString, as a caller that never set the value would pass; the lambdas may capture it
    // by reference because expectSent() runs them before it returns.
    const QString unset;
    expectSent({
        {"a page of rooms", [](auto s, auto f) { return L::getLiveRoomsWithPageNum("2", "10", s, f); },
         "liveshow.getrooms", QJsonObject{{"page_no", "2"}, {"page_size", "10"}}, 0},
        {"a page of rooms, screened",
         [&](auto s, auto f) { return L::getLiveRoomsWithPageNum("<null>", unset, s, f); }, "liveshow.getrooms",
         QJsonObject{{"page_no", ""}, {"page_size", ""}}, 2},
        {"a room", [](auto s, auto f) { return L::getRoomDetailWithRoomId("9001", s, f); }, "liveshow.getroomdetail",
         QJsonObject{{"room_id", "9001"}}, 0},
        {"a room without id", [&](auto s, auto f) { return L::getRoomDetailWithRoomId(unset, s, f); },
         "liveshow.getroomdetail", QJsonObject{{"room_id", ""}}, 0},
        {"the star anchors in one page", [](auto s, auto f) { return L::getStaranchorsWithSuccess(s, f); },
         "liveshow.getstaranchors", QJsonObject{{"page_no", "1"}, {"page_size", "99999"}}, 0},
        {"the follow state", [](auto s, auto f) { return L::liveIsFocusRoomWithRoomID("9001", s, f); },
         "liveshow.isfocusroom", QJsonObject{{"room_id", "9001"}, {"user_id", "10001"}}, 0},
        {"the follow state of a blank id",
         [](auto s, auto f) { return L::liveIsFocusRoomWithRoomID("null", s, f); }, "liveshow.isfocusroom",
         QJsonObject{{"room_id", ""}, {"user_id", "10001"}}, 0},
        {"followed rooms", [](auto s, auto f) { return L::getUserFocusRoomsWithPageNum("1", "20", s, f); },
         "liveshow.getuserfocusrooms", QJsonObject{{"page_no", "1"}, {"page_size", "20"}, {"user_id", "10001"}}, 0},
        {"a reminder", [](auto s, auto f) { return L::enableRoomRemindWithRoomId("9001", "1", s, f); },
         "liveshow.enableroomremind", QJsonObject{{"room_id", "9001"}, {"status", "1"}, {"user_id", "10001"}}, 0},
        {"a reminder, screened",
         [&](auto s, auto f) { return L::enableRoomRemindWithRoomId(unset, "<null>", s, f); },
         "liveshow.enableroomremind", QJsonObject{{"room_id", ""}, {"status", ""}, {"user_id", "10001"}}, 2},
        {"a follow of \"null\" keeps the text",
         [](auto s, auto f) { return L::liveshowFocusroomWithRoomId("null", "0", s, f); }, "liveshow.focusroom",
         QJsonObject{{"room_id", "null"}, {"status", "0"}, {"user_id", "10001"}}, 0},
        {"the followed count", [](auto s, auto f) { return L::getUserFocusRoomNumSuccess(s, f); },
         "liveshow.getuserfocusroomnum", QJsonObject{{"user_id", "10001"}}, 0},
    });
}

// The queries still go out when signed out, with user_id present but empty, while the two calls
// that change something come back as failures with the sign-in message.
TEST_F(LiveRequestsTest, SignedOutTheUserIsEmptyAndTheSwitchesAreRefused)
{
    KXUser::clear();
    expectSent({
        {"the follow state", [](auto s, auto f) { return L::liveIsFocusRoomWithRoomID("9001", s, f); },
         "liveshow.isfocusroom", QJsonObject{{"room_id", "9001"}, {"user_id", ""}}, 0},
        {"followed rooms", [](auto s, auto f) { return L::getUserFocusRoomsWithPageNum("1", "10", s, f); },
         "liveshow.getuserfocusrooms", QJsonObject{{"page_no", "1"}, {"page_size", "10"}, {"user_id", ""}}, 0},
        {"the count", [](auto s, auto f) { return L::getUserFocusRoomNumSuccess(s, f); },
         "liveshow.getuserfocusroomnum", QJsonObject{{"user_id", ""}}, 0},
    });
    // The sample user follows 9002 with its reminder on, so "0" for both shows that nothing of
    // that account is left in the guest's answer.
    const auto guest = focusState("9002");
    EXPECT_EQ(guest->is_focus, "0");
    EXPECT_EQ(guest->is_remind, "0");
    EXPECT_EQ(followedCount(), 0);
    // Each lambda has a type of its own, so the vector's type is spelled out to convert both to
    // RequestCall.
    for (const RequestCall &call : std::vector<RequestCall>{
             [](auto s, auto f) { return L::liveshowFocusroomWithRoomId("9001", "1", s, f); },
             [](auto s, auto f) { return L::enableRoomRemindWithRoomId("9001", "1", s, f); }}) {
        const auto refused = run(call);
        EXPECT_EQ(refused.failures, 1);
        EXPECT_EQ(refused.error.localizedDescription(), "请先登录");
    }
}

TEST_F(LiveRequestsTest, RoomPagesAndDetailsReadIntoTheirRecords)
{
    // Gives null when the request fails or its record is of another type, which is why results are
    // asserted before their fields are read.
    const auto page = [](const QString &number) {
        return std::dynamic_pointer_cast<TNBLiveRoomRequestResult>(
            run([&](auto s, auto f) { return L::getLiveRoomsWithPageNum(number, "10", s, f); }).record);
    };
    const auto first = page("1");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->code, "200");
    EXPECT_EQ(first->list_size, "10");
    const auto rooms = first->data.records();
    // Asserted rather than expected, because the lines below index into the list.
    ASSERT_EQ(rooms.size(), 10u);
    EXPECT_EQ(rooms[0]->room_id, "9001");
    EXPECT_EQ(rooms[0]->platform_watch_count, "123456") << "a number is held as its text";
    EXPECT_EQ(rooms[1]->platform_watch_count, "0");
    EXPECT_TRUE(rooms[0]->isLive());
    EXPECT_FALSE(rooms[1]->isLive());
    EXPECT_TRUE(rooms[0]->hls_url.endsWith("/live/9001/index.m3u8")) << rooms[0]->hls_url.toStdString();
    EXPECT_TRUE(rooms[0]->extrInfo().toMap().contains("room_tags")) << "a room keeps what it does not map";
    // With ten to a page, 23 rooms fill pages 1 and 2, leave 3 for page 3 and none for page 4; a
    // page past the end is an empty list and not a failure.
    ASSERT_TRUE(page("3"));
    EXPECT_EQ(page("3")->data.size(), 3) << "23 rooms";
    EXPECT_EQ(page("4")->data.size(), 0);

    const auto detail = std::dynamic_pointer_cast<TNBLiveRoomRequestData>(
        run([](auto s, auto f) { return L::getRoomDetailWithRoomId("9002", s, f); }).record);
    ASSERT_TRUE(detail && detail->data);
    EXPECT_EQ(detail->data->live_status, "0");
    EXPECT_EQ(detail->data->anchor_head_cover, "") << "the anchor without an avatar";
    EXPECT_FALSE(detail->data->topic_id.isEmpty());
    // An unknown room, unlike a page past the end, arrives as a failure.
    const auto unknown = run([](auto s, auto f) { return L::getRoomDetailWithRoomId("9999", s, f); });
    EXPECT_EQ(unknown.failures, 1);

    const auto stars = std::dynamic_pointer_cast<TNBStarAnchorRequestResult>(
        run([](auto s, auto f) { return L::getStaranchorsWithSuccess(s, f); }).record);
    ASSERT_TRUE(stars);
    const auto anchors = stars->data.records();
    ASSERT_EQ(anchors.size(), 7u);
    // The star list mixes live and offline anchors: 3 of the 7 are live.
    EXPECT_EQ(std::count_if(anchors.begin(), anchors.end(), [](auto &a) { return a->live_status == "1"; }), 3);
    EXPECT_FALSE(anchors[0]->name.isEmpty());
    EXPECT_TRUE(anchors[0]->extrInfo().toMap().contains("rank"));
}

// Feeds the records by hand, without the server, to fix what they hold when "data" is missing or
// of the wrong shape: lists exist but are empty, and single records exist with their fields unset.
// Screens can then read them without asking first.
TEST_F(LiveRequestsTest, RepliesWithoutDataGiveEmptyListsAndBlankRecords)
{
    // The numbers are deliberate: code 200 and list_size 10 must come out as the texts "200" and
    // "10".
    const QVariantMap withoutData{{"code", 200}, {"message", "ok"}, {"list_size", 10}, {"server_time", 1}};
    QVariantMap notAList = withoutData;
    // A map where a list belongs must count as no rows, not as one room.
    notAList.insert("data", QVariantMap{{"room_id", "9001"}});
    for (const QVariantMap &reply : {withoutData, notAList}) {
        SCOPED_TRACE(reply.contains("data") ? "data not a list" : "no data");
        TNBLiveRoomRequestResult rooms;
        rooms.parse(reply);
        // isNull() and size() are checked apart: the list must be there and hold nothing.
        EXPECT_FALSE(rooms.data.isNull());
        EXPECT_EQ(rooms.data.size(), 0);
        EXPECT_EQ(rooms.code, "200");
        EXPECT_EQ(rooms.message, "ok");
        EXPECT_EQ(rooms.list_size, "10");
        EXPECT_FALSE(rooms.extrInfo().toMap().contains("server_time")) << "the page keeps nothing else";
        TNBStarAnchorRequestResult stars;
        stars.parse(reply);
        EXPECT_FALSE(stars.data.isNull());
        EXPECT_EQ(stars.data.size(), 0);
    }
    TNBLiveRoomRequestData detail;
    detail.parse(withoutData);
    // The room record is made even though the reply has none.
    ASSERT_TRUE(detail.data);
    EXPECT_TRUE(detail.data->room_id.isNull()) << "a room with no field set";
    EXPECT_TRUE(detail.data->hls_url.isNull());

    KXLiveFoces focus;
    // Leftovers stay at their own level: focus_time with the inner data, x with the reply around
    // it. The number 1 is read as "1".
    focus.parse(QVariantMap{{"code", 200}, {"data", QVariantMap{{"is_focus", 1}, {"focus_time", "9"}}}, {"x", 1}});
    ASSERT_TRUE(focus.data);
    EXPECT_EQ(focus.data->is_focus, "1");
    EXPECT_TRUE(focus.data->extrInfo().toMap().contains("focus_time"));
    EXPECT_TRUE(focus.extrInfo().toMap().contains("x")) << "the follow state keeps its leftovers";
}

// One run of steps in which each builds on the follows the server kept from the one before, so
// their order matters. The count goes from 3 to 4 with the follow of 9001, back to 3 with the
// unfollow, and to 0 for the second user.
TEST_F(LiveRequestsTest, FollowsAndRemindersAreKeptPerUser)
{
    EXPECT_EQ(followedCount(), 3);
    EXPECT_EQ(focusState("9002")->is_remind, "1");
    EXPECT_EQ(focusState("9001")->is_focus, "0");

    // A follow succeeds without a parsed record, so its effect is read back through focusState().
    const auto follow = run([](auto s, auto f) { return L::liveshowFocusroomWithRoomId("9001", "1", s, f); });
    EXPECT_EQ(follow.successes, 1);
    EXPECT_FALSE(follow.record) << "the reply itself";
    EXPECT_EQ(focusState("9001")->is_focus, "1");
    // Following does not switch the reminder on; that takes the separate call below.
    EXPECT_EQ(focusState("9001")->is_remind, "0");
    EXPECT_EQ(run([](auto s, auto f) { return L::enableRoomRemindWithRoomId("9001", "1", s, f); }).successes, 1);
    EXPECT_EQ(focusState("9001")->is_remind, "1");
    // The three starting follows and 9001; the reminder adds nothing to the count.
    EXPECT_EQ(followedCount(), 4);

    const auto followed = std::dynamic_pointer_cast<KXLiveFocesRequestResult>(
        run([](auto s, auto f) { return L::getUserFocusRoomsWithPageNum("1", "10", s, f); }).record);
    ASSERT_TRUE(followed);
    const auto entries = followed->data.records();
    // All four fit on the one page of ten, so the list must agree with the count above.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0]->room_id, "9001") << "the latest follow first";
    EXPECT_EQ(entries[0]->is_focus, "1");
    EXPECT_EQ(entries[0]->is_remind, "1");
    EXPECT_FALSE(entries[0]->room_name.isEmpty());

    // The outcome is not looked at here; the state and the count read next show whether it worked.
    run([](auto s, auto f) { return L::liveshowFocusroomWithRoomId("9001", "0", s, f); });
    EXPECT_EQ(focusState("9001")->is_focus, "0");
    EXPECT_EQ(focusState("9001")->is_remind, "0") << "an unfollow ends the reminder";
    EXPECT_EQ(followedCount(), 3);

    // signIn() can fail fatally, and without this wrapper the test would go on as the sample user.
    ASSERT_NO_FATAL_FAILURE(signIn("u10002"));
    EXPECT_EQ(followedCount(), 0) << "another user's follows are their own";
    // 9002 is still followed by the sample user, so "0" here can only be this user's own state.
    EXPECT_EQ(focusState("9002")->is_focus, "0");

    // A user is signed in, so this failure is about the status "2" and not the sign-in refusal
    // tested above.
    const auto badStatus = run([](auto s, auto f) { return L::liveshowFocusroomWithRoomId("9001", "2", s, f); });
    EXPECT_EQ(badStatus.failures, 1);
}
