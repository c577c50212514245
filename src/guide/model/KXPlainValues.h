#pragma once

#include "network/KXArray.h"

#include <QString>
#include <QVariant>

// Fills an array field of plain values from a record's source member, with
// the guide's rule for the objects among them (at every depth): left out,
// or kept as their compact JSON text. Anything else follows the record
// layer's list rules (empty values dropped, numbers as text).
namespace KXPlainValues {

enum class Objects { LeftOut, AsJSONText };

void fill(KXArray &array, const QVariant &source, const QString &key, Objects objects);

} // namespace KXPlainValues
