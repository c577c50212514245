#pragma once

#include <QString>

// The chat server the IM actions make accounts on: the folder of its
// prosody.cfg.lua (the server's --prosody), or none.
namespace imservice {

void setFolder(const QString &folder);
// False while the server runs without a chat server.
bool isAvailable();
// The chat signature of the chat account `id`, once the chat server's
// account holds it as password; empty on failure.
QString signatureFor(const QString &id);

} // namespace imservice
