#include "im/Wire.h"

#include "im/MediaElem.h"

#include <QXmlStreamReader>

#include <cstring>

namespace im::wire {
namespace {

// Notices are the client's own making: read back from its store, never
// taken from a peer.
ElemPtr makeElem(QByteArrayView name, bool fromStore)
{
    if (name == "text") // most of them
        return std::make_shared<TextElem>();
    if (fromStore && name == "friendsystem")
        return std::make_shared<FriendSystemElem>();
    if (fromStore && name == "grouptips")
        return std::make_shared<GroupTipsElem>();
    if (fromStore && name == "groupsystem")
        return std::make_shared<GroupSystemElem>();
    if (name == "custom")
        return std::make_shared<CustomElem>();
    if (name == "location")
        return std::make_shared<LocationElem>();
    if (name == "face")
        return std::make_shared<FaceElem>();
    if (name == "image")
        return std::make_shared<ImageElem>();
    if (name == "sound")
        return std::make_shared<SoundElem>();
    if (name == "file")
        return std::make_shared<FileElem>();
    return nullptr;
}

void addText(xmpp_ctx_t *ctx, xmpp_stanza_t *parent, const QString &value)
{
    if (value.isEmpty())
        return;
    xmpp_stanza_t *node = xmpp_stanza_new(ctx);
    xmpp_stanza_set_text(node, value.toUtf8().constData());
    xmpp_stanza_add_child(parent, node);
    xmpp_stanza_release(node);
}

xmpp_stanza_t *elemsStanza(xmpp_ctx_t *ctx, const QList<ElemPtr> &elems)
{
    xmpp_stanza_t *list = xmpp_stanza_new(ctx);
    xmpp_stanza_set_name(list, "elems");
    xmpp_stanza_set_ns(list, kElemsNs);
    for (const ElemPtr &elem : elems) {
        xmpp_stanza_t *node = xmpp_stanza_new(ctx);
        xmpp_stanza_set_name(node, elem->wireName());
        const QMap<QString, QString> attributes = elem->attributes();
        for (auto it = attributes.begin(); it != attributes.end(); ++it)
            xmpp_stanza_set_attribute(node, it.key().toUtf8().constData(), it.value().toUtf8().constData());
        addText(ctx, node, elem->content());
        xmpp_stanza_add_child(list, node);
        xmpp_stanza_release(node);
    }
    return list;
}

QList<ElemPtr> readElemsOf(xmpp_stanza_t *list, bool fromStore)
{
    QList<ElemPtr> elems;
    for (xmpp_stanza_t *node = xmpp_stanza_get_children(list); node; node = xmpp_stanza_get_next(node)) {
        const char *name = xmpp_stanza_get_name(node);
        ElemPtr elem = name && !xmpp_stanza_is_text(node) ? makeElem(QByteArrayView(name), fromStore) : nullptr;
        if (!elem)
            continue;
        QMap<QString, QString> attributes;
        const int count = xmpp_stanza_get_attribute_count(node);
        QList<const char *> pairs(count * 2);
        xmpp_stanza_get_attributes(node, pairs.data(), int(pairs.size()));
        for (int i = 0; i + 1 < pairs.size(); i += 2)
            attributes.insert(QString::fromUtf8(pairs[i]), QString::fromUtf8(pairs[i + 1]));
        elem->read(attributes, text(node));
        elems.append(elem);
    }
    return elems;
}

// The store's rows, read by hand: they are this client's own writing
// (<elems ns><name attr="v">text</name>…</elems>), and anything else in
// them (comments, sections, nesting, other quotes) sends the row to the
// full XML reader. Entities and line ends are read as XML reads them.
class RowReader {
public:
    explicit RowReader(const QByteArray &xml) : m_at(xml.constData()), m_end(xml.constData() + xml.size()) {}

    // The whole row as one text after `head` and before `tail`, when nothing
    // else is in it.
    bool readLoneText(QByteArrayView head, QByteArrayView tail, QString &text)
    {
        const QByteArrayView row(m_at, m_end - m_at);
        if (!row.startsWith(head) || !row.endsWith(tail))
            return false;
        const char *tailAt = m_end - tail.size();
        m_at += head.size();
        return m_at <= tailAt && decoded('<', false, text) && m_at == tailAt;
    }

    bool read(QList<ElemPtr> &elems)
    {
        QByteArrayView name;
        QMap<QString, QString> attributes;
        bool empty = false;
        if (!startTag(name, attributes, empty) || name != "elems")
            return false;
        if (empty)
            return atEnd();
        for (;;) {
            skipText();
            if (m_at + 1 < m_end && m_at[0] == '<' && m_at[1] == '/')
                return endTag("elems") && atEnd();
            if (!startTag(name, attributes, empty))
                return false;
            QString content;
            if (!empty && (!decoded('<', false, content) || !endTag(name)))
                return false;
            if (ElemPtr elem = makeElem(name, true)) {
                elem->read(attributes, content);
                elems.append(elem);
            }
        }
    }

private:
    static bool isNameChar(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
            || c == '.' || c == ':';
    }
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    void skipSpace()
    {
        while (m_at < m_end && isSpace(*m_at))
            ++m_at;
    }
    bool atEnd()
    {
        skipSpace();
        return m_at == m_end;
    }
    void skipText()
    {
        while (m_at < m_end && *m_at != '<')
            ++m_at;
    }
    QByteArrayView name()
    {
        const char *from = m_at;
        while (m_at < m_end && isNameChar(*m_at))
            ++m_at;
        return QByteArrayView(from, m_at - from);
    }
    bool startTag(QByteArrayView &tag, QMap<QString, QString> &attributes, bool &empty)
    {
        attributes.clear();
        if (m_at >= m_end || *m_at != '<')
            return false;
        ++m_at;
        tag = name();
        if (tag.isEmpty())
            return false;
        for (;;) {
            skipSpace();
            if (m_at >= m_end)
                return false;
            if (*m_at == '>' || (*m_at == '/' && m_at + 1 < m_end && m_at[1] == '>')) {
                empty = *m_at == '/';
                m_at += empty ? 2 : 1;
                return true;
            }
            const QByteArrayView key = name();
            if (key.isEmpty() || m_at + 1 >= m_end || m_at[0] != '=' || m_at[1] != '"')
                return false;
            m_at += 2;
            const bool kept = key != "xmlns" && !key.startsWith("xmlns:");
            if (!kept && skipPlain('"')) {
                ++m_at; // a namespace is not kept: passed over unless it needs decoding
                continue;
            }
            QString value;
            if (!decoded('"', true, value))
                return false;
            ++m_at; // the closing quote
            if (kept)
                attributes.insert(QString::fromUtf8(key), value);
        }
    }
    bool endTag(QByteArrayView tag)
    {
        if (m_end - m_at < 3 || m_at[0] != '<' || m_at[1] != '/')
            return false;
        m_at += 2;
        if (name() != tag)
            return false;
        skipSpace();
        if (m_at >= m_end || *m_at != '>')
            return false;
        ++m_at;
        return true;
    }
    // Where text with nothing to decode ends, if it ends at the stop character.
    const char *plainEnd(char stop, bool attribute) const
    {
        const char *end = m_at;
        while (end < m_end && *end != stop && *end != '&' && *end != '<' && *end != '\r' && *end != '>'
               && !(attribute && (*end == '\n' || *end == '\t')))
            ++end;
        return end < m_end && *end == stop ? end : nullptr;
    }
    // Up to the stop character (left unread), when nothing before it needs decoding.
    bool skipPlain(char stop)
    {
        const char *end = plainEnd(stop, true);
        if (end)
            m_at = end;
        return end != nullptr;
    }
    // Text up to the stop character (left unread).
    bool decoded(char stop, bool attribute, QString &out)
    {
        // Most text has nothing to decode: taken as it stands.
        if (const char *end = plainEnd(stop, attribute)) {
            out = QString::fromUtf8(m_at, end - m_at);
            m_at = end;
            return true;
        }
        QByteArray bytes;
        while (m_at < m_end && *m_at != stop) {
            const char c = *m_at;
            if (c == '<' || (c == '>' && attribute))
                return false;
            if (c == '&') {
                if (!entity(bytes))
                    return false;
                continue;
            }
            ++m_at;
            if (c == '\r') {
                if (m_at < m_end && *m_at == '\n')
                    ++m_at;
                bytes += attribute ? ' ' : '\n';
            } else if (attribute && (c == '\n' || c == '\t')) {
                bytes += ' ';
            } else {
                bytes += c;
            }
        }
        if (m_at >= m_end)
            return false;
        out = QString::fromUtf8(bytes);
        return true;
    }
    bool entity(QByteArray &bytes)
    {
        const char *semicolon = static_cast<const char *>(std::memchr(m_at, ';', size_t(m_end - m_at)));
        if (!semicolon || semicolon - m_at > 12)
            return false;
        const QByteArray ref(m_at + 1, semicolon - m_at - 1);
        m_at = semicolon + 1;
        static const std::pair<const char *, char> named[] = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        for (const auto &[entityName, character] : named) {
            if (ref == entityName) {
                bytes += character;
                return true;
            }
        }
        if (!ref.startsWith('#'))
            return false;
        bool ok = false;
        const uint code = ref.size() > 1 && (ref[1] == 'x' || ref[1] == 'X') ? ref.mid(2).toUInt(&ok, 16)
                                                                             : ref.mid(1).toUInt(&ok, 10);
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        const char32_t character = code;
        bytes += QString::fromUcs4(&character, 1).toUtf8();
        return true;
    }

    const char *m_at;
    const char *m_end;
};

// libstrophe escapes only the markup characters, and an XML reader turns a
// line end or tab in an attribute into a space, and a carriage return in
// text into a line end: those are written as references so that a row reads
// back as it was. Markup characters in values are escaped, so '<' and '>'
// mark the tags.
QByteArray withWhiteSpaceReferences(const char *xml, size_t length)
{
    QByteArray out;
    out.reserve(qsizetype(length));
    bool inTag = false;
    for (const char *at = xml, *end = xml + length; at < end; ++at) {
        const char c = *at;
        inTag = c == '<' ? true : c == '>' ? false : inTag;
        if (c == '\r')
            out += "&#13;";
        else if (inTag && c == '\n')
            out += "&#10;";
        else if (inTag && c == '\t')
            out += "&#9;";
        else
            out += c;
    }
    return out;
}

} // namespace

QString text(xmpp_stanza_t *stanza)
{
    char *raw = stanza ? xmpp_stanza_get_text(stanza) : nullptr;
    if (!raw)
        return {};
    const QString value = QString::fromUtf8(raw);
    xmpp_free(xmpp_stanza_get_context(stanza), raw);
    return value;
}

xmpp_stanza_t *messageStanza(xmpp_ctx_t *ctx, const QString &to, const QString &type, const QString &msgId,
                             const QList<ElemPtr> &elems)
{
    xmpp_stanza_t *message = xmpp_message_new(ctx, type.toUtf8().constData(), to.toUtf8().constData(),
                                              msgId.toUtf8().constData());
    QString body;
    for (const ElemPtr &elem : elems) {
        if (elem->type() == ElemType::Text)
            body += elem->content();
    }
    if (!body.isEmpty())
        xmpp_message_set_body(message, body.toUtf8().constData());
    xmpp_stanza_t *origin = xmpp_stanza_new(ctx);
    xmpp_stanza_set_name(origin, "origin-id");
    xmpp_stanza_set_ns(origin, kOriginNs);
    xmpp_stanza_set_attribute(origin, "id", msgId.toUtf8().constData());
    xmpp_stanza_add_child(message, origin);
    xmpp_stanza_release(origin);
    // A lone text is its body (readElems reads a body without elements as
    // one text): the server archives and routes a smaller stanza, and does
    // so for most messages.
    if (elems.size() == 1 && elems.first()->type() == ElemType::Text && !body.isEmpty())
        return message;
    xmpp_stanza_t *list = elemsStanza(ctx, elems);
    xmpp_stanza_add_child(message, list);
    xmpp_stanza_release(list);
    return message;
}

QList<ElemPtr> readElems(xmpp_stanza_t *message, const QString &uploadBase)
{
    if (xmpp_stanza_t *list = xmpp_stanza_get_child_by_ns(message, kElemsNs)) {
        QList<ElemPtr> elems = readElemsOf(list, false);
        elems.removeIf([&](const ElemPtr &elem) { return !elem->keepOnly(uploadBase); });
        return elems;
    }
    const QString body = text(xmpp_stanza_get_child_by_name(message, "body"));
    if (body.isEmpty())
        return {};
    auto elem = std::make_shared<TextElem>();
    elem->text = body;
    return {elem};
}

QString originId(xmpp_stanza_t *message)
{
    // The server's own <stanza-id> shares the namespace: read the origin-id by name.
    if (xmpp_stanza_t *origin = xmpp_stanza_get_child_by_name_and_ns(message, "origin-id", kOriginNs)) {
        if (const char *id = xmpp_stanza_get_attribute(origin, "id"))
            return QString::fromUtf8(id);
    }
    const char *id = xmpp_stanza_get_id(message);
    return id ? QString::fromUtf8(id) : QString();
}

QByteArray elemsXml(xmpp_ctx_t *ctx, const QList<ElemPtr> &elems)
{
    xmpp_stanza_t *list = elemsStanza(ctx, elems);
    char *buffer = nullptr;
    size_t length = 0;
    xmpp_stanza_to_text(list, &buffer, &length);
    const QByteArray xml = withWhiteSpaceReferences(buffer, length);
    xmpp_free(ctx, buffer);
    xmpp_stanza_release(list);
    return xml;
}

// The store's own XML is read without libstrophe: its parser makes a
// hashed node for every element and a new XML parser (seeded from the
// system's random source) for every message, which costs more than the
// page's query. Rows of the client's own form are read by hand, others by
// the XML reader; a row that does not read whole gives no elements.
QList<ElemPtr> elemsFromXml(xmpp_ctx_t *, const QByteArray &xml)
{
    // Most rows are a single text in the form elemsXml writes: read without
    // walking its tags.
    static constexpr QByteArrayView kLoneTextHead = "<elems xmlns=\"urn:kx:im:1\"><text>";
    static constexpr QByteArrayView kLoneTextTail = "</text></elems>";
    QString lone;
    if (RowReader(xml).readLoneText(kLoneTextHead, kLoneTextTail, lone)) {
        auto text = std::make_shared<TextElem>();
        text->text = std::move(lone);
        return {text};
    }
    QList<ElemPtr> fast;
    if (RowReader(xml).read(fast))
        return fast;
    QXmlStreamReader reader(xml);
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("elems"))
        return {};
    QList<ElemPtr> elems;
    while (reader.readNextStartElement()) {
        ElemPtr elem = makeElem(reader.name().toUtf8(), true);
        QMap<QString, QString> attributes;
        for (const QXmlStreamAttribute &attribute : reader.attributes())
            attributes.insert(attribute.qualifiedName().toString(), attribute.value().toString());
        const QString content = reader.readElementText(QXmlStreamReader::IncludeChildElements);
        if (!elem)
            continue;
        elem->read(attributes, content);
        elems.append(elem);
    }
    while (!reader.atEnd() && !reader.hasError())
        reader.readNext(); // what follows the row's end is damage too
    if (reader.hasError())
        return {};
    return elems;
}

} // namespace im::wire
