#include "core/kxstring.h"

#include "foundation/Crypto.h"
#include "foundation/Sandbox.h"
#include "ui/text/HtmlText.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QUuid>

#include <cmath>

namespace kxstring {
namespace {

// The form rules are whole-text matches, with Unicode-aware classes as the
// platform's pattern engine has them.
bool matchesWhole(const QString &text, const QString &pattern)
{
    if (text.isNull())
        return false;
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern),
                                QRegularExpression::UseUnicodePropertiesOption);
    return re.match(text).hasMatch();
}

bool isEmojiSequence(QStringView unit)
{
    const char16_t h = unit.at(0).unicode();
    const qsizetype n = unit.size();
    if (h >= 0xD800 && h <= 0xDBFF) {
        if (n < 2)
            return false;
        const char32_t code = QChar::surrogateToUcs4(h, unit.at(1).unicode());
        return code >= 0x1D000 && code <= 0x1F77F;
    }
    if (n >= 2)
        return unit.at(1).unicode() == 0x20E3;
    if (h >= 0x2100 && h <= 0x27FF)
        return h != 0x263B;
    if ((h >= 0x2B05 && h <= 0x2B07) || (h >= 0x2934 && h <= 0x2935) || (h >= 0x3297 && h <= 0x3299))
        return true;
    switch (h) {
    case 0x00A9: case 0x00AE: case 0x303D: case 0x3030:
    case 0x2B55: case 0x2B1C: case 0x2B1B: case 0x2B50:
        return true;
    default:
        return false;
    }
}

} // namespace

QRectF boundingRectWithSize(const QString &text, const QSizeF &size, const QFont &font)
{
    const QFontMetricsF metrics(font);
    const QRectF needed = metrics.boundingRect(QRectF(QPointF(0, 0), size), Qt::TextWordWrap, text);
    const double width = std::min(std::ceil(needed.width()), std::ceil(size.width()));
    const double height = std::min(std::ceil(needed.height()), std::ceil(size.height()));
    return QRectF(0, 0, width, height);
}

bool isPassword(const QString &text) { return matchesWhole(text, QStringLiteral("(^[A-Za-z0-9]{6,20}$)")); }
bool isValidPassword(const QString &text) { return matchesWhole(text, QStringLiteral("^[0-9A-Za-z]{6,20}")); }
bool isVerifyCode(const QString &text) { return matchesWhole(text, QStringLiteral("(^[0-9]{6}$)")); }

bool isValidateEmail(const QString &text)
{
    return matchesWhole(text, QStringLiteral("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}"));
}

bool isValidateMobile(const QString &text) { return matchesWhole(text, QStringLiteral("^((1))\\d{10}$")); }
bool isNumber(const QString &text) { return matchesWhole(text, QStringLiteral("^[0-9]*$")); }

bool isContainsSpecialChar(const QString &text)
{
    static const QRegularExpression re(QStringLiteral(
        "[`~!@#$%^&*()+=|{}':;',\\[\\].<>/?~！@#￥%……&*（）——+|{}【】‘；：”“’。，、？]"));
    return !text.isEmpty() && re.match(text).hasMatch();
}

bool containsStringInArray(const QString &text, const QVariantList &array)
{
    for (const QVariant &item : array) {
        if (item.metaType().id() != QMetaType::QString)
            continue;
        const QString part = item.toString();
        if (!part.isEmpty() && text.contains(part))
            return true;
    }
    return false;
}

bool isContainsEmoji(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = finder.toNextBoundary();
        if (end <= start)
            end = text.size();
        if (isEmojiSequence(QStringView(text).mid(start, end - start)))
            return true;
        start = end;
    }
    return false;
}

QString md5(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return fnd::crypto::toHex(fnd::crypto::md5(bytes));
}

QString fileMD5(const QString &path)
{
    const std::optional<QByteArray> digest = fnd::crypto::md5File(path);
    return digest ? fnd::crypto::toHex(*digest) : QString();
}

QString filterHTML(const QString &text)
{
    static const QRegularExpression script(
        QStringLiteral("<[\\s]*?script[^>]*?>[\\s\\S]*?<[\\s]*?\\/[\\s]*?script[\\s]*?>"));
    static const QRegularExpression style(
        QStringLiteral("<[\\s]*?style[^>]*?>[\\s\\S]*?<[\\s]*?\\/[\\s]*?style[\\s]*?>"));
    static const QRegularExpression tag(QStringLiteral("<([^>]*)>"));
    QString out = text;
    out.remove(script);
    out.remove(style);
    out.remove(tag);
    return out;
}

QString noHtmlString(const QString &text)
{
    return ui::HtmlText::plainText(text);
}

QString uuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

QString documentPath() { return fnd::Sandbox::documents(); }

QString stringByURLEncodingStringParameter(const QString &text)
{
    return fnd::crypto::percentEncode(text, "-_.~");
}

} // namespace kxstring
