// The message centre's actions, stateful until reset: system announcements
// shared by everyone, and per requester (the envelope's userId, or a guest's
// deviceId) the delete and ignore marks and the comment reminders.
//
//   messagegroup.list      the two groups (announcements, reminders) with
//                          their newest message and unread count: the
//                          announcements above the higher of the marks sent
//                          (max_read_announcement_id, max_delete_announcement_id)
//                          and the requester's own, the reminders not yet read
//   announcement.list      last_id ("0" or none: the newest) → the 10 before it,
//                          oldest first; ids up to max_delete_id (or the
//                          requester's truncate mark) left out
//   announcement.truncate  max_id: the requester's announcements up to it are gone
//   announcement.now       the server's time
//   notification.list      last_id → the 10 reminders below it, newest first;
//                          the first page marks all of them read
//   notification.truncate  max_id: the reminders up to it are gone
//   messagegroup.ignore    every unread message of the requester counts as read
//
// Test controls (/__admin/<name>, form fields or params):
//   announce   text (and link_type, link_data): a new announcement, pushed as
//              type 0 to every installation (--broker)
//   remind     userId, from_content (optional): a new unread reminder, pushed
//              as type 1 to the user's alias (--broker)
//   push       payload, and alias or cid (else everyone): a transparent message
//   apns       token, and payload (the text under "payload", with alert as the
//              shown text) or userInfo (the whole dictionary as JSON): a remote
//              notification for that device token
// Each answers whether the broker took the message ("pushed").
//
// The first use seeds 12 announcements and, per requester, 23 reminders that
// cover the reminder list's tap cases.
#include "ActionRegistry.h"
#include "PushPublisher.h"
#include "State.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

const QString kAnnouncementsKey = QStringLiteral("message.announcements");
const QString kMarksKey = QStringLiteral("message.marks");
const QString kRemindersKey = QStringLiteral("message.reminders");
constexpr int kMessagePageSize = 10;
constexpr int kSeedAnnouncements = 12;
constexpr int kSeedReminders = 23;
constexpr qint64 kSeedTime = 1700000000;
const QString kAnnouncementGroupTitle = QStringLiteral("系统公告");
const QString kReminderGroupTitle = QStringLiteral("评论提醒");
const QString kPictureSummary = QStringLiteral("[图片]");

QString requesterOf(const Request &request)
{
    const QString userId = request.field(QStringLiteral("userId"));
    return userId.isEmpty() ? QStringLiteral("device:") + request.field(QStringLiteral("deviceId")) : userId;
}

qint64 idOf(const QVariant &row) { return row.toMap().value("id").toString().toLongLong(); }

QString messageText(const Request &request, const char *name) { return request.param(name).toString(); }

QVariantMap link(const QString &type, const QString &data, const QString &text)
{
    return {{"type", type}, {"data", data}, {"text", text}};
}

QVariantMap seedAnnouncement(int n)
{
    static const QString linkTypes[] = {"101", "100", "0", "3"};
    const QString id = QString::number(n);
    const QString time = QString::number(kSeedTime + n * 3600);
    if (n % 4 == 0) {
        QVariantList pictures;
        for (int i = 0; i < 2; ++i)
            pictures << QVariantMap{{"title", QStringLiteral("活动图片%1-%2").arg(n).arg(i + 1)},
                                    {"image", QStringLiteral("{{base}}/files/images/green.jpg?picture=%1").arg(i + 1)},
                                    {"link", link(i == 0 ? "100" : "0", i == 0 ? "{{base}}/files/web/browser.html?event=1" : "1001", "")}};
        return {{"id", id}, {"type", "image"}, {"data", pictures}, {"create_time", time}};
    }
    const QString type = linkTypes[n % 4];
    const QString target = type == "0" ? QStringLiteral("1001") : QStringLiteral("{{base}}/files/web/browser.html?notice=%1").arg(n);
    return {{"id", id},
            {"type", "textlink"},
            {"text", QStringLiteral("系统公告第%1条：服务器维护与活动通知。").arg(n)},
            {"link", link(type, target, QStringLiteral("查看详情"))},
            {"create_time", time}};
}

// Reminder n of the seed: the comment kinds and discussion kinds in turn,
// with now and then a comment, floor or post that is gone.
QVariantMap seedReminder(int n, const QString &requester)
{
    const QString fromType = n % 2 ? "1" : "2";
    const int topicTypes[] = {0, 2, 6};
    const int topicType = topicTypes[n % 3];
    return {{"id", QString::number(n)},
            {"action_type", "1"},
            {"type", "1"},
            {"get_in", "0"},
            {"create_time", QString::number(kSeedTime + n * 60)},
            {"update_time", QString::number(kSeedTime + n * 60)},
            {"from_id", QString::number(5000 + n)},
            {"from_pre_id", "0"},
            {"from_type", fromType},
            {"from_content", QStringLiteral("第%1条回复[微笑]").arg(n)},
            {"from_floor", QString::number(n % 5 + 1)},
            {"from_user_id", QString::number(800 + n)},
            {"from_username", QStringLiteral("玩家%1").arg(n)},
            {"from_user_avatar", "{{base}}/files/images/green.jpg"},
            {"frompost_status", n % 7 == 0 ? "0" : "1"},
            {"to_id", QString::number(1000 + n)},
            {"to_type", QString::number(n % 3)},
            {"to_content", QStringLiteral("被回复的内容%1").arg(n)},
            {"to_user_id", requester},
            {"topost_status", n % 5 == 0 ? "0" : "1"},
            {"topic_id", QString::number(1000 + n)},
            {"topic_type", QString::number(topicType)},
            {"topic_status", n % 11 == 0 ? "0" : "1"},
            {"topic_user_name", QStringLiteral("楼主%1").arg(n)},
            {"related_id", topicType == 6 ? QString::number(300 + n) : QString()},
            {"post_id", QString::number(7000 + n)},
            {"sort", QString::number(n % 4 + 1)},
            {"post_user_id", QString::number(900 + n)},
            {"post_user_name", QStringLiteral("层主%1").arg(n)},
            {"post_user_avatar", "{{base}}/files/images/green.jpg"},
            {"read", false}};
}

QVariantList announcements(State &state)
{
    QVariant stored = state.value(kAnnouncementsKey);
    if (!stored.isValid()) {
        QVariantList seeded;
        for (int n = 1; n <= kSeedAnnouncements; ++n)
            seeded << seedAnnouncement(n);
        state.setValue(kAnnouncementsKey, seeded);
        state.setValue(QStringLiteral("message.nextAnnouncement"), kSeedAnnouncements + 1);
        return seeded;
    }
    return stored.toList();
}

QVariantMap marksOf(const State &state, const QString &requester)
{
    return state.value(kMarksKey).toMap().value(requester).toMap();
}

void setMark(State &state, const QString &requester, const QString &name, qint64 value)
{
    QVariantMap all = state.value(kMarksKey).toMap();
    QVariantMap marks = all.value(requester).toMap();
    marks.insert(name, std::max(value, marks.value(name).toLongLong()));
    all.insert(requester, marks);
    state.setValue(kMarksKey, all);
}

QVariantList remindersOf(State &state, const QString &requester)
{
    QVariantMap all = state.value(kRemindersKey).toMap();
    if (!all.contains(requester)) {
        QVariantList seeded;
        for (int n = 1; n <= kSeedReminders; ++n)
            seeded << seedReminder(n, requester);
        all.insert(requester, seeded);
        state.setValue(kRemindersKey, all);
    }
    return all.value(requester).toList();
}

void setReminders(State &state, const QString &requester, const QVariantList &reminders)
{
    QVariantMap all = state.value(kRemindersKey).toMap();
    all.insert(requester, reminders);
    state.setValue(kRemindersKey, all);
}

// The announcements the requester still has, oldest first.
QVariantList visibleAnnouncements(State &state, const Request &request, qint64 deleteMark)
{
    const qint64 gone = std::max(deleteMark, marksOf(state, requesterOf(request)).value("truncated").toLongLong());
    QVariantList rows;
    for (const QVariant &row : announcements(state)) {
        if (idOf(row) > gone)
            rows << row;
    }
    std::stable_sort(rows.begin(), rows.end(), [](const QVariant &a, const QVariant &b) { return idOf(a) < idOf(b); });
    return rows;
}

// The rows as sent, their addresses on this server (they are kept with
// the base token, so a kept state outlives a change of port).
QJsonArray toJson(const State &state, const QVariantList &rows, const QStringList &hidden = {})
{
    QJsonArray out;
    for (const QVariant &row : rows) {
        QVariantMap map = row.toMap();
        for (const QString &key : hidden)
            map.remove(key);
        out.append(QJsonObject::fromVariantMap(map));
    }
    QByteArray text = QJsonDocument(out).toJson(QJsonDocument::Compact);
    text.replace(ActionRegistry::BaseToken, state.baseUrl().toUtf8());
    return QJsonDocument::fromJson(text).array();
}

Reply announcementList(const Request &request, State &state)
{
    const QVariantList rows = visibleAnnouncements(state, request, messageText(request, "max_delete_id").toLongLong());
    const qint64 before = messageText(request, "last_id").toLongLong();
    QVariantList earlier;
    for (const QVariant &row : rows) {
        if (before <= 0 || idOf(row) < before)
            earlier << row;
    }
    const QVariantList page = earlier.mid(std::max<qsizetype>(0, earlier.size() - kMessagePageSize));
    return Reply::envelope(toJson(state, page), kMessagePageSize);
}

Reply announcementTruncate(const Request &request, State &state)
{
    setMark(state, requesterOf(request), "truncated", messageText(request, "max_id").toLongLong());
    return Reply::envelope(QJsonObject{});
}

Reply notificationList(const Request &request, State &state)
{
    const QString requester = requesterOf(request);
    QVariantList reminders = remindersOf(state, requester);
    std::stable_sort(reminders.begin(), reminders.end(),
                     [](const QVariant &a, const QVariant &b) { return idOf(a) > idOf(b); });
    const qint64 below = messageText(request, "last_id").toLongLong();
    QVariantList page;
    for (const QVariant &row : reminders) {
        if (below > 0 && idOf(row) >= below)
            continue;
        page << row;
        if (page.size() == kMessagePageSize)
            break;
    }
    if (below <= 0) {
        for (QVariant &row : reminders) {
            QVariantMap map = row.toMap();
            map.insert("read", true);
            row = map;
        }
        setReminders(state, requester, reminders);
    }
    return Reply::envelope(toJson(state, page, {"read"}), kMessagePageSize);
}

Reply notificationTruncate(const Request &request, State &state)
{
    const QString requester = requesterOf(request);
    const qint64 maxId = messageText(request, "max_id").toLongLong();
    QVariantList kept;
    for (const QVariant &row : remindersOf(state, requester)) {
        if (idOf(row) > maxId)
            kept << row;
    }
    setReminders(state, requester, kept);
    return Reply::envelope(QJsonObject{});
}

void markRemindersRead(State &state, const QString &requester)
{
    QVariantList reminders = remindersOf(state, requester);
    for (QVariant &row : reminders) {
        QVariantMap map = row.toMap();
        map.insert("read", true);
        row = map;
    }
    setReminders(state, requester, reminders);
}

Reply messagegroupIgnore(const Request &request, State &state)
{
    const QString requester = requesterOf(request);
    const QVariantList rows = visibleAnnouncements(state, request, 0);
    setMark(state, requester, "ignored", rows.isEmpty() ? 0 : idOf(rows.last()));
    markRemindersRead(state, requester);
    return Reply::envelope(QJsonObject{});
}

Reply announce(const Request &request, State &state)
{
    QVariantList rows = announcements(state);
    const qint64 id = state.value(QStringLiteral("message.nextAnnouncement")).toLongLong();
    state.setValue(QStringLiteral("message.nextAnnouncement"), id + 1);
    const QString text = messageText(request, "text");
    const QVariantMap added{{"id", QString::number(id)},
                            {"type", "textlink"},
                            {"text", text.isEmpty() ? QStringLiteral("新的系统公告") : text},
                            {"link", link(messageText(request, "link_type"), messageText(request, "link_data"),
                                          messageText(request, "link_type").isEmpty() ? "" : "查看详情")},
                            {"create_time", QString::number(QDateTime::currentSecsSinceEpoch())}};
    rows << added;
    state.setValue(kAnnouncementsKey, rows);
    // Everyone's system messages changed: a type 0 push to every installation.
    const bool pushed = pushpublisher::publish(QStringLiteral("all"), QString(), R"({"type":0})");
    QJsonObject reply = toJson(state, {added}).first().toObject();
    reply.insert("pushed", pushed);
    return Reply::envelope(reply);
}

Reply remind(const Request &request, State &state)
{
    const QString requester = requesterOf(request);
    QVariantList reminders = remindersOf(state, requester);
    qint64 top = 0;
    for (const QVariant &row : reminders)
        top = std::max(top, idOf(row));
    QVariantMap added = seedReminder(int(top + 1), requester);
    const QString content = messageText(request, "from_content");
    if (!content.isEmpty())
        added.insert("from_content", content);
    added.insert("update_time", QString::number(QDateTime::currentSecsSinceEpoch()));
    reminders << added;
    setReminders(state, requester, reminders);
    added.remove("read");
    // The user's reminders changed: a type 1 push to the user's alias.
    const bool pushed = !requester.startsWith(QStringLiteral("device:"))
        && pushpublisher::publish(QStringLiteral("alias"), requester, R"({"type":1})");
    QJsonObject reply = toJson(state, {added}).first().toObject();
    reply.insert("pushed", pushed);
    return Reply::envelope(reply);
}


// What a group row shows of an announcement: its text, or its first picture's title.
QString announcementSummary(const QVariantMap &row)
{
    if (row.value("type").toString() != "image")
        return row.value("text").toString();
    const QVariantList pictures = row.value("data").toList();
    const QString title = pictures.isEmpty() ? QString() : pictures.first().toMap().value("title").toString();
    return title.isEmpty() ? kPictureSummary : title;
}

QJsonObject announcementGroup(const Request &request, State &state)
{
    const QVariantMap marks = marksOf(state, requesterOf(request));
    const qint64 read = std::max({messageText(request, "max_read_announcement_id").toLongLong(),
                                  messageText(request, "max_delete_announcement_id").toLongLong(),
                                  marks.value("ignored").toLongLong()});
    const QVariantList rows =
        visibleAnnouncements(state, request, messageText(request, "max_delete_announcement_id").toLongLong());
    qint64 newest = 0;
    for (const QVariant &row : announcements(state))
        newest = std::max(newest, idOf(row));
    const qint64 unread = std::count_if(rows.begin(), rows.end(), [read](const QVariant &row) { return idOf(row) > read; });
    const QVariantMap latest = rows.isEmpty() ? QVariantMap() : rows.last().toMap();
    return {{"title", kAnnouncementGroupTitle},
            {"type", "announcement"},
            {"max_id", QString::number(newest)},
            {"unread", QString::number(unread)},
            {"content", rows.isEmpty() ? QString() : announcementSummary(latest)},
            {"create_time", latest.value("create_time").toString()}};
}

QJsonObject reminderGroup(const Request &request, State &state)
{
    const QVariantList reminders = remindersOf(state, requesterOf(request));
    QVariantMap latest;
    qint64 unread = 0;
    for (const QVariant &row : reminders) {
        if (!row.toMap().value("read").toBool())
            ++unread;
        if (latest.isEmpty() || idOf(row) > idOf(latest))
            latest = row.toMap();
    }
    const QString content = latest.isEmpty() ? QString()
                                             : QStringLiteral("%1：%2").arg(latest.value("from_username").toString(),
                                                                           latest.value("from_content").toString());
    return {{"title", kReminderGroupTitle},
            {"type", "notification"},
            {"max_id", QString::number(latest.isEmpty() ? 0 : idOf(latest))},
            {"unread", QString::number(unread)},
            {"content", content},
            {"create_time", latest.value("update_time").toString()}};
}

Reply messagegroupList(const Request &request, State &state)
{
    return Reply::envelope(QJsonArray{announcementGroup(request, state), reminderGroup(request, state)});
}

Reply announcementNow(const Request &, State &)
{
    return Reply::envelope(QJsonObject{{"now", QString::number(QDateTime::currentSecsSinceEpoch())}});
}

Reply pushReply(bool pushed) { return Reply::envelope(QJsonObject{{"pushed", pushed}}); }

// A transparent message to one installation (cid), one user (alias) or everyone.
Reply adminPush(const Request &request, State &)
{
    const QString payload = messageText(request, "payload");
    if (payload.isEmpty())
        return Reply::httpError(400, QStringLiteral("push needs the field payload"));
    const QString alias = messageText(request, "alias");
    const QString clientId = messageText(request, "cid");
    if (!alias.isEmpty())
        return pushReply(pushpublisher::publish(QStringLiteral("alias"), alias, payload.toUtf8()));
    if (!clientId.isEmpty())
        return pushReply(pushpublisher::publish(QStringLiteral("cid"), clientId, payload.toUtf8()));
    return pushReply(pushpublisher::publish(QStringLiteral("all"), QString(), payload.toUtf8()));
}

// The user information a device receives, as JSON: given whole, or made of
// the payload text and the alert shown.
std::optional<QByteArray> notificationUserInfo(const Request &request)
{
    const QString given = messageText(request, "userInfo");
    if (!given.isEmpty()) {
        const QJsonDocument document = QJsonDocument::fromJson(given.toUtf8());
        if (!document.isObject())
            return std::nullopt;
        return document.toJson(QJsonDocument::Compact);
    }
    const QString payload = messageText(request, "payload");
    if (payload.isEmpty())
        return std::nullopt;
    const QString alert = messageText(request, "alert");
    const QJsonObject userInfo{{"aps", QJsonObject{{"alert", alert.isEmpty() ? QStringLiteral("新消息") : alert}}},
                               {"payload", payload}};
    return QJsonDocument(userInfo).toJson(QJsonDocument::Compact);
}

Reply adminApns(const Request &request, State &)
{
    const QString token = messageText(request, "token");
    const std::optional<QByteArray> userInfo = notificationUserInfo(request);
    if (token.isEmpty() || !userInfo)
        return Reply::httpError(400, QStringLiteral("apns needs the fields token and payload (or userInfo, a JSON object)"));
    return pushReply(pushpublisher::publish(QStringLiteral("apns"), token, *userInfo));
}

} // namespace

KX_DEVSERVER_ACTIONS(message)
{
    registry.add("announcement.list", &announcementList);
    registry.add("announcement.truncate", &announcementTruncate);
    registry.add("notification.list", &notificationList);
    registry.add("notification.truncate", &notificationTruncate);
    registry.add("messagegroup.ignore", &messagegroupIgnore);
    registry.add("messagegroup.list", &messagegroupList);
    registry.add("announcement.now", &announcementNow);
    registry.addAdmin("announce", &announce);
    registry.addAdmin("remind", &remind);
    registry.addAdmin("push", &adminPush);
    registry.addAdmin("apns", &adminApns);
}
