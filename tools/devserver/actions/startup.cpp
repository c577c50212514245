// What the application asks at every launch: the message-centre groups for
// the user's read and delete marks, and the server's clock.
#include "ActionRegistry.h"
#include "State.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {

const QString kAnnouncementType = QStringLiteral("announcement");

// The sample's announcements have consecutive ids ending at the group's
// max_id, as many as its unread count: those above the higher mark are
// unread, and a delete mark at the newest leaves the group empty.
QJsonObject announcementGroup(QJsonObject group, const Request &request)
{
    const qint64 newest = group.value("max_id").toString().toLongLong();
    const qint64 total = group.value("unread").toString().toLongLong();
    const qint64 read = request.param("max_read_announcement_id").toString().toLongLong();
    const qint64 deleted = request.param("max_delete_announcement_id").toString().toLongLong();
    const qint64 unread = std::clamp(newest - std::max(read, deleted), qint64(0), total);
    group.insert("unread", QString::number(unread));
    if (deleted >= newest)
        group.insert("content", QString());
    return group;
}

Reply messageGroups(const ActionRegistry &registry, const Request &request)
{
    QJsonArray groups;
    for (const QJsonValue &value : registry.sampleJson("messagegroup.list").toArray()) {
        const QJsonObject group = value.toObject();
        groups.append(group.value("type").toString() == kAnnouncementType ? announcementGroup(group, request) : group);
    }
    return Reply::envelope(groups);
}

Reply announcementNow(const Request &, State &)
{
    return Reply::envelope(QJsonObject{{"now", QString::number(QDateTime::currentSecsSinceEpoch())}});
}

} // namespace

KX_DEVSERVER_ACTIONS(startup)
{
    const ActionRegistry *samples = &registry;
    registry.add("messagegroup.list", [samples](const Request &r, State &) { return messageGroups(*samples, r); });
    registry.add("announcement.now", &announcementNow);
}
