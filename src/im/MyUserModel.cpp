#include "im/MyUserModel.h"

#include <QHash>

bool MyUserModel::isEqual(const MyModel *other) const
{
    if (other == this)
        return true;
    const auto *record = dynamic_cast<const MyUserModel *>(other);
    if (!record || user.isNull() || record->user.isNull())
        return false;
    return record->user == user;
}

std::size_t MyUserModel::hash() const { return qHash(user); }
