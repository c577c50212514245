#pragma once

#include <QString>

namespace push {

// Where the push broker listens, written "host:port". The application reads
// it from KX_PUSH_BROKER; without one the push service stays in-process.
struct BrokerAddress {
    QString host;
    quint16 port = 0;

    bool isValid() const { return !host.isEmpty() && port != 0; }
    QString toString() const { return QStringLiteral("%1:%2").arg(host).arg(port); }

    // Invalid for text that is not "host:port" with a port in 1..65535.
    static BrokerAddress fromString(const QString &text);
    static BrokerAddress fromEnvironment();

    static inline const char *const EnvironmentVariable = "KX_PUSH_BROKER";
};

} // namespace push
