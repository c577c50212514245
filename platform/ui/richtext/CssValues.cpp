/*
 * Turns the text of inline style attributes into numbers, colours, insets and names.
 * declarations() cuts an attribute into pairs, and the caller passes each value on to the reader
 * that fits. Lengths, colour channels and alpha end in cssNumber(), which tries the hand-written
 * plainDecimal() before Qt's own reader. Failure travels up as an empty optional, or as -1 for a
 * channel. The one thing remembered between calls is the per-thread store of declarations(), so no
 * lock is needed.
 */
#include "ui/richtext/CssValues.h"

#include "ui/text/HexColor.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// The blank-separated words of a value (margins, a background shorthand):
// read for every element of every comment, so split by hand.
QStringList cssWords(const QString &value)
{
    QStringList words;
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n;) {
        while (i < n && value[i].isSpace())
            ++i;
        const qsizetype start = i;
        while (i < n && !value[i].isSpace())
            ++i;
        if (i > start)
            words.append(value.mid(start, i - start));
    }
    return words;
}

using CssDeclarations = std::vector<std::pair<QString, QString>>;

// A piece needs something before its colon: "color: RED !important" gives ("color", "RED"), while
// ":x" gives nothing. Values keep their case, and a repeated name stays in the list twice, in
// order.
CssDeclarations readDeclarations(const QString &style)
{
    CssDeclarations out;
    for (const QString &piece : style.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype colon = piece.indexOf(u':');
        if (colon <= 0)
            continue;
        QString value = piece.mid(colon + 1).trimmed();
        const qsizetype important = value.indexOf(QLatin1String("!important"), 0, Qt::CaseInsensitive);
        if (important >= 0)
            value = value.left(important).trimmed();
        out.emplace_back(piece.left(colon).trimmed().toLower(), value);
    }
    return out;
}

// Plain decimals ("12", "-0.5", "1.") are read by hand: style values are
// read for every element, and the locale-aware reader is slow beside it.
std::optional<double> plainDecimal(QStringView t)
{
    // The digits gather in one whole number that is divided once at the end: "-0.5" gives whole 5
    // and scale 10, so -5 / 10. Dividing two exact numbers rounds once, where adding up tenths and
    // hundredths would round at each step.
    qsizetype i = 0;
    const bool negative = !t.isEmpty() && t[0] == u'-';
    if (!t.isEmpty() && (t[0] == u'-' || t[0] == u'+'))
        ++i;
    double whole = 0, scale = 1;
    int digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c == u'.' && !point) {
            point = true;
        } else if (c >= u'0' && c <= u'9' && digits < 15) {
            whole = whole * 10 + (c - u'0');
            if (point)
                scale *= 10;
            ++digits;
        } else {
            return std::nullopt;
        }
    }
    // Without this check a lone "-" or "." would read as zero.
    if (digits == 0)
        return std::nullopt;
    return (negative ? -whole : whole) / scale;
}

std::optional<double> cssNumber(const QString &raw)
{
    const QString text = raw.trimmed();
    if (const auto quick = plainDecimal(text))
        return quick;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// A channel from 0 to 255, or -1 when it is unreadable. Clamping comes last, so a readable value
// never looks like that -1: "50%" is 127.5 and rounds to 128, "300" becomes 255, "-5" becomes 0.
int cssChannel(const QString &text)
{
    const QString t = text.trimmed();
    std::optional<double> v = t.endsWith(u'%') ? cssNumber(t.chopped(1)) : cssNumber(t);
    if (!v)
        return -1;
    if (t.endsWith(u'%'))
        *v = *v * 255 / 100;
    return int(std::lround(std::clamp(*v, 0.0, 255.0)));
}

std::optional<QColor> cssFunctionColor(const QString &v)
{
    const qsizetype open = v.indexOf(u'('), close = v.lastIndexOf(u')');
    if (open < 0 || close < open)
        return std::nullopt;
    // Commas, slashes and blanks separate alike, so "rgb(255 0 0 / 50%)" gives the same four parts
    // as "rgba(255, 0, 0, 50%)".
    static const QRegularExpression separators(QStringLiteral("[,/\\s]+"));
    const QString name = v.left(open).trimmed();
    const QStringList parts = v.mid(open + 1, close - open - 1)
                                  .split(separators, Qt::SkipEmptyParts);
    if ((name != u"rgb" && name != u"rgba") || parts.size() < 3 || parts.size() > 4)
        return std::nullopt;
    const int r = cssChannel(parts[0]), g = cssChannel(parts[1]), b = cssChannel(parts[2]);
    if (r < 0 || g < 0 || b < 0)
        return std::nullopt;
    double alpha = 1;
    if (parts.size() == 4) {
        const QString a = parts[3].trimmed();
        const std::optional<double> n = a.endsWith(u'%') ? cssNumber(a.chopped(1)) : cssNumber(a);
        if (!n)
            return std::nullopt;
        alpha = std::clamp(a.endsWith(u'%') ? *n / 100 : *n, 0.0, 1.0);
    }
    QColor c(r, g, b);
    c.setAlphaF(float(alpha));
    return c;
}

} // namespace

// Markup made from templates repeats a few style attributes in every
// element, so each thread keeps the last few hundred short ones it read.
std::vector<std::pair<QString, QString>> CssValues::declarations(const QString &style)
{
    constexpr qsizetype kKeptStyles = 256;
    constexpr qsizetype kLongestKeptStyle = 512;
    if (style.size() > kLongestKeptStyle)
        return readDeclarations(style);
    thread_local QHash<QString, CssDeclarations> kept;
    if (const auto it = kept.constFind(style); it != kept.constEnd())
        return *it;
    // At the limit all entries go at once, so there is no order of use to track; repeated styles
    // come back at their next read.
    if (kept.size() >= kKeptStyles)
        kept.clear();
    return *kept.insert(style, readDeclarations(style));
}

std::optional<QColor> CssValues::color(const QString &value)
{
    const QString v = value.trimmed().toLower();
    if (v.isEmpty())
        return std::nullopt;
    if (v == u"transparent")
        return QColor(0, 0, 0, 0);
    if (v.startsWith(u'#')) {
        if (v.size() == 9) {
            // The first seven characters are the colour and the last two the alpha: "#ff000080" is
            // red at 128 of 255.
            const QColor base = colorFromHex(v.left(7));
            bool ok = false;
            const int alpha = v.mid(7).toInt(&ok, 16);
            if (!base.isValid() || !ok)
                return std::nullopt;
            QColor c = base;
            c.setAlpha(alpha);
            return c;
        }
        const QColor c = colorFromHex(v);
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    }
    if (v.startsWith(QLatin1String("rgb")))
        return cssFunctionColor(v);
    // Words with digits or signs, such as the "50%" of a background position, are turned away
    // before Qt searches its colour names.
    static const QRegularExpression name(QStringLiteral("^[a-z]+$"));
    if (name.match(v).hasMatch()) {
        const QColor c = QColor::fromString(v);
        if (c.isValid())
            return c;
    }
    return std::nullopt;
}

std::optional<QColor> CssValues::backgroundColor(const QString &value)
{
    const QString v = value.trimmed().toLower();
    const qsizetype rgb = v.indexOf(QLatin1String("rgb"));
    // Looked for before splitting into words, since the blanks in "rgb(1, 2, 3)" would break it
    // into pieces that are no colour.
    if (rgb >= 0) {
        const qsizetype close = v.indexOf(u')', rgb);
        return close < 0 ? std::nullopt : color(v.mid(rgb, close - rgb + 1));
    }
    for (const QString &token : cssWords(v))
        if (const auto c = color(token))
            return c;
    return std::nullopt;
}

std::optional<double> CssValues::length(const QString &value, double fontSize)
{
    QString v = value.trimmed().toLower();
    // What one unit of the number is worth in points: "1.5em" at size 12 gives 18, and "120%" at
    // size 10 gives 12.
    double unit = 1;
    if (v.endsWith(QLatin1String("px")) || v.endsWith(QLatin1String("pt"))) {
        v.chop(2);
    } else if (v.endsWith(QLatin1String("em"))) {
        v.chop(2);
        unit = fontSize;
    } else if (v.endsWith(u'%')) {
        v.chop(1);
        unit = fontSize / 100;
    }
    const std::optional<double> n = cssNumber(v);
    if (!n)
        return std::nullopt;
    return *n * unit;
}

// All or nothing: one unreadable part, such as the "auto" in "0 auto", voids the whole list.
std::optional<EdgeInsets> CssValues::edges(const QString &value, double fontSize)
{
    const QStringList parts = cssWords(value);
    if (parts.isEmpty() || parts.size() > 4)
        return std::nullopt;
    std::vector<double> n;
    for (const QString &p : parts) {
        const auto l = length(p, fontSize);
        if (!l)
            return std::nullopt;
        n.push_back(*l);
    }
    // top, right, bottom, left; missing sides repeat their opposite.
    const double top = n[0];
    const double right = n.size() > 1 ? n[1] : top;
    const double bottom = n.size() > 2 ? n[2] : top;
    const double left = n.size() > 3 ? n[3] : right;
    // CSS goes clockwise from the top, but EdgeInsets takes left before bottom and right: "1 2 3
    // 4" becomes (1, 4, 3, 2).
    return EdgeInsets(top, left, bottom, right);
}

QString CssValues::firstFamily(const QString &value)
{
    QString first = value.section(u',', 0, 0).trimmed();
    // The length check keeps a lone quote, which is both first and last character, from passing as
    // a pair.
    if (first.size() >= 2 && (first.front() == u'\'' || first.front() == u'"') && first.back() == first.front())
        first = first.mid(1, first.size() - 2);
    return first.trimmed();
}

} // namespace ui
