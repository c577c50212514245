#include "im/IMSettings.h"

#include "core/KXAppEngine.h"

QString imsettings::appIdText()
{
    return KXAppEngine::systemConfigDic().value(SectionKey).toMap().value(AppIdKey).toString();
}

int imsettings::appId() { return appIdText().toInt(); }

QString imsettings::accountServer()
{
    const std::optional<QVariantMap> section = KXAppEngine::dictionaryForSystemKey(SectionKey);
    return section ? section->value(AccountServerKey).toString() : QString();
}
