#pragma once

#include "network/KXObjectClass.h"
#include "network/KXRequestBlocks.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <utility>

// The steps every guide request shares: each caller-supplied value screened
// (no text or "<null>" goes out as "", logged), the parameters wrapped in
// the envelope of the action and posted to the game server with the reply
// class (none: the whole reply as a map).
namespace KXGuideRequest {

using Values = QList<std::pair<QString, QString>>;

// Caller-supplied values screened; `fixed` ones (constant aliases) go as they are.
QVariantMap params(Values values, const Values &fixed = {});

int post(const QString &action, const std::optional<QVariantMap> &params, KXSuccess success, KXFailure failure,
         const KXObjectClass &replyClass = {});

} // namespace KXGuideRequest
