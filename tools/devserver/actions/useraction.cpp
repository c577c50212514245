// Likes, dislikes and favourites, stateful until reset. Each target (a
// target_type and a target_id) keeps who liked and who disliked it, once per
// requester (the envelope's userId, or a guest's deviceId), and who keeps it
// among their favourites; UserActionState.h reads them for the actions that
// answer counts and flags.
//
//   useraction.add         target_type ("0" or "1"), target_id, action ("0"
//                          like, "1" dislike); a repeat by the same requester
//                          is answered the same and counts once
//   useraction.delete      the same three values: takes the requester's
//                          like or dislike back; nothing to take back succeeds
//   userfav.add            target_type, target_id; needs a userId
//   userfav.delete         the same; taking back what is no favourite succeeds
//   devserver.useractions  {actions: [{target_type, target_id, action, user}],
//                          favourites: [{target_type, target_id, user}]},
//                          oldest first
#include "ActionRegistry.h"
#include "State.h"
#include "UserActionState.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <variant>

namespace {

const QString kUserActionActionsKey = QStringLiteral("useraction.actions");
const QString kUserActionFavouritesKey = QStringLiteral("useraction.favourites");

QString userActionParam(const Request &request, const char *name)
{
    return request.param(QString::fromLatin1(name)).toString();
}

bool userActionIsOneOf(const QString &value, const char *a, const char *b)
{
    return value == QLatin1String(a) || value == QLatin1String(b);
}

bool userActionEntryIs(const QVariant &entry, const QString &targetType, const QString &targetId)
{
    const QVariantMap map = entry.toMap();
    return map.value("target_type").toString() == targetType && map.value("target_id").toString() == targetId;
}

// The kept favourite of the requester for the target, or -1.
qsizetype userActionFavouriteIndex(const QVariantList &favourites, const QString &targetType,
                                   const QString &targetId, const QString &user)
{
    for (qsizetype i = 0; i < favourites.size(); ++i) {
        if (userActionEntryIs(favourites.at(i), targetType, targetId)
            && favourites.at(i).toMap().value("user").toString() == user)
            return i;
    }
    return -1;
}

// The target's checks shared by every action; nothing when it is well named.
std::optional<Reply> userActionBadTarget(const QString &targetType, const QString &targetId)
{
    if (targetType.isEmpty())
        return Reply::businessError(400, QStringLiteral("缺少目标类型"));
    if (targetId.isEmpty())
        return Reply::businessError(400, QStringLiteral("缺少目标编号"));
    return std::nullopt;
}

bool userActionActed(const State &state, const QString &targetType, const QString &targetId, const QString &action,
                     const QString &user)
{
    for (const QVariant &entry : state.value(kUserActionActionsKey).toList()) {
        if (userActionEntryIs(entry, targetType, targetId) && entry.toMap().value("action").toString() == action
            && entry.toMap().value("user").toString() == user)
            return true;
    }
    return false;
}

// What a like, a dislike or taking one back names, once checked.
struct UserActionEntry {
    QString targetType, targetId, action, user;
};

// The request's entry, or the business error that refuses it.
std::variant<UserActionEntry, Reply> userActionEntry(const Request &request)
{
    UserActionEntry entry{userActionParam(request, "target_type"), userActionParam(request, "target_id"),
                          userActionParam(request, "action"), useraction::requester(request)};
    if (auto bad = userActionBadTarget(entry.targetType, entry.targetId))
        return *bad;
    if (!userActionIsOneOf(entry.targetType, "0", "1"))
        return Reply::businessError(400, QStringLiteral("未知的目标类型：%1").arg(entry.targetType));
    if (!userActionIsOneOf(entry.action, "0", "1"))
        return Reply::businessError(400, QStringLiteral("未知的操作：%1").arg(entry.action));
    return entry;
}

Reply userActionAdd(const Request &request, State &state)
{
    const auto checked = userActionEntry(request);
    if (const Reply *refused = std::get_if<Reply>(&checked))
        return *refused;
    const UserActionEntry &e = std::get<UserActionEntry>(checked);
    if (!userActionActed(state, e.targetType, e.targetId, e.action, e.user)) {
        QVariantList actions = state.value(kUserActionActionsKey).toList();
        actions.append(QVariantMap{
            {"target_type", e.targetType}, {"target_id", e.targetId}, {"action", e.action}, {"user", e.user}});
        state.setValue(kUserActionActionsKey, actions);
    }
    return Reply::envelope(QJsonObject());
}

Reply userActionDelete(const Request &request, State &state)
{
    const auto checked = userActionEntry(request);
    if (const Reply *refused = std::get_if<Reply>(&checked))
        return *refused;
    const UserActionEntry &e = std::get<UserActionEntry>(checked);
    QVariantList actions = state.value(kUserActionActionsKey).toList();
    actions.removeIf([&e](const QVariant &entry) {
        return userActionEntryIs(entry, e.targetType, e.targetId) && entry.toMap().value("action").toString() == e.action
               && entry.toMap().value("user").toString() == e.user;
    });
    state.setValue(kUserActionActionsKey, actions);
    return Reply::envelope(QJsonObject());
}

Reply userFavouriteChange(const Request &request, State &state, bool add)
{
    const QString targetType = userActionParam(request, "target_type");
    const QString targetId = userActionParam(request, "target_id");
    if (auto bad = userActionBadTarget(targetType, targetId))
        return *bad;
    // A guest has nowhere to keep favourites.
    const QString user = request.field(QStringLiteral("userId"));
    if (user.isEmpty())
        return Reply::businessError(401, QStringLiteral("请先登录"));
    QVariantList favourites = state.value(kUserActionFavouritesKey).toList();
    const qsizetype at = userActionFavouriteIndex(favourites, targetType, targetId, user);
    if (add && at < 0)
        favourites.append(QVariantMap{{"target_type", targetType}, {"target_id", targetId}, {"user", user}});
    else if (!add && at >= 0)
        favourites.removeAt(at);
    state.setValue(kUserActionFavouritesKey, favourites);
    return Reply::envelope(QJsonObject());
}

Reply userFavouriteAdd(const Request &request, State &state) { return userFavouriteChange(request, state, true); }

Reply userFavouriteDelete(const Request &request, State &state) { return userFavouriteChange(request, state, false); }

Reply keptUserActions(const Request &, State &state)
{
    return Reply::envelope(
        QJsonObject{{"actions", QJsonArray::fromVariantList(state.value(kUserActionActionsKey).toList())},
                    {"favourites", QJsonArray::fromVariantList(state.value(kUserActionFavouritesKey).toList())}});
}

} // namespace

namespace useraction {

QString requester(const Request &request)
{
    const QString userId = request.field(QStringLiteral("userId"));
    return userId.isEmpty() ? QStringLiteral("device:") + request.field(QStringLiteral("deviceId")) : userId;
}

int addedCount(const State &state, const QString &targetType, const QString &targetId, const QString &action)
{
    int count = 0;
    for (const QVariant &entry : state.value(kUserActionActionsKey).toList()) {
        if (userActionEntryIs(entry, targetType, targetId) && entry.toMap().value("action").toString() == action)
            ++count;
    }
    return count;
}

QString actedFlag(const State &state, const Request &request, const QString &targetType, const QString &targetId,
                  const QString &action)
{
    return userActionActed(state, targetType, targetId, action, requester(request)) ? QStringLiteral("1")
                                                                                    : QStringLiteral("0");
}

QString favouriteFlag(const State &state, const Request &request, const QString &targetType,
                      const QString &targetId)
{
    const QString user = request.field(QStringLiteral("userId"));
    const QVariantList favourites = state.value(kUserActionFavouritesKey).toList();
    return !user.isEmpty() && userActionFavouriteIndex(favourites, targetType, targetId, user) >= 0
               ? QStringLiteral("1")
               : QStringLiteral("0");
}

} // namespace useraction

KX_DEVSERVER_ACTIONS(useraction)
{
    registry.add("useraction.add", &userActionAdd);
    registry.add("useraction.delete", &userActionDelete);
    registry.add("userfav.add", &userFavouriteAdd);
    registry.add("userfav.delete", &userFavouriteDelete);
    registry.add("devserver.useractions", &keptUserActions);
}
