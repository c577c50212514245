#include "core/kxscan.h"

#include "ui/text/HexDigit.h"

#include <cmath>

namespace kxscan {
namespace {
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
} // namespace

qsizetype skipSpace(const QString &text, qsizetype at)
{
    while (at < text.size() && text[at].isSpace())
        ++at;
    return at;
}

quint32 leadingHex(const QString &text)
{
    qsizetype i = skipSpace(text);
    if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X'))
        i += 2;
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const int digit = ui::hexDigit(text[i]);
        if (digit < 0)
            break;
        value = value * 16 + quint64(digit);
        if (value > 0xffffffffULL)
            return 0xffffffffU;
    }
    return quint32(value);
}

double leadingDouble(const QString &text)
{
    const qsizetype start = skipSpace(text);
    qsizetype i = start;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const qsizetype mantissa = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
    }
    if (i == mantissa || (i == mantissa + 1 && text[mantissa] == u'.'))
        return 0.0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype e = i + 1;
        if (e < text.size() && (text[e] == u'+' || text[e] == u'-'))
            ++e;
        if (e < text.size() && isDigit(text[e])) {
            while (e < text.size() && isDigit(text[e]))
                ++e;
            i = e;
        }
    }
    bool ok = false;
    const double value = text.mid(start, i - start).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

bool leadingBool(const QString &text)
{
    qsizetype i = skipSpace(text);
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    while (i < text.size() && text[i] == u'0')
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text[i];
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

} // namespace kxscan
