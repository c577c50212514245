/*
 * Builds iq requests as libstrophe stanzas and turns the replies into codes, texts and lists.
 * Stanzas are reference counted: element and request hand a reference to the caller, while adopt
 * passes one on to a parent. Replies travel as text, written by toText and read back through
 * Parsed, whose lookups yield null for anything absent. Server errors go through errorOf, and
 * refuse or answerDone bring the outcome to the callbacks.
 */
#include "im/Iq.h"

#include "im/ErrorCode.h"

#include <cstring>

namespace im::iq {

// An empty callback is allowed; the failure is then dropped silently.
void refuse(const Fail &fail, int code, const QString &text)
{
    if (fail)
        fail(code, text.isEmpty() ? errorText(code) : text);
}

void answerDone(const Answer &answer, const Succ &ok, const Fail &fail)
{
    if (!answer.ok())
        return refuse(fail, answer.code, answer.text);
    if (ok)
        ok();
}
namespace {

constexpr const char *kIqStanzaErrorsNs = "urn:ietf:params:xml:ns:xmpp-stanzas";

// Groups the server's conditions into the client's few codes. Whatever is not listed, including
// undefined-condition, becomes ServerError.
int codeOfCondition(const QByteArray &condition)
{
    if (condition == "item-not-found" || condition == "gone")
        return NotFound;
    if (condition == "forbidden" || condition == "not-allowed" || condition == "not-authorized"
        || condition == "registration-required")
        return Forbidden;
    if (condition == "bad-request" || condition == "not-acceptable" || condition == "jid-malformed")
        return InvalidParameters;
    return ServerError;
}

} // namespace

xmpp_stanza_t *element(xmpp_ctx_t *ctx, const char *name, const char *ns)
{
    xmpp_stanza_t *stanza = xmpp_stanza_new(ctx);
    xmpp_stanza_set_name(stanza, name);
    if (ns)
        xmpp_stanza_set_ns(stanza, ns);
    return stanza;
}

void adopt(xmpp_stanza_t *parent, xmpp_stanza_t *child)
{
    // The parent takes a reference of its own here, so the release below leaves it as the sole
    // owner. The child pointer stays usable only as long as the parent lives.
    xmpp_stanza_add_child(parent, child);
    xmpp_stanza_release(child);
}

void addText(xmpp_ctx_t *ctx, xmpp_stanza_t *parent, const QString &text)
{
    xmpp_stanza_t *node = xmpp_stanza_new(ctx);
    // libstrophe copies the text, so the temporary UTF-8 buffer may go after the call.
    xmpp_stanza_set_text(node, text.toUtf8().constData());
    adopt(parent, node);
}

// Takes over payload, which must not be released afterwards; releasing the returned iq frees both.
// No id is set here, and an iq needs one before it is sent.
xmpp_stanza_t *request(xmpp_ctx_t *ctx, const char *type, const QString &to, xmpp_stanza_t *payload)
{
    xmpp_stanza_t *iq = xmpp_iq_new(ctx, type, nullptr);
    if (!to.isEmpty())
        xmpp_stanza_set_to(iq, to.toUtf8().constData());
    adopt(iq, payload);
    return iq;
}

Answer errorOf(xmpp_stanza_t *reply)
{
    QByteArray condition = "undefined-condition";
    if (xmpp_stanza_t *error = xmpp_stanza_get_child_by_name(reply, "error")) {
        for (xmpp_stanza_t *child = xmpp_stanza_get_children(error); child; child = xmpp_stanza_get_next(child)) {
            const char *ns = xmpp_stanza_get_ns(child);
            const char *name = xmpp_stanza_get_name(child);
            // An error may also hold a readable text and elements in other namespaces. Only the
            // standard condition counts: with item-not-found the answer is NotFound, and its text
            // ends in ": item-not-found".
            if (ns && name && std::strcmp(ns, kIqStanzaErrorsNs) == 0 && std::strcmp(name, "text") != 0) {
                condition = name;
                break;
            }
        }
    }
    const int code = codeOfCondition(condition);
    return {code, errorText(code) + QStringLiteral(": ") + QString::fromLatin1(condition), {}};
}

QByteArray toText(xmpp_ctx_t *ctx, xmpp_stanza_t *stanza)
{
    char *buffer = nullptr;
    size_t length = 0;
    if (xmpp_stanza_to_text(stanza, &buffer, &length) != XMPP_EOK)
        return {};
    const QByteArray xml(buffer, qsizetype(length));
    // The buffer came from the context's allocator, so it goes back there once QByteArray has its
    // copy.
    xmpp_free(ctx, buffer);
    return xml;
}

// Empty or malformed text leaves the root null, which find accepts.
Parsed::Parsed(xmpp_ctx_t *ctx, const QByteArray &xml)
    : m_ctx(ctx)
    , m_root(xml.isEmpty() ? nullptr : xmpp_stanza_new_from_string(ctx, xml.constData()))
{
}

// Stanzas got from root or find are borrowed and end here.
Parsed::~Parsed()
{
    if (m_root)
        xmpp_stanza_release(m_root);
}

// Takes the first match at each step and never backtracks: if the first child lacks the next name,
// the result is null even when a later sibling of the same name has it. An empty list gives the
// root.
xmpp_stanza_t *Parsed::find(std::initializer_list<const char *> names) const
{
    xmpp_stanza_t *at = m_root;
    for (const char *name : names) {
        if (!at)
            return nullptr;
        at = xmpp_stanza_get_child_by_name(at, name);
    }
    return at;
}

QStringList itemUsers(xmpp_stanza_t *parent)
{
    QStringList users;
    if (!parent)
        return users;
    for (xmpp_stanza_t *item = xmpp_stanza_get_children(parent); item; item = xmpp_stanza_get_next(item)) {
        const char *name = xmpp_stanza_get_name(item);
        const char *jid = xmpp_stanza_get_attribute(item, "jid");
        // "kim@host/phone" gives "kim"; without an @, "host/phone" gives "host". Order and
        // duplicates are kept.
        if (name && jid && std::strcmp(name, "item") == 0)
            users << QString::fromUtf8(jid).section('@', 0, 0).section('/', 0, 0);
    }
    return users;
}

QString bareJid(const QString &user, const QString &domain)
{
    return user + '@' + domain;
}

} // namespace im::iq
