#include "ui/text/HexColor.h"

#include "ui/text/HexDigit.h"

#include <algorithm>

namespace ui {

QColor colorFromHex(const QString &text, double alpha)
{
    QStringView digits(text);
    if (digits.startsWith(u'#'))
        digits = digits.mid(1);
    if (digits.size() != 6 && digits.size() != 3)
        return {};
    int values[6] = {};
    for (qsizetype i = 0; i < digits.size(); ++i) {
        values[i] = hexDigit(digits[i]);
        if (values[i] < 0)
            return {};
    }
    QColor color;
    if (digits.size() == 6)
        color.setRgb(values[0] * 16 + values[1], values[2] * 16 + values[3], values[4] * 16 + values[5]);
    else
        color.setRgb(values[0] * 17, values[1] * 17, values[2] * 17);
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

} // namespace ui
