#pragma once

#include <QString>

#include <strophe.h>

namespace im::archive {

inline constexpr const char *kMamNs = "urn:xmpp:mam:2";

// One page asked of the account's message archive: after an archive id
// (catching up), before one (history; an empty `before` with `fromEnd`
// asks for the newest page).
struct Query {
    QString queryId;
    QString to;    // a group room's archive; none for the account's own
    QString with;  // a peer's bare address, or every conversation
    QString after;
    QString before;
    bool fromEnd = false;
    int max = 100;
};

xmpp_stanza_t *queryStanza(xmpp_ctx_t *ctx, const Query &query);

// An archived message forwarded to us: <message><result queryid id>
// <forwarded><delay/><message/></forwarded></result></message>.
struct Result {
    QString queryId;
    QString archiveId;
    xmpp_stanza_t *message = nullptr; // the archived stanza, owned by the wrapper
    xmpp_stanza_t *delay = nullptr;
};
// The result a message carries, if it is one sent by the archive asked
// (no sender: the account's own server; else the archive's bare address):
// a peer cannot pass its messages off as the archive's.
bool readResult(xmpp_stanza_t *wrapper, const QString &archiveJid, Result &result);

// The end of a page: <iq type="result"><fin complete><set><first/><last/>.
struct Fin {
    bool ok = false;
    bool complete = true;
    QString first;
    QString last;
};
Fin readFin(xmpp_stanza_t *iq);

// The archive id the server gave a live message (<stanza-id by=us>).
QString stanzaId(xmpp_stanza_t *message, const QString &ownBareJid);

} // namespace im::archive
