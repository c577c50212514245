#include "im/Wire.h"

#include "im/MediaElem.h"

namespace im::wire {
namespace {

// Notices are the client's own making: read back from its store, never
// taken from a peer.
ElemPtr makeElem(const QString &name, bool fromStore)
{
    if (fromStore && name == "friendsystem")
        return std::make_shared<FriendSystemElem>();
    if (fromStore && name == "grouptips")
        return std::make_shared<GroupTipsElem>();
    if (fromStore && name == "groupsystem")
        return std::make_shared<GroupSystemElem>();
    if (name == "text")
        return std::make_shared<TextElem>();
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
        ElemPtr elem = name && !xmpp_stanza_is_text(node) ? makeElem(QString::fromUtf8(name), fromStore) : nullptr;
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
    const QByteArray xml(buffer, qsizetype(length));
    xmpp_free(ctx, buffer);
    xmpp_stanza_release(list);
    return xml;
}

QList<ElemPtr> elemsFromXml(xmpp_ctx_t *ctx, const QByteArray &xml)
{
    xmpp_stanza_t *list = xmpp_stanza_new_from_string(ctx, xml.constData());
    if (!list)
        return {};
    QList<ElemPtr> elems = readElemsOf(list, true);
    xmpp_stanza_release(list);
    return elems;
}

} // namespace im::wire
