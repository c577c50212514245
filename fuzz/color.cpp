// Colour texts from configuration files, server records and templates, and
// the lenient number scanning under them. The scanners are checked against
// plain reference readings of the same rules (blanks, sign, digits, the
// type's limit when there are too many), the hexadecimal colours against
// Qt's own reading of "#RRGGBB", and every colour made is a valid one or
// none at all.
#include "support/FuzzSupport.h"

#include "core/kxcolor.h"
#include "core/kxscan.h"

#include <QColor>

#include <cmath>
#include <limits>

namespace {

template <typename T>
T referenceInteger(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    // Beyond the type's range once the value, kept in 128 bits, passes it.
    const __int128 limit = negative ? -__int128(std::numeric_limits<T>::min()) : __int128(std::numeric_limits<T>::max());
    __int128 value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value >= limit)
            return negative ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    }
    return T(negative ? -value : value);
}

quint32 referenceHex(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X'))
        i += 2;
    quint64 value = 0;
    for (; i < text.size() && QStringLiteral("0123456789abcdefABCDEF").contains(text[i]); ++i) {
        value = value * 16 + quint64(QString(text[i]).toUInt(nullptr, 16));
        if (value > 0xffffffffULL)
            return 0xffffffffU;
    }
    return quint32(value);
}

bool isHexDigits(const QString &text)
{
    for (const QChar c : text) {
        if (!QStringLiteral("0123456789abcdefABCDEF").contains(c))
            return false;
    }
    return true;
}

void checkColor(const QColor &color, const char *reader, const QString &text)
{
    if (!color.isValid())
        return;
    const QString detail = QStringLiteral("%1(\"%2\")").arg(reader, text);
    for (const float channel : {color.redF(), color.greenF(), color.blueF(), color.alphaF()})
        FUZZ_CHECK(channel >= 0 && channel <= 1, detail);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));

    FUZZ_CHECK(kxscan::leadingInteger<int>(text) == referenceInteger<int>(text), text);
    FUZZ_CHECK(kxscan::leadingInteger<qint64>(text) == referenceInteger<qint64>(text), text);
    FUZZ_CHECK(kxscan::leadingHex(text) == referenceHex(text), text);
    FUZZ_CHECK(std::isfinite(kxscan::leadingDouble(text)), text);
    kxscan::leadingBool(text);

    checkColor(kxcolor::kx_colorWithHexString(text), "kx_colorWithHexString", text);
    checkColor(kxcolor::colorWithHexString(text, 0.5), "colorWithHexString", text);
    checkColor(kxcolor::colorWithIntegerString(text), "colorWithIntegerString", text);
    checkColor(kxcolor::colorWithRGBString(text), "colorWithRGBString", text);
    kxcolor::changeUIColorToRGB(kxcolor::colorWithIntegerString(text));

    if (text.size() == 6 && isHexDigits(text)) {
        const QColor expected(QStringLiteral("#") + text);
        FUZZ_CHECK(kxcolor::kx_colorWithHexString(text).rgba() == expected.rgba(), text);
        FUZZ_CHECK(kxcolor::colorWithRGBString(QStringLiteral("#") + text).rgba() == expected.rgba(), text);
    }
    return 0;
}
