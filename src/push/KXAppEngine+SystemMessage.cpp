// The system-message refresh the engine carries for the message centre, so
// that launch, push routes, login and logout can run it without a screen.
#include "push/KXAppEngine+SystemMessage.h"

#include "push/KXMessageRequests.h"
#include "push/KXMessageStateModel.h"
#include "push/VZNotifyList.h"

#include "account/KXUser.h"
#include "core/KXAppEngine.h"
#include "core/KXDBManager.h"

#include "foundation/NotificationCenter.h"

namespace {

QString currentUserId()
{
    return KXUser::me()->user_id;
}

// A mark never set is the empty text, not a missing value.
QString markText(const QString &mark)
{
    return mark.isNull() ? QStringLiteral("") : mark;
}

// The groups' unread counts added as the 32-bit signed integers they are
// sent as; a count that is empty or no number adds nothing.
int unreadSum(const QList<std::shared_ptr<VZNotifyListData>> &groups)
{
    quint32 sum = 0;
    for (const auto &group : groups) {
        bool ok = false;
        const int unread = group->unread.toInt(&ok);
        if (ok)
            sum += quint32(unread);
    }
    return int(sum);
}

std::shared_ptr<KXMessageStateModel> loadedState(KXAppEngine &engine)
{
    std::shared_ptr<KXMessageStateModel> state = KXDBManager().getMessageStatByUserId(currentUserId());
    if (!state)
        state = std::make_shared<KXMessageStateModel>();
    engine.setMessageStat(state);
    return state;
}

// Writes into whatever state the engine holds: a reader loads the current
// user's marks (a getter) before it changes them.
void storeMark(KXAppEngine &engine, const QString &id, QString KXMessageStateModel::*mark)
{
    if (!engine.messageStat())
        engine.setMessageStat(std::make_shared<KXMessageStateModel>());
    if (id.trimmed().isEmpty())
        return;
    std::shared_ptr<KXMessageStateModel> state = engine.messageStat();
    (*state).*mark = id;
    KXDBManager().insertMessageStat(*state, currentUserId());
}

} // namespace

QString KXAppEngineSystemMessage::maxReadSystemMsgId(KXAppEngine &engine)
{
    return markText(loadedState(engine)->maxReadId);
}

QString KXAppEngineSystemMessage::maxDeleteSystemMsgId(KXAppEngine &engine)
{
    return markText(loadedState(engine)->maxDeleteId);
}

void KXAppEngineSystemMessage::setMaxReadSystemMsgId(KXAppEngine &engine, const QString &id)
{
    storeMark(engine, id, &KXMessageStateModel::maxReadId);
}

void KXAppEngineSystemMessage::setMaxDeleteSystemMsgId(KXAppEngine &engine, const QString &id)
{
    storeMark(engine, id, &KXMessageStateModel::maxDeleteId);
}

int KXAppEngineSystemMessage::unReadSystemMessgeCount(const KXAppEngine &engine)
{
    return engine.unreadSystemMessageCount();
}

void KXAppEngineSystemMessage::setUnReadSystemMessgeCount(KXAppEngine &engine, int count)
{
    engine.setUnreadSystemMessageCount(count);
}

void KXAppEngineSystemMessage::registerRefresh() { KXAppEngine::setSystemMessageRefresh(&refresh); }

void KXAppEngineSystemMessage::refresh(KXAppEngine &engine)
{
    engine.setSystemMsgGetDone(false);
    const QString userId = currentUserId();
    // The marks are read again for whoever is logged in now.
    const std::shared_ptr<KXMessageStateModel> state = loadedState(engine);
    KXMessageRequests::messagegroupListWithMaxAnnouncementId(
        markText(state->maxReadId), markText(state->maxDeleteId),
        [engine = &engine, userId](const KXResponse &response, int) {
            const auto reply = response.as<VZNotifyList>();
            QList<std::shared_ptr<VZNotifyListData>> groups;
            if (reply) {
                for (auto &group : reply->data.records())
                    groups << std::move(group);
            }
            engine->setSystemMsgArray(groups);
            engine->setSystemMsgGetDone(true);
            engine->setUnreadSystemMessageCount(unreadSum(groups));
            KXDBManager db;
            for (const auto &group : std::as_const(groups))
                db.insertMessageListWith(*group, userId);
            fnd::NotificationCenter::defaultCenter().post(KXAppEngine::SystemMessageRefreshDownNotification,
                                                          QVariant::fromValue(groups));
        },
        [engine = &engine](const fnd::Error &error, int) {
            engine->setSystemMsgGetDone(false);
            fnd::NotificationCenter::defaultCenter().post(KXAppEngine::SystemMessageRefreshDownNotification,
                                                          QVariant::fromValue(error));
        });
}
