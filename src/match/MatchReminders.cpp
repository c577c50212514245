/*
 * Keeps a per-user map of reminded matches in the user defaults and a local notification for each
 * reminder added. add and remove change both, the map first; isReminded reads the map alone and
 * does not ask the notification centre.
 */
#include "match/MatchReminders.h"

#include "network/KXRequestUser.h"

#include "foundation/UserDefaults.h"
#include "ui/LocalNotificationCenter.h"

#include <QDateTime>

namespace {

const QString kKeyFormat = QStringLiteral("%1_match");
const QString kTwoTeamsBody = QStringLiteral("%1 vs %2将在5分钟后开始");
const QString kTitleBody = QStringLiteral("Voxabo赛事提醒：您关注的%1 将于5分钟后开始");

// Switching off removes the entry instead of storing false; isReminded reads a missing id as
// false, so the map holds only active reminders.
void store(const QString &matchID, bool reminded)
{
    fnd::UserDefaults &defaults = fnd::UserDefaults::standard();
    const QString key = MatchReminders::dictionaryKey();
    QVariantMap reminders = defaults.dictionaryForKey(key);
    if (reminded)
        reminders.insert(matchID, true);
    else
        reminders.remove(matchID);
    defaults.setObject(reminders, key);
    defaults.synchronize();
}

} // namespace

QString MatchReminders::dictionaryKey()
{
    // Built afresh on each call, so a change of user switches maps: user 42 reads "42_match".
    return kKeyFormat.arg(KXRequestUser::current().userid);
}

bool MatchReminders::isReminded(const QString &matchID)
{
    return fnd::UserDefaults::standard().dictionaryForKey(dictionaryKey()).value(matchID).toBool();
}

QString MatchReminders::alertBody(const Match &match)
{
    // Both names go in with one arg call, so a "%1" inside a team name is not replaced in turn.
    if (match.teamNames.size() == 2)
        return kTwoTeamsBody.arg(match.teamNames.at(0), match.teamNames.at(1));
    return kTitleBody.arg(match.fallbackTitle);
}

void MatchReminders::add(const Match &match)
{
    store(match.matchID, true);
    ui::LocalNotification notification;
    notification.alertBody = alertBody(match);
    // start is in seconds, hence the factor 1000. The message texts say five minutes in fixed
    // words, so they must change along with LeadSeconds.
    notification.fireDate = QDateTime::fromMSecsSinceEpoch(qint64((match.start - LeadSeconds) * 1000));
    notification.soundName = ui::LocalNotification::DefaultSound;
    notification.applicationIconBadgeNumber = 1;
    if (!match.matchID.isEmpty())
        notification.userInfo = {{ItemIdKey, match.matchID}, {TypeKey, MatchDetailType}};
    ui::LocalNotificationCenter::shared().schedule(notification);
}

void MatchReminders::remove(const QString &matchID)
{
    store(matchID, false);
    ui::LocalNotificationCenter &center = ui::LocalNotificationCenter::shared();
    // The loop goes on after a hit, so several notifications for one match are all cancelled.
    for (const ui::LocalNotification &n : center.scheduledLocalNotifications()) {
        if (n.userInfo.value(ItemIdKey).toString() == matchID)
            center.cancel(n.identifier);
    }
}
