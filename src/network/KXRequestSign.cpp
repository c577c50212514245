#include "network/KXRequestSign.h"

#include "core/KXAppEngine.h"

QString KXRequestSign::value()
{
    const QString sign = KXAppEngine::stringForSystemKey(SystemKey);
    return sign.isNull() ? QStringLiteral("") : sign;
}
