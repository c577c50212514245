#pragma once

#include <QByteArray>
#include <QString>

// The development server's line to the push broker (--broker, with the
// server's login from --broker-login USER:SECRET): announcements and
// reminders made through its controls are pushed as the live server pushes
// them. Without a broker nothing is sent.
namespace pushpublisher {

// False for an address that is not HOST:PORT or a login that is not USER:SECRET.
bool configure(const QString &broker, const QString &login);
bool isConfigured();
// Publishes at QoS 1 to kx/<appId>/<kind>[/<name>] with a fresh message
// id, and waits for the broker's acknowledgement.
bool publish(const QString &kind, const QString &name, const QByteArray &payload);
// The application the topics belong to (--broker-app).
void setAppId(const QString &appId);

} // namespace pushpublisher
