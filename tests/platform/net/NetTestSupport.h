#pragma once

#include "support/DevServer.h"
#include "support/RefusingPort.h"

#include "foundation/Reachability.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUrl>

#include <optional>

namespace nettest {

// A loopback address nobody listens on: the port was free a moment ago.
inline QString deadAddress()
{
    return testsupport::refusingAddress(QStringLiteral("/game"));
}

// Forces the shared reachability monitor for one test and restores it.
class ForcedNetwork {
public:
    explicit ForcedNetwork(fnd::Reachability::Status status)
        : m_previous(fnd::Reachability::shared().forcedStatus())
    {
        fnd::Reachability::shared().setForcedStatus(status);
    }
    ~ForcedNetwork() { fnd::Reachability::shared().setForcedStatus(m_previous); }
    ForcedNetwork(const ForcedNetwork &) = delete;
    ForcedNetwork &operator=(const ForcedNetwork &) = delete;

private:
    std::optional<fnd::Reachability::Status> m_previous;
};

// The requests the server logged for one action.
inline QList<QJsonObject> requestsFor(const QString &action)
{
    QList<QJsonObject> out;
    for (const QJsonValue &entry : testsupport::DevServer::shared().requests()) {
        if (entry.toObject().value("action").toString() == action)
            out.append(entry.toObject());
    }
    return out;
}

// Makes an action answer these exact bytes (setReply carries text only).
inline void setRawReply(const QString &action, int status, const QByteArray &body, const QByteArray &contentType)
{
    const QByteArray form = "action=" + QUrl::toPercentEncoding(action) + "&status=" + QByteArray::number(status)
        + "&contentType=" + QUrl::toPercentEncoding(QString::fromLatin1(contentType))
        + "&bodyBase64=" + QUrl::toPercentEncoding(QString::fromLatin1(body.toBase64()));
    testsupport::DevServer::shared().post("/__admin/reply", form);
}

// The form fields of a logged request, in the order they were sent.
inline QStringList fieldOrder(const QJsonObject &logged)
{
    QStringList names;
    for (const QJsonValue &name : logged.value("fieldOrder").toArray())
        names.append(name.toString());
    return names;
}

} // namespace nettest
