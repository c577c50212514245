#pragma once

#include "network/KXRequestBlocks.h"

#include <QString>

// The video actions, in the request manager's "temp" group beside the news
// and community ones. They go to the video-script server, not the game
// server: that server knows which addresses the installed parser script can
// resolve, so it is told the script's version.
namespace KXRequestManagerTemp {

// "video.get" {id, ver} with the id screened (a null text or "<null>" goes
// out as ""); starts at once and answers the handle. Success gets the reply
// as a map (KXResponse::map) whose "data" member is a KXVideoDatas
// dictionary; failure the request stack's error (a business failure is -2
// with the server's message).
int getVideoSourceItemID(QString videoId, KXSuccess success, KXFailure failure);

} // namespace KXRequestManagerTemp
