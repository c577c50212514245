#pragma once

#include <QString>

// The chat service's settings of this build and of the system configuration.
namespace imsettings {

// The chat account type, the same in the login parameter and the chat store.
inline constexpr int AccountType = 36862;
// The system configuration's chat section and its entries.
inline const QString SectionKey = QStringLiteral("IMService");
inline const QString AppIdKey = QStringLiteral("kAppId");
inline const QString AccountServerKey = QStringLiteral("accountServer");

// The entry "kAppId" of the chat section, as text ("" when missing).
QString appIdText();
// Its integer value, 0 when missing.
int appId();
// The chat account server's address ("" when missing).
QString accountServer();

} // namespace imsettings
