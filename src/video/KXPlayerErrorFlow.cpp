#include "video/KXPlayerErrorFlow.h"

int videoPlayFlowStateFor(const QString &parseType, int current)
{
    if (parseType == QLatin1String("0"))
        return KXVideoPlayFlowAll;
    if (parseType == QLatin1String("1"))
        return KXVideoPlayFlowServer;
    if (parseType == QLatin1String("2"))
        return KXVideoPlayFlowScript;
    return current;
}
