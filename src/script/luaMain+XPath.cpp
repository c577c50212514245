// luaMain's HTML extraction: a JSON template of XPath queries walked over an
// HTML document parsed by libxml2.
#include "script/luaMain.h"

#include "lua/Convert.h"

#include <QVarLengthArray>

#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <memory>

namespace {

const QString kXPathKey = QStringLiteral("xpath");
const QString kXPathFormatError = QStringLiteral("xpath format error");

// Pages are outside input: their parse errors are no news worth printing.
void xpathSilent(void *, xmlErrorPtr) {}

struct XPathDocumentFree {
    void operator()(xmlDoc *document) const { xmlFreeDoc(document); }
};

// The nodes the query finds relative to the node, in document order; none
// for a query that is no valid XPath or gives no node set.
QList<xmlNode *> xpathQuery(xmlNode *node, const QString &query)
{
    QList<xmlNode *> found;
    if (!node || !node->doc || query.isEmpty())
        return found;
    xmlXPathContext *context = xmlXPathNewContext(node->doc);
    if (!context)
        return found;
    context->node = node;
    const QByteArray expression = query.toUtf8();
    xmlXPathObject *result = xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(expression.constData()), context);
    if (result && result->type == XPATH_NODESET && result->nodesetval) {
        for (int i = 0; i < result->nodesetval->nodeNr; ++i)
            found.append(result->nodesetval->nodeTab[i]);
    }
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    return found;
}

} // namespace

// The walk's result written straight as the indented JSON text QJsonDocument
// writes (four spaces a level, `"key": value`, the same escapes), so that
// existing readers see the same bytes. On a large page a QVariant tree of
// thousands of texts, converted to a QJsonObject and then written, cost more
// than the queries themselves.
class luaMain::XPathJsonWriter {
public:
    void open(char bracket)
    {
        m_text += bracket;
        m_text += '\n';
        m_hasMembers.push_back(false);
    }

    // Whether anything was written between the brackets.
    bool close(char bracket)
    {
        const bool hadMembers = m_hasMembers.back();
        if (hadMembers)
            m_text += '\n';
        m_hasMembers.pop_back();
        indent();
        m_text += bracket;
        return hadMembers;
    }

    void key(QStringView key)
    {
        item();
        string(key);
        m_text += ": ";
    }

    // The start of an array's next value.
    void item()
    {
        if (m_hasMembers.back())
            m_text += ",\n";
        m_hasMembers.back() = true;
        indent();
    }

    void string(QStringView text)
    {
        m_text += '"';
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t u = text[i].unicode();
            if (u < 0x80)
                ascii(char(u));
            else if (!QChar::isSurrogate(u))
                utf8(u);
            else if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                utf8(QChar::surrogateToUcs4(u, text[++i].unicode()));
            else
                unicodeEscape(u); // a lone half of a pair has no UTF-8 form
        }
        m_text += '"';
    }

    // A node's string value trimmed as QString::trimmed() trims. Texts all in
    // ASCII (most of a page) skip the round trip through UTF-16.
    void trimmedText(const char *text)
    {
        qsizetype size = 0;
        bool asciiOnly = true;
        for (; text[size]; ++size)
            asciiOnly = asciiOnly && uchar(text[size]) < 0x80;
        if (!asciiOnly) {
            string(QString::fromUtf8(text, size).trimmed());
            return;
        }
        const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        const char *begin = text;
        const char *end = text + size;
        while (begin < end && space(*begin))
            ++begin;
        while (end > begin && space(end[-1]))
            --end;
        m_text += '"';
        for (const char *c = begin; c < end; ++c)
            ascii(*c);
        m_text += '"';
    }

    qsizetype size() const { return m_text.size(); }
    void truncate(qsizetype size) { m_text.truncate(size); }

    QByteArray finish()
    {
        m_text += '\n';
        return std::move(m_text);
    }

private:
    void indent() { m_text.append(4 * m_hasMembers.size(), ' '); }

    void ascii(char c)
    {
        switch (c) {
        case '"': m_text += "\\\""; break;
        case '\\': m_text += "\\\\"; break;
        case '\b': m_text += "\\b"; break;
        case '\f': m_text += "\\f"; break;
        case '\n': m_text += "\\n"; break;
        case '\r': m_text += "\\r"; break;
        case '\t': m_text += "\\t"; break;
        default:
            if (uchar(c) < 0x20)
                unicodeEscape(uchar(c));
            else
                m_text += c;
        }
    }

    void unicodeEscape(char16_t u)
    {
        static const char digits[] = "0123456789abcdef";
        const char escape[] = {'\\', 'u', digits[u >> 12], digits[(u >> 8) & 0xf], digits[(u >> 4) & 0xf],
                               digits[u & 0xf]};
        m_text.append(escape, sizeof escape);
    }

    void utf8(char32_t u)
    {
        char bytes[4];
        int size = 0;
        if (u < 0x800) {
            bytes[size++] = char(0xc0 | (u >> 6));
        } else if (u < 0x10000) {
            bytes[size++] = char(0xe0 | (u >> 12));
            bytes[size++] = char(0x80 | ((u >> 6) & 0x3f));
        } else {
            bytes[size++] = char(0xf0 | (u >> 18));
            bytes[size++] = char(0x80 | ((u >> 12) & 0x3f));
            bytes[size++] = char(0x80 | ((u >> 6) & 0x3f));
        }
        bytes[size++] = char(0x80 | (u & 0x3f));
        m_text.append(bytes, size);
    }

    QByteArray m_text;
    // Per open bracket: whether a member was written, which decides the
    // separator before the next one and the line break before the close.
    QVarLengthArray<bool, 8> m_hasMembers;
};

namespace {

void xpathNodeText(xmlNode *node, luaMain::XPathJsonWriter &out)
{
    xmlChar *content = xmlXPathCastNodeToString(node);
    out.trimmedText(content ? reinterpret_cast<const char *>(content) : "");
    xmlFree(content);
}

} // namespace

void luaMain::xpathPaserArr(const QList<_xmlNode *> &nodes, XPathJsonWriter &out, const QString &key)
{
    out.key(key);
    if (nodes.isEmpty()) {
        out.string(u"");
    } else if (nodes.size() == 1) {
        xpathNodeText(nodes.first(), out);
    } else {
        out.open('[');
        for (xmlNode *node : nodes) {
            out.item();
            xpathNodeText(node, out);
        }
        out.close(']');
    }
}

bool luaMain::xpathWithJsonDict(const QVariantMap &templateDict, _xmlNode *node, XPathJsonWriter &out)
{
    const auto walkInto = [&out](const QString &key, const QVariant &value, xmlNode *at) {
        if (value.typeId() != QMetaType::QVariantMap) {
            xpathPaserArr(xpathQuery(at, value.toString()), out, key);
            return;
        }
        out.key(key);
        // Whether the walk gives anything is known once it is written; an
        // empty one is taken back and stands as the empty string.
        const qsizetype before = out.size();
        if (!xpathWithJsonDict(value.toMap(), at, out)) {
            out.truncate(before);
            out.string(u"");
        }
    };

    if (templateDict.contains(kXPathKey)) {
        out.open('[');
        for (xmlNode *found : xpathQuery(node, templateDict.value(kXPathKey).toString())) {
            out.item();
            out.open('{');
            for (auto it = templateDict.begin(); it != templateDict.end(); ++it)
                if (it.key() != kXPathKey)
                    walkInto(it.key(), it.value(), found);
            out.close('}');
        }
        return out.close(']');
    }
    out.open('{');
    for (auto it = templateDict.begin(); it != templateDict.end(); ++it)
        walkInto(it.key(), it.value(), node);
    return out.close('}');
}

QString luaMain::xpathWithJsonStr(const QString &templateJson, const QString &html)
{
    const QVariant parsed = lua::parseJsonFragment(templateJson.toUtf8());
    if (parsed.typeId() != QMetaType::QVariantMap)
        return kXPathFormatError;

    xmlSetStructuredErrorFunc(nullptr, &xpathSilent);
    const QByteArray bytes = html.toUtf8();
    std::unique_ptr<xmlDoc, XPathDocumentFree> document(
        bytes.isEmpty() ? nullptr
                        : htmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8",
                                         HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                             HTML_PARSE_NONET));
    xmlNode *root = document ? xmlDocGetRootElement(document.get()) : nullptr;
    XPathJsonWriter out;
    xpathWithJsonDict(parsed.toMap(), root, out);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    return QString::fromUtf8(out.finish());
}
