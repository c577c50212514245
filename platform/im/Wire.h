#pragma once

#include "im/Elem.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <strophe.h>

namespace im::wire {

inline constexpr const char *kElemsNs = "urn:kx:im:1";
inline constexpr const char *kOriginNs = "urn:xmpp:sid:0";

// <message type="chat" id=msgId>: the texts joined in <body>, msgId as the
// origin-id, every element in order in <elems>.
xmpp_stanza_t *messageStanza(xmpp_ctx_t *ctx, const QString &to, const QString &type, const QString &msgId,
                             const QList<ElemPtr> &elems);
// The elements of a received <message>: its <elems>, or the body as one
// text when it has none (a plain client's message). Unknown kinds, and
// uploads outside uploadBase, are skipped.
QList<ElemPtr> readElems(xmpp_stanza_t *message, const QString &uploadBase);
// The origin-id, else the stanza id.
QString originId(xmpp_stanza_t *message);

// The <elems> element as text, and back: what the store keeps.
QByteArray elemsXml(xmpp_ctx_t *ctx, const QList<ElemPtr> &elems);
QList<ElemPtr> elemsFromXml(xmpp_ctx_t *ctx, const QByteArray &xml);

QString text(xmpp_stanza_t *stanza); // the stanza's text, freed here

} // namespace im::wire
