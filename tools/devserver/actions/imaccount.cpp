// The chat account server: POST /index.php/Home/User/login and /register,
// each with the JSON body {"user", "password"} (the password as its
// lower-case MD5, as every login of the application sends it). Replies are
// {"ret_code" (0 success), "ret_msg", "ret_data"}; a login's ret_data holds
// "Identifier" (the chat id) and "UserSig", made as "im.getimsig" makes them.
//
// A login name is an account of the application (login name or phone; its
// chat id is its user id) or a name registered here, kept until reset (its
// chat id is the name itself, which starts with a letter and so never meets
// a user id).
#include "AccountState.h"
#include "ActionRegistry.h"
#include "ImService.h"
#include "State.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

const QString kRegisteredKey = QStringLiteral("imaccount.registered");

Reply accountReply(int code, const QString &message, const QJsonObject &data = {})
{
    QJsonObject reply{{"ret_code", code}, {"ret_msg", message}};
    if (!data.isEmpty())
        reply.insert("ret_data", data);
    return Reply::json(reply);
}

// The body's two texts; nothing when the body is no such object.
std::optional<std::pair<QString, QString>> credentials(const Request &request)
{
    const QJsonDocument body = QJsonDocument::fromJson(request.http.body);
    if (!body.isObject())
        return std::nullopt;
    const QString user = body.object().value("user").toString();
    const QString password = body.object().value("password").toString();
    if (user.isEmpty() || password.isEmpty())
        return std::nullopt;
    return std::make_pair(user, password);
}

class ImAccountActions {
public:
    explicit ImAccountActions(const ActionRegistry &registry) : m_registry(registry) {}

    Reply login(const Request &request, State &state) const
    {
        const auto given = credentials(request);
        if (!given)
            return accountReply(1, QStringLiteral("user and password required"));
        QString identifier = accountstate::idWithPassword(m_registry, state, given->first, given->second);
        if (identifier.isEmpty() && registered(state).value(given->first).toString() == given->second)
            identifier = given->first;
        if (identifier.isEmpty())
            return accountReply(2, QStringLiteral("用户名或密码错误"));
        if (!imservice::isAvailable())
            return accountReply(3, QStringLiteral("IM unavailable"));
        const QString sig = imservice::signatureFor(identifier);
        if (sig.isEmpty())
            return accountReply(3, QStringLiteral("IM unavailable"));
        return accountReply(0, QStringLiteral("ok"), {{"Identifier", identifier}, {"UserSig", sig}});
    }

    Reply registerUser(const Request &request, State &state) const
    {
        static const QRegularExpression namePattern(QStringLiteral("^[a-z][a-z0-9_]{2,31}$"));
        const auto given = credentials(request);
        if (!given)
            return accountReply(1, QStringLiteral("user and password required"));
        if (!namePattern.match(given->first).hasMatch())
            return accountReply(4, QStringLiteral("用户名不合法"));
        QVariantMap names = registered(state);
        if (names.contains(given->first))
            return accountReply(5, QStringLiteral("用户名已存在"));
        names.insert(given->first, given->second);
        state.setValue(kRegisteredKey, names);
        return accountReply(0, QStringLiteral("ok"));
    }

private:
    static QVariantMap registered(const State &state) { return state.value(kRegisteredKey).toMap(); }

    const ActionRegistry &m_registry;
};

} // namespace

KX_DEVSERVER_ACTIONS(imaccount)
{
    const auto actions = std::make_shared<ImAccountActions>(registry);
    registry.add("imaccount.login", [actions](const Request &r, State &s) { return actions->login(r, s); });
    registry.add("imaccount.register", [actions](const Request &r, State &s) { return actions->registerUser(r, s); });
}
