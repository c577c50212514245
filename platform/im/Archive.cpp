/*
 * Builds the archive queries as libstrophe stanzas and reads what comes back. queryStanza makes
 * the request for one page; the archived messages of the page go through readResult, and readFin
 * takes the iq that closes it, whose first and last ids can become the before or after of the next
 * Query. Nothing here keeps state. The stanza from queryStanza belongs to the caller, while
 * pointers handed out by the readers stay owned by the stanza they were read from.
 */
#include "im/Archive.h"

#include "im/Wire.h"

namespace im::archive {
namespace {

constexpr const char *kDataFormsNs = "jabber:x:data";
constexpr const char *kRsmNs = "http://jabber.org/protocol/rsm";
constexpr const char *kForwardNs = "urn:xmpp:forward:0";

// The returned node is borrowed: adding it to the parent took a reference of its own, so the
// release only drops ours. Callers may go on filling the node while the parent lives, but must not
// release it.
xmpp_stanza_t *child(xmpp_ctx_t *ctx, xmpp_stanza_t *parent, const char *name, const char *ns = nullptr)
{
    xmpp_stanza_t *node = xmpp_stanza_new(ctx);
    xmpp_stanza_set_name(node, name);
    if (ns)
        xmpp_stanza_set_ns(node, ns);
    xmpp_stanza_add_child(parent, node);
    xmpp_stanza_release(node); // the parent holds it
    return node;
}

void setText(xmpp_ctx_t *ctx, xmpp_stanza_t *parent, const QString &value)
{
    xmpp_stanza_t *text = xmpp_stanza_new(ctx);
    xmpp_stanza_set_text(text, value.toUtf8().constData());
    xmpp_stanza_add_child(parent, text);
    xmpp_stanza_release(text);
}

void addField(xmpp_ctx_t *ctx, xmpp_stanza_t *form, const char *var, const QString &value, bool hidden = false)
{
    xmpp_stanza_t *field = child(ctx, form, "field");
    xmpp_stanza_set_attribute(field, "var", var);
    if (hidden)
        xmpp_stanza_set_attribute(field, "type", "hidden");
    setText(ctx, child(ctx, field, "value"), value);
}

QString attribute(xmpp_stanza_t *stanza, const char *name)
{
    const char *value = stanza ? xmpp_stanza_get_attribute(stanza, name) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

QString bareOf(const char *jid)
{
    return QString::fromUtf8(jid ? jid : "").section('/', 0, 0);
}

} // namespace

xmpp_stanza_t *queryStanza(xmpp_ctx_t *ctx, const Query &query)
{
    xmpp_stanza_t *iq = xmpp_iq_new(ctx, "set", query.queryId.toUtf8().constData());
    if (!query.to.isEmpty())
        xmpp_stanza_set_to(iq, query.to.toUtf8().constData());
    xmpp_stanza_t *body = child(ctx, iq, "query", kMamNs);
    xmpp_stanza_set_attribute(body, "queryid", query.queryId.toUtf8().constData());
    xmpp_stanza_t *form = child(ctx, body, "x", kDataFormsNs);
    xmpp_stanza_set_type(form, "submit");
    addField(ctx, form, "FORM_TYPE", QString::fromLatin1(kMamNs), true);
    if (!query.with.isEmpty())
        addField(ctx, form, "with", query.with);
    xmpp_stanza_t *set = child(ctx, body, "set", kRsmNs);
    setText(ctx, child(ctx, set, "max"), QString::number(query.max));
    if (!query.after.isEmpty())
        setText(ctx, child(ctx, set, "after"), query.after);
    // A before id wins over fromEnd. With neither, no before element is sent and the page is
    // counted forward, from the after id if there is one and otherwise from the oldest message.
    if (!query.before.isEmpty())
        setText(ctx, child(ctx, set, "before"), query.before);
    else if (query.fromEnd)
        child(ctx, set, "before");
    return iq;
}

// The first two refusals leave result untouched, but the last return may be false with result
// partly filled, so its fields count only after true. message and delay point into wrapper and
// must not be used once it is released.
bool readResult(xmpp_stanza_t *wrapper, const QString &archiveJid, Result &result)
{
    xmpp_stanza_t *node = xmpp_stanza_get_child_by_name_and_ns(wrapper, "result", kMamNs);
    if (!node)
        return false;
    const char *from = xmpp_stanza_get_from(wrapper);
    // Only the bare part is compared: room@host/anna counts as room@host.
    if (from && bareOf(from) != archiveJid)
        return false;
    xmpp_stanza_t *forwarded = xmpp_stanza_get_child_by_name_and_ns(node, "forwarded", kForwardNs);
    xmpp_stanza_t *message = forwarded ? xmpp_stanza_get_child_by_name(forwarded, "message") : nullptr;
    result.queryId = attribute(node, "queryid");
    result.archiveId = attribute(node, "id");
    result.message = message;
    result.delay = forwarded ? xmpp_stanza_get_child_by_ns(forwarded, "urn:xmpp:delay") : nullptr;
    return message && !result.archiveId.isEmpty();
}

Fin readFin(xmpp_stanza_t *iq)
{
    Fin fin;
    const char *type = xmpp_stanza_get_type(iq);
    xmpp_stanza_t *node = xmpp_stanza_get_child_by_name_and_ns(iq, "fin", kMamNs);
    // An error answer or a missing fin gives the default Fin, with ok false and complete true, so
    // a loop that asks for pages until complete stops here too.
    if (!type || QByteArray(type) != "result" || !node)
        return fin;
    fin.ok = true;
    fin.complete = attribute(node, "complete") == QLatin1String("true");
    xmpp_stanza_t *set = xmpp_stanza_get_child_by_name_and_ns(node, "set", kRsmNs);
    fin.first = wire::text(set ? xmpp_stanza_get_child_by_name(set, "first") : nullptr);
    fin.last = wire::text(set ? xmpp_stanza_get_child_by_name(set, "last") : nullptr);
    return fin;
}

QString stanzaId(xmpp_stanza_t *message, const QString &ownBareJid)
{
    // A message can carry several stanza-id elements, each from a different server or room. Only
    // one whose by equals ownBareJid names an entry in our archive; the first such wins, and no
    // match gives an empty text.
    for (xmpp_stanza_t *node = xmpp_stanza_get_children(message); node; node = xmpp_stanza_get_next(node)) {
        const char *name = xmpp_stanza_get_name(node);
        const char *ns = xmpp_stanza_get_ns(node);
        if (name && ns && QByteArray(name) == "stanza-id" && QByteArray(ns) == wire::kOriginNs
            && attribute(node, "by") == ownBareJid)
            return attribute(node, "id");
    }
    return {};
}

} // namespace im::archive
