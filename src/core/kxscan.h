#pragma once

#include <QString>

#include <limits>

// Reading the leading number of a text the lenient way the server's values
// are read everywhere: leading blanks skipped, trailing junk ignored, nothing
// is an error (no digits give 0, too many digits give the type's limit).
namespace kxscan {

qsizetype skipSpace(const QString &text, qsizetype at = 0);

template <typename T>
T leadingInteger(const QString &text)
{
    qsizetype i = skipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    using Wide = unsigned long long;
    const Wide limit = negative ? Wide(std::numeric_limits<T>::max()) + 1 : Wide(std::numeric_limits<T>::max());
    Wide value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const Wide digit = text[i].unicode() - u'0';
        // Checked before multiplying: past a 64-bit limit the product would
        // wrap round to a small number instead of reaching the limit.
        if (value > (limit - digit) / 10) {
            value = limit;
            break;
        }
        value = value * 10 + digit;
        if (value == limit)
            break;
    }
    if (negative)
        return value == limit ? std::numeric_limits<T>::min() : T(-static_cast<long long>(value));
    return T(value);
}

// Hexadecimal digits after an optional "0x"/"0X"; saturates at 0xFFFFFFFF.
quint32 leadingHex(const QString &text);
// A decimal number with optional fraction and exponent; 0 when none.
double leadingDouble(const QString &text);
// YES for a leading "Y", "y", "T", "t" or a non-zero digit (after blanks, a sign and zeros).
bool leadingBool(const QString &text);

} // namespace kxscan
