#include "video/VideoNumberText.h"

#include <cstdint>
#include <iterator>

namespace {

// Longest runs of digits read directly: 18 digits stay below 2^63, and 15
// below 2^53, where every whole number is an exact double.
constexpr qsizetype kLongestInteger = 18;
constexpr qsizetype kLongestExactDouble = 15;

// The value of a text of digits alone; false for anything else (signs,
// spaces, exponents, other digits), which the caller reads the slow way.
bool plainDigits(const QString &text, qsizetype longest, qlonglong &value)
{
    const qsizetype size = text.size();
    if (size == 0 || size > longest)
        return false;
    qlonglong v = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9')
            return false;
        v = v * 10 + (u - u'0');
    }
    value = v;
    return true;
}

} // namespace

namespace VideoNumberText {

qlonglong integerOf(const QString &text)
{
    qlonglong value = 0;
    return plainDigits(text, kLongestInteger, value) ? value : text.toLongLong();
}

double numberOf(const QString &text)
{
    qlonglong value = 0;
    return plainDigits(text, kLongestExactDouble, value) ? double(value) : text.toDouble();
}

void appendInteger(QString &out, qlonglong n)
{
    char16_t digits[24];
    int at = int(std::size(digits));
    // Through the unsigned magnitude, so the smallest value has one too.
    std::uint64_t magnitude = n < 0 ? std::uint64_t(0) - std::uint64_t(n) : std::uint64_t(n);
    do {
        digits[--at] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (n < 0)
        digits[--at] = u'-';
    out.append(QStringView(digits + at, qsizetype(std::size(digits)) - at));
}

} // namespace VideoNumberText
