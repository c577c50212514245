// The chat identity of a user: the user id as chat account and, as its
// password, an HMAC-SHA256 of the id under a key made once in the chat
// server's folder. Each answer makes sure the chat server's account holds
// that password (prosodyctl), so a signature handed out always logs in.
//
// The friend and black lists read the user centre's follows (AccountState.h):
// friends are the users who follow the requester back, less those on the
// requester's black list, in the order the requester followed them. The
// list replies carry "version" (a count of the black-list changes since the
// reset) and "is_update" "1"; the version asked for does not change them.
#include "AccountState.h"
#include "ActionRegistry.h"
#include "ImService.h"
#include "State.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

QString &imFolder()
{
    static QString folder;
    return folder;
}

Reply imUnavailable() { return Reply::businessError(503, QStringLiteral("IM unavailable")); }

// The key, made on first use with owner-only access.
QByteArray imKey()
{
    const QString path = QDir(imFolder()).filePath("im.key");
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        return file.readAll();
    QByteArray key(32, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(key.data()), key.size() / 4);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(key);
    return key;
}

QString imDomain()
{
    QFile config(QDir(imFolder()).filePath("prosody.cfg.lua"));
    if (!config.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression host(R"re(VirtualHost\s+"([^"]+)")re");
    return host.match(QString::fromUtf8(config.readAll())).captured(1);
}

// The signature of the id, once its chat account holds it; empty on failure.
QString imSignatureFor(const QString &id)
{
    const QByteArray key = imKey();
    const QString domain = imDomain();
    if (key.isEmpty() || domain.isEmpty())
        return {};
    const QString sig = QString::fromLatin1(
        QMessageAuthenticationCode::hash(id.toUtf8(), key, QCryptographicHash::Sha256).toHex().left(32));
    QProcess ctl;
    ctl.setProcessChannelMode(QProcess::MergedChannels);
    ctl.start(QStringLiteral("prosodyctl"),
              {"--config", QDir(imFolder()).filePath("prosody.cfg.lua"), "register", id, domain, sig});
    if (!ctl.waitForFinished(20000) || ctl.exitStatus() != QProcess::NormalExit || ctl.exitCode() != 0)
        return {};
    return sig;
}

const QString kListVersionKey = QStringLiteral("im.listversion");

QJsonObject friendRecord(const QVariantMap &user)
{
    const QString id = user.value("user_id").toString();
    return QJsonObject{{"id", id},
                       {"im_id", user.value("im_id").toString()},
                       {"nickname", user.value("nickname").toString()},
                       {"sex", user.value("sex").toString()},
                       {"self_explicable", user.value("signature").toString()},
                       {"avatar", user.value("avatar_small").toString()}};
}

class ImActions {
public:
    explicit ImActions(const ActionRegistry &registry) : m_registry(registry) {}

    Reply signature(const Request &request, State &state) const
    {
        if (imFolder().isEmpty())
            return imUnavailable();
        const QString id = accountstate::signedInId(m_registry, state, request);
        if (id.isEmpty())
            return Reply::businessError(401, QStringLiteral("登录已失效，请重新登录"));
        const QString sig = imSignatureFor(id);
        if (sig.isEmpty())
            return imUnavailable();
        return Reply::envelope(QJsonObject{{"sig", sig}, {"im_id", id}});
    }

    // Registers another user for chat; answers the user as a one-friend list.
    Reply registerUser(const Request &request, State &state) const
    {
        if (imFolder().isEmpty())
            return imUnavailable();
        const QString id = request.param("user_id").toString();
        const QVariantMap user = accountstate::user(m_registry, state, id);
        if (user.isEmpty())
            return Reply::businessError(404, QStringLiteral("用户不存在"));
        if (imSignatureFor(id).isEmpty())
            return imUnavailable();
        QJsonObject record = friendRecord(user);
        record.insert("im_id", id);
        return Reply::envelope(QJsonArray{record}, 1);
    }

    Reply friendList(const Request &request, State &state) const
    {
        const QString me = accountstate::signedInId(m_registry, state, request);
        if (me.isEmpty())
            return signedOut();
        QStringList ids;
        for (const QString &other : followstate::follows(state, me)) {
            if (followstate::areFriends(state, me, other) && !followstate::isBlack(state, me, other))
                ids << other;
        }
        return listReply(state, ids);
    }

    Reply blackList(const Request &request, State &state) const
    {
        const QString me = accountstate::signedInId(m_registry, state, request);
        if (me.isEmpty())
            return signedOut();
        return listReply(state, followstate::blackList(state, me));
    }

    Reply setBlack(const Request &request, State &state, bool black) const
    {
        const QString me = accountstate::signedInId(m_registry, state, request);
        if (me.isEmpty())
            return signedOut();
        const QString other = request.param("to_user").toString();
        if (other.isEmpty() || accountstate::user(m_registry, state, other).isEmpty())
            return Reply::businessError(404, QStringLiteral("用户不存在"));
        if (other == me)
            return Reply::businessError(400, QStringLiteral("不能拉黑自己"));
        followstate::setBlack(state, me, other, black);
        state.setValue(kListVersionKey, state.value(kListVersionKey, 0).toInt() + 1);
        return Reply::envelope(QJsonObject());
    }

private:
    static Reply signedOut() { return Reply::businessError(401, QStringLiteral("登录已失效，请重新登录")); }

    Reply listReply(const State &state, const QStringList &ids) const
    {
        QJsonArray list;
        for (const QString &id : ids) {
            const QVariantMap user = accountstate::user(m_registry, state, id);
            if (!user.isEmpty())
                list.append(friendRecord(user));
        }
        return Reply::json(QJsonObject{{"code", 200},
                                       {"message", QString()},
                                       {"data", list},
                                       {"list_size", QString::number(list.size())},
                                       {"is_update", "1"},
                                       {"version", QString::number(state.value(kListVersionKey, 0).toInt())}});
    }

    const ActionRegistry &m_registry;
};

} // namespace

void imservice::setFolder(const QString &folder)
{
    imFolder() = folder;
}

bool imservice::isAvailable() { return !imFolder().isEmpty(); }

QString imservice::signatureFor(const QString &id) { return imSignatureFor(id); }

KX_DEVSERVER_ACTIONS(im)
{
    const auto actions = std::make_shared<ImActions>(registry);
    registry.add("im.getimsig", [actions](const Request &r, State &s) { return actions->signature(r, s); });
    registry.add("im.imregister", [actions](const Request &r, State &s) { return actions->registerUser(r, s); });
    registry.add("im.getfriendslist", [actions](const Request &r, State &s) { return actions->friendList(r, s); });
    registry.add("im.getblacklist", [actions](const Request &r, State &s) { return actions->blackList(r, s); });
    registry.add("im.snsaddblacklist", [actions](const Request &r, State &s) { return actions->setBlack(r, s, true); });
    registry.add("im.snsdeleteblacklist",
                 [actions](const Request &r, State &s) { return actions->setBlack(r, s, false); });
}
