#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

// Nested parameters for the first request stack's parameter blocks.
namespace KXHTTPParam {

using ParamBlock = std::function<void(QVariantMap &params)>;

// Runs the block on a new map and stores that map under the key, so its
// entries travel as "key[name]"; no block stores the empty text; no key does nothing.
void setSubParameter(QVariantMap &map, const ParamBlock &block, const QString &key);

} // namespace KXHTTPParam
