// The live-room actions over 23 invented rooms, 9001 to 9023, with each
// user's follows and reminders kept until reset:
//
//   9001 live, its topic with hot comments; 9002 offline; 9003 to 9005 live
//   with streams that fail (their re-parse answers differ, see video.cpp);
//   the others alternate live and offline. Viewer counts run from 0 to
//   123456 and go out as numbers.
//   liveshow.getrooms        page_no (from 1), page_size (10): list_size is
//                            the page size
//   liveshow.getroomdetail   room_id: the room, 404 for an unknown id
//   liveshow.getstaranchors  page_no, page_size: 7 anchors, three of them live
//   liveshow.isfocusroom     room_id: the requester's is_focus / is_remind
//                            ("0" for a guest)
//   liveshow.getuserfocusrooms  page_no, page_size: the requester's followed
//                            rooms, latest first
//   liveshow.getuserfocusroomnum  data.total, the requester's followed rooms
//   liveshow.focusroom       room_id, status "1" follow / "0" unfollow (which
//                            also ends the reminder)
//   liveshow.enableroomremind  room_id, status "1" on / "0" off
// The switches need a signed-in envelope (else 403 "请先登录"); an unknown
// room or a status other than "1"/"0" is 400. The sample user 10001 starts
// following 9002 (reminder on), 9004 and 9010.
#include "AccountState.h"
#include "ActionRegistry.h"
#include "State.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <optional>

// Named, as the server builds in unity batches: these constants would meet
// other groups' of the same name.
namespace liveactions {
namespace {

constexpr int kFirstRoom = 9001;
// Room ids run without gaps, so room minus kFirstRoom is the index into the per-room tables.
// Raising this count means adding viewer counts too, as missing array entries would silently
// become 0.
constexpr int kRoomCount = 23;
constexpr int kDefaultPageSize = 10;
// Caps the page number as well as the page size, since intParam clamps both. Their product can
// reach 10,000,000,000, which is why the paging loops count in qint64.
constexpr int kMaximumPageSize = 100000;
// Under this key and the next, the state holds one map from user id to a list of room ids as text,
// the latest added last.
const QString kFocusKey = QStringLiteral("live.focus");
const QString kRemindKey = QStringLiteral("live.remind");
const QString kSampleUser = QStringLiteral("10001");
const QString kLogin = QStringLiteral("请先登录");
const QString kOn = QStringLiteral("1");
const QString kOff = QStringLiteral("0");

// The list's length is also the modulus that spreads names over the rooms: index 7 (room 9008)
// gets the first name again. The star list steps three rooms per name, so a ninth name would point
// to 9025, past the last room.
const QStringList kAnchors = {QStringLiteral("晨曦小鹿"), QStringLiteral("老王解说"), QStringLiteral("夜行猫"),
                              QStringLiteral("峡谷一哥"), QStringLiteral("甜甜圈"), QStringLiteral("北风"),
                              QStringLiteral("阿飞")};
// Indexed by room minus kFirstRoom without a check, so a room number must be validated before it
// gets here.
const int kViewerCounts[kRoomCount] = {123456, 0, 88, 1024, 9999, 10000, 7, 54321, 300, 12, 4567, 100001,
                                       65, 2048, 1, 777, 31415, 420, 9, 86400, 250, 3600, 11111};

// The fixed cases come first because parity alone would give other answers: 9002 is even yet
// offline, 9003 and 9005 are odd yet live. From 9006 on, even rooms are live.
bool roomIsLive(int room)
{
    if (room == kFirstRoom + 1)
        return false;
    if (room <= kFirstRoom + 4)
        return true;
    return room % 2 == 0;
}

// Rooms 9001 and 9006 have fixed titles on either side of a ten-character boundary. The others
// combine the anchor's name with the room number, so no two of them share a title even where the
// anchor repeats.
QString titleOf(int room)
{
    switch (room - kFirstRoom) {
    case 0:
        return QStringLiteral("春季赛总决赛精彩直播"); // ten characters
    case 5:
        return QStringLiteral("今晚八点上分冲王者段位"); // eleven
    default:
        return QStringLiteral("%1的直播间%2").arg(kAnchors.at((room - kFirstRoom) % kAnchors.size())).arg(room);
    }
}

// Covers the extremes of length: 9001 repeats a 22-character sentence twelve times for 264
// characters, 9002 has no text, and the rest share one short line.
QString descriptionOf(int room)
{
    if (room == kFirstRoom)
        return QStringLiteral("职业解说，擅长打野与中路，每晚八点准时开播。").repeated(12);
    if (room == kFirstRoom + 1)
        return QString();
    return QStringLiteral("欢迎来到直播间，一起上分。");
}

// Builds the full record that the room list and the detail send as it is, and from which
// focusObject copies its shared fields. The room must lie between 9001 and 9023, or the viewer
// table is read out of bounds.
QJsonObject roomObject(const ActionRegistry &registry, int room)
{
    const int index = room - kFirstRoom;
    const QString id = QString::number(room);
    // Asked for anew with each record, so the links follow the registry's current base address and
    // not the one at registration.
    const QString base = registry.baseUrl();
    const QString anchor = kAnchors.at(index % kAnchors.size());
    // Room 9002's anchor has no avatar and no honours.
    const QString avatar = room == kFirstRoom + 1 ? QString() : base + QStringLiteral("/files/images/halves.png");
    // The mobile count is half the platform count in integer division, so 9007 with 7 viewers
    // reports 3. Both counts are JSON numbers, while ids and flags are text.
    return QJsonObject{{"room_id", id},
                       {"live_url", base + QStringLiteral("/live/%1").arg(id)},
                       {"anchor", anchor},
                       {"honor_history", room == kFirstRoom + 1 ? QString() : QStringLiteral("2016春季赛最佳解说")},
                       {"room_cover", base + QStringLiteral("/files/images/green.jpg")},
                       {"mobile_watch_count", kViewerCounts[index] / 2},
                       {"mobile_subscribe", "0"},
                       {"live_status", roomIsLive(room) ? kOn : kOff},
                       {"self_watch_count", 0},
                       {"source_anchor_head_cover", avatar},
                       {"topic_id", QString::number(7900 + index + 1)},
                       {"title", titleOf(room)},
                       {"source_room_id", QString::number(500000 + room)},
                       {"star_anchor", index < 7 ? kOn : kOff},
                       {"self_subscribe", "0"},
                       {"anchor_description", descriptionOf(room)},
                       {"hls_url", base + QStringLiteral("/live/%1/index.m3u8").arg(id)},
                       {"anchor_head_cover", avatar},
                       {"platform_watch_count", kViewerCounts[index]},
                       {"room_tags", QJsonArray{"娱乐", "教学"}}};
}

// Answers 0 for a missing, non-numeric, overflowing or unknown room id. No real room has that
// number, so callers test for 0 alone.
int roomNumber(const Request &request)
{
    bool ok = false;
    const int room = request.param("room_id").toString().toInt(&ok);
    return ok && room >= kFirstRoom && room < kFirstRoom + kRoomCount ? room : 0;
}

// A missing or unreadable value gives the fallback, but a readable one out of range is clamped:
// "0" and "-3" both become 1. Pages and sizes are therefore at least 1, and the loops never start
// below index 0.
int intParam(const Request &request, const QString &name, int fallback)
{
    bool ok = false;
    const int value = request.param(name).toString().toInt(&ok);
    return ok ? std::clamp(value, 1, kMaximumPageSize) : fallback;
}

// Stands in until the first change is stored. The order is oldest first, so 9002 is the latest
// follow and heads the sample user's list.
QVariantMap sampleFocus() { return {{kSampleUser, QStringList{"9010", "9004", "9002"}}}; }
QVariantMap sampleRemind() { return {{kSampleUser, QStringList{"9002"}}}; }

// A user without an entry, a guest's empty id included, gets an empty list.
QStringList roomsOf(const State &state, const QString &key, const QVariantMap &fallback, const QString &user)
{
    return state.value(key, fallback).toMap().value(user).toStringList();
}

QStringList followed(const State &state, const QString &user)
{
    return roomsOf(state, kFocusKey, sampleFocus(), user);
}

QStringList reminded(const State &state, const QString &user)
{
    return roomsOf(state, kRemindKey, sampleRemind(), user);
}

// Rewrites the whole map under the key. Starting from the same fallback as the readers matters:
// otherwise the first change by any other user would drop the sample user's rooms.
void setRoom(State &state, const QString &key, const QVariantMap &fallback, const QString &user, const QString &room,
             bool on)
{
    QVariantMap all = state.value(key, fallback).toMap();
    QStringList rooms = all.value(user).toStringList();
    // Removing before appending keeps each room once and moves a repeated follow to the end.
    // Following 9010 again turns 9010, 9004, 9002 into 9004, 9002, 9010.
    rooms.removeAll(room);
    if (on)
        rooms.append(room);
    // An emptied list is stored too, so a user who has unfollowed everything does not get the
    // sample rooms back.
    all.insert(user, rooms);
    state.setValue(key, all);
}

// Joins the room's public data with one user's switches. An empty user is allowed and gets "0" for
// both.
QJsonObject focusObject(const ActionRegistry &registry, const State &state, const QString &user, int room)
{
    const QJsonObject detail = roomObject(registry, room);
    const QString id = QString::number(room);
    const bool known = !user.isEmpty();
    // The focus_time comes from the room number, not from the moment of following, so it says
    // nothing about the order of follows; that lies in the stored list alone.
    return QJsonObject{{"room_id", id},
                       {"mobile_watch_count", detail.value("mobile_watch_count")},
                       {"anchor_head_id", QString::number(800000 + room)},
                       {"live_status", detail.value("live_status")},
                       {"room_cover", detail.value("room_cover")},
                       {"anchor_name", detail.value("anchor")},
                       {"room_name", detail.value("title")},
                       {"user_id", user},
                       {"is_remind", known && reminded(state, user).contains(id) ? kOn : kOff},
                       {"anchor_head_cover", detail.value("anchor_head_cover")},
                       {"is_focus", known && followed(state, user).contains(id) ? kOn : kOff},
                       {"platform_watch_count", detail.value("platform_watch_count")},
                       {"focus_time", QString::number(1462000000 + room)}};
}

Reply rooms(const ActionRegistry &registry, const Request &request)
{
    const int page = intParam(request, "page_no", 1);
    const int size = intParam(request, "page_size", kDefaultPageSize);
    QJsonArray list;
    // Page 3 of size 10 starts at index 20 and stops at the room count, giving 9021 to 9023. A
    // page past the end gives an empty list, not an error.
    for (qint64 i = qint64(page - 1) * size; i < qint64(page) * size && i < kRoomCount; ++i)
        list.append(roomObject(registry, kFirstRoom + int(i)));
    return Reply::envelope(list, size);
}

Reply detail(const ActionRegistry &registry, const Request &request)
{
    const int room = roomNumber(request);
    if (room == 0)
        return Reply::businessError(404, QStringLiteral("房间不存在"));
    return Reply::envelope(roomObject(registry, room));
}

Reply starAnchors(const Request &request)
{
    const int page = intParam(request, "page_no", 1);
    const int size = intParam(request, "page_size", kDefaultPageSize);
    QJsonArray list;
    // The rooms are three apart, 9001, 9004 and so on to 9019, and the rank counts from 1 across
    // pages.
    for (qint64 i = qint64(page - 1) * size; i < qint64(page) * size && i < kAnchors.size(); ++i) {
        const int room = kFirstRoom + int(i) * 3;
        const bool live = i == 0 || i == 2 || i == 4;
        list.append(QJsonObject{{"name", kAnchors.at(int(i))},
                                {"room_id", QString::number(room)},
                                {"live_status", live ? kOn : kOff},
                                {"rank", QString::number(i + 1)}});
    }
    return Reply::envelope(list, size);
}

Reply isFocus(const ActionRegistry &registry, const Request &request, const State &state)
{
    const int room = roomNumber(request);
    if (room == 0)
        return Reply::businessError(400, QStringLiteral("房间不存在"));
    // A guest is no error here: the id comes back empty and focusObject answers with both switches
    // off.
    const QString user = accountstate::envelopeSignedInId(registry, state, request);
    return Reply::envelope(focusObject(registry, state, user, room));
}

Reply focusRooms(const ActionRegistry &registry, const Request &request, const State &state)
{
    const QString user = accountstate::envelopeSignedInId(registry, state, request);
    const int page = intParam(request, "page_no", 1);
    const int size = intParam(request, "page_size", kDefaultPageSize);
    QStringList rooms = followed(state, user);
    // Reverses a local copy, so the stored order stays oldest first. It has to happen before
    // paging, or each page would be cut from the wrong end.
    std::reverse(rooms.begin(), rooms.end());
    QJsonArray list;
    // The stored ids go to roomObject without a new check; readSwitch has refused unknown rooms
    // before anything was stored.
    for (qint64 i = qint64(page - 1) * size; i < qint64(page) * size && i < rooms.size(); ++i)
        list.append(focusObject(registry, state, user, rooms.at(int(i)).toInt()));
    return Reply::envelope(list, size);
}

// Counts all followed rooms regardless of paging, and answers a guest with 0 instead of a refusal.
Reply focusCount(const ActionRegistry &registry, const Request &request, const State &state)
{
    const QString user = accountstate::envelopeSignedInId(registry, state, request);
    return Reply::envelope(QJsonObject{{"total", user.isEmpty() ? 0 : followed(state, user).size()}});
}

// The switches: who, which room and which way, or the refusal.
struct Switch {
    QString user;
    QString room;
    bool on = false;
    // When this is set the other fields must not be used: after an unknown room, for example, room
    // holds "0".
    std::optional<Reply> refusal;
};

Switch readSwitch(const ActionRegistry &registry, const Request &request, const State &state)
{
    Switch change;
    change.user = accountstate::envelopeSignedInId(registry, state, request);
    const QString status = request.param("status").toString();
    // The first failing check decides the answer, so a guest asking for an unknown room gets 403,
    // not 400.
    if (change.user.isEmpty())
        change.refusal = Reply::businessError(403, kLogin);
    else if (roomNumber(request) == 0)
        change.refusal = Reply::businessError(400, QStringLiteral("房间不存在"));
    else if (status != kOn && status != kOff)
        change.refusal = Reply::businessError(400, QStringLiteral("参数有误"));
    // Written back from the parsed number, so "09001" is stored as "9001" and matches the ids that
    // focusObject looks up.
    change.room = QString::number(roomNumber(request));
    change.on = status == kOn;
    return change;
}

Reply switchReply(const Switch &change)
{
    return Reply::envelope(QJsonObject{{"room_id", change.room}, {"status", change.on ? kOn : kOff}});
}

Reply focus(const ActionRegistry &registry, const Request &request, State &state)
{
    const Switch change = readSwitch(registry, request, state);
    if (change.refusal)
        return *change.refusal;
    setRoom(state, kFocusKey, sampleFocus(), change.user, change.room, change.on);
    // Following leaves reminders alone; only unfollowing clears one. A room followed again later
    // therefore starts with its reminder off.
    if (!change.on)
        setRoom(state, kRemindKey, sampleRemind(), change.user, change.room, false);
    return switchReply(change);
}

// Changes the reminder list only and does not look at the follows, so is_remind can be "1" while
// is_focus is "0".
Reply remind(const ActionRegistry &registry, const Request &request, State &state)
{
    const Switch change = readSwitch(registry, request, state);
    if (change.refusal)
        return *change.refusal;
    setRoom(state, kRemindKey, sampleRemind(), change.user, change.room, change.on);
    return switchReply(change);
}

} // namespace
} // namespace liveactions

KX_DEVSERVER_ACTIONS(live)
{
    using namespace liveactions;
    // The handlers keep this pointer, so the registry must stay at the same address for as long as
    // they can be called.
    const ActionRegistry *self = &registry;
    registry.add("liveshow.getrooms", [self](const Request &r, State &) { return rooms(*self, r); });
    registry.add("liveshow.getroomdetail", [self](const Request &r, State &) { return detail(*self, r); });
    registry.add("liveshow.getstaranchors", [](const Request &r, State &) { return starAnchors(r); });
    registry.add("liveshow.isfocusroom", [self](const Request &r, State &s) { return isFocus(*self, r, s); });
    registry.add("liveshow.getuserfocusrooms",
                 [self](const Request &r, State &s) { return focusRooms(*self, r, s); });
    registry.add("liveshow.getuserfocusroomnum",
                 [self](const Request &r, State &s) { return focusCount(*self, r, s); });
    registry.add("liveshow.focusroom", [self](const Request &r, State &s) { return focus(*self, r, s); });
    registry.add("liveshow.enableroomremind", [self](const Request &r, State &s) { return remind(*self, r, s); });
}
