/*
 * Talks to the account server over HTTP and, for a login, takes the result on to the chat client.
 * login and registerUser both send through post, which gathers the body and the status and calls
 * its handler with the body and an error text. They then check the transport, the JSON and
 * ret_code in turn and stop at the first failure. login also compares the Identifier with the chat
 * store and goes on to finishLogin, which keeps the parameters once the chat client accepts them.
 */
#include "im/MyAccountHelper.h"

#include "im/GlobalData.h"
#include "im/IMSettings.h"

#include "network/KXLogText.h"

#include "foundation/Crypto.h"
#include "foundation/Log.h"
#include "net/URLConnection.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <memory>

namespace {

const QString kLoginPath = QStringLiteral("/index.php/Home/User/login");
const QString kRegisterPath = QStringLiteral("/index.php/Home/User/register");
constexpr double kTimeoutSeconds = 5;
constexpr int kKickedCode = 6208;

// The reply's object, or nothing for text that is no JSON object.
std::optional<QVariantMap> replyObject(const QByteArray &body)
{
    // Text that fails to parse and a JSON array both end as nullopt; "{}" is an object and gives
    // an empty map.
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    return document.object().toVariantMap();
}

} // namespace

MyAccountHelper &MyAccountHelper::sharedInstance()
{
    static MyAccountHelper helper;
    return helper;
}

void MyAccountHelper::post(const QString &path, const QString &user, const QString &password, ReplyHandler handler)
{
    net::URLRequest request(QUrl(imsettings::accountServer() + path), "POST");
    request.setHeader("Content-Type", "application/json");
    request.setTimeoutInterval(kTimeoutSeconds);
    request.setBody(QJsonDocument(QJsonObject{{"user", user}, {"password", fnd::crypto::md5Hex(password)}})
                        .toJson(QJsonDocument::Compact));
    // The connection outlives this method and is freed by its error or its end callback. They use
    // deleteLater because the connection may still be in use while its callback runs.
    auto *connection = new net::URLConnection(request);
    // Shared because the callbacks can run after post has returned and must fill and read the same
    // two values.
    auto body = std::make_shared<QByteArray>();
    auto status = std::make_shared<int>(0);
    QPointer<net::URLConnection> guard(connection);
    connection->setDelegate({
        [status](const net::URLResponse &response) { *status = response.statusCode(); },
        {},
        {},
        [body](const QByteArray &chunk) { *body += chunk; },
        [handler, guard](const fnd::Error &error) {
            handler({}, error.localizedDescription());
            if (guard)
                guard->deleteLater();
        },
        [handler, body, status, guard] {
            // Only 200 passes. Status 404 gives "HTTP 404", and with no response seen the starting
            // value gives "HTTP 0"; the body is handed over in either case.
            handler(*body, *status == 200 ? QString() : QStringLiteral("HTTP %1").arg(*status));
            if (guard)
                guard->deleteLater();
        },
    });
    connection->start();
}

void MyAccountHelper::login(const QString &user, const QString &password, LoginCompletion completion)
{
    post(kLoginPath, user, password, [this, completion](const QByteArray &body, const QString &transportError) {
        // A null text means no transport error. An HTTP error counts as a network failure even
        // with a body, and so does a 200 reply with an empty one.
        if (!transportError.isNull() || body.isEmpty()) {
            fnd::log::error(QStringLiteral("http request failed:%1 RespLen:%2").arg(transportError).arg(body.size()));
            completion(std::nullopt, NetworkFailure);
            return;
        }
        const std::optional<QVariantMap> reply = replyObject(body);
        if (!reply) {
            fnd::log::error(QStringLiteral("login response parse error"));
            completion(std::nullopt, QStringLiteral("login response parse error"));
            return;
        }
        const qint64 code = reply->value("ret_code").toLongLong();
        if (code != 0) {
            fnd::log::error(QStringLiteral("login failed. ret:%1").arg(code));
            completion(std::nullopt, reply->value("ret_msg").toString());
            return;
        }
        const QVariantMap data = reply->value("ret_data").toMap();
        // Compared with the store as it is when the reply comes, so a login does not go on after
        // `me` has changed to another id.
        if (data.value("Identifier").toString() != GlobalData::shareInstance().me()) {
            completion(std::nullopt, WrongUser);
            return;
        }
        // The reply data holds the signature: it is written masked.
        fnd::log::error(QStringLiteral("login successful. msg:%1 data:%2")
                            .arg(reply->value("ret_msg").toString(), KXLogText::describe(data)));
        finishLogin(data, completion);
    });
}

void MyAccountHelper::finishLogin(const QVariantMap &data, const LoginCompletion &completion)
{
    const im::LoginParam param{QString::number(imsettings::AccountType), data.value("Identifier").toString(),
                               data.value("UserSig").toString(), imsettings::appIdText(), imsettings::appId()};
    const QVariantMap result{{"Identifier", param.identifier}, {"UserSig", param.userSig}};
    loginIMWithParam(
        param,
        [this, param, result, completion] {
            // Stored only after the chat client has accepted it: a failed login leaves
            // getLoginParam() with its earlier value.
            storeLoginParam(param);
            completion(result, QString());
        },
        [completion](int code, const QString &text) {
            const QString error = QStringLiteral("%1->%2").arg(code).arg(text);
            // This one code carries a map so that the caller can tell it apart: 6208 with text "x"
            // gives {ErrType: 6208} and "6208->x", any other code nullopt and its text. A result
            // alone is therefore no sign of success.
            if (code == kKickedCode)
                completion(QVariantMap{{"ErrType", kKickedCode}}, error);
            else
                completion(std::nullopt, error);
        });
}

void MyAccountHelper::registerUser(const QString &user, const QString &password, LoginCompletion completion)
{
    // Registering neither logs in nor touches the stored parameters, so the handler needs no
    // `this`.
    post(kRegisterPath, user, password, [completion](const QByteArray &body, const QString &transportError) {
        if (!transportError.isNull() || body.isEmpty()) {
            fnd::log::error(QStringLiteral("http request failed:%1 RespLen:%2").arg(transportError).arg(body.size()));
            completion(std::nullopt, NetworkFailure);
            return;
        }
        const std::optional<QVariantMap> reply = replyObject(body);
        if (!reply) {
            fnd::log::error(QStringLiteral("register response parse error"));
            completion(std::nullopt, QStringLiteral("register response parse error"));
            return;
        }
        const qint64 code = reply->value("ret_code").toLongLong();
        const QString message = reply->value("ret_msg").toString();
        if (code != 0) {
            fnd::log::error(QStringLiteral("register failed. ret:%1 msg:%2").arg(code).arg(message));
            completion(std::nullopt, message);
            return;
        }
        fnd::log::error(QStringLiteral("register successful. msg:%1 data:%2")
                            .arg(message, KXLogText::describe(reply->value("ret_data"))));
        // Success brings no result either; the null error text marks it.
        completion(std::nullopt, QString());
    });
}
