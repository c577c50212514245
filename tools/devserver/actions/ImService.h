#pragma once

#include <QString>

// The chat server the IM actions make accounts on: the folder of its
// prosody.cfg.lua (the server's --prosody), or none.
namespace imservice {

void setFolder(const QString &folder);

} // namespace imservice
