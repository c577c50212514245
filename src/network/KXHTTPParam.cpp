#include "network/KXHTTPParam.h"

namespace KXHTTPParam {

void setSubParameter(QVariantMap &map, const ParamBlock &block, const QString &key)
{
    if (key.isNull())
        return;
    if (!block) {
        map.insert(key, QStringLiteral(""));
        return;
    }
    QVariantMap sub;
    block(sub);
    map.insert(key, sub);
}

} // namespace KXHTTPParam
