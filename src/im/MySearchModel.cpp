/*
 * Reduces equality to the hash of userName; null or another model kind is unequal.
 */
#include "im/MySearchModel.h"

#include <QHash>

bool MySearchModel::isEqual(const MyModel *other) const
{
    const auto *record = dynamic_cast<const MySearchModel *>(other);
    return record && record->hash() == hash();
}

std::size_t MySearchModel::hash() const
{
    return qHash(userName);
}
