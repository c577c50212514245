/*
 * Turns a string of HTML into text, start-tag and end-tag tokens, one per call, until the input is
 * used up. next() decides whether text or markup begins at the current position and leaves
 * whatever starts with "<" to readTag(). Both share one read position that only moves forward, so
 * a call resumes where the last one stopped. References are decoded after a piece has been cut
 * out, so "&lt;" in text becomes "<" without opening a tag.
 */
#include "ui/richtext/HtmlTokenizer.h"

#include <array>

namespace ui {

namespace {

// The names the application's markup is made of: met again in every text
// read, each is handed out as one shared text instead of a new copy.
const std::array<QString, 19> &commonNames()
{
    // Built once, on first use; handing out an entry copies a QString that shares its characters.
    static const std::array<QString, 19> names{
        QStringLiteral("p"),     QStringLiteral("a"),      QStringLiteral("img"),    QStringLiteral("div"),
        QStringLiteral("span"),  QStringLiteral("br"),     QStringLiteral("body"),   QStringLiteral("object"),
        QStringLiteral("font"),  QStringLiteral("style"),  QStringLiteral("href"),   QStringLiteral("src"),
        QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("name"),   QStringLiteral("type"),
        QStringLiteral("class"), QStringLiteral("color"),  QStringLiteral("imgname")};
    return names;
}

// Tag and attribute names are nearly always lower-case already; only those
// that are not pay for the case mapping.
QString lowered(QStringView name)
{
    // A name that needs mapping returns from here, so "IMG" gives a new "img" that equals the
    // common one without sharing its text.
    for (const QChar c : name)
        if (c.unicode() > 0x7F || (c >= u'A' && c <= u'Z'))
            return name.toString().toLower();
    for (const QString &common : commonNames())
        if (common.size() == name.size() && QStringView(common) == name)
            return common;
    return name.toString();
}

struct HtmlTokenizerEntity {
    const char *name;
    char16_t code;
};

// Names are matched case-sensitively, so "&AMP;" stays as written. Each code is a single UTF-16
// unit, which limits the table to characters up to U+FFFF.
constexpr std::array<HtmlTokenizerEntity, 20> kHtmlTokenizerEntities{{
    {"amp", u'&'},     {"lt", u'<'},      {"gt", u'>'},      {"quot", u'"'},    {"apos", u'\''},
    {"nbsp", 0x00A0},  {"copy", 0x00A9},  {"reg", 0x00AE},   {"hellip", 0x2026}, {"mdash", 0x2014},
    {"ndash", 0x2013}, {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"ldquo", 0x201C}, {"rdquo", 0x201D},
    {"middot", 0x00B7}, {"times", 0x00D7}, {"yen", 0x00A5},  {"deg", 0x00B0},   {"bull", 0x2022},
}};

// Longest reference name we look for, so a stray "&" never scans far.
constexpr qsizetype kHtmlTokenizerLongestReference = 10;

bool isTagNameStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isHtmlBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// The character a reference's body (between "&" and ";") stands for.
std::optional<QString> referenceText(const QString &body)
{
    // "#x41" is read in base 16 from its third character and gives "A"; "#65" is read in base 10
    // from its second and gives the same.
    if (body.startsWith(u'#')) {
        bool ok = false;
        const bool hex = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
        const uint code = body.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        if (!ok)
            return std::nullopt;
        // Zero, surrogate halves and values past U+10FFFF stand for no character and become
        // U+FFFD. A number that does not parse, such as the empty one in "&#;", has already been
        // refused above and stays as written.
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return QString(QChar(0xFFFD));
        const char32_t c = code;
        // Codes above U+FFFF take two UTF-16 units, which is why the result is a string and not a
        // QChar.
        return QString::fromUcs4(&c, 1);
    }
    for (const HtmlTokenizerEntity &e : kHtmlTokenizerEntities)
        if (body == QLatin1String(e.name))
            return QString(QChar(e.code));
    return std::nullopt;
}

} // namespace

QString HtmlTokenizer::decodeEntities(const QString &text)
{
    if (!text.contains(u'&'))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            out.append(text[i]);
            continue;
        }
        const qsizetype semi = text.indexOf(u';', i + 1);
        // The first condition covers both a missing ";" (-1) and the empty "&;". The length counts
        // everything between "&" and ";", the "#" and leading zeros included.
        if (semi > i + 1 && semi - i - 1 <= kHtmlTokenizerLongestReference) {
            if (const auto decoded = referenceText(text.mid(i + 1, semi - i - 1))) {
                out.append(*decoded);
                // Continuing after the ";" keeps decoded text from being decoded again: "&amp;lt;"
                // gives "&lt;", not "<".
                i = semi;
                continue;
            }
        }
        out.append(text[i]);
    }
    return out;
}

void HtmlTokenizer::skipBlanks()
{
    while (m_pos < m_html.size() && isHtmlBlank(m_html[m_pos]))
        ++m_pos;
}

void HtmlTokenizer::skipRawText(const QString &name)
{
    // Starts just after the opening tag and consumes the closing one too, so "<style>p{}</STYLE>x"
    // yields a start tag and then the text "x", with no end tag between them. Without a closing
    // tag the rest of the input is dropped.
    const qsizetype end = m_html.indexOf(QStringLiteral("</") + name, m_pos, Qt::CaseInsensitive);
    if (end < 0) {
        m_pos = m_html.size();
        return;
    }
    const qsizetype close = m_html.indexOf(u'>', end);
    m_pos = close < 0 ? m_html.size() : close + 1;
}

std::optional<HtmlToken> HtmlTokenizer::next()
{
    while (m_pos < m_html.size()) {
        if (m_html[m_pos] == u'<') {
            if (auto tag = readTag())
                return tag;
            continue; // a comment or declaration was skipped
        }
        // Text up to the next "<" that opens something.
        qsizetype end = m_pos + 1;
        // A "<" that opens nothing stays inside the token, so "a < b" comes out as one text.
        for (;;) {
            end = m_html.indexOf(u'<', end);
            if (end < 0) {
                end = m_html.size();
                break;
            }
            // A "<" as the last character has a null QChar after it, which matches none of the
            // openers, so it counts as text.
            const QChar after = end + 1 < m_html.size() ? m_html[end + 1] : QChar();
            if (isTagNameStart(after) || after == u'/' || after == u'!' || after == u'?')
                break;
            ++end;
        }
        HtmlToken token;
        token.text = decodeEntities(m_html.mid(m_pos, end - m_pos));
        m_pos = end;
        return token;
    }
    return std::nullopt;
}

// Expects the position to be on a "<". An empty result means that something was skipped, not that
// the input has ended, so next() keeps looping; each path moves the position forward, which lets
// that loop finish.
std::optional<HtmlToken> HtmlTokenizer::readTag()
{
    const qsizetype start = m_pos;
    if (QStringView(m_html).mid(m_pos, 4) == QLatin1String("<!--")) {
        const qsizetype end = m_html.indexOf(QLatin1String("-->"), m_pos + 4);
        m_pos = end < 0 ? m_html.size() : end + 3;
        return std::nullopt;
    }
    const QChar after = m_pos + 1 < m_html.size() ? m_html[m_pos + 1] : QChar();
    if (after == u'!' || after == u'?') {
        const qsizetype end = m_html.indexOf(u'>', m_pos);
        m_pos = end < 0 ? m_html.size() : end + 1;
        return std::nullopt;
    }
    // Reached when a token begins with such a "<", as in "< b": the "<" is returned alone and " b"
    // follows as a text of its own.
    if (!isTagNameStart(after) && after != u'/') {
        // Not a tag after all: the "<" is text.
        ++m_pos;
        HtmlToken text;
        text.text = QStringLiteral("<");
        return text;
    }
    HtmlToken token;
    token.type = after == u'/' ? HtmlToken::Type::EndTag : HtmlToken::Type::StartTag;
    m_pos += after == u'/' ? 2 : 1;
    const qsizetype nameStart = m_pos;
    // The name also stops at "/", so "<br/>" is named "br".
    while (m_pos < m_html.size() && !isHtmlBlank(m_html[m_pos]) && m_html[m_pos] != u'>' && m_html[m_pos] != u'/')
        ++m_pos;
    token.name = lowered(QStringView(m_html).mid(nameStart, m_pos - nameStart));
    for (;;) {
        skipBlanks();
        if (m_pos >= m_html.size())
            break;
        const QChar c = m_html[m_pos];
        if (c == u'>') {
            ++m_pos;
            break;
        }
        if (c == u'/') {
            token.selfClosing = true;
            ++m_pos;
            continue;
        }
        // A "/" inside the text ends an attribute name, as in "<img alt/>". A leading "=" leaves
        // the name empty, but it is consumed below together with its value, so the loop still
        // advances.
        const qsizetype attrStart = m_pos;
        while (m_pos < m_html.size() && !isHtmlBlank(m_html[m_pos]) && m_html[m_pos] != u'='
               && m_html[m_pos] != u'>' && (m_html[m_pos] != u'/' || m_pos == attrStart))
            ++m_pos;
        const QString name = lowered(QStringView(m_html).mid(attrStart, m_pos - attrStart));
        skipBlanks();
        QString value;
        if (m_pos < m_html.size() && m_html[m_pos] == u'=') {
            ++m_pos;
            skipBlanks();
            if (m_pos < m_html.size() && (m_html[m_pos] == u'"' || m_html[m_pos] == u'\'')) {
                const QChar quote = m_html[m_pos];
                const qsizetype close = m_html.indexOf(quote, m_pos + 1);
                // With no closing quote the value takes the rest of the input, and the tag is
                // still returned with it.
                const qsizetype end = close < 0 ? m_html.size() : close;
                value = m_html.mid(m_pos + 1, end - m_pos - 1);
                m_pos = close < 0 ? end : end + 1;
            } else {
                const qsizetype valueStart = m_pos;
                // A "/" does not end an unquoted value: "<a href=/x/>" has the target "/x/" and is
                // not self-closing.
                while (m_pos < m_html.size() && !isHtmlBlank(m_html[m_pos]) && m_html[m_pos] != u'>')
                    ++m_pos;
                value = m_html.mid(valueStart, m_pos - valueStart);
            }
        }
        // Only a slash after the last attribute counts, so one met earlier is forgotten here.
        token.selfClosing = false;
        if (!name.isEmpty()) {
            // Tags with attributes mostly have a few: one allocation for them.
            if (token.attributes.isEmpty())
                token.attributes.reserve(4);
            token.attributes.append({name, decodeEntities(value)});
        }
    }
    // A self-closed "<style/>" has no content to drop; searching for its end tag would swallow the
    // text that follows.
    if (token.type == HtmlToken::Type::StartTag && (token.name == u"script" || token.name == u"style")
        && !token.selfClosing)
        skipRawText(token.name);
    // Only an input that ends right after "</" gets here, and those two characters are kept as
    // text. "</>" has moved past its ">" and is returned as an end tag with an empty name.
    if (token.name.isEmpty() && token.type == HtmlToken::Type::EndTag && m_pos == start + 2) {
        HtmlToken text;
        text.text = QStringLiteral("</");
        return text;
    }
    return token;
}

} // namespace ui
