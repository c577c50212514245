#pragma once

#include "im/Callbacks.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <strophe.h>

namespace im::iq {

// What an iq of the client's own came back with, on the main thread: the
// result stanza as text, or an ErrorCode and its text.
struct Answer {
    int code = 0;
    QString text;
    QByteArray xml;
    bool ok() const { return code == 0; }
};

// A failure told with its code and its text: the server's when it gave
// one, else the code's own.
void refuse(const Fail &fail, int code, const QString &text = {});
// An answer handed on: ok when the server did it, else its failure.
void answerDone(const Answer &answer, const Succ &ok, const Fail &fail);

// A new element, optionally in a namespace; the caller releases it.
xmpp_stanza_t *element(xmpp_ctx_t *ctx, const char *name, const char *ns = nullptr);
// Adds child to parent and gives up the caller's reference to it.
void adopt(xmpp_stanza_t *parent, xmpp_stanza_t *child);
void addText(xmpp_ctx_t *ctx, xmpp_stanza_t *parent, const QString &text);
// <iq type=type to=to> around payload (adopted); without to, to the account.
xmpp_stanza_t *request(xmpp_ctx_t *ctx, const char *type, const QString &to, xmpp_stanza_t *payload);

// An answer of type "error": its code (NotFound, Forbidden or ServerError)
// and the server's condition in the text.
Answer errorOf(xmpp_stanza_t *reply);
QByteArray toText(xmpp_ctx_t *ctx, xmpp_stanza_t *stanza);

// A stanza parsed from an answer's text, held for one scope on the main thread.
class Parsed {
public:
    Parsed(xmpp_ctx_t *ctx, const QByteArray &xml);
    ~Parsed();
    Parsed(const Parsed &) = delete;
    Parsed &operator=(const Parsed &) = delete;
    xmpp_stanza_t *root() const { return m_root; }
    // The first descendant along the names (child of child …), or null.
    xmpp_stanza_t *find(std::initializer_list<const char *> names) const;

private:
    xmpp_ctx_t *m_ctx;
    xmpp_stanza_t *m_root = nullptr;
};

// The local parts of the "jid" attributes of the element's children named item.
QStringList itemUsers(xmpp_stanza_t *parent);
// "user@domain" for a bare local part.
QString bareJid(const QString &user, const QString &domain);

} // namespace im::iq
