#include "widgets/CoreTextLabel/CoreTextLabel.h"

#include "foundation/Log.h"
#include "ui/text/HtmlText.h"

#include <QRegularExpression>

namespace {

// The subset's patterns, as the label's markup has always been read.
// Unicode properties make \s and \w match as the platform's expressions do.
constexpr auto kHtmlOptions = QRegularExpression::UseUnicodePropertiesOption;

const QString kHtmlBreakMarker = QStringLiteral("{BR}");

struct HtmlRewrite {
    QRegularExpression pattern;
    QString replacement;
};

// Blocks become blank lines and <br> a line break (through a marker, so the
// whitespace rule cannot eat them); every tag not named like a, b, i, em or
// strong goes.
const std::vector<HtmlRewrite> &htmlRewrites()
{
    static const std::vector<HtmlRewrite> rewrites = [] {
        const QString twoBreaks = kHtmlBreakMarker + kHtmlBreakMarker;
        const std::pair<const char *, QString> table[] = {
            {R"([\s]+)", QStringLiteral(" ")},
            {R"(^<(p|div)[^>]*>)", QString()},
            {R"(</(p|div)>$)", QString()},
            {R"((</(p|div)>)([\s]*)(<(p|div)[^>]*>))", twoBreaks},
            {R"(<(p|div)[^>]*>)", twoBreaks},
            {R"(</(p|div)>)", twoBreaks},
            {R"(<br[^>]*>)", kHtmlBreakMarker},
            {R"(</?(?!a|b|i|em|strong)\w+[^>]*>)", QString()},
            {R"(\{BR\}\s*)", kHtmlBreakMarker},
        };
        std::vector<HtmlRewrite> out;
        for (const auto &[pattern, replacement] : table)
            out.push_back({QRegularExpression(QString::fromLatin1(pattern), kHtmlOptions), replacement});
        return out;
    }();
    return rewrites;
}

const QRegularExpression &htmlFirstTag()
{
    static const QRegularExpression re(QStringLiteral("(<)([^>]+)(/>|>)"), kHtmlOptions);
    return re;
}

const QRegularExpression &htmlNextTag()
{
    static const QRegularExpression re(QStringLiteral("<[^>]+>"), kHtmlOptions);
    return re;
}

const QRegularExpression &htmlNestedElement()
{
    static const QRegularExpression re(QStringLiteral("<[^/>]+>(.*?)</[^>]+>"), kHtmlOptions);
    return re;
}

const QRegularExpression &htmlHref()
{
    static const QRegularExpression re(QStringLiteral("(.*)(href=\")(.+?)(\")(.*)"), kHtmlOptions);
    return re;
}

bool htmlIsBold(const QString &tag)
{
    return tag == QLatin1String("b") || tag == QLatin1String("strong");
}

bool htmlIsItalic(const QString &tag)
{
    return tag == QLatin1String("i") || tag == QLatin1String("em");
}

// Character entities decoded by the layer's HTML reader: markup is escaped
// first so that only the entities change. A preformatted block keeps the
// whitespace; the guards keep its first and last characters, which the
// reader would otherwise trim.
QString htmlDecodeEntities(const QString &html)
{
    QString escaped = html;
    escaped.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    escaped.replace(QLatin1Char('<'), QLatin1String("&lt;")).replace(QLatin1Char('>'), QLatin1String("&gt;"));
    const QString decoded = ui::HtmlText::plainText(QStringLiteral("<pre>.") + escaped + QStringLiteral(".</pre>"));
    if (decoded.size() < 2 || !decoded.startsWith(QLatin1Char('.')) || !decoded.endsWith(QLatin1Char('.')))
        return html;
    return decoded.mid(1, decoded.size() - 2);
}

// Links found so far keep to their characters when the characters from
// `at` to `end` are replaced by `length` others: those after move, and one
// around them (a link whose text still held tags) grows or shrinks.
void htmlShiftLinks(std::vector<CoreTextLink> &links, int at, int end, int length)
{
    const int delta = length - (end - at);
    for (CoreTextLink &link : links) {
        if (link.range.location >= end)
            link.range.location += delta;
        else if (link.range.location <= at && link.range.end() >= end)
            link.range.length += delta;
    }
}

void htmlAppendShifted(std::vector<CoreTextLink> &to, std::vector<CoreTextLink> links, int by)
{
    for (CoreTextLink &link : links) {
        link.range.location += by;
        to.push_back(link);
    }
}

} // namespace

ui::AttributedString CoreTextLabel::attributedStringByHTML(const QString &html)
{
    return attributedStringByHTML(html.isNull() ? html : htmlDecodeEntities(html), QString());
}

ui::AttributedString CoreTextLabel::attributedStringByHTML(const QString &html, const QString &parentTag)
{
    std::vector<CoreTextLink> found;
    ui::AttributedString rendered = renderHtml(html, parentTag, found);
    m_linkArray.insert(m_linkArray.end(), found.begin(), found.end());
    return rendered;
}

// Elements are rendered one at a time from the first tag of the text, each
// with the inner text's first element rendered one level down. An element
// whose end is not found stops the rendering there, its tags left as text.
ui::AttributedString CoreTextLabel::renderHtml(const QString &html, const QString &parentTag,
                                               std::vector<CoreTextLink> &found)
{
    const ui::TextAttributes base = defaultAttributedStringAttributes();
    if (html.isNull())
        return ui::AttributedString(QString(), base);
    QString normalised = html;
    for (const HtmlRewrite &rewrite : htmlRewrites())
        normalised.replace(rewrite.pattern, rewrite.replacement);
    normalised.replace(kHtmlBreakMarker, QStringLiteral("\n"));
    ui::AttributedString out(normalised, base);

    QFont levelFont = font();
    QColor levelColor = textColor();
    if (htmlIsBold(parentTag)) {
        levelFont = boldFont();
        levelColor = boldTextColor();
    } else if (htmlIsItalic(parentTag)) {
        levelFont = italicFont();
        levelColor = italicTextColor();
    } else if (parentTag == QLatin1String("a")) {
        levelFont = linkFont();
        levelColor = linkTextColor();
    }

    QRegularExpressionMatch tag = htmlFirstTag().match(out.string());
    while (tag.hasMatch()) {
        QString name = tag.captured(0);
        name.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
        QString address;
        if (name.contains(QLatin1Char(' '))) {
            if (name.contains(QLatin1String("href=")))
                address = QString(name).replace(htmlHref(), QStringLiteral("\\3"));
            name = name.left(name.indexOf(QLatin1Char(' ')));
        }

        const QString elementPattern = QStringLiteral("<%1[^>]*>(.*?)</%1>").arg(name);
        const QRegularExpression element(elementPattern, kHtmlOptions | QRegularExpression::DotMatchesEverythingOption
                                                             | QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = element.match(out.string());
        if (!match.hasMatch()) {
            // One arg() call: a "%2" inside the markup must stay as it is.
            fnd::log::info(QStringLiteral("NOT found: regString:%1 match(%2,%3) %4")
                               .arg(elementPattern, QString::number(ui::TextRange::NotFound), QString::number(0),
                                    out.string()));
            break;
        }
        QString inner = match.captured(0);
        inner.remove(QRegularExpression(QStringLiteral("<%1[^>]*>").arg(name), kHtmlOptions));
        inner.remove(QStringLiteral("</%1>").arg(name));

        QFont elementFont = levelFont;
        QColor elementColor = levelColor;
        if (htmlIsBold(name)) {
            const bool inItalic = htmlIsItalic(parentTag);
            elementFont = inItalic ? boldItalicFont() : boldFont();
            elementColor = inItalic ? boldItalicTextColor() : boldTextColor();
        }
        if (htmlIsItalic(name)) {
            const bool inBold = htmlIsBold(parentTag);
            elementFont = inBold ? boldItalicFont() : italicFont();
            elementColor = inBold ? boldItalicTextColor() : italicTextColor();
        }
        ui::TextAttributes look = base;
        look.font = elementFont;
        look.foregroundColor = elementColor;
        ui::AttributedString part(inner, look);
        std::vector<CoreTextLink> partLinks;
        const QRegularExpressionMatch nested = htmlNestedElement().match(part.string());
        if (nested.hasMatch()) {
            std::vector<CoreTextLink> nestedLinks;
            const ui::AttributedString inside = renderHtml(nested.captured(0), name, nestedLinks);
            part.replaceCharacters({int(nested.capturedStart(0)), int(nested.capturedLength(0))}, inside);
            htmlAppendShifted(partLinks, std::move(nestedLinks), int(nested.capturedStart(0)));
        }

        const int at = int(match.capturedStart(0));
        const int replaced = int(match.capturedLength(0));
        out.replaceCharacters({at, replaced}, part);
        htmlShiftLinks(found, at, at + replaced, part.length());
        htmlAppendShifted(found, std::move(partLinks), at);
        if (!address.isEmpty()) {
            if (std::optional<CoreTextLink> link = markLink(QUrl(address, QUrl::StrictMode), {at, part.length()}, out))
                found.push_back(*link);
        }
        tag = htmlNextTag().match(out.string());
    }
    return out;
}
