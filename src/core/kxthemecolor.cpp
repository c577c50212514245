#include "core/kxthemecolor.h"

#include "core/KXAppEngine.h"
#include "core/kxcolor.h"

namespace {

const QString kGuideTextKey = QStringLiteral("攻略-文字颜色1");
const QString kAccentText = QStringLiteral("d74d1e");
const QString kCoverKey = QStringLiteral("B14");

} // namespace

namespace kxthemecolor {

QColor colorWithType(int type)
{
    QString text;
    if (type == 1)
        text = KXAppEngine::stringForColorKey(kGuideTextKey);
    else if (type == 0)
        text = kAccentText;
    const QColor color = text.isEmpty() ? QColor() : kxcolor::kx_colorWithHexString(text);
    return color.isValid() ? color : QColor(Qt::transparent);
}

QColor coverBgColor()
{
    return KXAppEngine::colorForColorKey(kCoverKey);
}

} // namespace kxthemecolor
