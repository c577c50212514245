#pragma once

#include "network/KXRequestBlocks.h"

#include <QString>

// The currency actions of the older request stack. Each posts its envelope
// and answers the request handle; success runs for code 200 with the reply
// as its record class, failures carry the request stack's error (for
// another code its user information holds the reply, "message" included).
namespace KXRequestManagerMoney {

// "coins.nametype" to the game server, a MoneyType. Non-empty names are
// kept as the currencies' display names ("moxmoneya", "moxmoneyb").
int getMoneyType(KXSuccess success, KXFailure failure);
// "coins.info" to the user server, a MoneyInfo.
int getMoneyInfo(KXSuccess success, KXFailure failure);
// "freegains.list" to the user server, a WelfareInfo.
int getWelforeInfo(KXSuccess success, KXFailure failure);
// "freegains.get" {fgId} to the user server; success gets the reply map.
// An empty id is sent as "": the server decides.
int getmakeSureWelforeId(const QString &fgId, KXSuccess success, KXFailure failure);

} // namespace KXRequestManagerMoney
