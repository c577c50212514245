#include "core/kxcolor.h"

#include "core/kxscan.h"

#include <QRandomGenerator>

namespace kxcolor {
namespace {

double pair255(const QString &text, int at)
{
    return HtmlIntegerValueFromHex(text.mid(at, 2)) / 255.0;
}

QColor rgb24(quint32 value, double alpha)
{
    return QColor::fromRgbF(((value >> 16) & 0xff) / 255.0, ((value >> 8) & 0xff) / 255.0,
                            (value & 0xff) / 255.0, alpha);
}

QColor rgb12(quint32 value, double alpha)
{
    return QColor::fromRgbF(((value >> 8) & 0xf) / 15.0, ((value >> 4) & 0xf) / 15.0,
                            (value & 0xf) / 15.0, alpha);
}

} // namespace

QColor kx_colorWithHexString(const QString &text)
{
    if (text.size() == 6)
        return QColor::fromRgbF(pair255(text, 0), pair255(text, 2), pair255(text, 4), 1.0);
    if (text.size() == 8)
        return QColor::fromRgbF(pair255(text, 0), pair255(text, 2), pair255(text, 4),
                                qBound(0.0, HtmlIntegerValueFromhexadecimal(text.mid(6, 2)) / 100.0, 1.0));
    return {};
}

QColor colorWithHexString(const QString &text, double alpha)
{
    if (text.size() == 6)
        return QColor::fromRgbF(pair255(text, 0), pair255(text, 2), pair255(text, 4), alpha);
    if (text.size() == 3) {
        auto digit = [&](int at) { return HtmlIntegerValueFromHex(text.mid(at, 1)) / 15.0; };
        return QColor::fromRgbF(digit(0), digit(1), digit(2), alpha);
    }
    return {};
}

QColor colorWithIntegerString(const QString &text)
{
    if (!text.contains(QLatin1String("0x")))
        return rgb24(quint32(kxscan::leadingInteger<qint64>(text)), 1.0);
    QString digits = text;
    digits.remove(QLatin1String("0x"));
    if (digits.size() == 8)
        return kx_colorWithHexString(digits.mid(2));
    if (digits.size() == 6)
        return kx_colorWithHexString(digits);
    return {};
}

QColor colorWithRGBString(const QString &text)
{
    if (text.size() != 7)
        return QColor::fromRgbF(0.5, 0.5, 0.5, 1.0);
    QString digits = text;
    digits.remove(QLatin1Char('#'));
    return QColor::fromRgbF(pair255(digits, 0), pair255(digits, 2), pair255(digits, 4), 1.0);
}

QColor colorWithUnInteger(quint32 value) { return rgb24(value, 1.0); }

QColor fromHexValue(quint32 value)
{
    const quint32 top = value >> 24;
    return rgb24(value, top ? top / 255.0 : 1.0);
}

QColor fromHexValueAlpha(quint32 value, double alpha) { return rgb24(value, alpha); }
QColor fromShortHexValue(quint32 value) { return rgb12(value, 1.0); }
QColor fromShortHexValueAlpha(quint32 value, double alpha) { return rgb12(value, alpha); }

QColor randomColor()
{
    QRandomGenerator *random = QRandomGenerator::system();
    const double hue = (random->generate() % 256) / 256.0;
    const double saturation = (random->generate() % 128) / 256.0 + 0.5;
    const double brightness = (random->generate() % 128) / 256.0 + 0.5;
    return QColor::fromHsvF(hue, saturation, brightness, 1.0);
}

QImage createImageWithColor(const QColor &color)
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(color.isValid() ? color : QColor(Qt::transparent));
    return image;
}

QStringList changeUIColorToRGB(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return {QString::number(int(rgb.redF())), QString::number(int(rgb.greenF())),
            QString::number(int(rgb.blueF()))};
}

quint32 HtmlIntegerValueFromHex(const QString &text) { return kxscan::leadingHex(text); }

int HtmlIntegerValueFromhexadecimal(const QString &text) { return kxscan::leadingInteger<int>(text); }

} // namespace kxcolor
