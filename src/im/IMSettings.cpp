/*
 * Reads the chat settings from the system configuration and can redirect the account server
 * through an environment variable.
 */
#include "im/IMSettings.h"

#include "core/KXAppEngine.h"

#include <QUrl>

QString imsettings::appIdText()
{
    return KXAppEngine::systemConfigDic().value(SectionKey).toMap().value(AppIdKey).toString();
}

// Text that is not a number also gives 0.
int imsettings::appId() { return appIdText().toInt(); }

QString imsettings::accountServer()
{
    const std::optional<QVariantMap> section = KXAppEngine::dictionaryForSystemKey(SectionKey);
    const QString address = section ? section->value(AccountServerKey).toString() : QString();
    // Tests reach the development server on its free port, as every server address does.
    const QUrl base(QString::fromUtf8(qgetenv("KX_SERVER_BASE")));
    QUrl url(address);
    if (address.isEmpty() || !base.isValid() || base.host().isEmpty())
        return address;
    // Path and query stay as configured. A base without a port returns -1, which removes the
    // configured port as well.
    url.setScheme(base.scheme());
    url.setHost(base.host());
    url.setPort(base.port());
    return url.toString();
}
