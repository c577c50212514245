/*
 * Parses host:port text, splitting at the last colon, so "broker:1883" gives "broker" and 1883; an
 * empty host or a port outside 1 to 65535 gives a default-constructed address.
 */
#include "push/BrokerAddress.h"

namespace push {

BrokerAddress BrokerAddress::fromString(const QString &text)
{
    const QString trimmed = text.trimmed();
    const qsizetype colon = trimmed.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return {};
    bool ok = false;
    const uint port = trimmed.mid(colon + 1).toUInt(&ok);
    if (!ok || port == 0 || port > 65535)
        return {};
    return {trimmed.left(colon), quint16(port)};
}

BrokerAddress BrokerAddress::fromEnvironment()
{
    return fromString(qEnvironmentVariable(EnvironmentVariable));
}

} // namespace push
